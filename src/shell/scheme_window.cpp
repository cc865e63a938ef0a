/*
 * Builds and runs one window that draws the trade as a map of regions, operation buttons, arrows
 * and connecting lines. The constructor creates the controls, mostly from constant tables of
 * names, captions and twip positions, and routes each table button's click to
 * shell::SchemeButtonClick under the button's object name. Form_Load then places the window,
 * computes the capital figures and reads the counterparties from the database into the lists and
 * the warehouse box. After that, party_names changes arrive at followParty, which refills the
 * affected lists and keeps the selection by counterparty code. Activation or focus recomputes the
 * capital figures, and paintEvent redraws the gradient and the lines beneath the child controls.
 */
#include "shell/scheme_window.h"

#include "platform/forms/formats.h"
#include "shared/codes.h"
#include "shared/party_names.h"
#include "shared/shared_variables.h"
#include "shell/capital_summary.h"
#include "shell/gradient.h"
#include "shell/navigation.h"
#include "shell/pictures.h"
#include "shell/text_fit.h"

#include <QCursor>
#include <QPainter>

#include <vector>

namespace {

// An OleColor holds its bytes as blue, green, red from high to low, so 0x0080C0FF is red 255,
// green 192, blue 128: an orange. Reading it as an RGB hex value would swap red and blue;
// forms::toQColor makes the conversion wherever Qt needs the colour.
constexpr forms::OleColor kRegion = 0x0080C0FF;   // regions and their buttons
constexpr forms::OleColor kBetween = 0x00FFFFC0;  // operation buttons between regions
constexpr forms::OleColor kPurchase = 0x00FFFF00; // purchase and return to supplier
constexpr forms::OleColor kTitle = 0x00C0FFFF;
constexpr forms::OleColor kCashBlue = 0x00FF0000;

// For the calls that take pixels, such as resize and drawLine. Positions given to Move, moveTwips
// and Place stay in twips, so converting those as well would shrink the layout.
int px(int twips) { return forms::twipsToPixels(twips); }

// The name becomes the object name, which both button() and the click handler use to tell the
// buttons apart; captions repeat and cannot serve for that.
struct ButtonSpec {
    const char* name;
    const char* caption;
    int container; // index into the containers, -1 for the window
    // Measured from the container's corner, or from the window's when container is -1.
    int left, top, width, height;
    forms::OleColor back;
    // Only chooses the cursor: true gives the pointer cursor over the button.
    bool operation;
};

// Containers: 0 cash box, 1 suppliers, 2 warehouses, 3 points of sale, 4 buyers, 5 direct buyers.
const ButtonSpec kButtons[] = {
    {"Command31", "?", 0, 120, 120, 250, 250, kRegion, false},
    {"Command16", "Работать с кассой", 0, 2400, 60, 1575, 375, kRegion, false},
    {"Command12", "Добавить", 1, 120, 120, 1575, 375, kRegion, false},
    {"Command8", "Закупка", -1, 2280, 2040, 1215, 615, kPurchase, true},
    {"Command9", "Возврат поставщику", -1, 2280, 2880, 1215, 615, kPurchase, true},
    {"Command7", "Добавить", 2, 2520, 120, 975, 375, kRegion, false},
    {"Command2", "Остатки товара", 2, 120, 600, 1575, 375, kRegion, false},
    {"Command4", "Движение товара по складу", 2, 2040, 620, 1455, 645, kRegion, false},
    {"Command1", "Передать на склад", 2, 120, 1080, 1575, 375, kRegion, false},
    {"Command3", "Результаты продаж", 2, 2040, 1360, 1455, 495, kRegion, false},
    {"Command33", "Вернуть со склада", 2, 120, 1560, 1575, 375, kRegion, false},
    {"Command6", "Составить прайс-лист", 2, 2040, 1960, 1455, 495, kRegion, false},
    {"Command5", "Списание по ревизии", 2, 120, 2040, 1575, 495, kRegion, false},
    {"Command15", "Просмотр накладных", 2, 2040, 2580, 1455, 495, kRegion, false},
    {"Command14", "Информация о товаре", 2, 120, 2600, 1575, 495, kRegion, false},
    {"Command10", "Передача на реализацию", -1, 8160, 840, 1095, 495, kBetween, true},
    {"Command24", "Возврат товара", -1, 8160, 1440, 1095, 495, kBetween, true},
    {"Command11", "Оплата за товар ", -1, 8160, 2040, 1095, 495, kBetween, true},
    {"Command17", "Списание долга", -1, 8160, 2640, 1095, 495, kBetween, true},
    {"Command13", "Добавить", -1, 9840, 720, 1575, 375, kRegion, false},
    {"Command25", "Остатки товара", -1, 9720, 3480, 735, 495, kRegion, false},
    {"Command26", "Продано товара", -1, 10560, 3480, 855, 495, kRegion, false},
    {"Command27", "Движение товара", -1, 9720, 4080, 1695, 375, kRegion, false},
    {"Command20", " Передача товара", -1, 4800, 5160, 1215, 495, kBetween, true},
    {"Command32", "Возврат товара", -1, 4800, 5760, 1215, 495, kBetween, true},
    {"Command21", "Списание долга", -1, 4800, 6360, 1215, 495, kBetween, true},
    {"Command19", "Добавить", 3, 120, 40, 1695, 375, kRegion, false},
    {"Command28", "Остатки", 3, 120, 1620, 735, 255, kRegion, false},
    {"Command29", "Продано", 3, 960, 1620, 855, 255, kRegion, false},
    {"Command30", "Движение товара", 3, 120, 1935, 1695, 255, kRegion, false},
    {"Command22", "Продажа", -1, 8640, 5280, 855, 615, kBetween, true},
    {"Command23", "Возврат", -1, 8640, 6240, 855, 615, kBetween, true},
    {"Command18", "Добавить", 4, 120, 120, 1455, 375, kRegion, false},
    {"Command35", "Продажа", -1, 2760, 5160, 855, 495, kBetween, true},
    {"Command36", "Возврат", -1, 2760, 5880, 855, 495, kBetween, true},
    {"Command34", "Добавить", 5, 120, 120, 1575, 375, kRegion, false},
};

// Positions are measured from the window's corner, since titleLabel is called with the window as
// parent.
struct LabelSpec {
    const char* name;
    const char* text;
    int left, top, width, height;
};

const LabelSpec kTitles[] = {
    {"Label2", "Поставщики", 360, 1440, 1335, 255},
    {"Label3", "Режимы", 2280, 1680, 1335, 255},
    {"Label4", "Склады", 4920, 1200, 1695, 255},
    {"Label5", "Режимы", 8160, 600, 1215, 255},
    {"Label6", "Контрагенты", 9840, 360, 1695, 255},
    {"Label16", "Режимы", 4920, 4800, 975, 255},
    {"Label17", "Ваши торговые точки", 6240, 4680, 2415, 255},
    {"Label15", "Режимы", 8520, 4920, 975, 255},
    {"Label7", "Покупатели", 9840, 4680, 1695, 255},
    {"Label20", "Прямая продажа", 2760, 4440, 975, 495},
    {"Label19", "Покупатели", 720, 4200, 1695, 255},
};

enum Dir { Right, Left, Down };
// Only the corner is kept, in window twips; the constructor gives every arrow the same size, 375
// by 375 twips.
struct ArrowSpec { int left, top; Dir dir; };

// Arrows mostly stand in pairs on either side of an operation button. Command8 spans 2280 to 3495
// twips across; its arrows start at 1920 (ending at 2295) and at 3480, so each overlaps the button
// by 15 twips. Moving a button means moving its pair too.
const ArrowSpec kArrows[] = {
    {1920, 2160, Right}, {3480, 2160, Right}, {1920, 3000, Left}, {3480, 3000, Left},
    {7800, 960, Right}, {9240, 960, Right}, {7440, 1560, Left}, {9240, 1560, Left},
    {7440, 2115, Left}, {9240, 2160, Left}, {7440, 2715, Left}, {9240, 2760, Left},
    {4440, 5280, Right}, {6000, 5280, Right}, {4440, 5760, Left}, {6000, 5760, Left},
    {4440, 6315, Left}, {6000, 6360, Left},
    {8280, 5400, Right}, {9480, 5400, Right}, {8280, 6360, Left}, {9480, 6360, Left},
    {2400, 5280, Left}, {3600, 5280, Left}, {2400, 5960, Right}, {3600, 5960, Right},
    {3840, 4560, Down}, {4200, 4560, Down},
};

struct Segment { int x1, y1, x2, y2; };
// End points in window twips. The lines belong to the window's own painting, so any control lying
// over them hides that stretch.
const Segment kLines[] = {
    {4395, 4920, 4395, 5415}, {4050, 4800, 4050, 6480}, {4080, 6480, 4800, 6480},
    {7200, 1120, 7920, 1120}, {7800, 2280, 8520, 2280}, {7800, 2880, 8520, 2880},
    {7200, 1160, 7200, 1695}, {7560, 1720, 8280, 1720}, {4200, 4440, 4200, 5880},
    {4200, 5920, 4920, 5920}, {3360, 5440, 4040, 5440}, {3360, 6120, 4020, 6120},
};

// A small dark box with a red arrow of 25 × 25 pixels.
class ArrowBox : public QWidget {
public:
    // The parent widget owns the box and deletes it.
    ArrowBox(QWidget* parent, Dir dir, QColor back) : QWidget(parent), dir_(dir), back_(back) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Filled before the painter is moved and turned, because rect() is in the widget's
        // untransformed coordinates.
        p.fillRect(rect(), back_);
        p.translate(width() / 2.0, height() / 2.0);
        // Qt turns clockwise for positive angles, as y grows downward: the tip at (10.5, 0) goes
        // to (0, 10.5) at 90 degrees, which points down.
        p.rotate(dir_ == Right ? 0 : dir_ == Left ? 180 : 90);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 0, 0));
        // Drawn pointing right around the origin, 21 wide and 19 high, so within 25 pixels it
        // keeps 2 free on the left and right and 3 above and below.
        const QPointF arrow[] = {{-10.5, -3.5}, {0.5, -3.5}, {0.5, -9.5}, {10.5, 0},
                                 {0.5, 9.5}, {0.5, 3.5}, {-10.5, 3.5}};
        p.drawPolygon(arrow, 7);
    }

