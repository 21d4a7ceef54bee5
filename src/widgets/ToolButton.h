#pragma once

#include <QToolButton>

namespace quillo {

/**
 * A tool bar button. `Caption` is its text, `Hint` its tool tip. A button given a default action
 * shows the action's text.
 */
class ToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit ToolButton(QWidget* parent = nullptr);
};

} // namespace quillo
