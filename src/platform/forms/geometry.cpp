/*
 * Translates the windows' own units into Qt's: twips into pixels, colour numbers into QColor, and
 * classic font names into font families. The scale is the constant kTwipsPerPixel, whatever the
 * real dpi of the screen. The font functions share fontFamilyFor, which asks Qt for the installed
 * families and so needs the application object to exist first.
 */
#include "platform/forms/geometry.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace forms {

// Rounds to the nearest pixel: 100 twips / 15 = 6.67 gives 7, which converts back to 105. Whole
// pixels survive the trip to twips and back, but twips may not.
int twipsToPixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
double pixelsToTwips(int pixels) { return double(pixels) * kTwipsPerPixel; }

QSize screenSizeTwips()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no screen the size falls back to 1024 x 768 pixels, that is 15360 x 11520 twips.
    const QSize px = s ? s->size() : QSize(1024, 768);
    return {px.width() * kTwipsPerPixel, px.height() * kTwipsPerPixel};
}
int ScreenWidth() { return screenSizeTwips().width(); }
int ScreenHeight() { return screenSizeTwips().height(); }

void centreWindow(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    QRect area;
    if (over)
        area = over->frameGeometry();
    else if (const QScreen* s = QGuiApplication::primaryScreen())
        area = s->geometry();
    else
        area = QRect(0, 0, 1024, 768);
    // The size includes the window's frame, because move() places the frame's corner and not the
    // client area's.
    const QSize size = window->frameGeometry().size();
    // A window larger than the area sticks out equally on both sides: 1200 wide over an area 1000
    // wide at x = 0 lands at -100.
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void moveTwips(QWidget* w, double left, double top, double width, double height)
{
    // Each value is rounded by itself, so edges can shift by a pixel: left 20 and width 20 give 1
    // + 1 = 2, while 40 twips would round to 3.
    if (w)
        w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

namespace {
// The classic desktop scheme, fixed so that a window looks the same everywhere.
constexpr QRgb kSystemColours[] = {
    0xC8C8C8, // scroll bars
    0x3A6EA5, // desktop
    0x0A246A, // active title bar
    0x808080, // inactive title bar
    0xD4D0C8, // menu bar
    0xFFFFFF, // window background
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // title bar text
    0xD4D0C8, // active border
    0xD4D0C8, // inactive border
    0x808080, // application workspace
    0x0A246A, // highlight
    0xFFFFFF, // highlight text
    0xD4D0C8, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xD4D0C8, // inactive caption text
    0xFFFFFF, // 3D highlight
    0x404040, // 3D dark shadow
    0xD4D0C8, // 3D light
    0x000000, // tool tip text
    0xFFFFE1, // tool tip background
};
} // namespace

QColor toQColor(OleColor colour)
{
    // The top bit marks a system colour and the low byte is its table index: 0x8000000F reads
    // entry 15, the button face. An index past the table's end gives black.
    if (colour & 0x80000000u) {
        const std::uint32_t index = colour & 0xFFu;
        if (index < std::size(kSystemColours))
            return QColor(kSystemColours[index]);
        return QColor(Qt::black);
    }
    // Red sits in the lowest byte, the reverse of QRgb, so the number cannot go to QColor
    // directly: 0xFF0000 is blue here.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Alpha is dropped, and a system colour comes back as its plain RGB number, not as its index.
OleColor fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QString fontFamilyFor(const QString& classicName)
{
    const QString n = classicName.trimmed().toLower();
    QStringList wanted;
    // "MS Sans Serif" also contains "serif"; the test for "sans" keeps it out of this branch and
    // lets it reach the sans one below.
    if (n.contains(QLatin1String("times")) || (n.contains(QLatin1String("serif")) && !n.contains(QLatin1String("sans"))))
        wanted = {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    else if (n.contains(QLatin1String("courier")) || n.contains(QLatin1String("mono")))
        wanted = {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    else if (n.contains(QLatin1String("arial")) || n.contains(QLatin1String("helvetica")) || n.contains(QLatin1String("ms sans")))
        wanted = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    else
        wanted = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : wanted)
        if (installed.contains(f, Qt::CaseInsensitive))
            return f;
    // With neither family installed the first choice is still returned, leaving Qt to find a
    // substitute.
    return wanted.front();
}

void installFontSubstitutes()
{
    static const char* const kNames[] = {"Times New Roman", "MS Sans Serif", "MS Serif", "Arial",
                                         "Arial Cyr", "Courier New", "Tahoma", "Verdana"};
    for (const char* n : kNames)
        QFont::insertSubstitution(QString::fromLatin1(n), fontFamilyFor(QString::fromLatin1(n)));
}

QFont classicFont(const QString& classicName, double pointSize, bool bold)
{
    QFont f(fontFamilyFor(classicName));
    // Qt rejects point sizes of zero or less, so those become 8.25.
    f.setPointSizeF(pointSize > 0 ? pointSize : 8.25);
    f.setBold(bold);
    return f;
}

} // namespace forms
