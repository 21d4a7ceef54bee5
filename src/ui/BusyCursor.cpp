#include "BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace quillo {

namespace {
bool active = false;
}

void BusyCursor::set()
{
    if (!active) {
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        active = true;
    }
}

void BusyCursor::clear()
{
    if (active) {
        QApplication::restoreOverrideCursor();
        active = false;
    }
}

bool BusyCursor::isSet()
{
    return active;
}

} // namespace quillo
