#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace quillo {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (const QRadioButton* button : m_buttons)
        texts.append(button->text());
    return texts;
}

void RadioGroup::setFallbackItems(const QStringList& items)
{
    m_fallbackItems = items;
}

void RadioGroup::setItems(const QStringList& given)
{
    QStringList items = given;
    for (auto i = items.size(); i < m_fallbackItems.size(); ++i)
        items.append(m_fallbackItems[i]);
    if (items.size() == m_buttons.size()) {
        for (qsizetype i = 0; i < items.size(); ++i)
            m_buttons[i]->setText(items[i]);
        return;
    }

    const int oldIndex = itemIndex();
    {
        const QSignalBlocker blocker(m_group);
        for (QRadioButton* button : std::as_const(m_buttons)) {
            m_group->removeButton(button);
            // Off the group at once, deleted later: this may run from that very button's click.
            button->setParent(nullptr);
            button->deleteLater();
        }
        m_buttons.clear();
        for (const QString& text : items) {
            auto* button = new QRadioButton(text, this);
            m_group->addButton(button, int(m_buttons.size()));
            button->show();
            m_buttons.append(button);
        }
        arrangeButtons();
        if (oldIndex >= 0 && !m_buttons.isEmpty())
            m_buttons[std::min<qsizetype>(oldIndex, m_buttons.size() - 1)]->setChecked(true);
    }
    if (itemIndex() != oldIndex)
        emit itemIndexChanged(itemIndex());
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    index = std::min(index, int(m_buttons.size()) - 1);
    if (index < -1)
        index = -1;
    if (index == itemIndex())
        return;
    if (index >= 0) {
        m_buttons[index]->setChecked(true); // the group reports the change
        return;
    }
    // An exclusive group never lets its checked button go; loosen it for a moment.
    QAbstractButton* checked = m_group->checkedButton();
    m_group->setExclusive(false);
    checked->setChecked(false);
    m_group->setExclusive(true);
    emit itemIndexChanged(-1);
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

// The items share the height below the caption evenly, so that controls placed beside the group
// line up with its items whatever the style draws around it.
void RadioGroup::arrangeButtons()
{
    if (m_buttons.isEmpty())
        return;
    const int top = fontMetrics().height() + 1;
    const int count = int(m_buttons.size());
    const int rowHeight = std::max(1, (height() - top - 6) / count);
    for (int i = 0; i < count; ++i)
        m_buttons[i]->setGeometry(8, top + i * rowHeight, std::max(1, width() - 16), rowHeight);
}

} // namespace quillo
