/*
 * Builds the counterparties window in code, fills its boxes from the Контрагенты, Реквизиты and
 * Телефон tables, and handles the choice of a type or a name and the close button. Choosing a type
 * replaces the window with a new instance, lists that type's names in Combo2 and shows the first;
 * picking a name runs the same display step for the picked entry. The chosen type and the old name
 * live in the static State because they must outlast the instance, while shownCode belongs to one
 * instance. Changes and deletions of a stored counterparty are checked against shownCode, so code
 * that loads another counterparty into the boxes must set it too.
 */
#include "documents/counterparties_window.h"

#include "shared/shared_variables.h"
#include "shell/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <iterator>

namespace {

// Registration is a side effect of initialising this constant: the comma operator drops the call's
// result and stores true.
const bool kRegistered = (forms::registerForm<frmКонтрагенты>(), true);

// Registry names of the two windows the close button can return to; going by name spares this file
// their headers.
const QString kInvoiceWindow = QStringLiteral("frmНакладные");
const QString kSchemeWindow = QStringLiteral("frmСхема2");

constexpr forms::OleColor kDarkRed = forms::RGB(192, 0, 0);

forms::Frame* frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height, forms::OleColor colour)
{
    auto* f = new forms::Frame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setCaption(caption);
    f->setForeColor(colour);
    f->setFontName(QStringLiteral("Times New Roman"));
    f->setFontSize(11.25);
    f->setFontBold(true);
    f->Move(left, top, width, height);
    return f;
}

forms::TextBox* box(QWidget* parent, const char* name, int left, int top, int width, int height = 285)
{
    auto* t = new forms::TextBox(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->Move(left, top, width, height);
    return t;
}

forms::CommandButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                             int width, int height = 375)
{
    auto* b = new forms::CommandButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(caption);
    b->Move(left, top, width, height);
    return b;
}

// The telephone button's picture: a small handset with a plus, 12 x 13 pixels.
QPixmap telephonePicture()
{
    QPixmap p(12, 13);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is painted.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 96, 0));
    QPainterPath handset;
    handset.moveTo(1, 5);
    handset.cubicTo(1, 11, 5, 12, 8, 12);
    handset.lineTo(8, 10);
    handset.cubicTo(6, 10, 3.5, 8.5, 3.5, 5);
    handset.closeSubpath();
    g.drawPath(handset);
    g.drawRoundedRect(QRectF(0.5, 3, 3.5, 3), 1, 1);
    g.drawRoundedRect(QRectF(7, 9.5, 3, 3.5), 1, 1);
    g.setPen(QPen(QColor(192, 0, 0), 1.4));
    // The two strokes cross at (8.5, 3.5) and run 3 pixels each way from there.
    g.drawLine(QPointF(8.5, 0.5), QPointF(8.5, 6.5));
    g.drawLine(QPointF(5.5, 3.5), QPointF(11.5, 3.5));
    return p;
}

// The order is that of the address array in the constructor, not of the box numbers: index 3,
// "Улица", lands in Text8.
const char* const kAddressPrompts[] = {"Индекс", "Страна", "Город", "Улица", "Дом", "Квартира", "Факс"};
// Same order as the boxes array in showBankPrompts: index 5, "ИНН", lands in Text1.
const char* const kBankPrompts[] = {"Наименование банка", "Город", "Расчетный счет", "Коррсчет", "БИК", "ИНН", "КПП"};

} // namespace

frmКонтрагенты::State& frmКонтрагенты::state()
{
    // Built on the first call and kept until the program ends, so it does not depend on the
    // initialisation order of other statics.
    static State s;
    return s;
}

// Overwrites the one object in place, so references obtained from state() earlier stay valid and
// see the reset values.
void frmКонтрагенты::resetState() { state() = State{}; }

