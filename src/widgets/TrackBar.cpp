/*
 * Builds a horizontal slider that draws its tick marks below the groove.
 */
#include "TrackBar.h"

namespace quillo {

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksBelow);
}

} // namespace quillo