private:
    Dir dir_;
    QColor back_;
};

// Darker boxes lower down, to sit well on the gradient.
forms::OleColor arrowBack(int top)
{
    // Takes the arrow's top in twips and tests the limits in rising order: 960 stops here, 2160 at
    // the second test, 5960 at the third, and 6360 falls through to the last colour. A top equal
    // to a limit belongs to the next band.
    if (top < 2000)
        return 0x00C00000;
    if (top < 4000)
        return 0x00800000;
    if (top < 6000)
        return 0x00400000;
    return forms::vbWindowText;
}

// The border grows from 1 to 2 pixels while the button is pressed, which gives the inset look.
QString buttonCss(forms::OleColor back)
{
    return QStringLiteral("QPushButton { background: %1; color: black; border: 1px solid #404040; padding: 0px; }"
                          "QPushButton:pressed { border: 2px inset #202020; }")
        .arg(forms::toQColor(back).name());
}

// The new box belongs to its parent. Coordinates are in twips of that parent.
QWidget* container(QWidget* parent, const char* name, int l, int t, int w, int h, forms::OleColor back)
{
    auto* box = new forms::PictureBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->Move(l, t, w, h);
    box->setBackColor(back);
    box->setAutoFillBackground(true);
    // Comparing with a QString compares the text; two plain char pointers would compare addresses.
    // The cash box alone goes without a border.
    box->setBorderStyle(name == QStringLiteral("Picture14") ? 0 : 1);
    return box;
}

