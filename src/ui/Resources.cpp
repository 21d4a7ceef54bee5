#include "Resources.h"

#include <QDir>
#include <QSize>
#include <QtGlobal>

// Outside any namespace, as Qt's resource initialiser must be.
static void initQuilloResources()
{
    Q_INIT_RESOURCE(quillo);
}

namespace quillo {

void initResources()
{
    initQuilloResources();
}

QIcon programIcon(const QString& name)
{
    // Drawn sizes are named "<name>-<pixels>.png".
    const QDir drawn(QStringLiteral(":/icons/png"));
    const auto files = drawn.entryList({name + QStringLiteral("-*.png")}, QDir::Files);
    if (files.isEmpty())
        return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
    QIcon icon;
    for (const auto& file : files) {
        const int pixels = file.sliced(name.size() + 1).chopped(4).toInt();
        icon.addFile(drawn.filePath(file), QSize(pixels, pixels));
    }
    return icon;
}

} // namespace quillo
