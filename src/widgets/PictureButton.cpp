/*
 * A push button made flat at construction; QPushButton supplies its icon and text.
 */
#include "PictureButton.h"

namespace quillo {

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
}

} // namespace quillo