// Serves list boxes and combo boxes alike; T needs a constructor taking the parent widget, and
// Move in twips.
template <class T>
T* listIn(QWidget* parent, const char* name, int l, int t, int w, int h)
{
    auto* list = new T(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->Move(l, t, w, h);
    list->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                            .arg(forms::toQColor(kCashBlue).name(), forms::toQColor(kRegion).name()));
    return list;
}

forms::Label* titleLabel(QWidget* parent, const LabelSpec& s)
{
    auto* lbl = new forms::Label(parent);
    lbl->setObjectName(QString::fromLatin1(s.name));
    lbl->setCaption(QString::fromUtf8(s.text));
    lbl->Move(s.left, s.top, s.width, s.height);
    lbl->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    lbl->setAlignment(2);
    lbl->setWordWrap(true);
    lbl->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(forms::toQColor(kTitle).name()));
    // Comes after Move and setFont, since it measures the box and may reduce the font set there.
    // The returned text is not needed: the label wraps by itself.
    shell::fitCaption(lbl, lbl->Caption(), true, 2);
    return lbl;
}

struct Party {
    QString name, code;
};

// The counterparties of a type in the order the database returns them, as the load lists them.
std::vector<Party> parties(const QString& type)
{
    // One entry per row, so namesakes stay separate. An unknown type gives an empty vector, which
    // the callers must allow for. The query sets no ORDER BY, yet its first warehouse becomes the
    // one preselected in Combo1.
    std::vector<Party> out;
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Наименование\", \"Мкод\" FROM \"Контрагенты\" WHERE \"Тип\" = ?"), {type});
    for (const auto& r : rs.rows())
        out.push_back({r[0].toString(), r[1].toString()});
    return out;
}

