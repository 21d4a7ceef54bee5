#pragma once

#include <QDialog>
#include <QList>

namespace quillo {

/**
 * A window of the program. `Caption` is its title, `Hint` its tool tip.
 *
 * Every Window that exists is listed by windows(), oldest first, so that the texts of all windows
 * can be rewritten at run time, shown or hidden.
 */
class Window : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    /// The Windows that exist, in the order they were created. GUI thread only.
    static const QList<Window*>& windows();

    /**
     * The named components placed on this window: every descendant object with an objectName,
     * widgets and actions alike, however deeply nested in other controls. The order is depth
     * first, each object before its children, children in their parent's child order (the order
     * they were created unless re-parented or raised).
     *
     * Left out: Qt's own parts of a control (names starting "qt_" or "_q_", the scroll buttons of
     * a tab bar) and other Windows parented to this one together with what they own.
     */
    QList<QObject*> ownedComponents() const;
};

} // namespace quillo
