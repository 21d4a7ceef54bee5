/*
 * A group box whose frame can be switched off. Unframed, it paints through the style with the
 * frame sub-control removed, so only the rest remains.
 */
#include "GroupBox.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace quillo {

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent) {}

void GroupBox::setFramed(bool framed)
{
    m_framed = framed;
    // Repaints so the change shows at once.
    update();
}

void GroupBox::paintEvent(QPaintEvent* event)
{
    if (m_framed) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

} // namespace quillo
