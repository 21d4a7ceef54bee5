#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QSettings;

namespace quillo {

/**
 * The main window's options in the user's settings: 32-bit integers by name. Reading and writing
 * report failures as UserError with the texts users know from the stored-options layer.
 */
class OptionStore
{
public:
    explicit OptionStore(QSettings& settings);

    /**
     * The stored value of `name`; empty when none is stored. A value that is not a decimal 32-bit
     * integer throws "Invalid data type for '<name>'"; one that is no single value at all (a list,
     * bytes) throws "Failed to get data for '<name>'".
     */
    std::optional<qint32> readInteger(const QString& name) const;

    /// Writes the values as a whole, in order. When writing fails, throws
    /// "Failed to set data for '<name>'" with the first name of the write.
    void writeIntegers(const QList<QPair<QString, qint32>>& values);

private:
    QSettings& m_settings;
};

} // namespace quillo
