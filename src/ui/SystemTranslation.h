#pragma once

#include <QString>

namespace quillo {

/**
 * Qt's own texts (message-box buttons, the file dialogs) in the language of the selected language
 * file, from the translations installed with Qt (Debian: qt6-translations-l10n). Language files
 * name their language with [Info] Locale; without one, or without an installed translation, Qt's
 * built-in English shows.
 */
namespace systemtranslation {

/// Replaces the installed translation with the one for `locale` ("zh_CN", "en"); empty removes
/// it. True when a translation was found and installed.
bool use(const QString& locale);

} // namespace systemtranslation

} // namespace quillo
