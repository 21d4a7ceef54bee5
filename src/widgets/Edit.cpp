#include "Edit.h"

namespace quillo {

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

} // namespace quillo
