/*
 * Adds the Caption and Hint properties; the constructor only passes the parent on.
 */
#include "ToolButton.h"

namespace quillo {

ToolButton::ToolButton(QWidget* parent) : QToolButton(parent) {}

} // namespace quillo
