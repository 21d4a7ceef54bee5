/*
 * The Split tab builds its controls at fixed positions and ties its picture buttons to the shared
 * open-file and select-folder actions. The split command reads it through typed getters, which map
 * control positions through tables and treat an unknown position as the last entry. Any change to
 * the source, method, custom size, unit, preset or piece count recomputes the preview line in
 * splitResultText from the source's size on disk. Reset goes through the reset button's handler,
 * which returns the fields to preset sizing and emits wasReset last. A key filter on the custom
 * size field lets through only digits and backspace among the keys that type text.
 */
#include "SplitPage.h"

#include "CheckBox.h"
#include "ComboBox.h"
#include "EasySplit.h"
#include "Edit.h"
#include "FileSystem.h"
#include "GroupBox.h"
#include "Guarded.h"
#include "Label.h"
#include "LabeledEdit.h"
#include "MainContext.h"
#include "MessageFormat.h"
#include "MessageKeys.h"
#include "Named.h"
#include "Paths.h"
#include "PictureButton.h"
#include "Prompts.h"
#include "PushButton.h"
#include "RadioGroup.h"
#include "Resources.h"
#include "SpinEdit.h"
#include "StaticText.h"
#include "StoredOptions.h"

#include <QAction>
#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <limits>
#include <span>

