/*
 * Only constructs the label; pixmaps come through QLabel::setPixmap.
 */
#include "Picture.h"

namespace quillo {

Picture::Picture(QWidget* parent) : QLabel(parent) {}

} // namespace quillo
