#include "MergePage.h"

#include "FileSystem.h"
#include "GroupBox.h"
#include "Guarded.h"
#include "LabeledEdit.h"
#include "ListBox.h"
#include "MainContext.h"
#include "MessageKeys.h"
#include "Named.h"
#include "Paths.h"
#include "PictureButton.h"
#include "PieceNames.h"
#include "PieceRebuilder.h"
#include "PushButton.h"
#include "Resources.h"

#include <QAction>
#include <QListWidgetItem>
#include <QVBoxLayout>

namespace quillo {

MergePage::MergePage(QWidget* parent, MainContext& context, QAction& fileOpen,
                     QAction& selectFolder)
    : TabSheet(parent), m_context(context)
{
    setObjectName(QStringLiteral("tbsMerge"));
    setCaption(QStringLiteral("合并"));

    m_ledMergeFile = makeNamed<LabeledEdit>(this, "ledMergeFile", QRect(8, 24, 377, 20));
    m_ledMergeFile->editLabel()->setCaption(
        QStringLiteral("选择待合并的源文件(&O)（切割块的第一块）"));
    m_ledMergeFile->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件"));
    m_sbMergeFile = makeNamed<PictureButton>(this, "sbMergeFile", QRect(392, 24, 49, 25));
    m_sbMergeFile->setIcon(fileOpen.icon());
    m_sbMergeFile->setToolTip(QStringLiteral("选择切割块的第一块"));
    m_ledMergeFolder = makeNamed<LabeledEdit>(this, "ledMergeFolder", QRect(8, 72, 377, 20));
    m_ledMergeFolder->editLabel()->setCaption(QStringLiteral("选择存放文件夹(&T)"));
    m_ledMergeFolder->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件夹"));
    m_sbMergeFolder = makeNamed<PictureButton>(this, "sbMergeFolder", QRect(392, 72, 49, 25));
    m_sbMergeFolder->setIcon(selectFolder.icon());
    m_sbMergeFolder->setToolTip(QStringLiteral("选择存放文件夹"));

    m_gbMerge = makeNamed<GroupBox>(this, "gbMerge", QRect(8, 104, 433, 205));
    m_gbMerge->setTitle(QStringLiteral("当选择一个源文件后，下面将显示搜索到的全部切割块"));
    m_lbMerge = makeNamed<ListBox>(m_gbMerge, "lbMerge");
    m_lbMerge->setFrameShape(QFrame::NoFrame);
    auto* fill = new QVBoxLayout(m_gbMerge);
    // The group's own contents area already starts below its title.
    fill->setContentsMargins(2, 2, 2, 2);
    fill->addWidget(m_lbMerge);

    m_btnResetMerge = makeNamed<PushButton>(this, "btnResetMerge", QRect(40, 316, 81, 25));
    m_btnResetMerge->setText(QStringLiteral("重新设置(&R)"));
    m_sbMerge = makeNamed<PictureButton>(this, "sbMerge", QRect(280, 316, 105, 25));
    m_sbMerge->setText(QStringLiteral("合并(&M)"));
    m_sbMerge->setIcon(programIcon(QStringLiteral("merge")));
    m_sbCheck = makeNamed<PictureButton>(this, "sbCheck", QRect(160, 316, 105, 25));
    m_sbCheck->setText(QStringLiteral("检查(&C)"));
    m_sbCheck->setIcon(programIcon(QStringLiteral("check")));

    connectHandler(m_btnResetMerge, &QPushButton::clicked, this, &MergePage::btnResetMergeClick,
                   parent != nullptr ? parent->window() : nullptr);
    // Typed, pasted or chosen: whatever names the first piece lists its set.
    connectHandler(m_ledMergeFile, &QLineEdit::textChanged, this, &MergePage::ledMergeFileChange,
                   parent != nullptr ? parent->window() : nullptr);
    connect(m_sbMergeFile, &QPushButton::clicked, &fileOpen, &QAction::trigger);
    connect(m_sbMergeFolder, &QPushButton::clicked, &selectFolder, &QAction::trigger);
    for (auto* button : {m_sbMergeFile, m_sbMergeFolder, m_sbMerge, m_sbCheck})
        button->setFocusPolicy(Qt::NoFocus);
    chainTabOrder({m_ledMergeFile, m_ledMergeFolder, m_lbMerge, m_btnResetMerge});
}

QString MergePage::sourceText() const
{
    return m_ledMergeFile->text();
}

QString MergePage::folderText() const
{
    return m_ledMergeFolder->text();
}

void MergePage::setFolderText(const QString& folder)
{
    m_ledMergeFolder->setText(folder);
}

void MergePage::selectSource(const QString& path)
{
    // The open test comes before the name test.
    m_context.fileSizeText(path);
    const auto name = MainContext::toEngine(path);
    if (!isFirstPiece(name))
        throw UserError(m_context.message(msg::NotFirstPiece));
    if (m_ledMergeFile->text() == path)
        ledMergeFileChange(); // the set may have changed since it was listed
    else
        m_ledMergeFile->setText(path);
}

// Unlike the Split page's, the folder field stays open: pieces often lie on a medium that takes
// no joined file, and the user may still name another folder after choosing them.
void MergePage::setSameFolder(bool sameFolder)
{
    m_sameFolder = sameFolder;
    followSource();
}

// Runs on every change of the source field; a name that is no first piece on the disk (yet)
// lists nothing and is not an error, so typing never raises one.
std::string MergePage::firstPiece() const
{
    const auto text = m_ledMergeFile->text();
    if (text.isEmpty())
        return {};
    auto first = m_context.enginePath(text);
    if (!isFirstPiece(first))
        return {};
    // A lost first piece is still the set's name when its files can rebuild it.
    auto& fileSystem = m_context.fileSystem();
    return fileSystem.fileExists(first) ||
                   PieceRebuilder::mayRebuild(fileSystem,
                                              std::string(path::withoutExtension(first)))
               ? first
               : std::string();
}

void MergePage::ledMergeFileChange()
{
    m_lbMerge->clear();
    followSource();
    if (const auto first = firstPiece(); !first.empty())
        listPieces(first);
}

// The names only: the folder is the same for all of them and would clip every row alike.
void MergePage::listPieces(const std::string& firstPiece)
{
    const auto add = [this](const std::string& piece) {
        auto* item = new QListWidgetItem(
            MainContext::fromEngine(std::string(path::fileName(piece))), m_lbMerge);
        item->setToolTip(MainContext::fromEngine(piece));
    };
    if (m_context.fileSystem().fileExists(firstPiece))
        add(firstPiece);
    const std::string base(path::withoutExtension(firstPiece));
    const auto width = firstPieceWidth(firstPiece).value_or(1);
    for (std::uint32_t number = 2; number != 0; ++number) {
        const auto piece = pieceName(base, number, width);
        if (!m_context.fileSystem().fileExists(piece))
            break;
        add(piece);
    }
}

void MergePage::followSource()
{
    const auto source = m_ledMergeFile->text();
    if (!m_sameFolder || source.isEmpty())
        return;
    // A bare name lies in the start folder, which an empty folder field would not say.
    auto file = MainContext::toEngine(source);
    if (path::folderPart(file).empty())
        file = m_context.enginePath(source);
    m_ledMergeFolder->setText(MainContext::fromEngine(std::string(path::folderPart(file))));
}

void MergePage::focusSource()
{
    m_ledMergeFile->setFocus();
}

void MergePage::focusFolder()
{
    m_ledMergeFolder->setFocus();
}

void MergePage::reset()
{
    m_btnResetMerge->click();
}

QAbstractButton& MergePage::commandButton() const
{
    return *m_sbMerge;
}

QAbstractButton& MergePage::checkButton() const
{
    return *m_sbCheck;
}

void MergePage::btnResetMergeClick()
{
    m_ledMergeFile->clear();
    m_ledMergeFolder->clear();
    m_lbMerge->clear();
    m_ledMergeFile->setFocus();
    emit wasReset();
}

} // namespace quillo
