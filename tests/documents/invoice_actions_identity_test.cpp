// Lines added on the goods card, deleted from the invoice and the invoice redrawn on a small
// generated database: every cell of the windows and every stored row after each step must be
// what the program has always shown and stored. The digests were taken from the program before
// its queries were reworked for speed, and taken again once the card showed each item's own unit
// (which its stock rows then keep) in place of the first of the list; on a mismatch the step's full
// picture is printed.
#include "documents/invoice_line_commands.h"
#include "e2e/card_fixture.h"
#include "support/builders.h"

#include <QCryptographicHash>

namespace {

using support::money;

class InvoiceActionsIdentity : public support::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        generate();
    }

    // Stock in two warehouses whose first rows disagree on the unit and the letter case,
    // journal lines naming goods in another case or not at all, a cash entry holding a line
    // number above every journal line, price names that differ only in case.
    void generate()
    {
        const char* groups[] = {"ОБУВЬ", "ОДЕЖДА"};
        for (int i = 0; i < 24; ++i) {
            const QString group = QString::fromUtf8(groups[i % 2]);
            const QString name = (i % 5 == 0 ? QStringLiteral("ёлка-%1") : QStringLiteral("Товар %1")).arg(i);
            const QString code = QString::number(i + 1);
            if (i % 3 == 0)
                support::addStockRow(db(), {.Мкод = code, .Группа = group.toLower(), .Наименование = name.toUpper(),
                                            .ЕдИзм = "ПАРА", .Склад = "МАГАЗИН", .Кво = 5 + i});
            support::addStockRow(db(), {.Мкод = code, .Группа = group, .Наименование = name, .ЕдИзм = "шт",
                                        .Склад = "СКЛАД", .Кво = 40 + i});
            if (i % 4 == 1)
                support::addStockRow(db(), {.Мкод = code, .Группа = group, .Наименование = name, .ЕдИзм = "КОР",
                                            .Склад = "МАГАЗИН", .Кво = i});
            for (const char* price : {"Розница", "Опт"})
                db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES (?, ?, ?)",
                             {code, QString::fromUtf8(price), db::Money::fromUnits(20 + i)});
        }
        db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES ('3', 'РОЗНИЦА', ?)",
                     {money("99")});
        db().execute("INSERT INTO \"Цены\" (\"Мкод\", \"Наименование\", \"Цена\") VALUES ('4', 'Ёмкая', ?)",
                     {money("5")});

        // Invoice 1: a sale of the day from СКЛАД; invoice 2: a purchase of another day.
        int строка = 3;
        for (int i = 0; i < 12; ++i) {
            const bool odd = i % 2 == 1;
            support::addJournalLine(
                db(), {.Строка = строка, .Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ", .Номер = 1,
                       .Наименование = (i == 7 ? QStringLiteral("НЕТ НА СКЛАДЕ") : QStringLiteral("товар %1").arg(i * 2 + 1)),
                       .Кво = i == 4 ? std::nullopt : std::optional(1 + i),
                       .Цена = money("3,3333"), .ЦенаР = i == 9 ? std::nullopt : std::optional(money("7,125")),
                       .Группа = odd ? "ОДЕЖДА" : "одежда"});
            support::addCashEntry(db(), {.Сумма = money("7"), .Ключ = строка});
            строка += 2;
        }
        for (int i = 0; i < 5; ++i)
            support::addJournalLine(db(), {.Строка = строка++, .Вид = "Закупка", .Номер = 2, .Дата = QDate(2004, 6, 2),
                                           .Наименование = QStringLiteral("Товар %1").arg(i * 4), .Кво = 2,
                                           .Цена = money("10"), .ЦенаР = money("12,50"),
                                           .Группа = i % 2 ? "ОДЕЖДА" : "ОБУВЬ"});
        support::addCashEntry(db(), {.КодОп = "К", .Статья = "Закупка", .Сумма = money("1"), .Ключ = 90});
        support::addHistoryRow(db(), {.Номер = 5, .Кво = 2});
        support::addHistoryRow(db(), {.Номер = 90, .Кво = 1});
    }

    static void cells(QStringList& out, const char* name, const forms::FlexGrid* g)
    {
        out << QStringLiteral("%1 %2x%3 top %4").arg(QString::fromUtf8(name)).arg(g->Rows()).arg(g->Cols()).arg(g->TopRow());
        for (int r = 0; r < g->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < g->Cols(); ++c)
                row << g->TextMatrix(r, c);
            out << row.join(QChar('|'));
        }
    }
    static void items(QStringList& out, const char* name, const forms::ComboBox* box)
    {
        QStringList list;
        for (int i = 0; i < box->ListCount(); ++i)
            list << box->List(i);
        out << QString::fromUtf8(name) + QStringLiteral(" [") + box->Text() + QStringLiteral("] ") + list.join(QChar('|'));
    }
    void table(QStringList& out, const char* name)
    {
        const db::Recordset rs = db().query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(QString::fromUtf8(name)));
        out << QString::fromUtf8(name);
        for (const auto& row : rs.rows()) {
            QStringList fields;
            for (const db::Value& v : row)
                fields << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << fields.join(QChar('|'));
        }
    }

    // Everything a user sees on the two windows and everything stored, with the messages shown.
    QString picture()
    {
        QStringList out;
        frmНакладные* inv = invoice();
        out << inv->Label1->Caption() << inv->Combo1->Text() << inv->Combo2->Text() << inv->Text1->Text()
            << inv->Text2->Text();
        cells(out, "invoice", inv->MSFНакладная);
        if (frmИнфтов* card = forms::loadedForm<frmИнфтов>()) {
            cells(out, "goods", card->MSFТовар);
            items(out, "prices", card->Combo3);
            items(out, "units", card->Combo4);
            out << card->Text2->Text() << card->Text3->Text() << card->Text4->Text() << card->Text8->Text();
        }
        for (const char* t : {"Отчет", "Касса", "Товары", "ИсторияR", "Цены"})
            table(out, t);
        out << QStringLiteral("messages: ") + messages.prompts().join(QChar('|'));
        messages.clear();
        return out.join(QChar('\n'));
    }
    void expectPicture(const char* step, const char* digest)
    {
        const QString p = picture();
        const QByteArray got = QCryptographicHash::hash(p.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        EXPECT_EQ(got.toStdString(), digest) << step << ":\n" << p.toStdString();
    }

    // The card's item picked by its row, the quantity and prices typed, and "Добавить".
    void add(frmИнфтов* card, const QString& group, int row, const char* qty, const char* cost, const char* price)
    {
        chooseOnCard(card->Combo1, group);
        pick(card, row);
        typeQuantity(card, QString::fromUtf8(qty));
        card->Text3->setText(QString::fromUtf8(cost));
        card->Text4->setText(QString::fromUtf8(price));
        card->Command7->Click.fire();
    }
    void deleteRow(int row)
    {
        messages.answer(forms::vbOK);
        invoice()->MSFНакладная->setRow(row);
        DeleteSelectedInvoiceLine(*invoice());
    }
};

