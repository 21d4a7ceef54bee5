#pragma once

#include "Label.h"

#include <QLineEdit>
#include <QPointer>

namespace quillo {

/**
 * A one-line edit box with a label of its own right above it. The label is a sibling widget that
 * follows the edit: it stays labelOffset() pixels above the edit's top, left-aligned with it, and
 * shows, hides, enables and disables with it. It is named after the edit ("<name>Label").
 *
 * The edit has no `Caption`; `Hint` is its tool tip. The label is published as `EditLabel`; read
 * it through the meta-object as
 *     qvariant_cast<QObject*>(edit->property("EditLabel"))
 * (Qt converts a variant holding any QObject subclass pointer to QObject*), then qobject_cast it
 * to Label or set its `Caption` property.
 */
class LabeledEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(quillo::Label* EditLabel READ editLabel CONSTANT)

public:
    static constexpr int DefaultLabelOffset = 16;

    explicit LabeledEdit(QWidget* parent = nullptr);
    ~LabeledEdit() override;

    Label* editLabel() const { return m_label; }

    /// How far the label's top lies above the edit's top.
    int labelOffset() const { return m_labelOffset; }

    /// Puts the label in its place. Moves and resizes do it; a move of the hidden edit is seen
    /// only once it is shown, so call this to read the label's geometry before that.
    void placeLabel();

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<Label> m_label;
    int m_labelOffset = DefaultLabelOffset;
};

} // namespace quillo
