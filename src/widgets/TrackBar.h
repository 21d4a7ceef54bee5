#pragma once

#include <QSlider>

namespace quillo {

/** A horizontal slider with tick marks below. `Hint` is its tool tip. */
class TrackBar : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit TrackBar(QWidget* parent = nullptr);
};

} // namespace quillo
