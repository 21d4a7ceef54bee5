#pragma once

#include <QGroupBox>

namespace quillo {

/** A framed group of components. `Caption` is its title, `Hint` its tool tip. */
class GroupBox : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit GroupBox(QWidget* parent = nullptr);
};

} // namespace quillo
