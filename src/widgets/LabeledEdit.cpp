#include "LabeledEdit.h"

#include <QEvent>

namespace quillo {

LabeledEdit::LabeledEdit(QWidget* parent) : QLineEdit(parent), m_label(new Label(parent))
{
    m_label->setBuddy(this);
    connect(this, &QObject::objectNameChanged, m_label, [this](const QString& name) {
        m_label->setObjectName(name.isEmpty() ? QString() : name + QLatin1String("Label"));
    });
    // A new caption changes the label's width.
    connect(m_label, &Label::captionChanged, this, &LabeledEdit::placeLabel);
    placeLabel();
}

LabeledEdit::~LabeledEdit()
{
    delete m_label; // null when the parent deleted it first
}

void LabeledEdit::placeLabel()
{
    if (!m_label)
        return;
    const QSize size = m_label->sizeHint();
    m_label->setGeometry(x(), y() - m_labelOffset, size.width(), size.height());
}

void LabeledEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    if (m_label)
        m_label->setVisible(visible);
}

bool LabeledEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange && m_label && m_label->parent() != parent()) {
        // Qt treats the visibility of both alike when they change parent, so they stay in step.
        m_label->setParent(parentWidget());
        placeLabel();
    }
    return QLineEdit::event(event);
}

void LabeledEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeLabel();
}

void LabeledEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_label)
        m_label->setEnabled(isEnabled());
}

} // namespace quillo
