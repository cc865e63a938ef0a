#include "shell/gradient.h"

#include <QPainter>

namespace shell {

QColor gradientRowColour(int i, int h)
{
    return QColor(0, 0, 255 - (i * 255) / h);
}

void paintGradient(QPainter& painter, int w, int h)
{
    if (h <= 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i <= h; ++i) {
        painter.setBrush(gradientRowColour(i, h));
        // Right and bottom edges excluded, as the classic box fill does: each row ends up in
        // the colour of the next box, so the last pixel row is black.
        painter.drawRect(QRect(-1, i - 1, w + 1, 2));
    }
    painter.restore();
}

bool isAboutHotSpot(const QPoint& p)
{
    return p.x() > 770 && p.y() > 520;
}

} // namespace shell
