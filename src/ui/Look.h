#pragma once

#include <QFont>

class QWidget;

/** The flat, light look both windows share. */
namespace quillo::look {

/// The windows' font: SimSun where it exists, else a font with the Chinese glyphs.
QFont windowFont(int pixelSize);

/// Gives a surface a white background. Through the palette, not a style sheet, which would stop
/// the window's font (and a language file's font reset) from reaching the controls.
void paintWhite(QWidget& surface);

/// Gives a progress bar a grey trough, so that an idle bar does not pass for an empty text field.
void paintTrough(QWidget& bar);

} // namespace quillo::look
