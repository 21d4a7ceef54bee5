#include "Main.h"

#include "About.h"
#include "AccessibleNames.h"
#include "Action.h"
#include "CheckCommand.h"
#include "ComboBox.h"
#include "FileSystem.h"
#include "GroupBox.h"
#include "Guarded.h"
#include "InterLang.h"
#include "LanguageCatalogue.h"
#include "Look.h"
#include "MainContext.h"
#include "MergeCommand.h"
#include "MergePage.h"
#include "MessageKeys.h"
#include "Named.h"
#include "OptionStore.h"
#include "OptionsPage.h"
#include "PageControl.h"
#include "PieceNames.h"
#include "ProgressBar.h"
#include "Prompts.h"
#include "QuilloConfig.h"
#include "Resources.h"
#include "SplitCommand.h"
#include "SplitPage.h"
#include "SystemTranslation.h"
#include "ToolBar.h"
#include "ToolButton.h"
#include "URLLabel.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>

namespace quillo {

namespace {

// A Help entry comes from a downloaded language file: it may only name a document inside the
// program's folder, never a program elsewhere.
QString safeHelpEntry(const QString& entry)
{
    if (entry.isEmpty() || QDir::isAbsolutePath(entry) || entry.startsWith(u'\\') ||
        (entry.size() >= 2 && entry[1] == u':'))
        return {};
    const auto parts = QString(entry).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral("..")) ? QString() : entry;
}

} // namespace

MainWindow::MainWindow(FileSystem& fileSystem, QSettings& settings, QWidget* parent)
    : Window(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmQuillo"));
    setWindowTitle(QString::fromUtf8(config::kTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(452, 421);
    setFont(look::windowFont(12));

    buildActions();
    buildToolBar();
    m_context = std::make_unique<MainContext>(*this, fileSystem, *m_interLang, *m_prbWork);
    buildPages();
    connectHandlers();
    // Enter in a field must not press a button: the window has no default button.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    for (QWidget* surface : std::initializer_list<QWidget*>{this, m_tlbQuillo, m_splitPage,
                                                            m_mergePage, m_optionsPage})
        look::paintWhite(*surface);
    AccessibleNames::nameControls(*this);
}

MainWindow::~MainWindow() = default;

EasySplit& MainWindow::easySplit()
{
    return m_splitCommand->engine();
}

EasyMerge& MainWindow::easyMerge()
{
    return m_mergeCommand->engine();
}

void MainWindow::buildActions()
{
    m_interLang = makeNamed<InterLang>(this, "InterLang");
    m_interLang->setSeparator(QStringLiteral(","));

    // The action list holds the actions; both it and the image list are plain named components.
    auto* actions = makeNamed<QObject>(this, "aliQuillo");
    makeNamed<QObject>(this, "iliQuillo");
    m_actHelp = makeNamed<Action>(actions, "actHelp");
    m_actHelp->setText(QStringLiteral("帮助"));
    m_actHelp->setIcon(programIcon(QStringLiteral("help")));
    m_actFileExit = makeNamed<Action>(actions, "actFileExit");
    m_actFileExit->setText(QStringLiteral("退出"));
    m_actFileExit->setIcon(programIcon(QStringLiteral("exit")));
    m_actFileOpen = makeNamed<Action>(actions, "actFileOpen");
    m_actFileOpen->setIcon(programIcon(QStringLiteral("open")));
    m_actSelFolder = makeNamed<Action>(actions, "actSelFolder");
    m_actSelFolder->setIcon(programIcon(QStringLiteral("folder")));
}

