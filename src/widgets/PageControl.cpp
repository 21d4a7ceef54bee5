/*
 * When a tab is inserted, a TabSheet page copies its caption and hint into its new tab.
 */
#include "PageControl.h"

#include "TabSheet.h"

namespace quillo {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {}

void PageControl::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    if (auto* sheet = qobject_cast<TabSheet*>(widget(index)))
        sheet->applyToTab();
}

} // namespace quillo
