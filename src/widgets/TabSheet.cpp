/*
 * Keeps a page's tab text and tool tip in its own fields and, while the sheet is a page of a
 * QTabWidget, in its tab as well. Reads prefer the tab's current values, and writes go to both
 * places. Values set before the sheet is added are therefore kept until applyToTab() copies them
 * into the new tab.
 */
#include "TabSheet.h"

#include <QTabWidget>

namespace quillo {

TabSheet::TabSheet(QWidget* parent) : QWidget(parent) {}

QString TabSheet::caption() const
{
    const int index = tabIndex();
    // Inside a tab widget the tab's own text is returned, even when it was set directly on the
    // QTabWidget rather than through this sheet.
    return index >= 0 ? tabWidget()->tabText(index) : m_caption;
}

void TabSheet::setCaption(const QString& caption)
{
    // Stored even when the tab is updated too, so applyToTab() still has the value if the sheet is
    // later placed in another tab widget.
    m_caption = caption;
    if (const int index = tabIndex(); index >= 0)
        tabWidget()->setTabText(index, caption);
}

QString TabSheet::hint() const
{
    const int index = tabIndex();
    return index >= 0 ? tabWidget()->tabToolTip(index) : m_hint;
}

void TabSheet::setHint(const QString& hint)
{
    m_hint = hint;
    if (const int index = tabIndex(); index >= 0)
        tabWidget()->setTabToolTip(index, hint);
}

void TabSheet::applyToTab()
{
    const int index = tabIndex();
    // Not yet a page of a tab widget: there is no tab to copy into.
    if (index < 0)
        return;
    // Empty means never set: then the text given to addTab stays.
    if (!m_caption.isEmpty())
        tabWidget()->setTabText(index, m_caption);
    if (!m_hint.isEmpty())
        tabWidget()->setTabToolTip(index, m_hint);
}

QTabWidget* TabSheet::tabWidget() const
{
    // A QTabWidget keeps its pages in a stacked widget of its own.
    const QWidget* stack = parentWidget();
    // A missing parent, or a grandparent that is not a QTabWidget, gives null, and tabIndex() then
    // gives -1.
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

int TabSheet::tabIndex() const
{
    const QTabWidget* tabs = tabWidget();
    // indexOf also gives -1 when the sheet is not one of that widget's pages.
    return tabs ? tabs->indexOf(this) : -1;
}

} // namespace quillo