void MainWindow::buildToolBar()
{
    m_tlbQuillo = makeNamed<ToolBar>(this, "tlbQuillo", QRect(0, 0, 452, 38));
    m_tlbQuillo->setMovable(false);
    m_tlbQuillo->setFloatable(false);
    m_tlbQuillo->setIconSize(QSize(24, 24));
    m_tlbQuillo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    const auto addButton = [this](const char* name) {
        auto* button = makeNamed<ToolButton>(m_tlbQuillo, name);
        button->setFixedSize(75, 38);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFocusPolicy(Qt::NoFocus);
        m_tlbQuillo->addWidget(button);
        return button;
    };
    m_tbnHelp = addButton("tbnHelp");
    m_tbnHelp->setDefaultAction(m_actHelp);
    m_tbnAbout = addButton("tbnAbout");
    m_tbnAbout->setText(QStringLiteral("关于"));
    m_tbnAbout->setIcon(programIcon(QStringLiteral("about")));
    auto* separator = m_tlbQuillo->addSeparator();
    separator->setObjectName(QStringLiteral("tbnSep1"));
    m_tbnExit = addButton("tbnExit");
    m_tbnExit->setDefaultAction(m_actFileExit);

    m_gbLanguage = makeNamed<GroupBox>(this, "gbLanguage", QRect(232, 0, 217, 40));
    m_gbLanguage->setTitle(QStringLiteral("语言"));
    // The tool bar's height leaves no room for a frame around the box: the title labels it.
    m_gbLanguage->setFramed(false);
    m_cbLanguage = makeNamed<ComboBox>(m_gbLanguage, "cbLanguage", QRect(8, 15, 201, 20));

    m_pgcQuillo = makeNamed<PageControl>(this, "pgcQuillo", QRect(0, 38, 452, 383));
    m_prbWork = makeNamed<ProgressBar>(this, "prbWork", QRect(184, 41, 265, 17));
    m_prbWork->setRange(0, 100);
    m_prbWork->setValue(0);
    m_prbWork->setTextVisible(false);
    m_prbWork->setToolTip(QStringLiteral("进度"));
    look::paintTrough(*m_prbWork);
    // Both lie over other controls: the language box over the tool bar, the bar in the tab row.
    m_gbLanguage->raise();
    m_prbWork->raise();
}

void MainWindow::buildPages()
{
    m_splitPage = new SplitPage(this, *m_context, *m_actFileOpen, *m_actSelFolder);
    m_mergePage = new MergePage(this, *m_context, *m_actFileOpen, *m_actSelFolder);
    m_optionsPage = new OptionsPage(this);
    for (TabSheet* page : std::initializer_list<TabSheet*>{m_splitPage, m_mergePage, m_optionsPage})
        m_pgcQuillo->addTab(page, page->caption());

    const auto webAddress = [this] {
        return m_about != nullptr ? m_about->webLink().url() : QString();
    };
    m_splitCommand = new SplitCommand(*m_context, *m_splitPage, *m_optionsPage, webAddress, this);
    m_mergeCommand = new MergeCommand(*m_context, *m_mergePage, *m_optionsPage, this);
    m_checkCommand = new CheckCommand(*m_context, *m_mergePage, this);
}

void MainWindow::connectHandlers()
{
    // Only a choice of the user switches the language; filling the box does not.
    connectHandler(m_cbLanguage, &QComboBox::activated, this, &MainWindow::cbLanguageChange, this);
    connectHandler(m_tbnAbout, &QToolButton::clicked, this, &MainWindow::tbnAboutClick, this);
    connectHandler(m_actHelp, &QAction::triggered, this, &MainWindow::actHelpExecute, this);
    connectHandler(m_actFileOpen, &QAction::triggered, this, &MainWindow::actFileOpenExecute, this);
    connectHandler(m_actSelFolder, &QAction::triggered, this, &MainWindow::actSelFolderExecute,
                   this);
    connect(m_actFileExit, &QAction::triggered, this, &QWidget::close);
    connect(m_optionsPage, &OptionsPage::sameFolderChanged, m_splitPage, &SplitPage::setSameFolder);
    connect(m_optionsPage, &OptionsPage::sameFolderChanged, m_mergePage, &MergePage::setSameFolder);
    connect(m_splitPage, &SplitPage::wasReset, this, &MainWindow::pageWasReset);
    connect(m_mergePage, &MergePage::wasReset, this, &MainWindow::pageWasReset);
}

