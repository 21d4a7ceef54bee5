#pragma once

#include <QLabel>

namespace quillo {

/** A text label. `Caption` is its text, `Hint` its tool tip. */
class Label : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setCaption NOTIFY captionChanged)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit Label(QWidget* parent = nullptr);

    /// Sets the text and says so, so that whoever places the label can follow its new size.
    void setCaption(const QString& caption);

signals:
    void captionChanged(const QString& caption);
};

} // namespace quillo
