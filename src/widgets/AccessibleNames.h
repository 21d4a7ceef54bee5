#pragma once

#include <QString>

class QWidget;

namespace quillo {

/**
 * Gives the controls of a window accessible names, so that a screen reader says what a sighted
 * user reads for each: the label that names the control (a label whose buddy it is, such as an
 * edit box's own label), else the control's own caption, else its hint, else the caption of the
 * group or page it lies in. Mnemonic marks are left out. Labels get no name of their own: a
 * reader reads the text they show at that moment.
 *
 * Names are set, not tracked: whoever changes texts names the controls again (every translation
 * does), so that the names follow the language.
 */
class AccessibleNames
{
public:
    /// Names every named control inside `root`, and `root` itself unless it is a window.
    static void nameControls(QWidget& root);

    /// Names one control from its present texts.
    static void nameControl(QWidget& control);

    /// The name a control's texts give it; empty when none of them says anything.
    static QString derivedName(const QWidget& control);

    /// A caption as it reads aloud: "&Open" reads "Open", "打开(&O)" reads "打开", "&&" reads "&".
    static QString withoutMnemonic(const QString& caption);
};

} // namespace quillo
