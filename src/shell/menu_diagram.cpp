/*
 * Draws a fixed picture of the toolbar's menus from two tables, one of boxes and one of connecting
 * lines. The constructor turns each box into a label, and paintEvent draws the gradient and the
 * lines on the window beneath those labels. Both tables share one twip coordinate system, so
 * moving a box means moving its lines too. Nothing in the picture is tied to the real menus.
 */
#include "shell/menu_diagram.h"

#include "shell/gradient.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

QString css(forms::OleColor back, forms::OleColor fore)
{
    // OLE colours keep red in the lowest byte: 0x000000FF is pure red and 0x00C0E0FF becomes
    // #ffe0c0.
    return QStringLiteral("QLabel { background: %1; color: %2; }")
        .arg(forms::toQColor(back).name(), forms::toQColor(fore).name());
}

// Places and sizes are in twips, the font size in points.
struct Box {
    const char* name;
    int left, top, width, height;
    const char* text;
    int kind; // 0 header, 1 item, 2 sub-item
    double size;
};

// The boxes reach 10215 to the right (7440 + 2775) and 6495 down (5640 + 855), inside the window
// of 11370 by 6705 set in Form_Load.
const Box kBoxes[] = {
    {"Text1", 480, 480, 1935, 525, "Операции", 0, 9.75},
    {"Text2", 2640, 480, 1935, 525, "Отчет", 0, 9.75},
    {"Text16", 4920, 480, 1935, 525, "Сервис", 0, 9.75},
    {"Text17", 7800, 480, 1935, 525, "Касса", 0, 9.75},
    {"Text3", 840, 1200, 1575, 495, "Закупка", 1, 9.75},
    {"Text4", 840, 1920, 1575, 495, "Продажа", 1, 9.75},
    {"Text5", 840, 2640, 1575, 855, "Перемещение между складами", 1, 8.25},
    {"Text6", 840, 3720, 1575, 735, "Возврат покупателем", 1, 9.75},
    {"Text7", 840, 4680, 1575, 735, "Возврат поставщику", 1, 9.75},
    {"Text8", 840, 5640, 1575, 855, "Ввод результатов ревизии", 1, 9.75},
    {"Text9", 3000, 1200, 1575, 615, "Остатки товаров", 1, 9.75},
    {"Text10", 3360, 2040, 1215, 375, "По группам", 2, 8.25},
    {"Text11", 3360, 2640, 1215, 375, "По складам", 2, 8.25},
    {"Text12", 3000, 3360, 1575, 735, "Реализация товаров", 1, 9.75},
    {"Text14", 3360, 4320, 1215, 375, "По группам", 2, 8.25},
    {"Text15", 3360, 4920, 1215, 375, "По складам", 2, 8.25},
    {"Text13", 3000, 5640, 1575, 855, "Движение товара на складе", 1, 9.75},
    {"Text19", 5280, 1200, 1575, 735, "Информация о товаре", 1, 9.75},
    {"Text20", 5280, 2520, 1575, 735, "Просмотр \nнакладных", 1, 9.75},
    {"Text21", 5280, 3840, 1575, 735, "Печать прайс-листа", 1, 9.75},
    {"Text22", 5280, 5280, 1575, 1215, "Переход к резервной копии базы данных", 1, 9.75},
    {"Text23", 7440, 1920, 2775, 2175,
     "Отображение финансовых операций с товаром. Может работать как отдельная подпрограмма для "
     "ведения домашней бухгалтерии.", 1, 9.75},
};

struct Segment { int x1, y1, x2, y2; };

// Each branch runs from its trunk to a box: {600, 1440, 840, 1440} leaves the trunk at 600 and
// meets the left edge of "Закупка" at 840, near its middle (1200 + 495 / 2). Some ends lie inside
// a box, where the label covers them.
const Segment kLines[] = {
    // trunks
    {600, 960, 600, 6000}, {2760, 960, 2760, 6000}, {3240, 1800, 3240, 2750},
    {3240, 4080, 3240, 5100}, {5040, 840, 5040, 5880}, {8760, 960, 8760, 2280},
    // branches
    {600, 1440, 840, 1440}, {600, 2160, 840, 2160}, {600, 3000, 840, 3000},
    {600, 4080, 840, 4080}, {600, 5040, 840, 5040}, {600, 6000, 840, 6000},
    {2760, 1440, 3000, 1440}, {2760, 3720, 3000, 3720}, {2760, 6000, 3000, 6000},
    {3240, 2280, 3480, 2280}, {3240, 2760, 3480, 2760},
    {3240, 4560, 3480, 4560}, {3240, 5100, 3480, 5100},
    {5040, 1560, 5280, 1560}, {5040, 2880, 5280, 2880}, {5040, 4200, 5280, 4200},
    {5040, 5880, 5280, 5880},
};

int px(int twips) { return forms::twipsToPixels(twips); }

} // namespace

frmОсновноеМеню::frmОсновноеМеню()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto* title = new QLabel(QStringLiteral("Основное меню программы"), this);
    title->setObjectName(QStringLiteral("Label1"));
    forms::moveTwips(title, 3240, 0, 4455, 375);
    title->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    title->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: %1; }")
                             .arg(forms::toQColor(0x00C0FFFF).name()));
    title->setAlignment(Qt::AlignCenter);

    for (const Box& b : kBoxes) {
        auto* box = new QLabel(QString::fromUtf8(b.text), this);
        box->setObjectName(QString::fromLatin1(b.name));
        forms::moveTwips(box, b.left, b.top, b.width, b.height);
        box->setAlignment(Qt::AlignCenter);
        box->setWordWrap(true);
        box->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), b.size, true));
        // Colours tell the levels apart: header, item and sub-item.
        if (b.kind == 0)
            box->setStyleSheet(css(0x00C0E0FF, forms::vbHighlight));
        else if (b.kind == 1)
            box->setStyleSheet(css(0x000000FF, forms::vbTitleBarText));
        else
            box->setStyleSheet(css(0x00C0C0FF, 0x000000C0));
    }
}

// Gives null for an unknown name; "Label1" finds the title.
QLabel* frmОсновноеМеню::box(const QString& name) const { return findChild<QLabel*>(name); }

void frmОсновноеМеню::Form_Load()
{
    // Centres across only: a screen 15360 twips wide gives (15360 - 11370) / 2 = 1995.
    Place((forms::ScreenWidth() - 11370) / 2, 850, 11370, 6705);
}

void frmОсновноеМеню::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient fills the whole window, so it must come before the lines. The flat cap ends
    // each line exactly at its table coordinates.
    shell::paintGradient(p, width(), height());
    p.setPen(QPen(forms::toQColor(forms::vbRed), 3, Qt::SolidLine, Qt::FlatCap));
    for (const Segment& s : kLines)
        p.drawLine(px(s.x1), px(s.y1), px(s.x2), px(s.y2));
}

void frmОсновноеМеню::keyPressEvent(QKeyEvent* e)
{
    // The diagram has no caption bar: Esc puts it away.
    if (e->key() == Qt::Key_Escape) {
        // Returns at once, so the base class does not handle the key after the unload.
        forms::Registry::instance().Unload(this);
        return;
    }
    forms::Form::keyPressEvent(e);
}