// Each entry knows its counterparty, so that of two namesakes the one picked stays picked.
template <class Box>
void addParties(Box& box, const std::vector<Party>& list)
{
    for (const Party& p : list) {
        box.AddItem(p.name);
        // NewIndex refers to the entry just added, so the code has to be attached before the next
        // AddItem.
        box.setItemData(box.NewIndex(), p.code);
    }
}

// Returns the row in the box, or -1 when no entry carries the code.
template <class Box>
int indexOfCode(const Box& box, const QString& code)
{
    for (int i = 0; i < box.ListCount(); ++i)
        if (box.ItemData(i).toString() == code)
            return i;
    return -1;
}

// Returns a position in the queried list, not a row in a box, or -1. Names are compared by
// party_names::SameName rather than by plain equality.
qsizetype indexOfName(const std::vector<Party>& list, const QString& name)
{
    for (qsizetype i = 0; i < qsizetype(list.size()); ++i)
        if (party_names::SameName(list[std::size_t(i)].name, name))
            return i;
    return -1;
}

// Filled afresh; the counterparty picked before stays picked while it exists.
void refillList(forms::ListBox& list, const QString& type)
{
    // Row and code are read before Clear, which discards both.
    const int row = list.ListIndex();
    const QString chosen = row >= 0 ? list.ItemData(row).toString() : QString();
    list.Clear();
    addParties(list, parties(type));
    // Without a previous choice the code is an empty string; the test keeps that from matching an
    // entry whose own code is empty. A counterparty that no longer exists leaves the list without
    // a selection restored.
    if (row >= 0)
        if (const int at = indexOfCode(list, chosen); at >= 0)
            list.setListIndex(at);
}

// Makes both columns of the cash box: align 0 marks the captions and also makes them bold, while
// the amounts use 1 and stay regular. The height is fixed at 255 twips, one line.
forms::Label* cashLabel(QWidget* parent, const char* name, const char* text, int l, int t, int w,
                        forms::OleColor colour, int align)
{
    auto* lbl = new forms::Label(parent);
    lbl->setObjectName(QString::fromLatin1(name));
    lbl->setCaption(QString::fromUtf8(text));
    lbl->Move(l, t, w, 255);
    lbl->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), 9.75, align == 0));
    lbl->setAlignment(align);
    lbl->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                           .arg(forms::toQColor(kCashBlue).name(), forms::toQColor(colour).name()));
    shell::fitCaption(lbl, lbl->Caption(), false, 2);
    return lbl;
}

} // namespace

