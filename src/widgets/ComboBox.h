#pragma once

#include <QComboBox>
#include <QStringList>

namespace quillo {

/**
 * A drop-down list to pick one item from; not editable. `Hint` is its tool tip, `Items` the item
 * texts and `ItemIndex` the current item (-1 for none). Changes are told by QComboBox's own
 * signals.
 */
class ComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setItemIndex)

public:
    explicit ComboBox(QWidget* parent = nullptr);

    QStringList items() const;
    /// Renames the items when the count stays, else replaces them; the current index is kept
    /// while it is still an item, else nothing is current.
    void setItems(const QStringList& items);

    /**
     * Texts for the items that a shorter list leaves out: setItems() then keeps at least as many
     * items as `items`, so positions that code gives a meaning stay there whatever list a
     * language file gives.
     */
    void setFallbackItems(const QStringList& items);

    /// Makes the item at `index` current; an index that is no item means none.
    void setItemIndex(int index);

private:
    QStringList m_fallbackItems;
};

} // namespace quillo
