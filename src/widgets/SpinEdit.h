#pragma once

#include <QSpinBox>

namespace quillo {

/** A box for a whole number, typed or stepped with its arrows. `Hint` is its tool tip. */
class SpinEdit : public QSpinBox
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit SpinEdit(QWidget* parent = nullptr);
};

} // namespace quillo