// Only builds controls and connections; the counterparties and figures are read in Form_Load. All
// controls get a Qt parent, so the member pointers do not own them.
frmСхема2::frmСхема2()
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Lets the window take focus by click or Tab, which leads to focusInEvent and fresh capital
    // figures.
    setFocusPolicy(Qt::StrongFocus);
    resize(px(11670), px(7305));

    // Behind the consignee column.
    auto* text7 = new QWidget(this);
    // Created before List2 and the buttons of that column, because later siblings stack on top;
    // created after them it would cover them.
    text7->setObjectName(QStringLiteral("Text7"));
    forms::moveTwips(text7, 9600, 600, 1935, 3975);
    text7->setStyleSheet(QStringLiteral("background: %1;").arg(forms::toQColor(kRegion).name()));
    text7->setAttribute(Qt::WA_StyledBackground);

    // The order is the container numbering used in kButtons, and the indexes 0 to 5 are used again
    // below for the lists. A new box belongs at the end, or the numbers must be changed with it.
    QWidget* boxes[] = {
        container(this, "Picture14", 120, 0, 4095, 1335, kCashBlue),
        container(this, "Picture1", 120, 1680, 1815, 2295, kRegion),
        container(this, "Picture13", 3840, 1440, 3615, 3135, kRegion),
        container(this, "Picture12", 6360, 4920, 1935, 2295, kRegion),
        container(this, "Picture11", 9840, 4920, 1695, 2295, kRegion),
        container(this, "Picture28", 600, 4440, 1815, 2295, kRegion),
    };

    // A child of the window, not of the cash box, though it lies over it; it shows because it is
    // created after the box.
    auto* cashTitle = new forms::Label(this);
    cashTitle->setObjectName(QStringLiteral("Label8"));
    cashTitle->setCaption(QStringLiteral("Касса"));
    cashTitle->Move(720, 120, 855, 375);
    QFont f = forms::classicFont(QStringLiteral("MS Sans Serif"), 12, true);
    f.setUnderline(true);
    cashTitle->setFont(f);
    cashTitle->setAlignment(2);
    cashTitle->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                                 .arg(forms::toQColor(kCashBlue).name(), forms::toQColor(kTitle).name()));

    QWidget* cash = boxes[0];
    forms::Label* names[] = {
        cashLabel(cash, "Label9", "Сумма капитала в товаре", 120, 600, 2200, 0x00FFFFC0, 0),
        cashLabel(cash, "Label10", "Сумма капитала в деньгах", 120, 840, 2200, 0x00FFFFC0, 0),
        cashLabel(cash, "Label13", "Общий капитал", 120, 1080, 2200, 0x00FFFFC0, 0),
    };
    // One size for the three, the one the longest needs.
    double smallest = 100;
    // cashLabel has already fitted each caption on its own, so the sizes may differ. The start
    // value of 100 is merely larger than any of them.
    for (forms::Label* l : names)
        smallest = std::min(smallest, l->font().pointSizeF());
    for (forms::Label* l : names) {
        QFont nf = l->font();
        nf.setPointSizeF(smallest);
        l->setFont(nf);
    }
    // The three amounts start empty; ShowCapitalSummary fills them.
    Label11 = cashLabel(cash, "Label11", "", 2400, 600, 1455, kTitle, 1);
    Label12 = cashLabel(cash, "Label12", "", 2400, 840, 1455, kTitle, 1);
    Label14 = cashLabel(cash, "Label14", "", 2400, 1080, 1455, kTitle, 1);

    // Positions are relative to the box given as parent. List2 alone sits directly on the window,
    // over the Text7 background.
    List1 = listIn<forms::ListBox>(boxes[1], "List1", 120, 600, 1575, 1590);
    Combo1 = listIn<forms::ComboBox>(boxes[2], "Combo1", 120, 120, 2295, 315);
    List2 = listIn<forms::ListBox>(this, "List2", 9720, 1320, 1695, 1980);
    List4 = listIn<forms::ListBox>(boxes[3], "List4", 120, 480, 1695, 1005);
    List3 = listIn<forms::ListBox>(boxes[4], "List3", 120, 600, 1455, 1590);
    List5 = listIn<forms::ListBox>(boxes[5], "List5", 120, 600, 1575, 1590);

    for (const LabelSpec& s : kTitles)
        titleLabel(this, s);
    auto* headline = new forms::Label(this);
    headline->setObjectName(QStringLiteral("Label1"));
    headline->setCaption(QStringLiteral("Прямая продажа товара и передача товара на реализацию."));
    headline->Move(4440, 0, 4935, 615);
    QFont hf = forms::classicFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    hf.setUnderline(true);
    headline->setFont(hf);
    headline->setAlignment(2);
    headline->setWordWrap(true);
    headline->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(forms::toQColor(0x0080FFFF).name()));

    auto* note = new forms::Label(this);
    note->setObjectName(QStringLiteral("Label18"));
    note->setCaption(QStringLiteral("В режиме \"Перемещение\"  перемещается только товар. Финансовые операции купли/продажи не осуществляются."));
    note->Move(480, 6810, 5775, 495);
    note->setWordWrap(true);
    note->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), 8.25));
    note->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(forms::toQColor(forms::vbHighlightText).name()));

    const QPixmap pointer = shell::pictures::pixmap(shell::pictures::kPointer, QSize(32, 32));
    // When the picture cannot be had, Qt's pointing hand takes its place. The numbers 9 and 2 are
    // the hot spot, in pixels of the picture.
    const QCursor operationCursor = pointer.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(pointer, 9, 2);
    for (const ButtonSpec& b : kButtons) {
        QWidget* parent = b.container < 0 ? static_cast<QWidget*>(this) : boxes[b.container];
        auto* btn = new forms::CommandButton(parent);
        const QString name = QString::fromLatin1(b.name);
        btn->setObjectName(name);
        btn->setCaption(QString::fromUtf8(b.caption));
        btn->Move(b.left, b.top, b.width, b.height);
        btn->setStyleSheet(buttonCss(b.back));
        btn->setFont(forms::classicFont(QStringLiteral("MS Sans Serif"), 8.25, name == QStringLiteral("Command31")));
        // A click then leaves the keyboard focus where it was.
        btn->setFocusPolicy(Qt::NoFocus);
        if (b.operation)
            btn->setCursor(operationCursor);
        // The name is captured by value, since the handler runs long after this loop's variable is
        // gone.
        btn->Click += [name] { shell::SchemeButtonClick(name); };
        // Long captions wrap inside their buttons; the caption itself stays as it is.
        btn->setText(shell::fitCaption(btn, btn->Caption(), true, 6));
    }

    // The shared object name is what arrowCount looks for, and it counts direct children only, so
    // arrows must stay children of the window.
    for (const ArrowSpec& a : kArrows) {
        auto* arrow = new ArrowBox(this, a.dir, forms::toQColor(arrowBack(a.top)));
        arrow->setObjectName(QStringLiteral("Arrow"));
        forms::moveTwips(arrow, a.left, a.top, 375, 375);
    }

    party_names::Watch(this, [this](const party_names::Change& change) { followParty(change); });
}

