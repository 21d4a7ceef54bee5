#pragma once

#include "TabSheet.h"

#include <cstdint>

namespace quillo {

class CheckBox;
class GroupBox;
class Label;
class TrackBar;
struct StoredOptions;

/**
 * The Options page (tbsOptions): where the pieces go, whether a missing folder is created, and
 * the transfer buffer. The commands read it through the typed getters, never its controls.
 */
class OptionsPage : public TabSheet
{
    Q_OBJECT

public:
    explicit OptionsPage(QWidget* parent);

    /// The pieces go into the source's own folder.
    bool sameFolder() const;
    /// A missing destination folder is created (one level).
    bool newFolder() const;
    /// The transfer buffer in bytes, as the track bar sets it.
    std::uint32_t bufferBytes() const;
    /// A whole piece is transferred at a time.
    bool autoBuffer() const;
    /// A split writes the checksum file N.sha256 beside the pieces.
    bool checksum() const;
    /// A split names its pieces N.001, N.002, … instead of N.1, N.2, ….
    bool paddedNames() const;
    /// A split reads every piece back from its disk and compares it with what it wrote.
    bool readBack() const;
    /// A split writes the parity files N.par2 and N.vol0+1.par2 beside the pieces.
    bool parity() const;

    /// Sets the page's controls from stored options; collect() writes them back.
    void apply(const StoredOptions& options);
    void collect(StoredOptions& options) const;

signals:
    /// The user or a restore switched "same folder as the source".
    void sameFolderChanged(bool sameFolder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCacheSize();
    void placeLastScaleLabel();
    void chkAutoCacheClick();
    void chkSrcFolderClick();
    void fitHint();

    CheckBox* m_chkSrcFolder = nullptr;
    CheckBox* m_chkNewFolder = nullptr;
    CheckBox* m_chkChecksum = nullptr;
    CheckBox* m_chkPaddedNames = nullptr;
    CheckBox* m_chkReadBack = nullptr;
    CheckBox* m_chkParity = nullptr;
    GroupBox* m_gbCacheSize = nullptr;
    CheckBox* m_chkAutoCache = nullptr;
    TrackBar* m_tbrCacheSize = nullptr;
    Label* m_lbl1M = nullptr;
    Label* m_lbl8M = nullptr;
    Label* m_lbl16M = nullptr;
    Label* m_lblHint = nullptr;
};

} // namespace quillo
