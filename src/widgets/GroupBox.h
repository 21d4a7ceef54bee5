#pragma once

#include <QGroupBox>

namespace quillo {

/** A framed group of components. `Caption` is its title, `Hint` its tool tip. */
class GroupBox : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit GroupBox(QWidget* parent = nullptr);

    /// Without its frame the group shows only its title above its components: for a group too
    /// low to frame them, whose frame would show as a stub.
    void setFramed(bool framed);
    bool isFramed() const { return m_framed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_framed = true;
};

} // namespace quillo
