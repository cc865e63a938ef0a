// A small window that uses each control, drawn to an image so that a broken layout shows.
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/formats.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QPainter>

using namespace forms;

namespace {

// Sample form whose constructor places the controls and whose Form_Load fills them. The pointers
// are public because the test below reads geometry and text straight from the controls.
class frmОбразец : public Form {
public:
    static constexpr const char* kFormName = "frmОбразец";
    frmОбразец()
    {
        // Positions and sizes are in twips, 15 to the pixel, so 9000 x 6000 gives the 600 x 400
        // window that the test expects.
        Move(0, 0, 9000, 6000);
        setBackColor(vbButtonFace);
        Label1 = new Label(this);
        Label1->Move(120, 120, 4000, 300);
        Label1->setFontName("Times New Roman");
        Label1->setFontSize(12);
        Label1->setFontBold(true);
        // Colour numbers carry red in the lowest byte, so 0x000000FF is pure red, not blue.
        Label1->setForeColor(0x000000FF);
        MSFlexGrid1 = new FlexGrid(this);
        MSFlexGrid1->Move(120, 540, 5400, 2400);
        DTPicker1 = new DatePicker(this);
        DTPicker1->Move(5700, 120, 1800, 330);
        Combo1 = new ComboBox(this);
        Combo1->Move(5700, 540, 3000, 330);
        List1 = new ListBox(this);
        List1->Move(5700, 960, 3000, 1200);
        Frame1 = new Frame(this);
        // Ends at 3120 + 1500 = 4620, which leaves a gap above the line at 4800. A control moved
        // or enlarged here must keep such gaps, or the overlap check fails.
        Frame1->Move(120, 3120, 5400, 1500);
        Frame1->setCaption("Оплата");
        // The parent is Frame1, so this position counts from the frame's corner and is checked
        // against the frame's rectangle, not the window's.
        Check1 = new CheckBox(Frame1);
        Check1->Move(120, 300, 2400, 300);
        Check1->setCaption("Оплачено");
        Option1 = new OptionButton(Frame1);
        Option1->Move(120, 700, 2400, 300);
        Option1->setCaption("Наличные");
        Text1 = new TextBox(Frame1);
        Text1->Move(2700, 300, 2500, 330);
        Text1->setAlignment(1);
        Text2 = new TextBox(this, true);
        Text2->Move(5700, 2340, 3000, 1200);
        Command1 = new CommandButton(this);
        Command1->Move(5700, 3720, 1500, 450);
        Command1->setCaption("Выход");
        Line1 = new Line(this);
        // Runs from 8 to 580 pixels across at pixel row 320. The test searches a strip around that
        // row, so moving the line means moving the strip too.
        Line1->setPoints(120, 4800, 8700, 4800);
        Line1->setBorderColor(0x000000FF);
        Line1->setBorderWidth(2);
        Picture1 = new PictureBox(this);
        // 900 twips are 60 pixels, the size of the pixmap loaded later, so the green can fill the
        // whole control.
        Picture1->Move(120, 5000, 900, 900);
        Picture1->setBorderStyle(0);
    }

    Label* Label1;
    FlexGrid* MSFlexGrid1;
    DatePicker* DTPicker1;
    ComboBox* Combo1;
    ListBox* List1;
    Frame* Frame1;
    CheckBox* Check1;
    OptionButton* Option1;
    TextBox* Text1;
    TextBox* Text2;
    CommandButton* Command1;
    Line* Line1;
    PictureBox* Picture1;

protected:
    void Form_Load() override
    {
        Label1->setCaption("НАКЛАДНАЯ  № 1");
        MSFlexGrid1->setCols(3);
        MSFlexGrid1->setRows(4);
        // Width 0 hides the first column. The other two take 2700 + 1800 = 4500 of the grid's 5400
        // twips.
        MSFlexGrid1->setColWidth(0, 0);
        MSFlexGrid1->setColWidth(1, 2700);
        MSFlexGrid1->setColWidth(2, 1800);
        MSFlexGrid1->setTextMatrix(0, 1, "Наименование");
        MSFlexGrid1->setTextMatrix(0, 2, "Сумма");
        MSFlexGrid1->setTextMatrix(1, 1, "Сапоги");
        MSFlexGrid1->setTextMatrix(1, 2, FormatCurrency(1234.5));
        MSFlexGrid1->setColAlignment(2, flexAlignRightCenter);
        // Row and column select the current cell, and the colours and setText that follow act on
        // it. They must stay after these two calls, or the highlight lands in another cell than
        // (2, 1), where the test looks.
        MSFlexGrid1->setRow(2);
        MSFlexGrid1->setCol(1);
        MSFlexGrid1->setCellBackColor(vbHighlight);
        MSFlexGrid1->setCellForeColor(0xFFFFFF);
        MSFlexGrid1->setText("ВЫБРАНО");
        DTPicker1->setValue(QDate(2004, 6, 3));
        // This text is not among the list's items. Adding an item afterwards must leave it in
        // place, which the test confirms.
        Combo1->setText("Определите группу товара");
        Combo1->AddItem("ОБУВЬ");
        List1->AddItem("Приход");
        List1->AddItem("Расход");
        Check1->setValue(1);
        Option1->setValue(true);
        Text1->setText(FormatFixed(1234.5));
        Text2->setText("строка 1\nстрока 2");
        QPixmap green(60, 60);
        green.fill(QColor(0, 160, 0));
        Picture1->setPicture(green);
    }
};

// Counts the pixels of an area for which match returns true. The area is first cut to the image,
// so pixelColor is not asked for a point outside it; an area wholly outside gives 0.
int countColour(const QImage& img, const QRect& area, const std::function<bool(QColor)>& match)
{
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += match(img.pixelColor(x, y));
    return n;
}

} // namespace

