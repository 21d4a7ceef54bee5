/*
 * Fills a message format in one pass, copying plain characters and taking arguments strictly in
 * order, one per placeholder; FormatError keeps the format for its message.
 */
#include "MessageFormat.h"

namespace quillo {

FormatError::FormatError(const QString& format)
    : std::runtime_error(QStringLiteral("Format '%1' invalid or incompatible with argument")
                             .arg(format)
                             .toStdString()),
      m_format(format)
{}

QString formatMessage(const QString& format, const QList<MessageArgument>& args)
{
    QString result;
    result.reserve(format.size());
    qsizetype next = 0; // the next argument to use
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%') {
            result += c;
            continue;
        }
        // A "%" as the last character has no conversion letter, so it is rejected, not copied.
        if (++i == format.size())
            throw FormatError(format);
        const QChar conversion = format[i];
        if (conversion == u'%') {
            result += u'%';
            continue;
        }
        if (next == args.size())
            throw FormatError(format);
        const MessageArgument& arg = args[next++];
        // Example: "%s: %u" with ("disk", 7) gives "disk: 7"; with ("disk", -1) no branch matches
        // and FormatError is thrown.
        if (conversion == u's' && arg.isText()) {
            result += arg.text();
        } else if (!arg.isText() &&
                   (conversion == u'd' || (conversion == u'u' && arg.number() >= 0))) {
            result += QString::number(arg.number());
        } else {
            throw FormatError(format);
        }
    }
    return result;
}

} // namespace quillo
