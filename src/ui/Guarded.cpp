#include "Guarded.h"

#include "InterLang.h"
#include "LanguageCatalogue.h"
#include "MessageFormat.h"
#include "MessageKeys.h"

namespace quillo {

namespace {

// An error can come from anywhere, also where no window is at hand: it reads the selected
// language file itself.
QString selectedMessage(const char* key)
{
    InterLang lookup;
    lookup.setLngFile(LanguageCatalogue::instance().selectedLanguage());
    return lookup.getMessage(QString::fromLatin1(key));
}

} // namespace

QString errorText(const std::exception& error)
{
    if (const auto* format = dynamic_cast<const FormatError*>(&error)) {
        try {
            return formatMessage(selectedMessage(msg::FormatInvalid), {format->format()});
        } catch (const FormatError&) {
            // That text is faulty too: the error's own words still say what is wrong.
        }
    }
    return QString::fromUtf8(error.what());
}

QString unexpectedErrorText()
{
    return selectedMessage(msg::UnexpectedError);
}

} // namespace quillo
