#pragma once
// Captions fitted into the sizes the windows were laid out for: the fonts standing in for the
// classic ones run wider, so a caption is wrapped at blanks and its font made smaller until the
// text fits its box.

#include <QString>

class QFont;
class QWidget;

namespace shell {

// The caption broken into lines no wider than width pixels (words longer than that stay whole).
QString wrapToWidth(const QString& text, const QFont& font, int width);

// Wraps (when allowed) and shrinks the widget's font, down to 6 points, until the caption fits
// its box less the margin (and less a button's picture); returns the text to show.
QString fitCaption(QWidget* widget, const QString& text, bool wrap, int margin = 4);

} // namespace shell
