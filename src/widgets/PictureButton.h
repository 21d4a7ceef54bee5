#pragma once

#include <QPushButton>

namespace quillo {

/**
 * A flat push button that shows an icon left of its text. `Caption` is the text, `Hint` the
 * tool tip.
 */
class PictureButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit PictureButton(QWidget* parent = nullptr);
};

} // namespace quillo