frmКонтрагенты::frmКонтрагенты()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Sizes are in twips, 1440 to the inch: at 96 dots per inch 7455 by 4560 comes to 497 by 304
    // pixels. The next call freezes that size.
    resize(forms::twipsToPixels(7455), forms::twipsToPixels(4560));
    setFixedSize(size());

    // Children are placed relative to their frame: Command9 starts at 6000 inside Frame1 and ends
    // at 7095, within the frame's width of 7215.
    Frame1 = frame(this, "Frame1", QStringLiteral("Определите тип контрагента"), 120, 0, 7215, 855, kDarkRed);
    Command5 = button(Frame1, "Command5", QStringLiteral("Поставщик"), 2520, 360, 1095);
    Command6 = button(Frame1, "Command6", QStringLiteral("Покупатель"), 3720, 360, 1095);
    Command7 = button(Frame1, "Command7", QStringLiteral("Склад"), 4920, 360, 975);
    Command9 = button(Frame1, "Command9", QStringLiteral("Контрагент"), 6000, 360, 1095);
    Text14 = box(Frame1, "Text14", 120, 360, 2295);
    Text14->setBackColor(kDarkRed);
    Text14->setForeColor(forms::vbHighlightText);
    Text14->setFontName(QStringLiteral("MS Sans Serif"));
    Text14->setFontSize(12);
    Text14->setFontBold(true);

    Combo2 = new forms::ComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->Move(120, 960, 3135, 315);
    Command1 = button(this, "Command1", QStringLiteral("Добавить"), 3360, 960, 975);
    Command2 = button(this, "Command2", QStringLiteral("Изменить"), 4440, 960, 975);
    Command3 = button(this, "Command3", QStringLiteral("Удалить"), 5520, 960, 855);
    Command4 = button(this, "Command4", QStringLiteral("Закрыть"), 6480, 960, 855);

    Frame2 = frame(this, "Frame2", QStringLiteral("Адрес"), 120, 1320, 7215, 1575, forms::vbHighlight);
    Text2 = box(Frame2, "Text2", 120, 360, 1095);
    Text3 = box(Frame2, "Text3", 1560, 360, 2655);
    Text4 = box(Frame2, "Text4", 120, 720, 3135);
    Text8 = box(Frame2, "Text8", 3360, 720, 3735);
    Text5 = box(Frame2, "Text5", 120, 1080, 735);
    Text6 = box(Frame2, "Text6", 975, 1080, 1185);
    Text7 = box(Frame2, "Text7", 2280, 1080, 1815);
    Combo1 = new forms::ComboBox(Frame2);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->Move(4320, 1080, 2175, 315);
    Command8 = button(Frame2, "Command8", QString(), 6720, 1080, 350, 350);
    Command8->setPicture(telephonePicture());

    Frame3 = frame(this, "Frame3", QStringLiteral("Банковские реквизиты"), 120, 3000, 7215, 1455, forms::vbHighlight);
    Text9 = box(Frame3, "Text9", 240, 360, 3135);
    Text10 = box(Frame3, "Text10", 3600, 360, 3495);
    Text11 = box(Frame3, "Text11", 240, 720, 3135);
    Text12 = box(Frame3, "Text12", 3720, 720, 3375); // ends with Text10, inside the frame's border
    Text13 = box(Frame3, "Text13", 240, 1080, 2055);
    Text1 = box(Frame3, "Text1", 3360, 1080, 1815);
    Text15 = box(Frame3, "Text15", 5280, 1080, 1815);

    // The prompts stand in the boxes themselves: there are no labels.
    forms::TextBox* address[] = {Text2, Text3, Text4, Text8, Text5, Text6, Text7};
    // The bound comes from the box array, so a box added there needs a prompt at the same index,
    // or the loop reads past kAddressPrompts.
    for (std::size_t i = 0; i < std::size(address); ++i)
        address[i]->setText(QString::fromUtf8(kAddressPrompts[i]));
    showBankPrompts();
    Combo1->setText(QStringLiteral("Телефон"));

    // A click into any of the fifteen boxes empties it; the user types the value anew.
    for (forms::TextBox* t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12,
                              Text13, Text14, Text15})
        t->Click += [t] { t->setText(QString()); };

    Command5->Click += [this] { chooseType(QStringLiteral("Поставщик")); };
    Command6->Click += [this] { chooseType(QStringLiteral("Покупатель")); };
    Command7->Click += [this] { chooseType(QStringLiteral("Склад")); };
    Command9->Click += [this] { chooseType(QStringLiteral("Контрагент")); };
    Combo2->Click += [this] { Combo2_Click(); };
    Command1->Click += [this] { Command1_Click(); };
    Command2->Click += [this] { Command2_Click(); };
    Command3->Click += [this] { Command3_Click(); };
    Command4->Click += [this] { Command4_Click(); };
    Command8->Click += [this] { Command8_Click(); };
}