void MainWindow::formCreate(const QStringList& arguments, const QString& startFolder)
{
    m_context->setStartFolder(startFolder.isEmpty() ? QDir::currentPath() : startFolder);
    auto& catalogue = LanguageCatalogue::instance();
    const auto step = [this](auto&& body) { guarded(this, body); };
    step([&] { m_interLang->setLngFile(catalogue.selectedLanguage()); });
    step([&] {
        m_cbLanguage->setItems(catalogue.languageNames());
        m_cbLanguage->setItemIndex(catalogue.selectedIndex());
    });
    step([&] { updateHelpTarget(); });
    step([&] { updateSystemTexts(); });
    step([&] { setAcceptDrops(true); });
    step([&] { commandLineStep(arguments); });
    step([&] { restoreOptions(); });
    step([&] { focusFirstField(); });
}

void MainWindow::focusFirstField()
{
    // The user starts on the page, not in the language box that comes first in the window.
    auto* page = m_pgcQuillo->currentWidget();
    for (auto* widget = page->nextInFocusChain(); widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            widget->isEnabled()) {
            widget->setFocus();
            return;
        }
    }
}

void MainWindow::updateSystemTexts()
{
    const auto& catalogue = LanguageCatalogue::instance();
    systemtranslation::use(catalogue.languageLocales().value(catalogue.selectedIndex()));
}

void MainWindow::updateHelpTarget()
{
    // Language files name the guide with '/', which the program folder may not use.
    m_helpTarget =
        LanguageCatalogue::instance().appPath() +
        QDir::toNativeSeparators(safeHelpEntry(m_interLang->getFileLocate(QStringLiteral("Help"))));
}

void MainWindow::commandLineStep(const QStringList& arguments)
{
    if (arguments.isEmpty() ||
        !m_context->fileSystem().fileExists(m_context->enginePath(arguments.front())))
        return;
    m_splitPage->selectSource(arguments.front());
}

void MainWindow::restoreOptions()
{
    // A value that fails is reported and skipped; the others are still restored.
    const auto loaded = OptionStore(m_settings, m_context->messages()).load();
    for (const auto& failure : loaded.failures) {
        m_unrestoredOptions.insert(failure.name);
        Prompts::showError(this, failure.text);
    }
    m_splitPage->apply(loaded.options);
    m_optionsPage->apply(loaded.options);
    m_optionsRestored = true;
}

void MainWindow::formDestroy()
{
    // Built-in states never overwrite what the user stored.
    if (!m_optionsRestored)
        return;
    guarded(nullptr, [this] {
        StoredOptions options;
        m_splitPage->collect(options);
        m_optionsPage->collect(options);
        OptionStore(m_settings, m_context->messages()).save(options, m_unrestoredOptions);
    });
}

void MainWindow::cbLanguageChange()
{
    auto& catalogue = LanguageCatalogue::instance();
    const auto position = m_cbLanguage->currentIndex();
    // The box's items may come from a language file; a position past the catalogue is ignored.
    if (position < 0 || position >= catalogue.languageFiles().size())
        return;
    catalogue.setSelectedLanguage(catalogue.languageFiles().at(position));
    m_interLang->setLngFile(catalogue.selectedLanguage());
    updateHelpTarget();
    updateSystemTexts();
    if (m_about != nullptr) {
        m_about->interLang().setLngFile(catalogue.selectedLanguage());
        m_about->interLang().translate();
    }
    m_splitPage->updateSplitResult();
}

void MainWindow::tbnAboutClick()
{
    if (m_about != nullptr)
        m_about->exec();
}

void MainWindow::actHelpExecute()
{
    Prompts::openUrl(m_helpTarget);
}

void MainWindow::pageWasReset()
{
    m_context->progress().reset();
}

// ---- choosing sources and folders

bool MainWindow::isSplitPageActive() const
{
    return m_pgcQuillo->currentWidget() == m_splitPage;
}

void MainWindow::selectSource(const QString& path)
{
    if (isSplitPageActive())
        m_splitPage->selectSource(path);
    else
        m_mergePage->selectSource(path);
    m_splitPage->setSameFolder(m_optionsPage->sameFolder());
}

