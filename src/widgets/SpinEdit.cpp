/*
 * Adds only the Hint property; the constructor passes the parent to QSpinBox.
 */
#include "SpinEdit.h"

namespace quillo {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {}

} // namespace quillo
