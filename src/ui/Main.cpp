#include "Main.h"

#include "About.h"
#include "Action.h"
#include "BusyCursor.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "Edit.h"
#include "FileSizeText.h"
#include "FileSystem.h"
#include "GroupBox.h"
#include "Guarded.h"
#include "InterLang.h"
#include "Label.h"
#include "LabeledEdit.h"
#include "LanguageCatalogue.h"
#include "ListBox.h"
#include "Look.h"
#include "MergeBatch.h"
#include "MessageFormat.h"
#include "OptionStore.h"
#include "PageControl.h"
#include "Paths.h"
#include "PictureButton.h"
#include "PieceNames.h"
#include "PieceSync.h"
#include "ProgressBar.h"
#include "Prompts.h"
#include "PushButton.h"
#include "RadioGroup.h"
#include "StaticText.h"
#include "TabSheet.h"
#include "ToolBar.h"
#include "ToolButton.h"
#include "TrackBar.h"
#include "URLLabel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QSettings>
#include <QVBoxLayout>

namespace quillo {

namespace {

const QString kCustSizeDefault = QStringLiteral("1457664");
constexpr std::uint32_t kMediaSizes[] = {1457664, 100431872, 125958144, 262144000};
constexpr int kMethodCount = 3;
constexpr int kUnitCount = 3;

// A position that a control's table does not cover (a language file gave it more items) counts
// as the table's last entry.
int tableIndex(int position, int tableSize)
{
    return position >= 0 && position < tableSize ? position : tableSize - 1;
}

QString fromEngine(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
constexpr int kDefaultCachePosition = 2;
const QString kCacheSizeOption = QStringLiteral("CacheSize");

template <typename Kind, typename Parent>
Kind* make(Parent* parent, const char* name)
{
    auto* component = new Kind(parent);
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

template <typename Kind, typename Parent>
Kind* make(Parent* parent, const char* name, const QRect& place)
{
    auto* widget = make<Kind>(parent, name);
    widget->setGeometry(place);
    return widget;
}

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
    : Window(parent), m_fileSystem(fileSystem), m_settings(settings), m_easySplit(fileSystem),
      m_easyMerge(fileSystem)
{
    setObjectName(QStringLiteral("frmQuillo"));
    setWindowTitle(QStringLiteral("QuilloXP"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(452, 373);
    setFont(look::windowFont(12));

    buildComponents();
    buildToolBar();
    buildSplitPage();
    buildMergePage();
    buildOptionsPage();
    connectHandlers();
    setKeyboardOrder();
    applyLook();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildComponents()
{
    m_interLang = make<InterLang>(this, "InterLang");
    m_interLang->setSeparator(QStringLiteral(","));

    // The action list holds the actions; both it and the image list are plain named components.
    auto* actions = make<QObject>(this, "aliQuillo");
    make<QObject>(this, "iliQuillo");
    m_actHelp = make<Action>(actions, "actHelp");
    m_actHelp->setText(QStringLiteral("帮助"));
    m_actHelp->setIcon(QIcon(QStringLiteral(":/icons/help.svg")));
    m_actFileExit = make<Action>(actions, "actFileExit");
    m_actFileExit->setText(QStringLiteral("退出"));
    m_actFileExit->setIcon(QIcon(QStringLiteral(":/icons/exit.svg")));
    m_actFileOpen = make<Action>(actions, "actFileOpen");
    m_actFileOpen->setIcon(QIcon(QStringLiteral(":/icons/open.svg")));
    m_actSelFolder = make<Action>(actions, "actSelFolder");
    m_actSelFolder->setIcon(QIcon(QStringLiteral(":/icons/folder.svg")));
}

void MainWindow::buildToolBar()
{
    m_tlbQuillo = make<ToolBar>(this, "tlbQuillo", QRect(0, 0, 452, 38));
    m_tlbQuillo->setMovable(false);
    m_tlbQuillo->setFloatable(false);
    m_tlbQuillo->setIconSize(QSize(24, 24));
    m_tlbQuillo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    const auto addButton = [this](const char* name) {
        auto* button = make<ToolButton>(m_tlbQuillo, name);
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
    m_tbnAbout->setIcon(QIcon(QStringLiteral(":/icons/about.svg")));
    auto* separator = m_tlbQuillo->addSeparator();
    separator->setObjectName(QStringLiteral("tbnSep1"));
    m_tbnExit = addButton("tbnExit");
    m_tbnExit->setDefaultAction(m_actFileExit);

    m_gbLanguage = make<GroupBox>(this, "gbLanguage", QRect(232, 0, 217, 41));
    m_gbLanguage->setTitle(QStringLiteral("语言"));
    m_cbLanguage = make<ComboBox>(m_gbLanguage, "cbLanguage", QRect(8, 16, 201, 20));

    m_pgcQuillo = make<PageControl>(this, "pgcQuillo", QRect(0, 38, 452, 335));
    m_prbWork = make<ProgressBar>(this, "prbWork", QRect(184, 40, 265, 18));
    m_prbWork->setRange(0, 100);
    m_prbWork->setValue(0);
    m_prbWork->setTextVisible(false);
    // Both lie over other controls: the language box over the tool bar, the bar in the tab row.
    m_gbLanguage->raise();
    m_prbWork->raise();
}

void MainWindow::buildSplitPage()
{
    m_tbsSplit = make<TabSheet>(this, "tbsSplit");
    m_tbsSplit->setCaption(QStringLiteral("切割"));
    m_pgcQuillo->addTab(m_tbsSplit, m_tbsSplit->caption());
    auto* page = m_tbsSplit;

    m_ledSplitFile = make<LabeledEdit>(page, "ledSplitFile", QRect(8, 24, 377, 20));
    m_ledSplitFile->editLabel()->setCaption(QStringLiteral("选择待切割的源文件(&O)"));
    m_ledSplitFile->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件"));
    m_sbSplitFile = make<PictureButton>(page, "sbSplitFile", QRect(392, 24, 49, 25));
    m_sbSplitFile->setIcon(m_actFileOpen->icon());
    m_lblFileSize = make<Label>(page, "lblFileSize");
    m_lblFileSize->setCaption(QStringLiteral("文件大小："));
    m_lblFileSize->move(240, 8);
    m_lblFileSize->adjustSize();
    m_stxFileSize = make<StaticText>(page, "stxFileSize");
    m_stxFileSize->move(304, 8);

    m_ledSplitFolder = make<LabeledEdit>(page, "ledSplitFolder", QRect(8, 72, 377, 20));
    m_ledSplitFolder->editLabel()->setCaption(QStringLiteral("选择存放文件夹(&T)"));
    m_ledSplitFolder->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件夹"));
    m_sbSplitFolder = make<PictureButton>(page, "sbSplitFolder", QRect(392, 72, 49, 25));
    m_sbSplitFolder->setIcon(m_actSelFolder->icon());

    m_gbSplitOptions = make<GroupBox>(page, "gbSplitOptions", QRect(8, 104, 433, 161));
    m_gbSplitOptions->setTitle(QStringLiteral("切割选项"));
    m_rgSplitMethod = make<RadioGroup>(m_gbSplitOptions, "rgSplitMethod", QRect(8, 16, 417, 89));
    m_rgSplitMethod->setTitle(QStringLiteral("切割方式"));
    m_rgSplitMethod->setItems({QStringLiteral("利用剩余空间(&F)"), QStringLiteral("自定义(&C)"),
                               QStringLiteral("预定义(&P)")});
    m_rgSplitMethod->setItemIndex(2);
    m_edtCustSize = make<Edit>(m_gbSplitOptions, "edtCustSize", QRect(104, 52, 233, 20));
    m_edtCustSize->setText(kCustSizeDefault);
    m_edtCustSize->setEnabled(false);
    m_cbSizeUnit = make<ComboBox>(m_gbSplitOptions, "cbSizeUnit", QRect(344, 52, 73, 20));
    m_cbSizeUnit->setItems(
        {QStringLiteral("字节"), QStringLiteral("KB(s)"), QStringLiteral("MB(s)")});
    m_cbSizeUnit->setItemIndex(0);
    m_cbSizeUnit->setEnabled(false);
    m_cbPredefined = make<ComboBox>(m_gbSplitOptions, "cbPredefined", QRect(104, 76, 233, 20));
    m_cbPredefined->setItems({QStringLiteral("1.44M 软盘"), QStringLiteral("100M ZIP"),
                              QStringLiteral("120M LS-120"), QStringLiteral("250M ZIP")});
    m_cbPredefined->setItemIndex(0);
    // The size fields lie over the right part of the radio group, level with their items.
    m_edtCustSize->raise();
    m_cbSizeUnit->raise();
    m_cbPredefined->raise();
    m_chkDelSplit = make<CheckBox>(m_gbSplitOptions, "chkDelSplit", QRect(8, 112, 417, 17));
    m_chkDelSplit->setText(QStringLiteral("切割完成后删除源文件(&D)"));
    m_chkSelfMerge = make<CheckBox>(m_gbSplitOptions, "chkSelfMerge", QRect(8, 136, 417, 17));
    m_chkSelfMerge->setText(QStringLiteral("生成自合并批处理文件(&M)"));
    m_chkSelfMerge->setChecked(true);

    m_btnResetSplit = make<PushButton>(page, "btnResetSplit", QRect(40, 272, 81, 25));
    m_btnResetSplit->setText(QStringLiteral("重新设置(&R)"));
    m_sbSplit = make<PictureButton>(page, "sbSplit", QRect(280, 272, 105, 25));
    m_sbSplit->setText(QStringLiteral("切割(&S)"));
    m_sbSplit->setIcon(QIcon(QStringLiteral(":/icons/split.svg")));
}

void MainWindow::buildMergePage()
{
    m_tbsMerge = make<TabSheet>(this, "tbsMerge");
    m_tbsMerge->setCaption(QStringLiteral("合并"));
    m_pgcQuillo->addTab(m_tbsMerge, m_tbsMerge->caption());
    auto* page = m_tbsMerge;

    m_ledMergeFile = make<LabeledEdit>(page, "ledMergeFile", QRect(8, 24, 377, 20));
    m_ledMergeFile->editLabel()->setCaption(
        QStringLiteral("选择待合并的源文件(&O)（切割块的第一块）"));
    m_ledMergeFile->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件"));
    m_sbMergeFile = make<PictureButton>(page, "sbMergeFile", QRect(392, 24, 49, 25));
    m_sbMergeFile->setIcon(m_actFileOpen->icon());
    m_ledMergeFolder = make<LabeledEdit>(page, "ledMergeFolder", QRect(8, 72, 377, 20));
    m_ledMergeFolder->editLabel()->setCaption(QStringLiteral("选择存放文件夹(&T)"));
    m_ledMergeFolder->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件夹"));
    m_sbMergeFolder = make<PictureButton>(page, "sbMergeFolder", QRect(392, 72, 49, 25));
    m_sbMergeFolder->setIcon(m_actSelFolder->icon());

    m_gbMerge = make<GroupBox>(page, "gbMerge", QRect(8, 104, 433, 161));
    m_gbMerge->setTitle(QStringLiteral("当选择一个源文件后，下面将显示搜索到的全部切割块"));
    m_lbMerge = make<ListBox>(m_gbMerge, "lbMerge");
    m_lbMerge->setFrameShape(QFrame::NoFrame);
    auto* fill = new QVBoxLayout(m_gbMerge);
    fill->setContentsMargins(8, 20, 8, 8);
    fill->addWidget(m_lbMerge);

    m_btnResetMerge = make<PushButton>(page, "btnResetMerge", QRect(40, 272, 81, 25));
    m_btnResetMerge->setText(QStringLiteral("重新设置(&R)"));
    m_sbMerge = make<PictureButton>(page, "sbMerge", QRect(280, 272, 105, 25));
    m_sbMerge->setText(QStringLiteral("合并(&M)"));
    m_sbMerge->setIcon(QIcon(QStringLiteral(":/icons/merge.svg")));
}

void MainWindow::buildOptionsPage()
{
    m_tbsOptions = make<TabSheet>(this, "tbsOptions");
    m_tbsOptions->setCaption(QStringLiteral("选项"));
    m_pgcQuillo->addTab(m_tbsOptions, m_tbsOptions->caption());
    auto* page = m_tbsOptions;

    m_chkSrcFolder = make<CheckBox>(page, "chkSrcFolder", QRect(16, 16, 417, 17));
    m_chkSrcFolder->setText(QStringLiteral("存放文件夹与源文件相同(&U)"));
    m_chkNewFolder = make<CheckBox>(page, "chkNewFolder", QRect(16, 40, 417, 17));
    m_chkNewFolder->setText(QStringLiteral("如果存放文件夹不存在，则新建(&N)"));
    m_chkNewFolder->setChecked(true);

    m_gbCacheSize = make<GroupBox>(page, "gbCacheSize", QRect(16, 64, 417, 97));
    m_gbCacheSize->setTitle(QStringLiteral("缓存大小"));
    m_chkAutoCache = make<CheckBox>(m_gbCacheSize, "chkAutoCache", QRect(16, 24, 385, 17));
    m_chkAutoCache->setText(QStringLiteral("缓存大小与切割块大小相同(&A)"));
    m_tbrCacheSize = make<TrackBar>(m_gbCacheSize, "tbrCacheSize", QRect(8, 48, 401, 25));
    m_tbrCacheSize->setRange(1, 16);
    m_tbrCacheSize->setSingleStep(1);
    m_tbrCacheSize->setPageStep(1);
    m_tbrCacheSize->setTickInterval(1);
    m_tbrCacheSize->setTickPosition(QSlider::TicksBelow);
    m_tbrCacheSize->setValue(kDefaultCachePosition);
    m_lbl1M = make<Label>(m_gbCacheSize, "lbl1M");
    m_lbl1M->setCaption(QStringLiteral("1M"));
    m_lbl1M->move(16, 80);
    m_lbl8M = make<Label>(m_gbCacheSize, "lbl8M");
    m_lbl8M->setCaption(QStringLiteral("8M"));
    m_lbl8M->move(192, 80);
    m_lbl16M = make<Label>(m_gbCacheSize, "lbl16M");
    m_lbl16M->setCaption(QStringLiteral("16M"));
    m_lbl16M->move(392, 80);
    for (auto* label : {m_lbl1M, m_lbl8M, m_lbl16M})
        label->adjustSize();

    m_lblHint = make<Label>(page, "lblHint", QRect(16, 168, 416, 49));
    m_lblHint->setWordWrap(true);
    m_lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblHint->setCaption(QStringLiteral(
        "建议根据您计算机的配置设置缓存大小，以便优化操作性能。“缓存大小与切割块大小相同”的作用是"
        "分配与切割块同样大小的内存作为缓存，如果复选此选项，而可用内存小于切割块大小，软件将会出错"
        "，"
        "建议只在切割块大小远远小于您计算机内存时使用。"));
    fitHint();
}

// The hint keeps its width; it grows downwards when a font or a translation needs more lines.
void MainWindow::fitHint()
{
    m_lblHint->resize(416, std::max(49, m_lblHint->heightForWidth(416)));
}

void MainWindow::connectHandlers()
{
    // Every handler runs through the error display.
    const auto handle = [this](auto* sender, auto signal, void (MainWindow::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
    };
    handle(m_rgSplitMethod, &RadioGroup::itemIndexChanged, &MainWindow::rgSplitMethodClick);
    handle(m_chkAutoCache, &QCheckBox::toggled, &MainWindow::chkAutoCacheClick);
    handle(m_chkSrcFolder, &QCheckBox::toggled, &MainWindow::chkSrcFolderClick);
    handle(m_btnResetSplit, &QPushButton::clicked, &MainWindow::btnResetSplitClick);
    handle(m_btnResetMerge, &QPushButton::clicked, &MainWindow::btnResetMergeClick);
    // Only a choice of the user switches the language; filling the box does not.
    handle(m_cbLanguage, &QComboBox::activated, &MainWindow::cbLanguageChange);
    handle(m_tbnAbout, &QToolButton::clicked, &MainWindow::tbnAboutClick);
    handle(m_actHelp, &QAction::triggered, &MainWindow::actHelpExecute);
    handle(m_actFileOpen, &QAction::triggered, &MainWindow::actFileOpenExecute);
    handle(m_actSelFolder, &QAction::triggered, &MainWindow::actSelFolderExecute);
    handle(m_sbSplit, &QPushButton::clicked, &MainWindow::sbSplitClick);
    handle(m_sbMerge, &QPushButton::clicked, &MainWindow::sbMergeClick);
    connect(m_actFileExit, &QAction::triggered, this, &QWidget::close);
    for (auto* button : {m_sbSplitFile, m_sbMergeFile})
        connect(button, &QPushButton::clicked, m_actFileOpen, &QAction::trigger);
    for (auto* button : {m_sbSplitFolder, m_sbMergeFolder})
        connect(button, &QPushButton::clicked, m_actSelFolder, &QAction::trigger);
    m_edtCustSize->installEventFilter(this);
    connect(m_lblHint, &Label::captionChanged, this, [this] { fitHint(); });
    m_lblHint->installEventFilter(this);
}

void MainWindow::setKeyboardOrder()
{
    // Picture buttons and the static text take no focus; the rest follow each page's order.
    for (auto* button :
         {m_sbSplitFile, m_sbSplitFolder, m_sbSplit, m_sbMergeFile, m_sbMergeFolder, m_sbMerge})
        button->setFocusPolicy(Qt::NoFocus);
    m_stxFileSize->setFocusPolicy(Qt::NoFocus);
    // Enter in a field must not press a button: the window has no default button.
    for (auto* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    const QList<QList<QWidget*>> orders = {
        {m_ledSplitFile, m_ledSplitFolder, m_rgSplitMethod, m_edtCustSize, m_cbSizeUnit,
         m_cbPredefined, m_chkDelSplit, m_chkSelfMerge, m_btnResetSplit},
        {m_ledMergeFile, m_ledMergeFolder, m_lbMerge, m_btnResetMerge},
        {m_tbrCacheSize, m_chkAutoCache, m_chkSrcFolder, m_chkNewFolder},
    };
    for (const auto& order : orders) {
        for (qsizetype i = 1; i < order.size(); ++i)
            setTabOrder(order[i - 1], order[i]);
    }
}

void MainWindow::applyLook()
{
    for (QWidget* surface :
         std::initializer_list<QWidget*>{this, m_tlbQuillo, m_tbsSplit, m_tbsMerge, m_tbsOptions})
        look::paintWhite(*surface);
}

void MainWindow::formCreate(const QStringList& arguments, const QString& startFolder)
{
    m_startFolder = startFolder.isEmpty() ? QDir::currentPath() : startFolder;
    auto& catalogue = LanguageCatalogue::instance();
    const auto step = [this](auto&& body) { guarded(this, body); };
    step([&] { m_interLang->setLngFile(catalogue.selectedLanguage()); });
    step([&] {
        m_cbLanguage->setItems(catalogue.languageNames());
        m_cbLanguage->setItemIndex(catalogue.selectedIndex());
    });
    step([&] {
        const auto progress = [this](std::uint32_t percentDone) { engineProgress(percentDone); };
        m_easySplit.setOnProgress(progress);
        m_easyMerge.setOnProgress(progress);
        m_easySplit.setOnNeedDisk(
            [this](std::uint32_t diskId, bool& cont) { easySplitNeedDisk(diskId, cont); });
        const auto overWrite = [this](const std::string& fileName, bool& replace) {
            easySplitOverWrite(fileName, replace);
        };
        m_easySplit.setOnOverWrite(overWrite);
        m_easyMerge.setOnOverWrite(overWrite);
    });
    step([&] { updateHelpTarget(); });
    step([&] { setAcceptDrops(true); });
    step([&] { commandLineStep(arguments); });
    step([&] { restoreOptions(); });
}

void MainWindow::updateHelpTarget()
{
    m_helpTarget = LanguageCatalogue::instance().appPath() +
                   safeHelpEntry(m_interLang->getFileLocate(QStringLiteral("Help")));
}

QList<QPair<QString, CheckBox*>> MainWindow::optionBoxes() const
{
    return {{QStringLiteral("DelSplit"), m_chkDelSplit},
            {QStringLiteral("SelfMerge"), m_chkSelfMerge},
            {QStringLiteral("SrcFolder"), m_chkSrcFolder},
            {QStringLiteral("NewFolder"), m_chkNewFolder},
            {QStringLiteral("AutoCache"), m_chkAutoCache}};
}

void MainWindow::restoreOptions()
{
    OptionStore store(m_settings);
    // A value that fails is reported and skipped; the others are still restored.
    const auto restore = [&](const QString& name, const auto& apply) {
        guarded(this, [&] {
            try {
                if (const auto value = store.readInteger(name))
                    apply(*value);
            } catch (...) {
                m_unrestoredOptions.insert(name);
                throw;
            }
        });
    };
    for (const auto& [name, box] : optionBoxes())
        restore(name, [box = box](qint32 value) { box->setChecked(value != 0); });
    restore(kCacheSizeOption,
            [this](qint32 value) { m_tbrCacheSize->setValue(std::clamp(value, 1, 16)); });
    m_optionsRestored = true;
}

void MainWindow::formDestroy()
{
    // Built-in states never overwrite what the user stored.
    if (!m_optionsRestored)
        return;
    guarded(nullptr, [this] {
        QList<QPair<QString, qint32>> values;
        const auto add = [&](const QString& name, qint32 value) {
            if (!m_unrestoredOptions.contains(name))
                values.append({name, value});
        };
        for (const auto& [name, box] : optionBoxes())
            add(name, box->isChecked() ? 1 : 0);
        add(kCacheSizeOption, m_tbrCacheSize->value());
        OptionStore(m_settings).writeIntegers(values);
    });
}

void MainWindow::rgSplitMethodClick()
{
    const auto method = m_rgSplitMethod->itemIndex();
    m_edtCustSize->setEnabled(method == 1);
    m_cbSizeUnit->setEnabled(m_edtCustSize->isEnabled());
    m_cbPredefined->setEnabled(method == 2);
}

void MainWindow::chkAutoCacheClick()
{
    m_tbrCacheSize->setEnabled(!m_chkAutoCache->isChecked());
    for (auto* label : {m_lbl1M, m_lbl8M, m_lbl16M})
        label->setEnabled(m_tbrCacheSize->isEnabled());
}

void MainWindow::chkSrcFolderClick()
{
    const bool sameFolder = m_chkSrcFolder->isChecked();
    m_ledSplitFolder->setEnabled(!sameFolder);
    m_sbSplitFolder->setEnabled(!sameFolder);
    if (sameFolder && !m_ledSplitFile->text().isEmpty()) {
        const auto file = QFile::encodeName(m_ledSplitFile->text()).toStdString();
        m_ledSplitFolder->setText(QFile::decodeName(std::string(path::folderPart(file)).c_str()));
    }
}

void MainWindow::btnResetSplitClick()
{
    m_ledSplitFile->clear();
    m_stxFileSize->setCaption(QString());
    m_ledSplitFolder->clear();
    m_rgSplitMethod->setItemIndex(2);
    m_edtCustSize->setText(kCustSizeDefault);
    m_cbSizeUnit->setItemIndex(0);
    m_chkDelSplit->setChecked(false);
    m_chkSelfMerge->setChecked(false);
    m_ledSplitFile->setFocus();
    m_easySplit.setCacheSize(kDefaultCacheSize);
    m_prbWork->setValue(0);
    BusyCursor::clear();
}

void MainWindow::btnResetMergeClick()
{
    m_ledMergeFile->clear();
    m_ledMergeFolder->clear();
    m_lbMerge->clear();
    m_ledMergeFile->setFocus();
    m_easyMerge.setCacheSize(kDefaultCacheSize);
    m_prbWork->setValue(0);
    BusyCursor::clear();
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
    if (m_about != nullptr) {
        m_about->interLang().setLngFile(catalogue.selectedLanguage());
        m_about->interLang().translate();
    }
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

// ---- choosing sources and folders

QString MainWindow::message(const char* key) const
{
    return m_interLang->getMessage(QString::fromLatin1(key));
}

bool MainWindow::isSplitPageActive() const
{
    return m_pgcQuillo->currentWidget() == m_tbsSplit;
}

std::string MainWindow::enginePath(const QString& text) const
{
    // A name the user gave is taken in the folder the program started in: a split moves the
    // current directory.
    const auto full =
        text.isEmpty() || QDir::isAbsolutePath(text) ? text : QDir(m_startFolder).filePath(text);
    return QFile::encodeName(full).toStdString();
}

QString MainWindow::getFileSizeText(const QString& path)
{
    const auto file = m_fileSystem.openRead(enginePath(path));
    const auto size = file ? file->size() : -1;
    if (size < 0)
        throw UserError(path + u' ' + message("inuse"));
    return fileSizeText(static_cast<std::uint64_t>(size), message("Byte(s)"));
}

void MainWindow::selectSource(const QString& path)
{
    if (isSplitPageActive()) {
        const auto text = getFileSizeText(path);
        m_stxFileSize->setCaption(text);
        m_ledSplitFile->setText(path);
    } else {
        // The open test comes before the name test.
        getFileSizeText(path);
        const auto name = QFile::encodeName(path).toStdString();
        if (path::extension(name) != ".1")
            throw UserError(message("NotFirstPiece"));
        m_ledMergeFile->setText(path);
        m_lbMerge->clear();
        m_lbMerge->addItem(path);
        const std::string base(path::withoutExtension(name));
        for (std::uint32_t number = 2;; ++number) {
            const auto piece = pieceName(base, number);
            if (!m_fileSystem.fileExists(enginePath(fromEngine(piece))))
                break;
            m_lbMerge->addItem(fromEngine(piece));
        }
    }
    chkSrcFolderClick();
}

void MainWindow::actFileOpenExecute()
{
    // Every file on the Split page (names without a dot too), first pieces on the others.
    const auto filter = isSplitPageActive() ? QStringLiteral("* (*)") : QStringLiteral("*.1 (*.1)");
    const auto path = Prompts::openFile(this, filter, QString());
    if (!path.isEmpty())
        selectSource(path);
}

void MainWindow::actSelFolderExecute()
{
    const auto folder = Prompts::browseFolder(this, message("SelDestFolder"));
    if (folder.isEmpty())
        return;
    (isSplitPageActive() ? m_ledSplitFolder : m_ledMergeFolder)->setText(folder);
}

void MainWindow::dropPath(const QString& path)
{
    raise();
    activateWindow();
    if (m_fileSystem.fileExists(enginePath(path))) {
        selectSource(path);
        return;
    }
    // A folder, or anything else: written even into a disabled field, and nothing else runs.
    (isSplitPageActive() ? m_ledSplitFolder : m_ledMergeFolder)->setText(path);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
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
    // Only the first dropped item counts.
    if (!urls.isEmpty() && urls.front().isLocalFile())
        dropPath(urls.front().toLocalFile());
}

void MainWindow::commandLineStep(const QStringList& arguments)
{
    if (arguments.isEmpty() || !m_fileSystem.fileExists(enginePath(arguments.front())))
        return;
    const auto& file = arguments.front();
    m_stxFileSize->setCaption(getFileSizeText(file));
    m_ledSplitFile->setText(file);
}

// ---- the split command

void MainWindow::applySplitSize()
{
    const auto method = tableIndex(m_rgSplitMethod->itemIndex(), kMethodCount);
    if (method == 2) {
        const auto media = tableIndex(m_cbPredefined->currentIndex(), int(std::size(kMediaSizes)));
        m_easySplit.setSplitSize(kMediaSizes[media]);
    }
    m_easySplit.setSplitMethod(method == 0 ? smFreeSpace : smFixedSize);
    if (method != 1)
        return;
    if (m_edtCustSize->text().isEmpty())
        m_edtCustSize->setText(QStringLiteral("0"));
    const auto text = m_edtCustSize->text();
    bool isNumber = false;
    const auto number = text.toInt(&isNumber);
    if (!isNumber)
        throw UserError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // A pasted negative number is no size either; a size must fit 32 bits.
    if (number <= 0) {
        m_edtCustSize->setFocus();
        throw UserError(message("CustSizeEmpty"));
    }
    const auto unit = tableIndex(m_cbSizeUnit->currentIndex(), kUnitCount);
    const auto bytes = static_cast<std::uint64_t>(number) << (10 * unit);
    if (bytes > std::numeric_limits<std::uint32_t>::max()) {
        m_edtCustSize->setFocus();
        throw UserError(message("CustSizeTooLarge"));
    }
    m_easySplit.setSplitSize(static_cast<std::uint32_t>(bytes));
}

template <typename Run>
int MainWindow::runEngine(Run&& run)
{
    BusyCursor::set();
    m_working = true;
    const auto workEnded = qScopeGuard([this] {
        m_working = false;
        if (m_closeRequested)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    try {
        return run();
    } catch (...) {
        BusyCursor::clear();
        throw;
    }
}

void MainWindow::sbSplitClick()
{
    // The size comes first: nothing reaches the engine while it is wrong.
    const auto splitSize = m_easySplit.splitSize();
    const auto splitMethod = m_easySplit.splitMethod();
    try {
        applySplitSize();
    } catch (...) {
        m_easySplit.setSplitSize(splitSize);
        m_easySplit.setSplitMethod(splitMethod);
        throw;
    }
    const auto source = enginePath(m_ledSplitFile->text());
    if (m_ledSplitFolder->text().isEmpty()) {
        // The engine would take the root folder, which is never what the user meant.
        finishSplit(srBadDestination);
        return;
    }
    if (m_chkSelfMerge->isChecked())
        mergebatch::checkName(source);
    m_easySplit.setSourceFN(source);
    m_easySplit.setDestFolder(enginePath(m_ledSplitFolder->text()));
    m_easySplit.setNewFolder(m_chkNewFolder->isChecked());
    m_easySplit.setCacheSize(static_cast<std::uint32_t>(m_tbrCacheSize->value()) * 1048576u);
    m_easySplit.setAutoCache(m_chkAutoCache->isChecked());
    m_firstPieceOnThisDisk = 1;
    finishSplit(runEngine([this] { return m_easySplit.split(); }));
}

void MainWindow::finishSplit(int result)
{
    switch (result) {
    case srComplete:
        try {
            const auto& source = m_easySplit.sourceFN();
            // The pieces become the only copy: they must be on the disk before the source goes.
            if (m_chkDelSplit->isChecked() &&
                !syncSplitPieces(m_fileSystem, m_easySplit, m_firstPieceOnThisDisk))
                m_fileSystem.deleteFile(source);
            if (m_chkSelfMerge->isChecked())
                createMergeBatch(source, m_easySplit.destFolder(), m_easySplit.pieceCount());
            const auto text = message("SplitCompleted") + QStringLiteral("\r\n") +
                              formatMessage(message("splittedintopcs"),
                                            {fromEngine(source), m_easySplit.pieceCount()});
            Prompts::message(this, text, Prompts::Icon::None, Prompts::Buttons::Ok);
        } catch (...) {
            BusyCursor::clear();
            throw;
        }
        m_btnResetSplit->click();
        return;
    case srNoSource:
        m_ledSplitFile->setFocus();
        BusyCursor::clear();
        throw UserError(message("SplitSourceInvalid"));
    case srBadDestination:
        if (m_ledSplitFolder->isEnabled())
            m_ledSplitFolder->setFocus();
        BusyCursor::clear();
        throw UserError(message("SplitDestInvalid"));
    default:
        break;
    }
    m_btnResetSplit->click();
    switch (result) {
    case srEmptySource:
        throw UserError(message("SrcFileZero"));
    case srDiskDeclined:
        throw UserError(message("CanceledChangingDisk"));
    case srPieceNotReplaced:
        throw UserError(message("SplitCanceled"));
    default:
        throw UserError(message("ErrorFileSystem"));
    }
}

void MainWindow::createMergeBatch(const std::string& sourceFN, const std::string& destFolder,
                                  std::uint32_t pieceCount)
{
    const auto web = m_about != nullptr ? m_about->webLink().url() : QString();
    mergebatch::write(m_fileSystem, sourceFN, destFolder, pieceCount,
                      Prompts::title().toStdString(), web.toStdString());
}

void MainWindow::easySplitNeedDisk(std::uint32_t diskId, bool& cont)
{
    const auto text = message("NoFreeSpace") + formatMessage(message("InsertDisk"), {diskId});
    const auto answer =
        Prompts::message(this, text, Prompts::Icon::Information, Prompts::Buttons::OkCancel);
    cont = answer == Prompts::Answer::Ok;
    if (cont)
        m_firstPieceOnThisDisk = diskId;
}

void MainWindow::easySplitOverWrite(const std::string& fileName, bool& overWrite)
{
    const auto answer = Prompts::message(this, message("OverWrite") + fromEngine(fileName),
                                         Prompts::Icon::Information, Prompts::Buttons::YesNo);
    overWrite = answer == Prompts::Answer::Yes;
}

void MainWindow::engineProgress(std::uint32_t percentDone)
{
    m_prbWork->setValue(static_cast<int>(percentDone));
    // The window keeps painting while the engine works, but takes no input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- the merge command

void MainWindow::sbMergeClick()
{
    const auto source = enginePath(m_ledMergeFile->text());
    // An empty or other name would make the engine join the set it joined last, unasked.
    if (m_ledMergeFile->text().isEmpty() || path::extension(source) != ".1") {
        finishMerge(mrNoSource);
        return;
    }
    if (m_ledMergeFolder->text().isEmpty()) {
        finishMerge(mrBadDestination);
        return;
    }
    m_easyMerge.setSourceFN(source);
    m_easyMerge.setDestFolder(enginePath(m_ledMergeFolder->text()));
    m_easyMerge.setNewFolder(m_chkNewFolder->isChecked());
    m_easyMerge.setAutoCache(m_chkAutoCache->isChecked());
    finishMerge(runEngine([this] { return m_easyMerge.merge(); }));
}

void MainWindow::finishMerge(int result)
{
    switch (result) {
    case mrComplete: {
        QString text;
        try {
            text = message("MergeCompleted") + QStringLiteral("\r\n\r\n") +
                   formatMessage(message("filesmerged"), {m_easyMerge.pieceCount()});
        } catch (...) {
            BusyCursor::clear();
            throw;
        }
        Prompts::message(this, text, Prompts::Icon::None, Prompts::Buttons::Ok);
        m_btnResetMerge->click();
        return;
    }
    case mrNoSource:
        m_ledMergeFile->setFocus();
        BusyCursor::clear();
        throw UserError(message("MergeSourceInvalid"));
    case mrBadDestination:
        m_ledMergeFolder->setFocus();
        BusyCursor::clear();
        throw UserError(message("MergeDestInvalid"));
    case mrTargetNotReplaced:
        // The user kept the file: nothing to report, the fields stay for another folder.
        m_ledMergeFolder->setFocus();
        BusyCursor::clear();
        return;
    default:
        m_btnResetMerge->click();
        throw UserError(message("ErrorFileSystem"));
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The engines run inside a handler; the window closes once the work has ended.
    if (m_working) {
        m_closeRequested = true;
        event->ignore();
        return;
    }
    Window::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog base and end the program.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    Window::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtCustSize && event->type() == QEvent::KeyPress)
        return filterCustSizeKey(static_cast<QKeyEvent*>(event));
    if (watched == m_lblHint && event->type() == QEvent::FontChange)
        fitHint();
    return Window::eventFilter(watched, event);
}

// Only digits and backspace may be typed into the custom size; keys that type nothing (arrows,
// Delete, focus changes) work as usual.
bool MainWindow::filterCustSizeKey(QKeyEvent* event)
{
    const auto key = event->key();
    if (event->text().isEmpty() || key == Qt::Key_Delete || key == Qt::Key_Tab ||
        key == Qt::Key_Backtab)
        return false;
    const auto typed = event->text().front();
    if (QStringLiteral("0123456789\b").contains(typed))
        return false;
    Prompts::beep();
    return true;
}

} // namespace quillo
