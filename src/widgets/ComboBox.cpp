/*
 * Keeps a non-editable combo box's item texts in step with a given list that is padded from
 * fallback texts. With an unchanged count only the texts change. Otherwise the items are rebuilt
 * with signals blocked, and only the net change is reported.
 */
#include "ComboBox.h"

#include <QSignalBlocker>

namespace quillo {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

QStringList ComboBox::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    return texts;
}

void ComboBox::setFallbackItems(const QStringList& items)
{
    m_fallbackItems = items;
}

void ComboBox::setItems(const QStringList& given)
{
    QStringList items = given;
    // Pads a short list: given 2 texts and 4 fallbacks, fallbacks 2 and 3 are appended. A longer
    // list stays whole.
    for (auto i = items.size(); i < m_fallbackItems.size(); ++i)
        items.append(m_fallbackItems[i]);
    if (items.size() == count()) {
        for (int i = 0; i < count(); ++i)
            setItemText(i, items[i]);
        return;
    }

    // Clearing and refilling passes through other current items; tell only the outcome.
    const int oldIndex = currentIndex();
    const QString oldText = currentText();
    {
        const QSignalBlocker blocker(this);
        clear();
        addItems(items);
        // The old index becomes -1 if the new list is too short for it.
        setItemIndex(oldIndex);
    }
    // Old index 3 with a new list of 2 items emits currentIndexChanged(-1) once.
    if (currentIndex() != oldIndex)
        emit currentIndexChanged(currentIndex());
    if (currentText() != oldText)
        emit currentTextChanged(currentText());
}

void ComboBox::setItemIndex(int index)
{
    // Any index outside [0, count) means no current item.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

} // namespace quillo
