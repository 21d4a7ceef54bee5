/*
 * Reads and writes integer options through QSettings. load walks optionSettings(), applies each
 * stored value it can read and collects a failure per bad key instead of stopping. readInteger
 * takes integer types or strings only when their decimal text fits in qint32. save writes every
 * key not skipped, then syncs once. fail always throws a UserError, so callers never go on past
 * it.
 */
#include "OptionStore.h"

#include "Guarded.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "UserError.h"

#include <QRegularExpression>
#include <QSettings>
#include <limits>

namespace quillo {

namespace {

bool isDecimalInt32(const QString& text, qint32& value)
{
    // Digits with an optional sign and nothing else, so " 5", "0x10" and "5.0" are refused before
    // parsing.
    static const QRegularExpression decimal(QStringLiteral("^[-+]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return false;
    bool ok = false;
    const auto wide = text.toLongLong(&ok);
    // "2147483648" parses as a long long but exceeds qint32, so it is refused here.
    if (!ok || wide < std::numeric_limits<qint32>::min() ||
        wide > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qint32>(wide);
    return true;
}

} // namespace

OptionStore::OptionStore(QSettings& settings, MessageText message)
    : m_settings(settings), m_message(std::move(message))
{}

OptionStore::Loaded OptionStore::load() const
{
    Loaded loaded;
    for (const auto& setting : optionSettings()) {
        const auto key = QString::fromLatin1(setting.key);
        try {
            if (const auto value = readInteger(key))
                setting.apply(*value, loaded.options);
        } catch (const UserError& error) {
            // The key's error is kept and the loop goes on, so the other options still load.
            loaded.failures.append({key, error.text()});
        }
    }
    return loaded;
}

void OptionStore::save(const StoredOptions& options, const QSet<QString>& skipped)
{
    QList<QPair<QString, qint32>> values;
    for (const auto& setting : optionSettings()) {
        const auto key = QString::fromLatin1(setting.key);
        if (!skipped.contains(key))
            values.append({key, setting.valueIn(options)});
    }
    if (values.isEmpty())
        return;
    for (const auto& [name, value] : values)
        m_settings.setValue(name, value);
    m_settings.sync();
    // One status covers the whole batch, so the message names the first key written.
    if (m_settings.status() != QSettings::NoError)
        fail(msg::SetDataFailed, values.first().first);
}

std::optional<qint32> OptionStore::readInteger(const QString& name) const
{
    if (!m_settings.contains(name))
        return std::nullopt;
    const auto stored = m_settings.value(name);
    qint32 value = 0;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        if (isDecimalInt32(stored.toString(), value))
            return value;
        // fail throws, so this case never continues into default.
        fail(msg::InvalidDataType, name);
    default:
        fail(msg::GetDataFailed, name);
    }
}

void OptionStore::fail(const char* key, const QString& name) const
{
    QString text;
    try {
        text = formatMessage(m_message(key), {name});
    } catch (const FormatError& error) {
        // A faulty format text in the language file still gives the user a message.
        text = errorText(error);
    }
    throw UserError(text);
}

} // namespace quillo
