#pragma once

#include <QLabel>

namespace quillo {

/** Shows a pixmap (QLabel::setPixmap). It has no `Caption`; `Hint` is its tool tip. */
class Picture : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit Picture(QWidget* parent = nullptr);
};

} // namespace quillo
