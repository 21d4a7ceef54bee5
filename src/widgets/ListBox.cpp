/*
 * Reads and writes a list widget's item texts. With the same count, the texts are renamed in
 * place, which keeps the items and the selection.
 */
#include "ListBox.h"

namespace quillo {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {}

QStringList ListBox::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts.append(item(i)->text());
    return texts;
}

void ListBox::setItems(const QStringList& items)
{
    if (items.size() == count()) {
        for (int i = 0; i < count(); ++i)
            item(i)->setText(items[i]);
        return;
    }
    // A different count clears and refills the list, which drops the selection.
    clear();
    addItems(items);
}

} // namespace quillo
