/*
 * Only constructs the progress bar; Hint maps onto the tool tip.
 */
#include "ProgressBar.h"

namespace quillo {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {}

} // namespace quillo
