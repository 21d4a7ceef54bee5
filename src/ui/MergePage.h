#pragma once

#include "CommandPage.h"
#include "TabSheet.h"

#include <string>

class QAbstractButton;
class QAction;

namespace quillo {

class GroupBox;
class LabeledEdit;
class ListBox;
class MainContext;
class PictureButton;
class PushButton;

/**
 * The Merge page (tbsMerge): the first piece, the pieces found beside it, and the folder for the
 * joined file. The merge command reads it through the typed getters.
 */
class MergePage : public TabSheet, public CommandPage
{
    Q_OBJECT

public:
    /// The picture buttons trigger `fileOpen` and `selectFolder` and show their icons.
    MergePage(QWidget* parent, MainContext& context, QAction& fileOpen, QAction& selectFolder);

    QString sourceText() const;
    /// The typed first piece as the engine names it, or empty when it names no existing first
    /// piece: an empty or other name would make a command work on a set the user did not choose.
    std::string firstPiece() const;
    QString folderText() const;
    void setFolderText(const QString& folder);

    /**
     * Takes a first piece as the source and lists it with the consecutive pieces beside it.
     * Throws "<path> inuse" when it cannot be opened, then the not-first-piece error for a name
     * that does not end in ".1" (or ".01", ".001", … for a zero-padded set).
     */
    void selectSource(const QString& path);

    /// With the same folder as the source, the folder follows the pieces (and still takes input).
    void setSameFolder(bool sameFolder);

    void focusSource() override;
    void focusFolder() override;

    /// Presses the reset button.
    void reset() override;

    /// The button that starts the merge.
    QAbstractButton& commandButton() const;
    /// The button that checks the pieces against their checksum file.
    QAbstractButton& checkButton() const;

signals:
    /// The page went back to its first state.
    void wasReset();

private:
    void ledMergeFileChange();
    void listPieces(const std::string& firstPiece);
    void followSource();
    void btnResetMergeClick();

    MainContext& m_context;
    LabeledEdit* m_ledMergeFile = nullptr;
    PictureButton* m_sbMergeFile = nullptr;
    LabeledEdit* m_ledMergeFolder = nullptr;
    PictureButton* m_sbMergeFolder = nullptr;
    GroupBox* m_gbMerge = nullptr;
    ListBox* m_lbMerge = nullptr;
    PushButton* m_btnResetMerge = nullptr;
    PictureButton* m_sbMerge = nullptr;
    PictureButton* m_sbCheck = nullptr;
    bool m_sameFolder = false;
};

} // namespace quillo
