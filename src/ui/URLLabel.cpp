#include "URLLabel.h"

#include "Prompts.h"
#include "QuilloConfig.h"

#include <QMouseEvent>
#include <utility>

namespace quillo {

URLLabel::URLLabel(QWidget* parent) : Label(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(palette);
    m_url = QString::fromUtf8(config::kUrlWeb);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    connect(this, &Label::captionChanged, this, &QWidget::adjustSize);
    setCaption(m_url);
}

void URLLabel::changeEvent(QEvent* event)
{
    Label::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

void URLLabel::enterEvent(QEnterEvent* event)
{
    Label::enterEvent(event);
    if (m_decoration)
        setUnderline(true);
    emit mouseEntered();
}

void URLLabel::leaveEvent(QEvent* event)
{
    Label::leaveEvent(event);
    if (m_decoration)
        setUnderline(false);
    emit mouseLeft();
}

void URLLabel::mousePressEvent(QMouseEvent* event)
{
    Label::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // Keep the press here so that the release comes back to this label.
        event->accept();
    }
}

void URLLabel::mouseReleaseEvent(QMouseEvent* event)
{
    Label::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasPressed = std::exchange(m_pressed, false);
    // Pressing here and letting go elsewhere is a change of mind, not a click.
    if (!wasPressed || !rect().contains(event->position().toPoint()))
        return;
    Prompts::openUrl(m_url);
    emit clicked();
}

void URLLabel::setUnderline(bool underline)
{
    // Only the underline flag changes; whatever else the font sets (its own family and size
    // included) stays set, so the link still ignores font changes of its window.
    QFont changed = font();
    changed.setUnderline(underline);
    setFont(changed);
}

} // namespace quillo
