#pragma once

#include "LanguageText.h"
#include "ProfileFile.h"

#include <QString>
#include <QStringList>
#include <string>

namespace quillo {

/**
 * One language file as the program reads it: all its bytes at once, with the decoding they call
 * for (UTF-8 when they are valid UTF-8, otherwise the code page of their CharSet). A missing or
 * unreadable file reads as an empty one, so every lookup yields its default. Nothing is kept
 * open.
 */
class LanguageFile
{
public:
    /// Reads the file at `path`; an empty path names no file.
    static LanguageFile load(const QString& path);

    const ProfileFile& profile() const { return m_profile; }
    const LanguageText& text() const { return m_text; }

    /// The stored bytes of an entry; `defaultValue` (as UTF-8) when there is none.
    std::string raw(const QString& section, const QString& key,
                    const QString& defaultValue = {}) const;

    /// The decoded text of an entry; `defaultValue` when there is none.
    QString read(const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;

    /// The section's key names, decoded, in file order.
    QStringList keys(const QString& section) const;

private:
    LanguageFile(ProfileFile profile, LanguageText text);

    ProfileFile m_profile;
    LanguageText m_text;
};

} // namespace quillo
