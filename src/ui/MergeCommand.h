#pragma once

#include "EasyMerge.h"

#include <QObject>

namespace quillo {

class MainContext;
class MergePage;
class OptionsPage;

/**
 * The Merge command: takes the Merge page's fields and the options into the merge engine, runs
 * it, asks before an existing joined file is replaced, and turns its result into the completion
 * message or an error.
 */
class MergeCommand : public QObject
{
    Q_OBJECT

public:
    MergeCommand(MainContext& context, MergePage& page, const OptionsPage& options,
                 QObject* parent);

    EasyMerge& engine() { return m_engine; }

private:
    void sbMergeClick();
    void finish(int result);
    QString checkedFiles(int result) const;
    void easyMergeRebuildPiece(const std::string& fileName, bool missing, bool& rebuild);
    void easyMergeIrregularPiece(const std::string& fileName, std::uint64_t size,
                                 std::uint64_t firstSize, bool& join);

    MainContext& m_context;
    MergePage& m_page;
    const OptionsPage& m_options;
    EasyMerge m_engine;
};

} // namespace quillo
