#pragma once

#include "StoredOptions.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QSettings;

namespace quillo {

/**
 * The one place that reads and writes the main window's options in the user's settings, as
 * 32-bit integers by name. Failures say which value failed, in the texts of the selected language.
 */
class OptionStore
{
public:
    /// A value that could not be restored, and the text that says why.
    struct Failure
    {
        QString name;
        QString text;
    };

    /// What load() found: every option (a built-in state where none or a wrong one is stored),
    /// and the values that failed, in the order they were read.
    struct Loaded
    {
        StoredOptions options;
        QList<Failure> failures;
    };

    /// The text of a message key in the selected language.
    using MessageText = std::function<QString(const char* key)>;

    OptionStore(QSettings& settings, MessageText message);

    /**
     * Reads every option. A value that is not a decimal 32-bit integer fails with the message
     * InvalidDataType, one that is no single value at all (a list, bytes) with GetDataFailed,
     * each filled with the value's name; the others are still read. A number is kept within its
     * range.
     */
    Loaded load() const;

    /**
     * Writes the options as a whole, leaving out those named in `skipped` (values that failed to
     * restore, so that the user's stored text survives). When writing fails, throws UserError
     * with the message SetDataFailed filled with the first name of the write.
     */
    void save(const StoredOptions& options, const QSet<QString>& skipped = {});

private:
    std::optional<qint32> readInteger(const QString& name) const;
    [[noreturn]] void fail(const char* key, const QString& name) const;

    QSettings& m_settings;
    MessageText m_message;
};

} // namespace quillo
