#pragma once
// Panel 2 of the main window's status bar: written from anywhere, repainted at once.

#include <QString>

class QStatusBar;
class QLabel;

namespace forms {

// Replaces the whole text of the status line.
void setStatusText(const QString& text);
QString statusText();
// The main window hands over the label that shows panel 2 (nullptr when it goes away).
void attachStatusLabel(QLabel* label);

} // namespace forms
