/*
 * setHint copies one text into both the tool tip and the status tip.
 */
#include "Action.h"

namespace quillo {

Action::Action(QObject* parent) : QAction(parent) {}

void Action::setHint(const QString& hint)
{
    setToolTip(hint);
    setStatusTip(hint);
}

} // namespace quillo
