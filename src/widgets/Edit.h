#pragma once

#include <QLineEdit>

namespace quillo {

/** A one-line edit box. It has no `Caption`; `Hint` is its tool tip. */
class Edit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit Edit(QWidget* parent = nullptr);
};

} // namespace quillo