void MainWindow::setActiveFolder(const QString& folder)
{
    if (isSplitPageActive())
        m_splitPage->setFolderText(folder);
    else
        m_mergePage->setFolderText(folder);
}

void MainWindow::actFileOpenExecute()
{
    // Every file on the Split page (names without a dot too); on the Merge page a set's first
    // piece or its checksum file, which stands for the set.
    const auto filter = isSplitPageActive() ? QStringLiteral("* (*)")
                                            : QStringLiteral("*.1 *.01 *.001 *.0001 *.sha256 "
                                                             "(*.1 *.01 *.001 *.0001 *.sha256)");
    const auto path = Prompts::openFile(this, filter, QString());
    if (path.isEmpty())
        return;
    const auto set = isSplitPageActive() ? QString() : firstPieceOfSet(path);
    selectSource(set.isEmpty() ? path : set);
}

void MainWindow::actSelFolderExecute()
{
    const auto folder = Prompts::browseFolder(this, m_context->message(msg::SelDestFolder));
    if (!folder.isEmpty())
        setActiveFolder(folder);
}

void MainWindow::dropPath(const QString& path)
{
    raise();
    activateWindow();
    if (m_context->fileSystem().fileExists(m_context->enginePath(path))) {
        // A set's first piece or checksum file is there to be joined, whatever page shows.
        if (const auto firstPiece = firstPieceOfSet(path); !firstPiece.isEmpty()) {
            if (isSplitPageActive())
                m_pgcQuillo->setCurrentWidget(m_mergePage);
            selectSource(firstPiece);
            return;
        }
        selectSource(path);
        return;
    }
    // A folder, or anything else: written even into a disabled field, and nothing else runs.
    setActiveFolder(path);
}

QString MainWindow::firstPieceOfSet(const QString& path) const
{
    const auto name = m_context->enginePath(path);
    if (isFirstPiece(name))
        return path;
    // N.sha256 lists the pieces, N.whole.sha256 the file they make: both belong to N.1, or to
    // N.001 (N.01, …) for a zero-padded set, N.1 first where both lie there.
    const QString checksumSuffix = QStringLiteral(".sha256");
    if (!path.endsWith(checksumSuffix))
        return {};
    const auto firstBeside = [this](const QString& base) {
        for (unsigned width = 1; width <= kMaxPieceWidth; ++width) {
            QString piece =
                base + QLatin1Char('.') + QString(width - 1, QLatin1Char('0')) + QLatin1Char('1');
            if (m_context->fileSystem().fileExists(m_context->enginePath(piece)))
                return piece;
        }
        return QString();
    };
    const auto base = path.chopped(checksumSuffix.size());
    if (auto first = firstBeside(base); !first.isEmpty())
        return first;
    const QString wholeSuffix = QStringLiteral(".whole");
    return base.endsWith(wholeSuffix) ? firstBeside(base.chopped(wholeSuffix.size())) : QString();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Like every other input, a drop waits for the work to end.
    if (event->mimeData()->hasUrls() && !m_context->worker().isWorking())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    const auto urls = event->mimeData()->urls();
    guarded(this, [&] { dropUrls(urls); });
}

void MainWindow::dropUrls(const QList<QUrl>& urls)
{
    // Only the first dropped item counts, and only once the work has ended.
    if (!urls.isEmpty() && urls.front().isLocalFile() && !m_context->worker().isWorking())
        dropPath(urls.front().toLocalFile());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window closes once the work has ended, and only if the user lets it stop.
    if (m_context->worker().isWorking()) {
        event->ignore();
        const auto answer = Prompts::message(this, m_context->message(msg::AskCancel),
                                             Prompts::Icon::Question, Prompts::Buttons::YesNo);
        if (answer == Prompts::Answer::Yes && m_context->worker().isWorking()) {
            m_context->worker().closeAfterWork();
            m_context->worker().cancel();
        }
        return;
    }
    Window::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape cancels the work in progress; otherwise it would reject the dialog base and end
    // the program.
    if (event->key() == Qt::Key_Escape) {
        m_context->worker().cancel();
        event->accept();
        return;
    }
    Window::keyPressEvent(event);
}

} // namespace quillo
