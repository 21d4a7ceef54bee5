#include "StaticText.h"

namespace quillo {

StaticText::StaticText(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
}

} // namespace quillo
