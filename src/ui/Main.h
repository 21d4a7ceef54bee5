#pragma once

#include "Window.h"

#include <QSet>
#include <QString>
#include <QUrl>
#include <memory>

class QSettings;

namespace quillo {

class AboutWindow;
class Action;
class CheckCommand;
class ComboBox;
class EasyMerge;
class EasySplit;
class FileSystem;
class GroupBox;
class InterLang;
class MainContext;
class MergeCommand;
class MergePage;
class OptionsPage;
class PageControl;
class ProgressBar;
class SplitCommand;
class SplitPage;
class ToolBar;
class ToolButton;

/**
 * The main window (frmQuillo): the frame around the Split, Merge and Options pages, that is the
 * tool bar, the language box, the progress bar, the window's translation component, start-up and
 * end. The pages own their controls; the Split and Merge commands own the engines. Every control
 * carries its fixed name, which language files and tests address.
 */
class MainWindow : public Window
{
    Q_OBJECT

public:
    /// The engines work on `fileSystem`; the options live in `settings`. Both outlive the window.
    MainWindow(FileSystem& fileSystem, QSettings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    /**
     * The creation steps after the controls exist: the language, the language box, the Help
     * target, drops, the command line and the stored options. An error in a step is shown and the
     * steps after it still run.
     */
    void formCreate(const QStringList& arguments = {}, const QString& startFolder = {});

    /// The About window runs every translation; it exists after formCreate().
    void setAboutWindow(AboutWindow* about) { m_about = about; }

    /// Stores the options at program end (not those that failed to restore, nor any when the
    /// start-up never reached the restore).
    void formDestroy();

    InterLang& interLang() { return *m_interLang; }
    EasySplit& easySplit();
    EasyMerge& easyMerge();

    /// What the Help button opens: the program's folder joined with the language file's entry.
    QString helpTarget() const { return m_helpTarget; }

    /// What a drop from the file manager does with the first dropped path.
    void dropPath(const QString& path);
    /// A drop of several items: the first one counts.
    void dropUrls(const QList<QUrl>& urls);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildActions();
    void buildToolBar();
    void buildPages();
    void connectHandlers();

    void cbLanguageChange();
    void tbnAboutClick();
    void actHelpExecute();
    void actFileOpenExecute();
    void actSelFolderExecute();
    void pageWasReset();

    bool isSplitPageActive() const;
    void selectSource(const QString& path);
    /// The first piece of the set a first piece or checksum file stands for; empty for others.
    QString firstPieceOfSet(const QString& path) const;
    void setActiveFolder(const QString& folder);
    void updateHelpTarget();
    /// Qt's own texts (dialog buttons) follow the selected language file's Locale.
    void updateSystemTexts();
    void commandLineStep(const QStringList& arguments);
    void restoreOptions();
    /// Puts the focus on the first field of the page shown.
    void focusFirstField();

    QSettings& m_settings;
    AboutWindow* m_about = nullptr;
    QString m_helpTarget;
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

    std::unique_ptr<MainContext> m_context;
    SplitPage* m_splitPage = nullptr;
    MergePage* m_mergePage = nullptr;
    OptionsPage* m_optionsPage = nullptr;
    SplitCommand* m_splitCommand = nullptr;
    MergeCommand* m_mergeCommand = nullptr;
    CheckCommand* m_checkCommand = nullptr;
};

} // namespace quillo
