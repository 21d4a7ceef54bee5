#pragma once

#include <QCheckBox>

namespace quillo {

/** A check box. `Caption` is its text, `Hint` its tool tip. */
class CheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit CheckBox(QWidget* parent = nullptr);
};

} // namespace quillo
