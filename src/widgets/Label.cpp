/*
 * setCaption emits captionChanged only when the text really differs.
 */
#include "Label.h"

namespace quillo {

Label::Label(QWidget* parent) : QLabel(parent) {}

void Label::setCaption(const QString& caption)
{
    if (caption == text())
        return;
    setText(caption);
    emit captionChanged(caption);
}

} // namespace quillo
