/*
 * Builds the Options tab at fixed pixel positions: six check boxes, a cache-size group holding a
 * check box, a track bar and three scale labels, and a word-wrapped hint. Most controls start from
 * a default-constructed StoredOptions; apply() overwrites them from stored values, collect()
 * copies them back, and the typed getters give the commands the live state. Ticking the auto-cache
 * box greys out the slider and its labels, and ticking the same-folder box re-emits its state as
 * sameFolderChanged. The hint and the last scale label re-fit whenever their caption changes, and
 * the hint also on a font change seen through the event filter.
 */
#include "OptionsPage.h"

#include "CheckBox.h"
#include "GroupBox.h"
#include "Guarded.h"
#include "Label.h"
#include "Named.h"
#include "SplitSizes.h"
#include "StoredOptions.h"
#include "TrackBar.h"

#include <QEvent>
#include <algorithm>

namespace quillo {

namespace {

// The hint's fixed width and its least height in pixels; fitHint() keeps the width and only lets
// the height grow past 49.
constexpr int kHintWidth = 416;
constexpr int kHintHeight = 49;

} // namespace

OptionsPage::OptionsPage(QWidget* parent) : TabSheet(parent)
{
    setObjectName(QStringLiteral("tbsOptions"));
    setCaption(QStringLiteral("选项"));

    m_chkSrcFolder = makeNamed<CheckBox>(this, "chkSrcFolder", QRect(16, 16, 417, 17));
    m_chkSrcFolder->setText(QStringLiteral("存放文件夹与源文件相同(&U)"));
    m_chkNewFolder = makeNamed<CheckBox>(this, "chkNewFolder", QRect(16, 40, 417, 17));
    m_chkNewFolder->setText(QStringLiteral("如果存放文件夹不存在，则新建(&N)"));
    // The same-folder box is not set from StoredOptions here and keeps the state CheckBox starts
    // with until apply().
    m_chkNewFolder->setChecked(StoredOptions().newFolder);
    m_chkChecksum = makeNamed<CheckBox>(this, "chkChecksum", QRect(16, 64, 417, 17));
    m_chkChecksum->setText(QStringLiteral("生成校验文件，合并时检查每个切割块(&K)"));
    m_chkChecksum->setChecked(StoredOptions().checksum);
    m_chkPaddedNames = makeNamed<CheckBox>(this, "chkPaddedNames", QRect(16, 88, 417, 17));
    m_chkPaddedNames->setText(
        QStringLiteral("切割块名称补零（name.001），7-Zip 等合并工具可以打开(&Z)"));
    m_chkPaddedNames->setChecked(StoredOptions().paddedNames);
    m_chkParity = makeNamed<CheckBox>(this, "chkParity", QRect(16, 112, 417, 17));
    m_chkParity->setText(QStringLiteral("生成恢复文件，可重建一个丢失或损坏的切割块(&P)"));
    m_chkParity->setChecked(StoredOptions().parity);
    m_chkReadBack = makeNamed<CheckBox>(this, "chkReadBack", QRect(16, 136, 417, 17));
    m_chkReadBack->setText(QStringLiteral("写入后从磁盘读回每个切割块并核对(&R)"));
    m_chkReadBack->setChecked(StoredOptions().readBack);
    // Must run before the tab order and the connections below, which use m_chkAutoCache and
    // m_tbrCacheSize, null until then.
    buildCacheSize();

    m_lblHint = makeNamed<Label>(this, "lblHint", QRect(16, 264, kHintWidth, kHintHeight));
    m_lblHint->setWordWrap(true);
    m_lblHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblHint->setCaption(QStringLiteral(
        "建议根据您计算机的配置设置缓存大小，以便优化操作性能。“缓存大小与切割块大小相同”的作用是"
        "分配与切割块同样大小的内存作为缓存，如果复选此选项，而可用内存小于切割块大小，软件将会出错"
        "，"
        "建议只在切割块大小远远小于您计算机内存时使用。"));
    // Sizes the hint for its first caption; the connection and the event filter re-fit it after
    // later caption or font changes.
    fitHint();
    connect(m_lblHint, &Label::captionChanged, this, &OptionsPage::fitHint);
    m_lblHint->installEventFilter(this);

    auto* window = parent != nullptr ? parent->window() : nullptr;
    // Bound to toggled, so the handlers also run when apply() changes a box, but only when its
    // state really changes: applying "unchecked" to an unchecked auto-cache box leaves the slider
    // as it was.
    connectHandler(m_chkAutoCache, &QCheckBox::toggled, this, &OptionsPage::chkAutoCacheClick,
                   window);
    connectHandler(m_chkSrcFolder, &QCheckBox::toggled, this, &OptionsPage::chkSrcFolderClick,
                   window);
    // Tab order starts at the slider inside the group, then goes down the page.
    chainTabOrder({m_tbrCacheSize, m_chkAutoCache, m_chkSrcFolder, m_chkNewFolder, m_chkChecksum,
                   m_chkPaddedNames, m_chkParity, m_chkReadBack});
}

void OptionsPage::buildCacheSize()
{
    m_gbCacheSize = makeNamed<GroupBox>(this, "gbCacheSize", QRect(16, 160, 417, 97));
    m_gbCacheSize->setTitle(QStringLiteral("缓存大小"));
    m_chkAutoCache = makeNamed<CheckBox>(m_gbCacheSize, "chkAutoCache", QRect(16, 24, 385, 17));
    m_chkAutoCache->setText(QStringLiteral("缓存大小与切割块大小相同(&A)"));
    m_tbrCacheSize = makeNamed<TrackBar>(m_gbCacheSize, "tbrCacheSize", QRect(8, 48, 401, 25));
    // The slider counts whole mebibytes with step and tick 1, so bufferBytes() only has to
    // multiply its value by kMebibyte.
    m_tbrCacheSize->setRange(static_cast<int>(kMinBufferMiB), static_cast<int>(kMaxBufferMiB));
    m_tbrCacheSize->setSingleStep(1);
    m_tbrCacheSize->setPageStep(1);
    m_tbrCacheSize->setTickInterval(1);
    m_tbrCacheSize->setTickPosition(QSlider::TicksBelow);
    m_tbrCacheSize->setValue(StoredOptions().cacheSize);
    // Each scale label sits at y 80 in the group, sized to its caption; only the last one is moved
    // again afterwards.
    const auto addLabel = [this](const char* name, const char* caption, int left) {
        auto* label = makeNamed<Label>(m_gbCacheSize, name);
        label->setCaption(QString::fromLatin1(caption));
        label->move(left, 80);
        label->adjustSize();
        return label;
    };
    m_lbl1M = addLabel("lbl1M", "1M", 16);
    m_lbl8M = addLabel("lbl8M", "8M", 192);
    m_lbl16M = addLabel("lbl16M", "16M", 392);
    placeLastScaleLabel();
    connect(m_lbl16M, &Label::captionChanged, this, &OptionsPage::placeLastScaleLabel);
}

void OptionsPage::placeLastScaleLabel()
{
    // Ends under the slider's last tick, clear of the group's right border.
    m_lbl16M->adjustSize();
    // With the slider at x 8 and width 401, right() is 408; a 20-pixel label goes to x 384 and
    // ends 4 pixels short of the slider's edge.
    m_lbl16M->move(m_tbrCacheSize->geometry().right() - 4 - m_lbl16M->width(), m_lbl16M->y());
}

bool OptionsPage::sameFolder() const
{
    return m_chkSrcFolder->isChecked();
}

bool OptionsPage::newFolder() const
{
    return m_chkNewFolder->isChecked();
}

std::uint32_t OptionsPage::bufferBytes() const
{
    // The product is computed in std::uint32_t.
    return static_cast<std::uint32_t>(m_tbrCacheSize->value()) * kMebibyte;
}

bool OptionsPage::autoBuffer() const
{
    return m_chkAutoCache->isChecked();
}

bool OptionsPage::checksum() const
{
    return m_chkChecksum->isChecked();
}

bool OptionsPage::paddedNames() const
{
    return m_chkPaddedNames->isChecked();
}

bool OptionsPage::readBack() const
{
    return m_chkReadBack->isChecked();
}

bool OptionsPage::parity() const
{
    return m_chkParity->isChecked();
}

// Setting the auto-cache box runs chkAutoCacheClick() and the same-folder box emits
// sameFolderChanged, so a restore updates the slider state and listeners as a click would.
void OptionsPage::apply(const StoredOptions& options)
{
    m_chkSrcFolder->setChecked(options.srcFolder);
    m_chkNewFolder->setChecked(options.newFolder);
    m_chkAutoCache->setChecked(options.autoCache);
    m_chkChecksum->setChecked(options.checksum);
    m_chkPaddedNames->setChecked(options.paddedNames);
    m_chkReadBack->setChecked(options.readBack);
    m_chkParity->setChecked(options.parity);
    m_tbrCacheSize->setValue(options.cacheSize);
}

// Writes only these eight fields of `options`.
void OptionsPage::collect(StoredOptions& options) const
{
    options.srcFolder = m_chkSrcFolder->isChecked();
    options.newFolder = m_chkNewFolder->isChecked();
    options.autoCache = m_chkAutoCache->isChecked();
    options.checksum = m_chkChecksum->isChecked();
    options.paddedNames = m_chkPaddedNames->isChecked();
    options.readBack = m_chkReadBack->isChecked();
    options.parity = m_chkParity->isChecked();
    options.cacheSize = m_tbrCacheSize->value();
}

void OptionsPage::chkAutoCacheClick()
{
    // The labels follow the slider's enabled state so the whole scale greys out together.
    m_tbrCacheSize->setEnabled(!m_chkAutoCache->isChecked());
    for (auto* label : {m_lbl1M, m_lbl8M, m_lbl16M})
        label->setEnabled(m_tbrCacheSize->isEnabled());
}

void OptionsPage::chkSrcFolderClick()
{
    emit sameFolderChanged(m_chkSrcFolder->isChecked());
}

// The hint keeps its width; it grows downwards when a font or a translation needs more lines.
void OptionsPage::fitHint()
{
    // If the caption needs 64 pixels at width 416 the hint becomes 64 high; if it needs 30 it
    // stays 49.
    m_lblHint->resize(kHintWidth, std::max(kHintHeight, m_lblHint->heightForWidth(kHintWidth)));
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The caption connection misses font changes, which can change the number of wrapped lines.
    if (watched == m_lblHint && event->type() == QEvent::FontChange)
        fitHint();
    // Every event is passed on; the filter only watches and never consumes one.
    return TabSheet::eventFilter(watched, event);
}

} // namespace quillo
