#pragma once

#include <QList>
#include <QString>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <variant>

namespace quillo {

/** A message format that does not fit its arguments. what() names the format. */
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString& format);

    const QString& format() const { return m_format; }

private:
    QString m_format;
};

/// The integer types a message argument takes; a flag is no number to show.
template <typename T>
concept MessageInteger = std::integral<T> && !std::same_as<T, bool>;

/**
 * One argument of a message: a text or an integer. Integers are kept as signed 64-bit numbers, so
 * every 32-bit count, signed or unsigned, keeps its value.
 */
class MessageArgument
{
public:
    MessageArgument(const QString& text) : m_value(text) {}

    template <MessageInteger Integer>
    MessageArgument(Integer number) : m_value(static_cast<std::int64_t>(number))
    {}

    bool isText() const { return std::holds_alternative<QString>(m_value); }
    const QString& text() const { return std::get<QString>(m_value); }
    std::int64_t number() const { return std::get<std::int64_t>(m_value); }

private:
    std::variant<QString, std::int64_t> m_value;
};

/**
 * Fills a message format from a language file with its arguments. Each placeholder takes the next
 * argument: "%s" a text, "%d" and "%u" an integer, shown in full (a count of 4294967295 shows as
 * such with either); "%%" is a percent sign. Arguments the format leaves out are not shown.
 *
 * Throws FormatError for a placeholder whose argument is missing or of the other kind, a negative
 * number for "%u", any other letter after "%" and a "%" at the end.
 */
QString formatMessage(const QString& format, const QList<MessageArgument>& args);

} // namespace quillo
