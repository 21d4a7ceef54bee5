#pragma once

#include "EasyMerge.h"
#include "EasySplit.h"
#include "Window.h"

#include <QSet>
#include <QString>
#include <QUrl>

class QSettings;

namespace quillo {

class AboutWindow;
class Action;
class CheckBox;
class ComboBox;
class Edit;
class FileSystem;
class GroupBox;
class InterLang;
class Label;
class LabeledEdit;
class ListBox;
class PageControl;
class PictureButton;
class ProgressBar;
class PushButton;
class RadioGroup;
class StaticText;
class TabSheet;
class ToolBar;
class ToolButton;
class TrackBar;

/**
 * The main window (frmQuillo): a tool bar, the language box, a progress bar and the Split, Merge
 * and Options pages, with the two engines and the window's own translation component. Every
 * control carries its fixed name, which language files and tests address.
 */
class MainWindow : public Window
{
    Q_OBJECT

public:
    static constexpr std::uint32_t kDefaultCacheSize = 1457664;

    /// The engines work on `fileSystem`; the options live in `settings`. Both outlive the window.
    MainWindow(FileSystem& fileSystem, QSettings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    /**
     * The creation steps after the controls exist: the language, the language box, the engines'
     * events, the Help target, drops, the command line and the stored options. An error in a step
     * is shown and the steps after it still run.
     */
    void formCreate(const QStringList& arguments = {}, const QString& startFolder = {});

    /// The About window runs every translation; it exists after formCreate().
    void setAboutWindow(AboutWindow* about) { m_about = about; }

    /// Stores the options at program end (not those that failed to restore, nor any when the
    /// start-up never reached the restore).
    void formDestroy();

    InterLang& interLang() { return *m_interLang; }
    EasySplit& easySplit() { return m_easySplit; }
    EasyMerge& easyMerge() { return m_easyMerge; }

    /// What the Help button opens: the program's folder joined with the language file's entry.
    QString helpTarget() const { return m_helpTarget; }

    /// True while an engine works; a close request waits for the end of the work.
    bool isWorking() const { return m_working; }

    // Handlers, named after their control and event.
    void rgSplitMethodClick();
    void chkAutoCacheClick();
    void chkSrcFolderClick();
    void btnResetSplitClick();
    void btnResetMergeClick();
    void cbLanguageChange();
    void tbnAboutClick();
    void actHelpExecute();
    void actFileOpenExecute();
    void actSelFolderExecute();
    void sbSplitClick();
    void sbMergeClick();

    /// Takes a file as the source of the active page: its size on the Split page, the pieces
    /// found beside it on the others. Throws the in-use or the not-first-piece error.
    void selectSource(const QString& path);

    /// What a drop from the file manager does with the first dropped path.
    void dropPath(const QString& path);
    /// A drop of several items: the first one counts.
    void dropUrls(const QList<QUrl>& urls);

    /// The size text of a file; throws "<path> inuse" when it cannot be opened.
    QString getFileSizeText(const QString& path);

    /// Writes the self-merge batch file beside the pieces.
    void createMergeBatch(const std::string& sourceFN, const std::string& destFolder,
                          std::uint32_t pieceCount);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void buildSplitPage();
    void buildMergePage();
    void buildOptionsPage();
    void buildComponents();
    void connectHandlers();
    void setKeyboardOrder();
    void applyLook();
    void fitHint();

    void updateHelpTarget();
    void commandLineStep(const QStringList& arguments);
    bool isSplitPageActive() const;
    QString message(const char* key) const;
    std::string enginePath(const QString& text) const;
    void applySplitSize();
    void finishSplit(int result);
    void finishMerge(int result);
    template <typename Run>
    int runEngine(Run&& run);

    void easySplitNeedDisk(std::uint32_t diskId, bool& cont);
    void easySplitOverWrite(const std::string& fileName, bool& overWrite);
    void engineProgress(std::uint32_t percentDone);
    QList<QPair<QString, CheckBox*>> optionBoxes() const;
    void restoreOptions();
    bool filterCustSizeKey(QKeyEvent* event);

    FileSystem& m_fileSystem;
    QSettings& m_settings;
    EasySplit m_easySplit;
    EasyMerge m_easyMerge;
    AboutWindow* m_about = nullptr;
    QString m_helpTarget;
    QString m_startFolder;
    std::uint32_t m_firstPieceOnThisDisk = 1;
    bool m_working = false;
    bool m_closeRequested = false;
    bool m_optionsRestored = false;
    QSet<QString> m_unrestoredOptions;

    InterLang* m_interLang = nullptr;
    Action* m_actHelp = nullptr;
    Action* m_actFileExit = nullptr;
    Action* m_actFileOpen = nullptr;
    Action* m_actSelFolder = nullptr;

    ToolBar* m_tlbQuillo = nullptr;
    ToolButton* m_tbnHelp = nullptr;
    ToolButton* m_tbnAbout = nullptr;
    ToolButton* m_tbnExit = nullptr;
    GroupBox* m_gbLanguage = nullptr;
    ComboBox* m_cbLanguage = nullptr;
    ProgressBar* m_prbWork = nullptr;
    PageControl* m_pgcQuillo = nullptr;

    TabSheet* m_tbsSplit = nullptr;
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
    CheckBox* m_chkDelSplit = nullptr;
    CheckBox* m_chkSelfMerge = nullptr;
    PushButton* m_btnResetSplit = nullptr;
    PictureButton* m_sbSplit = nullptr;

    TabSheet* m_tbsMerge = nullptr;
    LabeledEdit* m_ledMergeFile = nullptr;
    PictureButton* m_sbMergeFile = nullptr;
    LabeledEdit* m_ledMergeFolder = nullptr;
    PictureButton* m_sbMergeFolder = nullptr;
    GroupBox* m_gbMerge = nullptr;
    ListBox* m_lbMerge = nullptr;
    PushButton* m_btnResetMerge = nullptr;
    PictureButton* m_sbMerge = nullptr;

    TabSheet* m_tbsOptions = nullptr;
    CheckBox* m_chkSrcFolder = nullptr;
    CheckBox* m_chkNewFolder = nullptr;
    GroupBox* m_gbCacheSize = nullptr;
    CheckBox* m_chkAutoCache = nullptr;
    TrackBar* m_tbrCacheSize = nullptr;
    Label* m_lbl1M = nullptr;
    Label* m_lbl8M = nullptr;
    Label* m_lbl16M = nullptr;
    Label* m_lblHint = nullptr;
};

} // namespace quillo
