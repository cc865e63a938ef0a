/*
 * Checks how classic twips, colour numbers, font names and format names turn into their Qt
 * counterparts. The table-driven tests stream the input or its name into the failure message, so a
 * failing row identifies itself. The screen, widget and font tests need an application object to
 * exist before they run. Two tests change process-wide settings, the application font and the
 * default locale; they use EXPECT rather than ASSERT, so a failed check still reaches the line
 * that sets the value back.
 */
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/formats.h"
#include "platform/forms/geometry.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QApplication>
#include <QRawFont>
#include <QScreen>
#include <QWidget>

#include <stdexcept>

using namespace forms;

TEST(Geometry, TwipsAreFifteenToAPixel)
{
    struct Case { double twips; int pixels; };
    // The pair 7 and 8 pins rounding to the nearest pixel: 7 / 15 = 0.47 gives 0, 8 / 15 = 0.53
    // gives 1. Truncation would give 0 for both.
    const Case cases[] = {{0, 0}, {15, 1}, {1440, 96}, {120, 8}, {7, 0}, {8, 1}, {-150, -10}};
    for (const auto& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(pixelsToTwips(96), 1440);
    const QSize px = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(ScreenWidth(), px.width() * 15);
    EXPECT_EQ(ScreenHeight(), px.height() * 15);
}

TEST(Geometry, CentresAWindowOnTheScreen)
{
    QWidget w;
    w.resize(200, 100);
    centreWindow(&w);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel of slack, because QRect::center() rounds when a side has an even number of pixels.
    EXPECT_NEAR(w.frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(w.frameGeometry().center().y(), screen.center().y(), 1);
}

TEST(Colours, ClassicNumbersAreBgrAndSystemColoursComeFromOneTable)
{
    struct Case { OleColor number; QColor colour; };
    // Red sits in the low byte: 0x00C0E0FF splits into FF = 255 red, E0 = 224 green and C0 = 192
    // blue.
    const Case cases[] = {
        {0x000000FF, QColor(255, 0, 0)},     {0x0000FF00, QColor(0, 255, 0)},
        {0x00FF0000, QColor(0, 0, 255)},     {0x00FFFFFF, QColor(255, 255, 255)},
        {0x00000008, QColor(8, 0, 0)},       {0x00C0E0FF, QColor(255, 224, 192)},
        {vbButtonFace, QColor(0xD4, 0xD0, 0xC8)}, {vbHighlight, QColor(0x0A, 0x24, 0x6A)},
        {vbWindowBackground, QColor(255, 255, 255)}, {vbWindowText, QColor(0, 0, 0)},
        {vbHighlightText, QColor(255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toQColor(c.number), c.colour) << std::hex << c.number;
    EXPECT_EQ(RGB(255, 224, 192), 0x00C0E0FFu);
    EXPECT_EQ(fromQColor(QColor(255, 0, 0)), vbRed);
    // The high bit makes the number an index into the system colours. Read as plain BGR, the low
    // byte FF would give red instead of black.
    EXPECT_EQ(toQColor(0x800000FF), QColor(Qt::black)); // no such system colour
}

TEST(Fonts, NamedFontsMapToInstalledFamiliesWithCyrillic)
{
    struct Case { const char* name; const char* family; };
    const Case cases[] = {{"Times New Roman", "Liberation Serif"},
                          {"Arial", "Liberation Sans"},
                          {"MS Sans Serif", "Liberation Sans"},
                          {"Tahoma", "DejaVu Sans"},
                          {"Courier New", "Liberation Mono"}};
    const QStringList installed = QFontDatabase::families();
    for (const auto& c : cases) {
        const QString family = fontFamilyFor(c.name);
        // GTEST_SKIP leaves the whole test, so one absent family also skips the remaining names
        // and the substitution check after the loop.
        if (!installed.contains(c.family))
            GTEST_SKIP() << c.family << " is not installed";
        EXPECT_EQ(family, c.family) << c.name;
        const QRawFont raw = QRawFont::fromFont(classicFont(c.name, 10), QFontDatabase::Cyrillic);
        EXPECT_TRUE(raw.supportsCharacter(QChar(0x0416))) << c.name; // Ж
    }
    installFontSubstitutes();
    // QFontInfo reports the font really used, not the one asked for, so this shows that a plain
    // QFont with a classic name is redirected too.
    EXPECT_EQ(QFontInfo(QFont("Times New Roman")).family(), "Liberation Serif");
}

TEST(Fonts, WindowsDrawInTheClassicDefaultFontWhateverTheDesktopsIs)
{
    // A desktop with large fonts of its own: the windows laid out in twips keep the classic size.
    const QFont desktop = QApplication::font();
    // Set before the window is built, and different from the expected font in both family and
    // size, so an inherited desktop font would show.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    {
        // The inner scope destroys the window and its controls before the desktop font is put
        // back.
        Form window;
        auto* button = new CommandButton(&window);
        auto* frame = new Frame(&window);
        auto* inFrame = new TextBox(frame);
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(inFrame)}) {
            EXPECT_EQ(QFontInfo(w->font()).family(), fontFamilyFor(QStringLiteral("MS Sans Serif")));
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 8.25);
        }
        // A control's own size step starts from it.
        button->setFontSize(12);
        EXPECT_EQ(QFontInfo(button->font()).family(), fontFamilyFor(QStringLiteral("MS Sans Serif")));
    }
    QApplication::setFont(desktop);
}

TEST(Formats, RussianCurrencyFixedAndDatesWhateverTheSystemLocale)
{
    const QString nb(QChar(0x00A0));
    const QString rub = nb + QChar(0x20BD);
    struct Case { double value; QString currency; QString fixed; };
    // The last row pins rounding of a half away from zero: -0.005 becomes -0,01, by way of a
    // double and of Money alike.
    const Case cases[] = {
        {1234.5, "1" + nb + "234,50" + rub, "1234,50"},
        {0, "0,00" + rub, "0,00"},
        {-0.005, "-0,01" + rub, "-0,01"},
    };
    // Under this locale a locale-dependent format would write 1,234.50, so the expected comma and
    // no-break space must come from the formatter itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCurrency(c.value), c.currency) << c.value;
        EXPECT_EQ(Format(db::Money::fromDouble(c.value), "Currency"), c.currency) << c.value;
        EXPECT_EQ(FormatFixed(c.value), c.fixed) << c.value;
        EXPECT_EQ(Format(db::Money::fromDouble(c.value), "fixed"), c.fixed) << c.value;
    }
    const QDate d(2004, 6, 3);
    EXPECT_EQ(FormatShortDate(d), "03.06.2004");
    EXPECT_EQ(FormatLongDate(d), "3 июня 2004 г.");
    EXPECT_EQ(Format(d, "Short Date"), "03.06.2004");
    EXPECT_EQ(Format(d, "Long Date"), "3 июня 2004 г.");
    EXPECT_EQ(FormatLongDate(QDate(2026, 12, 31)), "31 декабря 2026 г.");
    EXPECT_EQ(FormatShortDate(QDate()), "");
    // An unknown format name throws instead of falling back to one of the known ones.
    EXPECT_THROW(Format(d, "Medium"), std::invalid_argument);
    QLocale::setDefault(QLocale::system());
}
