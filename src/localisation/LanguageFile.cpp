/*
 * Reads a language file's bytes in one go, parses them as a profile and picks the text decoding
 * from those same bytes together with the [Font] CharSet value. Each lookup then takes the stored
 * bytes from the profile and decodes them with that choice.
 */
#include "LanguageFile.h"

#include <QFile>

namespace quillo {

namespace {

// Section and key names are plain ASCII in every file the program reads.
std::string bytes(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

LanguageFile::LanguageFile(ProfileFile profile, LanguageText text)
    : m_profile(std::move(profile)), m_text(text)
{}

LanguageFile LanguageFile::load(const QString& path)
{
    QByteArray content;
    if (!path.isEmpty()) {
        QFile file(path);
        // A file that cannot be opened leaves the content empty, so the profile is empty and every
        // lookup returns its default.
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
    }
    const std::string_view view(content.constData(), static_cast<std::size_t>(content.size()));
    auto profile = ProfileFile::parse(view);
    // A missing CharSet reads as 1, which codePageOf maps to no code page, so forFile chooses
    // between GB18030 and windows-1252 unless the bytes are valid UTF-8.
    auto text = LanguageText::forFile(view, profile.readInteger("Font", "CharSet", 1));
    return LanguageFile(std::move(profile), text);
}

std::string LanguageFile::raw(const QString& section, const QString& key,
                              const QString& defaultValue) const
{
    // The default goes through the same decoding as the stored bytes, so an ASCII default comes
    // back unchanged.
    return m_profile.readString(bytes(section), bytes(key), bytes(defaultValue));
}

QString LanguageFile::read(const QString& section, const QString& key,
                           const QString& defaultValue) const
{
    return m_text.decode(raw(section, key, defaultValue));
}

QStringList LanguageFile::keys(const QString& section) const
{
    QStringList names;
    // Key names are decoded with the same code page as the values, in the order the profile
    // returns them.
    for (const auto& key : m_profile.keys(bytes(section)))
        names.append(m_text.decode(key));
    return names;
}

} // namespace quillo
