#pragma once

namespace quillo {

/**
 * Registers the windows' icons. The program calls it once at start, before any window or icon
 * exists; a static library's resources are otherwise dropped by the linker.
 */
void initResources();

} // namespace quillo
