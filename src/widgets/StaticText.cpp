#include "StaticText.h"

#include <QEvent>

namespace quillo {

StaticText::StaticText(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
}

void StaticText::setCaption(const QString& text)
{
    setText(text);
    adjustSize();
}

bool StaticText::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // The style's polish and a new font change the text's size.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        adjustSize();
    return handled;
}

} // namespace quillo
