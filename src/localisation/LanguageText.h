#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace quillo {

/**
 * Decodes the texts of one language file. A file that is valid UTF-8 as a whole, with or without a
 * byte-order mark, is UTF-8. Any other file is decoded by the code page its [Font] CharSet value
 * names (only the low 8 bits count). CharSet 1, "the system's code page", and values with no code
 * page of their own take GB18030 when the whole file decodes without error in it, otherwise
 * windows-1252.
 */
class LanguageText
{
public:
    /// Chooses the decoding for a whole file's bytes and its CharSet value.
    static LanguageText forFile(std::string_view fileBytes, int charSet);

    /// Decodes one text of the file. Bytes the encoding does not know become U+FFFD; a leading
    /// UTF-8 byte-order mark is dropped.
    QString decode(std::string_view bytes) const;

    /// The encoding chosen, as Qt names it: "UTF-8", "GB18030", "windows-1252" and so on.
    QString encodingName() const { return QString::fromLatin1(m_codePage.name); }

private:
    /// A code page as Qt names it and as Windows numbers it, with the subset Windows may have
    /// instead (GBK for GB18030 where the system lacks the latter; 0 for none).
    struct CodePage
    {
        const char* name;
        unsigned windows;
        unsigned windowsSubset = 0;
    };

    explicit LanguageText(const CodePage& codePage) : m_codePage(codePage) {}

    static std::optional<CodePage> codePageOf(int charSet);
    static std::optional<QString> decodeIn(const CodePage& codePage, std::string_view bytes,
                                           bool strict);

    CodePage m_codePage;
};

} // namespace quillo
