#pragma once

#include <QPushButton>

namespace quillo {

/** A push button. `Caption` is its text, `Hint` its tool tip. */
class PushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit PushButton(QWidget* parent = nullptr);
};

} // namespace quillo