void frmКонтрагенты::Form_Load()
{
    setCaption(QStringLiteral("Контрагенты"));
    setWindowIcon(shell::pictures::windowIcon());
    setLeft((forms::ScreenWidth() - Width()) / 2);
    setTop((forms::ScreenHeight() - Height()) / 2);
    // The box was built with the default height of 285; here it takes that of the type buttons
    // beside it, built at 375.
    Text14->setHeight(Command5->Height());
    Combo2->Clear();
    // The add, change and delete handlers compare the name box with this same constant and write
    // nothing while it still shows the prompt.
    Combo2->setText(counterparties_window::kNamePrompt);
}

void frmКонтрагенты::chooseType(const QString& type)
{
    // The new instance carries on: this one is gone once the handler returns.
    frmКонтрагенты* w = counterparties_window::reload();
    // Must come before the listing: ShowCounterparty returns at once while the type box is empty.
    w->Text14->setText(type);
    // The queries filter by this value and not by the type box, so it too is set before the
    // listing.
    state().SelectedType = type;
    w->Combo2->setText(QString());
    w->Combo2->SetFocus();
    w->ListCounterpartiesOfType();
    // Read after the listing, so it holds the first name of the type, or stays empty when the type
    // has none.
    state().OldName = w->Combo2->Text();
}

void frmКонтрагенты::Combo2_Click()
{
    // A change looks the counterparty up by this name and writes the text then in the box. Pick
    // "A", type "B" over it, press "Изменить": the row of "A" is found and renamed to "B".
    state().OldName = Combo2->Text();
    ShowCounterparty();
}

void frmКонтрагенты::ListCounterpartiesOfType()
{
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Наименование\", \"Мкод\" FROM \"Контрагенты\" WHERE \"Тип\" = ? ORDER BY \"Ключ\""),
        {state().SelectedType});
    // With no rows the list and the name box are left alone; ShowCounterparty below still runs and
    // then finds nobody.
    if (rs.RecordCount() > 0) {
        Combo2->Clear();
        Combo2->setText(rs.rows().front().at(0).toString());
        // Each entry knows its counterparty: two of a type may bear one name.
        for (const auto& row : rs.rows()) {
            Combo2->AddItem(row.at(0).toString());
            // NewIndex refers to the entry just added, so the code has to be attached before the
            // next AddItem.
            Combo2->setItemData(Combo2->NewIndex(), row.at(1).toString());
        }
    }
    ShowCounterparty();
}

