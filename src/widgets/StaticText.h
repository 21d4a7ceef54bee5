#pragma once

#include <QLabel>

namespace quillo {

/**
 * A text in a sunken frame, for values the program shows. `Caption` is its text, `Hint` its tool
 * tip.
 */
class StaticText : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit StaticText(QWidget* parent = nullptr);
};

} // namespace quillo
