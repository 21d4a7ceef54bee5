#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace quillo {

/**
 * A framed column of radio buttons, one per item, at most one of them checked. `Caption` is the
 * frame's title, `Hint` its tool tip, `Items` the buttons' texts and `ItemIndex` the checked
 * button (-1 for none).
 */
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    QStringList items() const;
    /// Renames the buttons when the count stays, else rebuilds them; the checked index is kept,
    /// moved to the last button when there are fewer now.
    void setItems(const QStringList& items);

    /**
     * Texts for the items that a shorter list leaves out: setItems() then keeps at least as many
     * items as `items`, so positions that code gives a meaning stay there whatever list a
     * language file gives.
     */
    void setFallbackItems(const QStringList& items);

    int itemIndex() const;
    /// Checks the button at `index`: past the end means the last one, -1 (or less) none.
    void setItemIndex(int index);

signals:
    /// The checked button changed, by the user or the program.
    void itemIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeButtons();
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    QStringList m_fallbackItems;
};

} // namespace quillo
