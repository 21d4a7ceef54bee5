#pragma once

#include <QWidget>

class QTabWidget;

namespace quillo {

/**
 * A page of a PageControl. `Caption` is the text of its tab and `Hint` the tab's tool tip; both
 * can be set before the sheet is added: a PageControl copies them into the new tab.
 */
class TabSheet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)

public:
    explicit TabSheet(QWidget* parent = nullptr);

    /// The tab's text while the sheet is in a tab widget, else the caption last set.
    QString caption() const;
    void setCaption(const QString& caption);

    /// The tab's tool tip while the sheet is in a tab widget, else the hint last set.
    QString hint() const;
    void setHint(const QString& hint);

    /**
     * Copies a caption and hint set beforehand into the sheet's tab. PageControl calls it when the
     * sheet is added; after adding the sheet to a plain QTabWidget, call it yourself.
     */
    void applyToTab();

private:
    QTabWidget* tabWidget() const;
    int tabIndex() const;

    QString m_caption;
    QString m_hint;
};

} // namespace quillo