TEST_F(InvoiceActionsIdentity, AddingDeletingAndRedrawingShowAndStoreWhatTheyAlwaysDid)
{
    // A purchase into a new invoice, one line after another; the second takes the price name
    // of another case.
    frmИнфтов* card = openCard();
    add(card, "ОБУВЬ", 2, "3", "10", "15");
    expectPicture("purchase, first line", "6d5de02d2fc84e97");
    card->Combo3->setText("РОЗНИЦА");
    add(card, "ОДЕЖДА", 1, "2", "11,5", "16");
    expectPicture("purchase, second line", "9372cf3b2a8d2733");

    // A sale into the day's invoice of twelve lines, then a line with no price name typed.
    setMode("Продажа", "СКЛАД", "ПОКУПАТЕЛЬ");
    expectPicture("sale opened", "f9f9fc60c9e1d65b");
    card = openCard();
    add(card, "ОБУВЬ", 3, "1", "10", "21");
    expectPicture("sale, line added", "af192992e4d85fa4");
    add(card, "ОДЕЖДА", 4, "4", "10", "22,75");
    expectPicture("sale, second line added", "edeba5e0528153ce");

    // A transfer from СКЛАД to МАГАЗИН.
    setMode("Перемещение", "СКЛАД", "МАГАЗИН");
    card = openCard();
    add(card, "ОБУВЬ", 1, "2", "10", "20");
    expectPicture("transfer", "6fd03534eaf98362");

    // Lines deleted from the sale, one of them with no stock row left behind, and the redraws.
    setMode("Продажа", "СКЛАД", "ПОКУПАТЕЛЬ");
    deleteRow(1);
    expectPicture("sale, first line deleted", "eb360b1295f12bce");
    deleteRow(7);
    expectPicture("sale, line of goods not in stock deleted", "cde06d1b8702f278");
    deleteRow(invoice()->MSFНакладная->Rows() - 2);
    expectPicture("sale, last line deleted", "766613dcd22e42c2");
    Shared.SortByName = true;
    invoice()->DrawInvoice();
    expectPicture("sale, redrawn by name", "98aff1ababb60b4e");
    Shared.SortByName = false;
    invoice()->DrawInvoice();
    expectPicture("sale, redrawn by line", "35d8aab3c67d1a1f");
}

} // namespace
