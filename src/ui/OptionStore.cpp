#include "OptionStore.h"

#include "UserError.h"

#include <QRegularExpression>
#include <QSettings>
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

} // namespace

OptionStore::OptionStore(QSettings& settings) : m_settings(settings) {}

OptionStore::Loaded OptionStore::load() const
{
    Loaded loaded;
    for (const auto& setting : optionSettings()) {
        const auto key = QString::fromLatin1(setting.key);
        try {
            if (const auto value = readInteger(key))
                setting.apply(*value, loaded.options);
        } catch (const UserError& error) {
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
