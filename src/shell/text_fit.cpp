/*
 * Fits a caption into a widget's box by breaking lines at blanks and lowering the font size in
 * half-point steps. fitCaption wraps and measures the text anew at each size, sets the last font
 * tried on the widget and returns the text, which the caller must put on the widget itself.
 */
#include "shell/text_fit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

namespace shell {

QString wrapToWidth(const QString& text, const QFont& font, int width)
{
    const QFontMetrics fm(font);
    QStringList lines;
    for (const QString& paragraph : text.split(QChar('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QChar(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QChar(' ') + word;
            // The test for an empty line gives an overlong word its own line without an empty one
            // before it.
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines.join(QChar('\n'));
}

QString fitCaption(QWidget* widget, const QString& text, bool wrap, int margin)
{
    QFont font = widget->font();
    // A button's picture stands beside its caption.
    int picture = 0;
    if (auto* b = qobject_cast<QAbstractButton*>(widget); b && !b->icon().isNull())
        picture = b->iconSize().width() + 4;
    const int width = widget->width() - margin - picture;
    const int height = widget->height() - margin / 2;
    QString shown = text;
    // If nothing fits, the last size tried stays. A font sized in pixels reports -1 points, so the
    // loop is skipped and the text comes back unwrapped.
    for (double size = font.pointSizeF(); size >= 6.0; size -= 0.5) {
        font.setPointSizeF(size);
        shown = wrap ? wrapToWidth(text, font, width) : text;
        const QFontMetrics fm(font);
        const QStringList lines = shown.split(QChar('\n'));
        int widest = 0;
        for (const QString& l : lines)
            widest = std::max(widest, fm.horizontalAdvance(l));
        if (widest <= width && int(lines.size()) * fm.lineSpacing() <= height)
            break;
    }
    widget->setFont(font);
    return shown;
}

} // namespace shell
