/*
 * Keeps one shared count of live guards: the first guard sets the busy override cursor, and the
 * last one to end restores the cursor.
 */
#include "BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace quillo {

namespace {
int guards = 0;
}

BusyCursor::BusyCursor()
{
    if (guards++ == 0)
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

BusyCursor::~BusyCursor()
{
    if (--guards == 0)
        QApplication::restoreOverrideCursor();
}

bool BusyCursor::isSet()
{
    return guards > 0;
}

} // namespace quillo
