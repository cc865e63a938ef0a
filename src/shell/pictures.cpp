/*
 * Maps toolbar indices to SVG file names and renders such files into pixmaps and icons; a missing
 * or unreadable file comes out as a null pixmap, which icon skips.
 */
#include "shell/pictures.h"

#include "platform/files/paths.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace shell::pictures {

QString toolbarImage(int index)
{
    switch (index) {
    case 1: return QStringLiteral("tool_exit.svg");
    case 2: return QStringLiteral("tool_operations.svg");
    case 3: return QStringLiteral("tool_reports.svg");
    case 4: return QStringLiteral("tool_service.svg");
    case 5: return QStringLiteral("tool_cash.svg");
    case 7: return QStringLiteral("tool_help.svg");
    default: return QString();
    }
}

QPixmap pixmap(const QString& name, QSize size)
{
    const QString path = files::assetPath(name);
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return QPixmap();
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    // A size with either side at zero or below, such as the default QSize(), takes the file's own
    // size.
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap out(size);
    // A new pixmap holds undefined pixels and the SVG paints only its shapes, so the rest must be
    // cleared first.
    out.fill(Qt::transparent);
    QPainter p(&out);
    renderer.render(&p);
    return out;
}

QIcon icon(const QString& name)
{
    QIcon result;
    for (int side : {16, 24, 32, 48}) {
        const QPixmap pm = pixmap(name, QSize(side, side));
        if (!pm.isNull())
            result.addPixmap(pm);
    }
    return result;
}

QIcon windowIcon() { return icon(kIcon); }

} // namespace shell::pictures
