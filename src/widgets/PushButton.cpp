/*
 * Only constructs the button; Caption and Hint map onto the text and the tool tip.
 */
#include "PushButton.h"

namespace quillo {

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {}

} // namespace quillo
