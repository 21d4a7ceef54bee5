/*
 * Adds the Caption and Hint properties; the constructor only passes the parent on.
 */
#include "ToolBar.h"

namespace quillo {

ToolBar::ToolBar(QWidget* parent) : QToolBar(parent) {}

} // namespace quillo
