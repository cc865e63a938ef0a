#pragma once
// The program's own pictures, drawn from the SVG files beside the program. A missing file gives
// an empty picture and no message.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace shell::pictures {

inline const QString kSplash = QStringLiteral("splash.svg");
inline const QString kIcon = QStringLiteral("icon.svg");
inline const QString kStatusDisk = QStringLiteral("status_disk.svg");
inline const QString kStatusMarket = QStringLiteral("status_market.svg");
inline const QString kArrow = QStringLiteral("arrow.svg");
inline const QString kPointer = QStringLiteral("pointer_hand.svg");

// Picture n of the toolbar's image list (1 to 5 and 7).
QString toolbarImage(int index);

// The picture drawn at the given size in pixels (its own size when empty).
QPixmap pixmap(const QString& name, QSize size = QSize());
QIcon icon(const QString& name);
// The program's window icon.
QIcon windowIcon();

} // namespace shell::pictures