void frmКонтрагенты::ShowCounterparty()
{
    // A click into the type box empties it; from then on a pick leaves the boxes and shownCode as
    // they were.
    if (Text14->Text().isEmpty())
        return;
    db::Connection& c = mainDb();
    // Of two namesakes the one whose entry was picked; else the first.
    const int picked = Combo2->ListIndex();
    // A ListIndex below zero means the text was not picked from the list, so there is no code to
    // prefer.
    const QString pickedCode = picked >= 0 ? Combo2->ItemData(picked).toString() : QString();
    // The comparison in ORDER BY is true for the preferred code, and DESC puts it first. With
    // namesakes coded A (Ключ 1) and B (Ключ 2), picking B returns B; without a matching code the
    // lower Ключ wins and A is returned.
    const db::Recordset party = c.query(
        QStringLiteral("SELECT \"Мкод\", \"Наименование\", \"Индекс\", \"Страна\", \"Город\", \"Улица\", \"Дом\", "
                       "\"Кв\", \"Факс\" FROM \"Контрагенты\" WHERE \"Наименование\" = ? AND \"Тип\" = ? "
                       "ORDER BY \"Мкод\" = ? DESC, \"Ключ\" LIMIT 1"),
        {Combo2->Text(), state().SelectedType, pickedCode});
    // Nobody of this name and type: clearing shownCode makes showsCounterparty refuse writes to a
    // stored counterparty. The address and bank boxes keep their text.
    if (party.RecordCount() == 0) {
        shownCode.clear();
        Combo1->Clear();
        return;
    }
    shownCode = party.Fields(0).toString();
    Shared.ItemCode = shownCode;
    Combo2->setText(party.Fields(1).toString());
    // The text alone would choose the first entry that spells it.
    if (picked >= 0 && Combo2->ItemData(picked).toString() == shownCode && Combo2->List(picked) == Combo2->Text())
        Combo2->setListIndex(picked);
    // Same order as the SELECT from column 2 on, after the code and the name: Fields(5), the
    // street, goes to Text8 and Fields(8), the fax, to Text7.
    forms::TextBox* address[] = {Text2, Text3, Text4, Text8, Text5, Text6, Text7};
    for (int i = 0; i < 7; ++i)
        address[i]->setText(party.Fields(2 + i).toString());

    const db::Recordset bank = c.query(
        QStringLiteral("SELECT \"Банк\", \"Город\", \"Расчетный\", \"Корр\", \"БИК\", \"ИНН\", \"КПП\" "
                       "FROM \"Реквизиты\" WHERE \"Мкод\" = ? ORDER BY \"Ключ\" LIMIT 1"),
        {shownCode});
    // Without bank details the boxes show their prompts, not what the counterparty shown before
    // had: a change would store that onto this one.
    if (bank.RecordCount() > 0) {
        // The columns of the SELECT, these boxes and kBankPrompts share one order; change all
        // three together, along with the array in showBankPrompts.
        forms::TextBox* boxes[] = {Text9, Text10, Text11, Text12, Text13, Text1, Text15};
        for (int i = 0; i < 7; ++i)
            boxes[i]->setText(bank.Fields(i).toString());
    } else {
        showBankPrompts();
    }

    // Cleared before the query, so that a counterparty without telephones does not keep the
    // numbers of the one shown before.
    Combo1->Clear();
    const db::Recordset phones = c.query(
        QStringLiteral("SELECT \"Телефон\" FROM \"Телефон\" WHERE \"Мкод\" = ? ORDER BY \"Ключ\""), {shownCode});
    if (phones.RecordCount() > 0) {
        Combo1->setText(phones.rows().front().at(0).toString());
        for (const auto& row : phones.rows())
            Combo1->AddItem(row.at(0).toString());
    }
}

void frmКонтрагенты::showBankPrompts()
{
    forms::TextBox* boxes[] = {Text9, Text10, Text11, Text12, Text13, Text1, Text15};
    for (std::size_t i = 0; i < std::size(boxes); ++i)
        boxes[i]->setText(QString::fromUtf8(kBankPrompts[i]));
}

// Returns to the window that matches the operation mode. The invoice window is not unloaded here,
// because a save or a delete has already done that; without either it comes back as it was left.
void frmКонтрагенты::Command4_Click()
{
    forms::Registry& r = forms::Registry::instance();
    if (Shared.OperationMode == counterparties_window::kSchemeMode) {
        // The scheme's load fills its lists of counterparties afresh.
        r.Unload(kSchemeWindow);
        // From here on only the registry reference and file constants are used, no members of this
        // window.
        r.Unload(this);
        r.Show(kSchemeWindow);
    } else {
        r.Unload(this);
        r.Show(kInvoiceWindow);
    }
}

namespace counterparties_window {

frmКонтрагенты* reload()
{
    // The old instance's boxes, list and shownCode go with it, while State stays. Callers must go
    // on with the returned pointer and drop any they held to the old window.
    forms::Unload<frmКонтрагенты>();
    return forms::Show<frmКонтрагенты>();
}

} // namespace counterparties_window
