#pragma once
// Twips, the classic colour numbers and the font names the windows use.

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

class QWidget;

namespace forms {

// 15 twips to a pixel at 96 dpi; the windows lay themselves out in twips.
inline constexpr int kTwipsPerPixel = 15;

int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

// The primary screen in twips.
int ScreenWidth();
int ScreenHeight();
QSize screenSizeTwips();

// Places a top-level window in the middle of the screen (or of `over` when given).
void centreWindow(QWidget* window, const QWidget* over = nullptr);

// Positions of a widget inside its parent, in twips.
void moveTwips(QWidget* w, double left, double top, double width, double height);

// A classic colour number: 0x00BBGGRR, or 0x800000nn for system colour nn.
using OleColor = std::uint32_t;

inline constexpr OleColor vbBlack = 0x000000;
inline constexpr OleColor vbRed = 0x0000FF;
inline constexpr OleColor vbGreen = 0x00FF00;
inline constexpr OleColor vbYellow = 0x00FFFF;
inline constexpr OleColor vbBlue = 0xFF0000;
inline constexpr OleColor vbMagenta = 0xFF00FF;
inline constexpr OleColor vbCyan = 0xFFFF00;
inline constexpr OleColor vbWhite = 0xFFFFFF;

inline constexpr OleColor vbScrollBars = 0x80000000;
inline constexpr OleColor vbDesktop = 0x80000001;
inline constexpr OleColor vbActiveTitleBar = 0x80000002;
inline constexpr OleColor vbInactiveTitleBar = 0x80000003;
inline constexpr OleColor vbMenuBar = 0x80000004;
inline constexpr OleColor vbWindowBackground = 0x80000005;
inline constexpr OleColor vbWindowFrame = 0x80000006;
inline constexpr OleColor vbMenuText = 0x80000007;
inline constexpr OleColor vbWindowText = 0x80000008;
inline constexpr OleColor vbTitleBarText = 0x80000009;
inline constexpr OleColor vbActiveBorder = 0x8000000A;
inline constexpr OleColor vbInactiveBorder = 0x8000000B;
inline constexpr OleColor vbApplicationWorkspace = 0x8000000C;
inline constexpr OleColor vbHighlight = 0x8000000D;
inline constexpr OleColor vbHighlightText = 0x8000000E;
inline constexpr OleColor vbButtonFace = 0x8000000F;
inline constexpr OleColor vbButtonShadow = 0x80000010;
inline constexpr OleColor vbGrayText = 0x80000011;
inline constexpr OleColor vbButtonText = 0x80000012;
inline constexpr OleColor vbInactiveCaptionText = 0x80000013;
inline constexpr OleColor vb3DHighlight = 0x80000014;
inline constexpr OleColor vb3DDKShadow = 0x80000015;
inline constexpr OleColor vb3DLight = 0x80000016;
inline constexpr OleColor vbInfoText = 0x80000017;
inline constexpr OleColor vbInfoBackground = 0x80000018;

// The one conversion from a colour number to a colour; system colours come from a fixed table
// so that every machine shows the same window.
QColor toQColor(OleColor colour);
// Back again (an exact RGB colour number).
OleColor fromQColor(const QColor& colour);
// RGB(r, g, b) as the classic function builds it.
constexpr OleColor RGB(int r, int g, int b)
{
    return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16);
}

// A font the windows name, mapped to an installed family with Cyrillic glyphs.
QString fontFamilyFor(const QString& classicName);
QFont classicFont(const QString& classicName, double pointSize, bool bold = false);

} // namespace forms
