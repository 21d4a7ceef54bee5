#include "GroupBox.h"

namespace quillo {

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {}

} // namespace quillo
