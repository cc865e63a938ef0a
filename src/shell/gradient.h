#pragma once
// The blue-to-black background of the frame, the operations scheme and the menu diagram.

#include <QColor>
#include <QPoint>

class QPainter;

namespace shell {

// The fill colour of pixel row i of a window h rows high: blue 255 at the top, 0 at row h.
QColor gradientRowColour(int i, int h);

// Fills rows 0..h, each a box from (-1, i-1) to (w, i+1). A window of no height draws nothing.
void paintGradient(QPainter& painter, int w, int h);

// The spot of the background that opens the About box: screen pixels right of 770, below 520.
bool isAboutHotSpot(const QPoint& screenPixels);

} // namespace shell
