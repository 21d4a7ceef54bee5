/*
 * Holds the look shared by the windows: a font chosen by size, a white background and a grey
 * progress trough. Each colour helper copies the widget's palette, changes one role and sets the
 * copy back.
 */
#include "Look.h"

#include <QPalette>
#include <QWidget>

namespace quillo::look {

QFont windowFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                      QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    return font;
}

void paintWhite(QWidget& surface)
{
    auto palette = surface.palette();
    palette.setColor(QPalette::Window, Qt::white);
    surface.setPalette(palette);
    // Child widgets do not paint their Window colour unless auto-fill is on, so without this the
    // white would not show.
    surface.setAutoFillBackground(true);
}

void paintTrough(QWidget& bar)
{
    auto palette = bar.palette();
    palette.setColor(QPalette::Base, QColor(0xE6, 0xE6, 0xE6));
    bar.setPalette(palette);
}

} // namespace quillo::look
