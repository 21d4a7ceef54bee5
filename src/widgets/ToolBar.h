#pragma once

#include <QToolBar>

namespace quillo {

/** A tool bar. `Caption` is its title (shown when it floats), `Hint` its tool tip. */
class ToolBar : public QToolBar
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit ToolBar(QWidget* parent = nullptr);
};

} // namespace quillo
