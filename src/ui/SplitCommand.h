#pragma once

#include "EasySplit.h"

#include <QObject>
#include <QString>
#include <functional>

namespace quillo {

class MainContext;
class OptionsPage;
class SplitPage;

/**
 * The Split command: takes the Split page's fields and the options into the split engine, runs
 * it, answers its disk and overwrite questions with prompts, and turns its result into what the
 * window does (delete the source, write the batch file, the completion message, or an error).
 */
class SplitCommand : public QObject
{
    Q_OBJECT

public:
    /// `webAddress` gives the address the batch file's banner shows.
    SplitCommand(MainContext& context, SplitPage& page, const OptionsPage& options,
                 std::function<QString()> webAddress, QObject* parent);

    EasySplit& engine() { return m_engine; }

private:
    void sbSplitClick();
    void applySplitSize();
    void runSplit(std::uint64_t sourceBytes);
    std::uint32_t customSize();
    /// The size of the pieces of equal size asked for; throws when the source takes no such.
    std::uint32_t equalPartSize();
    /// Shows the result; `report` is the completion text when the split completed.
    void finish(int result, const QString& report = {});
    QString whatIsLeft() const;
    void reportReadBackFailure();
    /// The work that follows a completed split (the source's removal, the receiver scripts);
    /// gives the completion text.
    QString complete();
    void writeBatch();
    void easySplitNeedDisk(DiskRequest& request);
    void easySplitFillDisk(const std::string& folder, std::uint64_t freeBytes, bool& fill);

    MainContext& m_context;
    SplitPage& m_page;
    const OptionsPage& m_options;
    std::function<QString()> m_webAddress;
    EasySplit m_engine;
};

} // namespace quillo