// Searches nested children too, so buttons inside the region boxes are found. An unknown name
// gives a null pointer.
forms::CommandButton* frmСхема2::button(const QString& name) const
{
    return findChild<forms::CommandButton*>(name);
}

int frmСхема2::arrowCount() const
{
    return int(findChildren<QWidget*>(QStringLiteral("Arrow"), Qt::FindDirectChildrenOnly).size());
}

// Taken from the table, not from what is on screen: 12 segments.
int frmСхема2::lineCount() const { return int(std::size(kLines)); }

void frmСхема2::Form_Load()
{
    Shared.ConsigneeScheme = codes::kConsignee;
    // Centred across the screen, in twips: a screen 28800 wide gives (28800 - 11670) / 2 = 8565. A
    // screen narrower than the window gives a negative left edge.
    Place((forms::ScreenWidth() - 11670) / 2, 850, 11670, 7305);
    List1->Clear();
    List2->Clear();
    List3->Clear();
    List4->Clear();
    ShowCapitalSummary();
    fillLists();
}

// Warehouses are queried once for both Combo1 and List4, and buyers once for both List3 and List5,
// so each pair shows the same entries in the same order.
void frmСхема2::fillLists()
{
    const std::vector<Party> warehouses = parties(codes::kWarehouse);
    Combo1->Clear();
    addParties(*Combo1, warehouses);
    addParties(*List4, warehouses);
    // front() on an empty vector is undefined, hence the test; with no warehouses the box is
    // simply left cleared.
    if (!warehouses.empty())
        Combo1->setText(warehouses.front().name);
    addParties(*List2, parties(codes::kConsignee));
    List1->Clear();
    addParties(*List1, parties(codes::kSupplier));
    const std::vector<Party> buyers = parties(codes::kBuyer);
    addParties(*List3, buyers);
    addParties(*List5, buyers);
}