TEST(DemoWindow, EveryControlIsLaidOutAndPainted)
{
    auto* w = Show<frmОбразец>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(600, 400));
    QCoreApplication::processEvents(); // scroll bars settle after the grid is filled
    EXPECT_FALSE(w->MSFlexGrid1->verticalScrollBar()->isVisible()); // four rows fit
    // RGB32 has no alpha, so the colours read back are opaque and compare equal to a plain
    // QColor(r, g, b).
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(600, 400));
    if (qEnvironmentVariableIsSet("DEMO_IMG")) img.save(qEnvironmentVariable("DEMO_IMG"));

    // No two controls of one container overlap, and each lies inside it.
    for (QWidget* parent : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->Frame1)}) {
        std::vector<QWidget*> kids;
        // Takes direct child widgets, leaving out separate windows and hidden ones. The controls
        // in Frame1 are handled in the second pass, with the frame as parent.
        for (QObject* o : parent->children())
            if (auto* k = qobject_cast<QWidget*>(o); k && !k->isWindow() && k->isVisibleTo(parent))
                kids.push_back(k);
        for (std::size_t i = 0; i < kids.size(); ++i) {
            EXPECT_TRUE(parent->rect().contains(kids[i]->geometry())) << kids[i]->metaObject()->className();
            // Starting at i + 1 compares a pair once and keeps a control from being compared with
            // itself.
            for (std::size_t j = i + 1; j < kids.size(); ++j)
                EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                    << kids[i]->metaObject()->className() << " / " << kids[j]->metaObject()->className();
        }
    }

    // The grid's highlighted cell shows its colour with white text on it.
    FlexGrid* g = w->MSFlexGrid1;
    // cellRect answers in viewport coordinates, while the image covers the whole window, so the
    // rectangle has to be moved before pixels are counted.
    const QRect cell = g->cellRect(2, 1).translated(g->viewport()->mapTo(w, QPoint(0, 0)));
    const QColor hi = toQColor(vbHighlight);
    EXPECT_GT(countColour(img, cell, [&](QColor c) { return c == hi; }), cell.width() * cell.height() / 2);
    EXPECT_GT(countColour(img, cell, [](QColor c) { return c.lightness() > 200; }), 15);
    // The hidden key column takes no room: the names start at the grid's left edge.
    EXPECT_EQ(g->cellRect(1, 1).left(), 0);
    // The heading row is painted as fixed cells with dark text.
    const QRect head = g->cellRect(0, 1).translated(g->viewport()->mapTo(w, QPoint(0, 0)));
    EXPECT_GT(countColour(img, head, [](QColor c) { return c.lightness() < 80; }), 15);

    // The red headline, the red line and the green picture.
    const QRect label = w->Label1->geometry();
    EXPECT_GT(countColour(img, label, [](QColor c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }),
              30);
    // 4800 twips are pixel row 320, so the strip covers rows 319 to 322. One full red row in it
    // gives 570 pixels, enough to pass the limit of 500.
    const QRect line(8, twipsToPixels(4800) - 1, 570, 4);
    EXPECT_GT(countColour(img, line, [](QColor c) { return c == QColor(255, 0, 0); }), 500);
    // The full picture has 60 x 60 = 3600 pixels; 3000 leaves some room at the edges.
    EXPECT_GT(countColour(img, w->Picture1->geometry(), [](QColor c) { return c == QColor(0, 160, 0); }), 3000);

    // What the controls hold, as the user reads it.
    EXPECT_EQ(w->DTPicker1->text(), "03.06.2004");
    EXPECT_EQ(w->Combo1->Text(), "Определите группу товара");
    EXPECT_EQ(w->Text1->Text(), "1234,50");
    // The group separator and the gap before the rouble sign are no-break spaces. They are written
    // by code point because they look like ordinary spaces in the source.
    EXPECT_EQ(g->TextMatrix(1, 2), "1" + QString(QChar(0x00A0)) + "234,50" + QChar(0x00A0) + QChar(0x20BD));
    Unload<frmОбразец>();
}
