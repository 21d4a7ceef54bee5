#include "StaticText.h"

#include <QEvent>

namespace quillo {

StaticText::StaticText(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::NoFrame); // until it has a text
    setMargin(2);
}

void StaticText::setCaption(const QString& text)
{
    setText(text);
    // An empty frame would show as a stray bracket.
    setFrameStyle(text.isEmpty() ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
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
