#include "Resources.h"

#include <QtGlobal>

// Outside any namespace, as Qt's resource initialiser must be.
static void initQuilloResources()
{
    Q_INIT_RESOURCE(quillo);
}

namespace quillo {

void initResources()
{
    initQuilloResources();
}

} // namespace quillo
