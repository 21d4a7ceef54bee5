#pragma once

#include <QObject>
#include <QString>

namespace quillo {

class MainContext;
class MergePage;
struct VerifyReport;

/**
 * The Check command of the Merge page: reads every piece of the chosen set (and the joined file
 * when it lies beside them) against the set's checksum file on the worker, writing nothing, and
 * names every piece that is bad, missing or unreadable, or else says how many matched.
 */
class CheckCommand : public QObject
{
    Q_OBJECT

public:
    CheckCommand(MainContext& context, MergePage& page, QObject* parent);

private:
    void sbCheckClick();
    /// Shows what the check found; throws the faults as a UserError.
    void report(const VerifyReport& report, const std::string& firstPiece);
    QString faults(const VerifyReport& report) const;

    MainContext& m_context;
    MergePage& m_page;
};

} // namespace quillo
