#pragma once

#include "CommandPage.h"
#include "SplitSizes.h"
#include "TabSheet.h"

#include <cstdint>

class QAbstractButton;
class QAction;

namespace quillo {

class CheckBox;
class ComboBox;
class Edit;
class GroupBox;
class Label;
class LabeledEdit;
class MainContext;
class PictureButton;
class PushButton;
class RadioGroup;
class SpinEdit;
class StaticText;
struct StoredOptions;

/**
 * The Split page (tbsSplit): the source with its size, the destination folder, how the pieces
 * are sized, and whether the source is deleted and a self-merge batch file written. The split
 * command reads it through the typed getters.
 */
class SplitPage : public TabSheet, public CommandPage
{
    Q_OBJECT

public:
    /// How the pieces are sized, in the order of the radio group's items.
    enum class Sizing
    {
        FreeSpace,
        Custom,
        Preset,
        Pieces ///< a number of pieces of equal size
    };

    /// The picture buttons trigger `fileOpen` and `selectFolder` and show their icons.
    SplitPage(QWidget* parent, MainContext& context, QAction& fileOpen, QAction& selectFolder);

    QString sourceText() const;
    QString folderText() const;
    void setFolderText(const QString& folder);

    /// Takes a file as the source and shows its size; throws "<path> inuse" when it is held.
    void selectSource(const QString& path);

    /// With the same folder as the source, the folder follows the source and takes no input.
    void setSameFolder(bool sameFolder);

    /// The chosen sizing; an item position a language file added counts as the last one.
    Sizing sizing() const;
    std::uint32_t presetBytes() const;
    /// The custom size as typed, "0" (also put into the field) when the field is empty.
    QString customSizeText();
    SizeUnit sizeUnit() const;
    /// The number of pieces of equal size asked for.
    std::uint64_t pieceCount() const;

    bool deleteSource() const;
    bool writeBatch() const;

    void focusSource() override;
    /// Focuses the folder field unless it takes no input.
    void focusFolder() override;
    void focusCustomSize();
    void focusPieceCount();

    /// Tells again, in the selected language, what the split will make.
    void updateSplitResult();

    /// Presses the reset button.
    void reset() override;

    /// The button that starts the split.
    QAbstractButton& commandButton() const;

    void apply(const StoredOptions& options);
    void collect(StoredOptions& options) const;

signals:
    /// The page went back to its first state.
    void wasReset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields(QAction& fileOpen, QAction& selectFolder);
    void buildOptions();
    void placeFileSize();
    void rgSplitMethodClick();
    QString splitResultText() const;
    QString sizeText(std::uint64_t bytes) const;
    void btnResetSplitClick();
    bool filterCustSizeKey(QKeyEvent* event);

    MainContext& m_context;
    LabeledEdit* m_ledSplitFile = nullptr;
    PictureButton* m_sbSplitFile = nullptr;
    Label* m_lblFileSize = nullptr;
    StaticText* m_stxFileSize = nullptr;
    LabeledEdit* m_ledSplitFolder = nullptr;
    PictureButton* m_sbSplitFolder = nullptr;
    GroupBox* m_gbSplitOptions = nullptr;
    RadioGroup* m_rgSplitMethod = nullptr;
    Edit* m_edtCustSize = nullptr;
    ComboBox* m_cbSizeUnit = nullptr;
    ComboBox* m_cbPredefined = nullptr;
    SpinEdit* m_sePieceCount = nullptr;
    Label* m_lblSplitResult = nullptr;
    CheckBox* m_chkDelSplit = nullptr;
    CheckBox* m_chkSelfMerge = nullptr;
    PushButton* m_btnResetSplit = nullptr;
    PictureButton* m_sbSplit = nullptr;
};

} // namespace quillo
