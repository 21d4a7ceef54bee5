#pragma once

#include <QAction>

namespace quillo {

/**
 * A command shown by menus and tool buttons. `Caption` is its text, which the tool buttons showing
 * it follow; `Hint` is its tool tip and also its status tip.
 */
class Action : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setHint)

public:
    explicit Action(QObject* parent = nullptr);

    void setHint(const QString& hint);
};

} // namespace quillo
