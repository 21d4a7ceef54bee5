#pragma once

#include <QLabel>

namespace quillo {

/**
 * A text in a sunken frame, for values the program shows, sized to its text. `Caption` is its
 * text, `Hint` its tool tip.
 */
class StaticText : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setCaption)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit StaticText(QWidget* parent = nullptr);

    /// Sets the text and fits the frame to it.
    void setCaption(const QString& text);

protected:
    bool event(QEvent* event) override;
};

} // namespace quillo
