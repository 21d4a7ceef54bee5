#include "LanguageText.h"

#include <QStringDecoder>

#ifdef _WIN32
#include "WinText.h"
#endif

namespace quillo {

std::optional<LanguageText::CodePage> LanguageText::codePageOf(int charSet)
{
    switch (charSet & 0xFF) {
    case 0:
        return CodePage{"windows-1252", 1252};
    case 128:
        return CodePage{"Shift_JIS", 932};
    case 129:
        return CodePage{"windows-949", 949};
    case 134:
        return CodePage{"GB18030", 54936, 936};
    case 136:
        return CodePage{"Big5", 950};
    case 161:
        return CodePage{"windows-1253", 1253};
    case 162:
        return CodePage{"windows-1254", 1254};
    case 163:
        return CodePage{"windows-1258", 1258};
    case 177:
        return CodePage{"windows-1255", 1255};
    case 178:
        return CodePage{"windows-1256", 1256};
    case 186:
        return CodePage{"windows-1257", 1257};
    case 204:
        return CodePage{"windows-1251", 1251};
    case 222:
        return CodePage{"windows-874", 874};
    case 238:
        return CodePage{"windows-1250", 1250};
    default:
        return std::nullopt;
    }
}

std::optional<QString> LanguageText::decodeIn(const CodePage& codePage, std::string_view bytes,
                                              bool strict)
{
    // Stateless, so that a sequence cut off at the end counts as an error instead of waiting for
    // more input.
    QStringDecoder decoder(codePage.name, QStringConverter::Flag::Stateless);
    if (decoder.isValid()) {
        QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (strict && decoder.hasError())
            return std::nullopt;
        return text;
    }
#ifdef _WIN32
    // Qt without ICU (the Windows build) knows only the Unicode forms and Latin-1; Windows decodes
    // the rest itself.
    for (const unsigned number : {codePage.windows, codePage.windowsSubset}) {
        if (number == 0 || !wintext::knowsCodePage(number))
            continue;
        const auto wide = wintext::fromCodePage(number, bytes, strict);
        if (!wide)
            return std::nullopt;
        return QString::fromStdWString(*wide);
    }
#endif
    return std::nullopt;
}

LanguageText LanguageText::forFile(std::string_view fileBytes, int charSet)
{
    static constexpr CodePage kUtf8{"UTF-8", 65001};
    if (decodeIn(kUtf8, fileBytes, true))
        return LanguageText(kUtf8);
    if (const auto codePage = codePageOf(charSet))
        return LanguageText(*codePage);
    // Files that leave the code page to the system mostly come from Chinese systems; Western text
    // seldom passes as GB18030.
    const auto chinese = *codePageOf(134);
    return LanguageText(decodeIn(chinese, fileBytes, true) ? chinese : *codePageOf(0));
}

QString LanguageText::decode(std::string_view bytes) const
{
    // Where the code page is missing altogether, Latin-1 keeps at least the ASCII part.
    return decodeIn(m_codePage, bytes, false)
        .value_or(QString::fromLatin1(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

} // namespace quillo
