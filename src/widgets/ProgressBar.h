#pragma once

#include <QProgressBar>

namespace quillo {

/** A progress bar. `Hint` is its tool tip. */
class ProgressBar : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit ProgressBar(QWidget* parent = nullptr);
};

} // namespace quillo