namespace quillo {

namespace {

// The custom size text the field gets when the page is built and again on each reset.
const QString kCustSizeDefault = QString::number(kFloppyBytes);
// The radio group's item position for preset sizing: the page starts and resets with it selected,
// and rgSplitMethodClick compares against it to enable the preset combo box.
constexpr int kPresetSizing = static_cast<int>(SplitPage::Sizing::Preset);

// A position that a control's table does not cover (a language file gave it more items) counts
// as the table's last entry.
int tableIndex(int position, int tableSize)
{
    // Example with a table of 4: position 2 stays 2, while 5 (an extra item from a language file)
    // and -1 (no selection) both give 3.
    return position >= 0 && position < tableSize ? position : tableSize - 1;
}

QString fromUtf8(std::string_view text)
{
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The built-in items and, for language files that list fewer, the English ones.
template <typename Table>
QStringList itemsOf(const Table& table, bool english)
{
    // `english` picks the English texts, which become the fallback items; otherwise the built-in
    // item texts are used.
    QStringList items;
    for (const auto& item : table)
        items.append(fromUtf8(english ? item.englishText : item.itemText));
    return items;
}

std::span<const MediaPreset> windowPresets()
{
    // The combo box lists only the first kWindowPresetCount presets; presetBytes clamps to the
    // same count, so it never reads a preset the box does not show.
    return std::span(kMediaPresets).first(kWindowPresetCount);
}

// The most pieces the spin box takes: far past what a set may have, so that a count over that
// limit can be typed and shown as such.
constexpr int kMostPiecesTyped = 99999999;

} // namespace

SplitPage::SplitPage(QWidget* parent, MainContext& context, QAction& fileOpen,
                     QAction& selectFolder)
    : TabSheet(parent), m_context(context)
{
    setObjectName(QStringLiteral("tbsSplit"));
    setCaption(QStringLiteral("切割"));
    // The controls must exist before the connections, the focus policies and the tab chain below
    // use their pointers.
    buildFields(fileOpen, selectFolder);
    buildOptions();
    m_btnResetSplit = makeNamed<PushButton>(this, "btnResetSplit", QRect(40, 316, 81, 25));
    m_btnResetSplit->setText(QStringLiteral("重新设置(&R)"));
    m_sbSplit = makeNamed<PictureButton>(this, "sbSplit", QRect(280, 316, 105, 25));
    m_sbSplit->setText(QStringLiteral("切割(&S)"));
    m_sbSplit->setIcon(programIcon(QStringLiteral("split")));

    // A page with no parent passes a null window to connectHandler.
    auto* window = parent != nullptr ? parent->window() : nullptr;
    connectHandler(m_rgSplitMethod, &RadioGroup::itemIndexChanged, this,
                   &SplitPage::rgSplitMethodClick, window);
    connectHandler(m_btnResetSplit, &QPushButton::clicked, this, &SplitPage::btnResetSplitClick,
                   window);
    // The picture buttons only trigger the shared actions, so they open files and folders the same
    // way the actions do wherever else they are used.
    connect(m_sbSplitFile, &QPushButton::clicked, &fileOpen, &QAction::trigger);
    connect(m_sbSplitFolder, &QPushButton::clicked, &selectFolder, &QAction::trigger);
    // Routes the custom size field's events through this page's eventFilter, so filterCustSizeKey
    // sees a key before the field does.
    m_edtCustSize->installEventFilter(this);

    // Picture buttons and the static text take no focus.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_sbSplitFile, m_sbSplitFolder, m_sbSplit, m_stxFileSize})
        widget->setFocusPolicy(Qt::NoFocus);
    // The focus order follows the layout from top to bottom; the picture buttons and the size text
    // are left out because they take no focus.
    chainTabOrder({m_ledSplitFile, m_ledSplitFolder, m_rgSplitMethod, m_edtCustSize, m_cbSizeUnit,
                   m_cbPredefined, m_sePieceCount, m_chkDelSplit, m_chkSelfMerge, m_btnResetSplit});
}

void SplitPage::buildFields(QAction& fileOpen, QAction& selectFolder)
{
    m_ledSplitFile = makeNamed<LabeledEdit>(this, "ledSplitFile", QRect(8, 24, 377, 20));
    m_ledSplitFile->editLabel()->setCaption(QStringLiteral("选择待切割的源文件(&O)"));
    m_ledSplitFile->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件"));
    m_sbSplitFile = makeNamed<PictureButton>(this, "sbSplitFile", QRect(392, 24, 49, 25));
    m_sbSplitFile->setIcon(fileOpen.icon());
    m_sbSplitFile->setToolTip(QStringLiteral("选择待切割的源文件"));
    m_lblFileSize = makeNamed<Label>(this, "lblFileSize");
    m_lblFileSize->setCaption(QStringLiteral("文件大小："));
    m_lblFileSize->move(240, 8);
    m_stxFileSize = makeNamed<StaticText>(this, "stxFileSize");
    // Screen readers relate the size to its label; the size itself takes no focus.
    m_lblFileSize->setBuddy(m_stxFileSize);
    // Placed once now and again on each caption change, so a longer or shorter translated label
    // moves the size text with it.
    placeFileSize();
    connect(m_lblFileSize, &Label::captionChanged, this, &SplitPage::placeFileSize);

    m_ledSplitFolder = makeNamed<LabeledEdit>(this, "ledSplitFolder", QRect(8, 72, 377, 20));
    m_ledSplitFolder->editLabel()->setCaption(QStringLiteral("选择存放文件夹(&T)"));
    m_ledSplitFolder->setToolTip(QStringLiteral("点击右边的图形按钮或从资源管理器拖曳一个文件夹"));
    m_sbSplitFolder = makeNamed<PictureButton>(this, "sbSplitFolder", QRect(392, 72, 49, 25));
    m_sbSplitFolder->setIcon(selectFolder.icon());
    m_sbSplitFolder->setToolTip(QStringLiteral("选择存放文件夹"));
}

void SplitPage::buildOptions()
{
    m_gbSplitOptions = makeNamed<GroupBox>(this, "gbSplitOptions", QRect(8, 104, 433, 185));
    m_gbSplitOptions->setTitle(QStringLiteral("切割选项"));
    auto* box = m_gbSplitOptions;
    m_rgSplitMethod = makeNamed<RadioGroup>(box, "rgSplitMethod", QRect(8, 16, 417, 89));
    m_rgSplitMethod->setTitle(QStringLiteral("切割方式"));
    // The table is 113 pixels high for four items of the same height as the first three had.
    m_rgSplitMethod->resize(417, 113);
    m_rgSplitMethod->setFallbackItems(
        {QStringLiteral("Fill the &free space"), QStringLiteral("&Custom size"),
         QStringLiteral("&Predefined"), QStringLiteral("&Number of pieces")});
    m_rgSplitMethod->setItems({QStringLiteral("利用剩余空间(&F)"), QStringLiteral("自定义(&C)"),
                               QStringLiteral("预定义(&P)"), QStringLiteral("按块数(&N)")});
    // Only the preset combo box is left enabled among the size fields, matching what
    // rgSplitMethodClick sets for this item.
    m_rgSplitMethod->setItemIndex(kPresetSizing);
    m_edtCustSize = makeNamed<Edit>(box, "edtCustSize", QRect(104, 52, 233, 20));
    m_edtCustSize->setText(kCustSizeDefault);
    m_edtCustSize->setEnabled(false);
    m_edtCustSize->setToolTip(QStringLiteral("自定义的切割块大小"));
    m_cbSizeUnit = makeNamed<ComboBox>(box, "cbSizeUnit", QRect(344, 52, 73, 20));
    m_cbSizeUnit->setFallbackItems(itemsOf(kSizeUnitItems, true));
    m_cbSizeUnit->setItems(itemsOf(kSizeUnitItems, false));
    m_cbSizeUnit->setItemIndex(0);
    m_cbSizeUnit->setEnabled(false);
    m_cbSizeUnit->setToolTip(QStringLiteral("自定义切割块大小的单位"));
    m_cbPredefined = makeNamed<ComboBox>(box, "cbPredefined", QRect(104, 76, 233, 20));
    m_cbPredefined->setFallbackItems(itemsOf(windowPresets(), true));
    m_cbPredefined->setItems(itemsOf(windowPresets(), false));
    m_cbPredefined->setItemIndex(0);
    m_cbPredefined->setToolTip(QStringLiteral("预定义的切割块大小"));
    m_sePieceCount = makeNamed<SpinEdit>(box, "sePieceCount", QRect(168, 99, 97, 20));
    // The lower bound of 1 keeps pieceCount above zero, so the divisions by the count in
    // splitResultText and equalPartSize never divide by zero.
    m_sePieceCount->setRange(1, kMostPiecesTyped);
    m_sePieceCount->setValue(2);
    m_sePieceCount->setEnabled(false);
    m_sePieceCount->setToolTip(QStringLiteral("切割成大小相同的块，最后一块可能较小"));
    // The size fields lie over the right part of the radio group, level with their items.
    m_edtCustSize->raise();
    m_cbSizeUnit->raise();
    m_cbPredefined->raise();
    m_sePieceCount->raise();
    m_chkDelSplit = makeNamed<CheckBox>(box, "chkDelSplit", QRect(8, 136, 417, 17));
    m_chkDelSplit->setText(QStringLiteral("切割完成后删除源文件(&D)"));
    m_chkSelfMerge = makeNamed<CheckBox>(box, "chkSelfMerge", QRect(8, 160, 417, 17));
    m_chkSelfMerge->setText(QStringLiteral("生成自合并批处理文件(&M)"));
    // The box starts from a default-constructed StoredOptions; apply later sets it from the
    // options passed in.
    m_chkSelfMerge->setChecked(StoredOptions().selfMerge);

    // What the split will make, told as the user types or picks.
    m_lblSplitResult = makeNamed<Label>(this, "lblSplitResult", QRect(16, 292, 425, 16));
    // One lambda serves all six signals, so every input the preview depends on recomputes it the
    // same way.
    const auto update = [this] { updateSplitResult(); };
    connect(m_ledSplitFile, &QLineEdit::textChanged, this, update);
    connect(m_rgSplitMethod, &RadioGroup::itemIndexChanged, this, update);
    connect(m_edtCustSize, &QLineEdit::textChanged, this, update);
    connect(m_cbSizeUnit, &QComboBox::currentIndexChanged, this, update);
    connect(m_cbPredefined, &QComboBox::currentIndexChanged, this, update);
    connect(m_sePieceCount, &QSpinBox::valueChanged, this, update);
}

QString SplitPage::sourceText() const
{
    return m_ledSplitFile->text();
}

QString SplitPage::folderText() const
{
    return m_ledSplitFolder->text();
}

void SplitPage::setFolderText(const QString& folder)
{
    m_ledSplitFolder->setText(folder);
}

void SplitPage::selectSource(const QString& path)
{
    // The size is computed before either control changes, so if that throws, the field and the
    // size text stay as they were; setting the field also refreshes the preview.
    const auto text = m_context.fileSizeText(path);
    m_stxFileSize->setCaption(text);
    m_ledSplitFile->setText(path);
}

void SplitPage::setSameFolder(bool sameFolder)
{
    // The field and its browse button are disabled together; focusFolder checks the field's state
    // to skip it.
    m_ledSplitFolder->setEnabled(!sameFolder);
    m_sbSplitFolder->setEnabled(!sameFolder);
    // With an empty source the folder keeps its text; otherwise the path goes to the engine's form
    // so that folderPart can cut it, and then back.
    if (sameFolder && !m_ledSplitFile->text().isEmpty()) {
        const auto file = MainContext::toEngine(m_ledSplitFile->text());
        m_ledSplitFolder->setText(MainContext::fromEngine(std::string(path::folderPart(file))));
    }
}

void SplitPage::placeFileSize()
{
    // Right after its label in any language, and above the source field's top border.
    m_lblFileSize->adjustSize();
    m_stxFileSize->move(m_lblFileSize->geometry().right() + 5, 4);
}

SplitPage::Sizing SplitPage::sizing() const
{
    // Four methods, since Pieces is the last enumerator; an item position outside 0..3 counts as
    // Pieces.
    constexpr int kMethodCount = static_cast<int>(Sizing::Pieces) + 1;
    return static_cast<Sizing>(tableIndex(m_rgSplitMethod->itemIndex(), kMethodCount));
}

std::uint32_t SplitPage::presetBytes() const
{
    constexpr auto count = static_cast<int>(kWindowPresetCount);
    return kMediaPresets[static_cast<std::size_t>(
                             tableIndex(m_cbPredefined->currentIndex(), count))]
        .bytes;
}

QString SplitPage::customSizeText()
{
    // An empty field is written back as "0", so the user sees the value that was used; the split
    // command then reports it as an empty size rather than as no number.
    if (m_edtCustSize->text().isEmpty())
        m_edtCustSize->setText(QStringLiteral("0"));
    return m_edtCustSize->text();
}

SizeUnit SplitPage::sizeUnit() const
{
    constexpr auto kUnitCount = static_cast<int>(kSizeUnitItems.size());
    return kSizeUnitItems[static_cast<std::size_t>(
                              tableIndex(m_cbSizeUnit->currentIndex(), kUnitCount))]
        .unit;
}

std::uint64_t SplitPage::pieceCount() const
{
    // The spin box's range keeps this between 1 and kMostPiecesTyped.
    return static_cast<std::uint64_t>(m_sePieceCount->value());
}

bool SplitPage::deleteSource() const
{
    return m_chkDelSplit->isChecked();
}

bool SplitPage::writeBatch() const
{
    return m_chkSelfMerge->isChecked();
}

void SplitPage::focusSource()
{
    m_ledSplitFile->setFocus();
}

void SplitPage::focusFolder()
{
    // In same-folder mode the field takes no input, so focus stays where it was.
    if (m_ledSplitFolder->isEnabled())
        m_ledSplitFolder->setFocus();
}

void SplitPage::focusCustomSize()
{
    m_edtCustSize->setFocus();
}

void SplitPage::focusPieceCount()
{
    m_sePieceCount->setFocus();
}

void SplitPage::updateSplitResult()
{
    const auto text = splitResultText();
    // The arrow is added only when there is something to tell, so an empty result clears the line.
    m_lblSplitResult->setCaption(text.isEmpty() ? QString() : QStringLiteral("→ ") + text);
}

// Empty while nothing can be told: no readable source, an empty one, no valid size, or pieces
// as large as each disk's free space.
QString SplitPage::splitResultText() const
{
    if (m_ledSplitFile->text().isEmpty())
        return {};
    const auto size =
        m_context.fileSystem().sizeOfFile(m_context.enginePath(m_ledSplitFile->text()));
    if (!size || *size == 0)
        return {};
    std::optional<std::uint32_t> piece;
    switch (sizing()) {
    case Sizing::FreeSpace:
        return {};
    case Sizing::Custom: {
        bool isNumber = false;
        // Text that does not convert leaves `piece` empty, so nothing is shown.
        const auto count = m_edtCustSize->text().toULongLong(&isNumber);
        if (isNumber)
            piece = pieceBytes(count, sizeUnit());
        break;
    }
    case Sizing::Preset:
        piece = presetBytes();
        break;
    case Sizing::Pieces: {
        const auto parts = pieceCount();
        // With no equal size, the two causes are told apart as in equalPartSize: (size-1)/parts is
        // one less than the rounded-up piece size, so 10,737,418,240 bytes in 2 pieces gives
        // 5,368,709,119, which is not below the 32-bit maximum, so the text reports parts too
        // large.
        piece = equalPartBytes(*size, parts);
        if (!piece) {
            if ((*size - 1) / parts >= std::numeric_limits<std::uint32_t>::max())
                return m_context.message(msg::PartsTooLarge);
            return formatMessage(m_context.message(msg::PartsNotEqual), {parts});
        }
        break;
    }
    }
    if (!piece || *piece == 0)
        return {};
    // Division rounded up: 10 bytes in pieces of 4 gives 2 full pieces plus 1 for the 2 left over,
    // so 3.
    const auto count = *size / *piece + (*size % *piece != 0 ? 1 : 0);
    try {
        // More pieces than the engine allows are told as such rather than as a normal preview.
        if (count > EasySplit::kMaxPieces)
            return formatMessage(m_context.message(msg::SplitPreviewTooMany),
                                 {MessageArgument(count), MessageArgument(EasySplit::kMaxPieces)});
        // A single piece is the file itself, smaller than the size it may take.
        const auto bytes = std::min<std::uint64_t>(*piece, *size);
        return formatMessage(m_context.countedMessage(msg::SplitPreview, msg::SplitPreview1, count),
                             {count, sizeText(bytes)});
    } catch (const FormatError&) {
        // A broken text in a language file costs the line, not the page.
        return {};
    }
}

// Two decimals in the largest unit that keeps a whole part: "1.39 MB", "650.00 MB".
QString SplitPage::sizeText(std::uint64_t bytes) const
{
    constexpr std::array kUnits{"KB", "MB", "GB"};
    if (bytes < 1024)
        return QString::number(bytes) + m_context.message(msg::Bytes);
    // Example: 5,000 bytes is 4.88 KB after one division; values under 1024 bytes are shown whole
    // with the Bytes text, added with no space.
    auto value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // The loop stops at GB, so 5 TiB shows as "5120.00 GB".
    while (value >= 1024 && unit + 1 < kUnits.size()) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', 2) + u' ' + QLatin1String(kUnits[unit]);
}

void SplitPage::reset()
{
    // Clicking runs the same connected handler as the user's click, so wasReset is emitted and the
    // split command resets the engine's cache size.
    m_btnResetSplit->click();
}

QAbstractButton& SplitPage::commandButton() const
{
    return *m_sbSplit;
}

void SplitPage::apply(const StoredOptions& options)
{
    // Only the two check boxes are stored; the paths and the sizing are not.
    m_chkDelSplit->setChecked(options.delSplit);
    m_chkSelfMerge->setChecked(options.selfMerge);
}

void SplitPage::collect(StoredOptions& options) const
{
    options.delSplit = m_chkDelSplit->isChecked();
    options.selfMerge = m_chkSelfMerge->isChecked();
}

void SplitPage::rgSplitMethodClick()
{
    const auto method = m_rgSplitMethod->itemIndex();
    // The unit combo box copies the edit's state, so it must be set after the edit.
    m_edtCustSize->setEnabled(method == static_cast<int>(Sizing::Custom));
    m_cbSizeUnit->setEnabled(m_edtCustSize->isEnabled());
    m_cbPredefined->setEnabled(method == kPresetSizing);
    m_sePieceCount->setEnabled(method == static_cast<int>(Sizing::Pieces));
}

void SplitPage::btnResetSplitClick()
{
    // Clearing the source also fires the preview update, which then empties the line.
    m_ledSplitFile->clear();
    m_stxFileSize->setCaption(QString());
    m_ledSplitFolder->clear();
    m_rgSplitMethod->setItemIndex(kPresetSizing);
    m_edtCustSize->setText(kCustSizeDefault);
    m_cbSizeUnit->setItemIndex(0);
    m_sePieceCount->setValue(2);
    m_chkDelSplit->setChecked(false);
    m_chkSelfMerge->setChecked(false);
    m_ledSplitFile->setFocus();
    // Emitted only after every field is back at its first value.
    emit wasReset();
}

bool SplitPage::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects and event types go to the base class unchanged.
    if (watched == m_edtCustSize && event->type() == QEvent::KeyPress)
        return filterCustSizeKey(static_cast<QKeyEvent*>(event));
    return TabSheet::eventFilter(watched, event);
}

// Only digits and backspace may be typed into the custom size; keys that type nothing (arrows,
// Delete, focus changes) work as usual.
bool SplitPage::filterCustSizeKey(QKeyEvent* event)
{
    const auto key = event->key();
    // Returning false lets the key reach the field: keys with no text, Delete, Tab and Backtab
    // keep editing and focus changes working.
    if (event->text().isEmpty() || key == Qt::Key_Delete || key == Qt::Key_Tab ||
        key == Qt::Key_Backtab)
        return false;
    // Only the first character of the key's text is checked.
    const auto typed = event->text().front();
    // Backspace's text is the "\b" character, so it is allowed along with the digits.
    if (QStringLiteral("0123456789\b").contains(typed))
        return false;
    // Returning true consumes the key, so the field never receives the character.
    Prompts::beep();
    return true;
}

} // namespace quillo
