#include "OptionStore.h"

#include "UserError.h"

#include <QRegularExpression>
#include <QSettings>
#include <algorithm>
#include <limits>

namespace quillo {

namespace {

bool isDecimalInt32(const QString& text, qint32& value)
{
    static const QRegularExpression decimal(QStringLiteral("^[-+]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return false;
    bool ok = false;
    const auto wide = text.toLongLong(&ok);
    if (!ok || wide < std::numeric_limits<qint32>::min() ||
        wide > std::numeric_limits<qint32>::max())
        return false;
    value = static_cast<qint32>(wide);
    return true;
}

// The check-box options in the order they are read and written; the cache size comes last.
struct Flag
{
    const char* name;
    bool StoredOptions::*member;
};
constexpr Flag kFlags[] = {
    {"DelSplit", &StoredOptions::delSplit},   {"SelfMerge", &StoredOptions::selfMerge},
    {"SrcFolder", &StoredOptions::srcFolder}, {"NewFolder", &StoredOptions::newFolder},
    {"AutoCache", &StoredOptions::autoCache}, {"Checksum", &StoredOptions::checksum},
};
constexpr const char* kCacheSize = "CacheSize";

} // namespace

OptionStore::OptionStore(QSettings& settings) : m_settings(settings) {}

OptionStore::Loaded OptionStore::load() const
{
    Loaded loaded;
    const auto read = [&](const char* name, const auto& apply) {
        const auto key = QString::fromLatin1(name);
        try {
            if (const auto value = readInteger(key))
                apply(*value);
        } catch (const UserError& error) {
            loaded.failures.append({key, error.text()});
        }
    };
    for (const auto& flag : kFlags)
        read(flag.name, [&](qint32 value) { loaded.options.*flag.member = value != 0; });
    read(kCacheSize, [&](qint32 value) {
        loaded.options.cacheSize =
            std::clamp(value, StoredOptions::kMinCacheSize, StoredOptions::kMaxCacheSize);
    });
    return loaded;
}

void OptionStore::save(const StoredOptions& options, const QSet<QString>& skipped)
{
    QList<QPair<QString, qint32>> values;
    const auto add = [&](const char* name, qint32 value) {
        const auto key = QString::fromLatin1(name);
        if (!skipped.contains(key))
            values.append({key, value});
    };
    for (const auto& flag : kFlags)
        add(flag.name, options.*flag.member ? 1 : 0);
    add(kCacheSize, options.cacheSize);
    if (values.isEmpty())
        return;
    for (const auto& [name, value] : values)
        m_settings.setValue(name, value);
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        throw UserError(QStringLiteral("Failed to set data for '%1'").arg(values.first().first));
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
        throw UserError(QStringLiteral("Invalid data type for '%1'").arg(name));
    default:
        throw UserError(QStringLiteral("Failed to get data for '%1'").arg(name));
    }
}

} // namespace quillo
