#pragma once

#include <QIcon>
#include <QString>

namespace quillo {

/**
 * Registers the windows' icons. The program calls it once at start, before any window or icon
 * exists; a static library's resources are otherwise dropped by the linker.
 */
void initResources();

/**
 * The program's icon `name` ("split", "merge", "quillo", …). Drawn from its SVG where Qt can
 * draw SVG; builds whose Qt has no SVG support (Windows) carry the icons drawn at fixed sizes.
 */
QIcon programIcon(const QString& name);

} // namespace quillo
