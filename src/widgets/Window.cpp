#include "Window.h"

#include <QTabBar>

namespace quillo {

namespace {

QList<Window*>& windowList()
{
    static QList<Window*> list;
    return list;
}

bool isQtInternalName(const QString& name)
{
    return name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"));
}

void collectNamed(const QObject& parent, QList<QObject*>& found)
{
    for (QObject* child : parent.children()) {
        if (qobject_cast<Window*>(child))
            continue; // a window of its own
        if (!child->objectName().isEmpty() && !isQtInternalName(child->objectName()))
            found.append(child);
        // A tab bar's children are only its own scroll buttons; the pages live elsewhere.
        if (!qobject_cast<QTabBar*>(child))
            collectNamed(*child, found);
    }
}

} // namespace

Window::Window(QWidget* parent) : QDialog(parent)
{
    windowList().append(this);
}

Window::~Window()
{
    windowList().removeOne(this);
}

const QList<Window*>& Window::windows()
{
    return windowList();
}

QList<QObject*> Window::ownedComponents() const
{
    QList<QObject*> found;
    collectNamed(*this, found);
    return found;
}

} // namespace quillo
