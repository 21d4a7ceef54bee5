#include "LanguageText.h"

#include <QStringDecoder>

namespace quillo {

namespace {

/// True when the whole of `bytes` decodes in `encoding` without an invalid or cut-off sequence.
bool decodesCleanly(const char* encoding, std::string_view bytes)
{
    // Stateless, so that a sequence cut off at the end counts as an error instead of waiting for
    // more input.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    // The error flag is set while the text is produced.
    [[maybe_unused]] const QString text =
        decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

/// The code page of a CharSet value; nullptr when it names none of its own.
const char* codePageOf(int charSet)
{
    switch (charSet & 0xFF) {
    case 0:
        return "windows-1252";
    case 128:
        return "Shift_JIS";
    case 129:
        return "windows-949";
    case 134:
        return "GB18030";
    case 136:
        return "Big5";
    case 161:
        return "windows-1253";
    case 162:
        return "windows-1254";
    case 163:
        return "windows-1258";
    case 177:
        return "windows-1255";
    case 178:
        return "windows-1256";
    case 186:
        return "windows-1257";
    case 204:
        return "windows-1251";
    case 222:
        return "windows-874";
    case 238:
        return "windows-1250";
    default:
        return nullptr;
    }
}

} // namespace

LanguageText LanguageText::forFile(std::string_view fileBytes, int charSet)
{
    if (decodesCleanly("UTF-8", fileBytes))
        return LanguageText("UTF-8");
    if (const char* codePage = codePageOf(charSet))
        return LanguageText(codePage);
    // Files that leave the code page to the system mostly come from Chinese systems; Western text
    // seldom passes as GB18030.
    return LanguageText(decodesCleanly("GB18030", fileBytes) ? "GB18030" : "windows-1252");
}

QString LanguageText::decode(std::string_view bytes) const
{
    QStringDecoder decoder(m_encoding.constData(), QStringConverter::Flag::Stateless);
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    // Without ICU the East Asian code pages are missing; Latin-1 keeps at least the ASCII part.
    return decoder.isValid() ? decoder.decode(view) : QString::fromLatin1(view);
}

} // namespace quillo
