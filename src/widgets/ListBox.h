#pragma once

#include <QListWidget>
#include <QStringList>

namespace quillo {

/** A list of texts. `Hint` is its tool tip and `Items` the texts; it publishes no item index. */
class ListBox : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)

public:
    explicit ListBox(QWidget* parent = nullptr);

    QStringList items() const;
    /// Renames the items when the count stays, so that the selection survives; else replaces them.
    void setItems(const QStringList& items);
};

} // namespace quillo