// Runs when a counterparty is renamed, deleted or otherwise changed. The lists are handled by
// refillList; the warehouse box needs its own steps because it can also hold typed text.
void frmСхема2::followParty(const party_names::Change& change)
{
    // Buyers appear twice, so a change to one refills both List3 and List5.
    const std::pair<forms::ListBox*, QString> lists[] = {
        {List1, codes::kSupplier}, {List2, codes::kConsignee}, {List3, codes::kBuyer},
        {List4, codes::kWarehouse}, {List5, codes::kBuyer},
    };
    for (const auto& [list, type] : lists)
        if (type == change.type)
            refillList(*list, type);
    if (change.type != codes::kWarehouse)
        return;
    // A warehouse picked from the box is known by its code; a typed name by the name alone.
    const int at = Combo1->ListIndex();
    // Read before the box is cleared below; afterwards neither the row nor its code could be
    // recovered.
    const QString code = at >= 0 ? Combo1->ItemData(at).toString() : QString();
    // True when the box was showing the very warehouse that changed. With code 7 picked, a change
    // to a namesake with code 9 gives false, and the box keeps its text.
    const bool changed = at >= 0 ? code == change.code : party_names::SameName(Combo1->Text(), change.oldName);
    // A rename of the shown warehouse from A to B yields B; a deletion, or a change to another
    // warehouse, yields the text as it stands.
    const QString shown = changed && !change.deleted() ? change.newName : Combo1->Text();
    const std::vector<Party> warehouses = parties(codes::kWarehouse);
    Combo1->Clear();
    addParties(*Combo1, warehouses);
    // A deleted warehouse gives way to the first one, as at load; a namesake left keeps the name.
    const bool gone = changed && change.deleted() && indexOfName(warehouses, shown) < 0;
    // Say the shown warehouse A was deleted: if another A remains, A stays; otherwise the first
    // warehouse is shown, or nothing when none is left.
    Combo1->setText(!gone ? shown : warehouses.empty() ? QString() : warehouses.front().name);
    // The text alone would pick the first entry that spells it.
    if (const int again = at >= 0 ? indexOfCode(*Combo1, code) : -1; again >= 0 && Combo1->List(again) == shown)
        Combo1->setListIndex(again);
}

// Recomputes the figures on every call rather than keeping them, so operations done in other
// windows show up on return here.
void frmСхема2::ShowCapitalSummary()
{
    const shell::CapitalFigures f = shell::computeCapitalFigures();
    Label11->setCaption(forms::FormatCurrency(f.goods));
    Label12->setCaption(forms::FormatCurrency(f.money));
    Label14->setCaption(forms::FormatCurrency(f.total));
}

void frmСхема2::Form_Activate() { ShowCapitalSummary(); }

void frmСхема2::focusInEvent(QFocusEvent* e)
{
    // The base class handles the event first, so the form's own focus behaviour is kept.
    forms::Form::focusInEvent(e);
    forms::guarded([this] { ShowCapitalSummary(); });
}

void frmСхема2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Goes first, because it paints over the full width and height and would wipe out lines drawn
    // earlier.
    shell::paintGradient(p, width(), height());
    // The flat cap ends a line exactly at its end point; a square cap would lengthen each end by
    // half the pen's width.
    p.setPen(QPen(forms::toQColor(forms::vbRed), 5, Qt::SolidLine, Qt::FlatCap));
    for (const Segment& s : kLines)
        p.drawLine(px(s.x1), px(s.y1), px(s.x2), px(s.y2));
}
