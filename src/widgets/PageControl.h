#pragma once

#include <QTabWidget>

namespace quillo {

/**
 * A set of pages with tabs. It has no `Caption` of its own; `Hint` is its tool tip. A TabSheet
 * added with addTab or insertTab brings its caption and hint into its tab.
 */
class PageControl : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit PageControl(QWidget* parent = nullptr);

protected:
    void tabInserted(int index) override;
};

} // namespace quillo
