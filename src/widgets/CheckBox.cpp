/*
 * Only constructs the check box; its properties map onto QCheckBox accessors.
 */
#include "CheckBox.h"

namespace quillo {

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {}

} // namespace quillo
