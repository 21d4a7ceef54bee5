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
#include "PushButton.h"

#include <QAction>
#include <QFile>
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
    m_ledMergeFolder = makeNamed<LabeledEdit>(this, "ledMergeFolder", QRect(8, 72, 377, 20));
    m_ledMergeFolder->editLabel()->setCaption(QStringLiteral("选择存放文件夹(&T)"));
    m_ledMergeFolder->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件夹"));
    m_sbMergeFolder = makeNamed<PictureButton>(this, "sbMergeFolder", QRect(392, 72, 49, 25));
    m_sbMergeFolder->setIcon(selectFolder.icon());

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
    m_sbMerge->setIcon(QIcon(QStringLiteral(":/icons/merge.svg")));

    connectHandler(m_btnResetMerge, &QPushButton::clicked, this, &MergePage::btnResetMergeClick,
                   parent != nullptr ? parent->window() : nullptr);
    connect(m_sbMergeFile, &QPushButton::clicked, &fileOpen, &QAction::trigger);
    connect(m_sbMergeFolder, &QPushButton::clicked, &selectFolder, &QAction::trigger);
    for (auto* button : {m_sbMergeFile, m_sbMergeFolder, m_sbMerge})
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
    const auto name = QFile::encodeName(path).toStdString();
    if (!isFirstPiece(name))
        throw UserError(m_context.message(msg::NotFirstPiece));
    m_ledMergeFile->setText(path);
    m_lbMerge->clear();
    m_lbMerge->addItem(path);
    const std::string base(path::withoutExtension(name));
    for (std::uint32_t number = 2;; ++number) {
        const auto piece = MainContext::fromEngine(pieceName(base, number));
        if (!m_context.fileSystem().fileExists(m_context.enginePath(piece)))
            break;
        m_lbMerge->addItem(piece);
    }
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

void MergePage::btnResetMergeClick()
{
    m_ledMergeFile->clear();
    m_ledMergeFolder->clear();
    m_lbMerge->clear();
    m_ledMergeFile->setFocus();
    emit wasReset();
}

} // namespace quillo
