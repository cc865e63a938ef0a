/*
 * Prepares the state that a goods card test starts from and plays the user's part on the controls.
 * SetUp fills the directories and then calls setMode, which writes the operation context to Shared
 * and opens a new invoice window with its parties and date. openCard comes after that, since the
 * card works over the invoice. The helpers for the card set a control's state and fire its event
 * themselves, so no real mouse or keyboard input is involved.
 */
#pragma once
// A working database with a few groups, units, size grids and parties, the goods card opened
// over an invoice window, and helpers that act on the card as a user does.

#include "documents/goods_card.h"
#include "documents/invoice_window.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <QTest>

namespace support {

inline const QString kInvoiceForm = QStringLiteral("frmНакладные");

// A test starts as a purchase from "ПОСТАВЩИК" to "СКЛАД" and calls setMode again for another
// operation.
class CardTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        forms::Registry::instance().UnloadAll();
        forms::registerForm<frmНакладные>();
        for (const char* g : {"ОБУВЬ", "ОДЕЖДА"})
            db().execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES (?)", {QString::fromUtf8(g)});
        for (const char* u : {"ШТ", "ПАРА"})
            db().execute("INSERT INTO \"ЕдИзмерений\" (\"Наименование\") VALUES (?)", {QString::fromUtf8(u)});
        // One grid with sizes only and one with sizes and heights, so that both layouts can be
        // tested; the second has 3 x 2 = 6 cells.
        addGrid("Обувная", "I", {"36", "37", "38"}, {});
        addGrid("Костюмы", "R", {"48", "50", "52"}, {"164", "170"});
        addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = "Поставщик", .Мкод = "1"});
        addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = "Склад", .Мкод = "2"});
        addCounterparty(db(), {.Наименование = "МАГАЗИН", .Тип = "Склад", .Мкод = "3"});
        addCounterparty(db(), {.Наименование = "ПОКУПАТЕЛЬ", .Тип = "Покупатель", .Мкод = "4"});
        // Comes last, because it opens the invoice window, which lists the parties entered above.
        setMode("Закупка", "ПОСТАВЩИК", "СКЛАД");
    }
    void TearDown() override
    {
        // The windows go before the base class clears up, while what they work on is still there.
        forms::Registry::instance().UnloadAll();
        DbTest::TearDown();
    }

    // Writes one row per value. Heights also go into the column "Размер" and differ only by "Тип";
    // an empty list of heights gives a grid of sizes alone.
    void addGrid(const char* name, const char* kind, std::initializer_list<const char*> sizes,
                 std::initializer_list<const char*> heights)
    {
        const QString sql = "INSERT INTO \"Сетка\" (\"Наименование\", \"Тип\", \"Размер\", \"Размерность\") VALUES (?, ?, ?, ?)";
        for (const char* s : sizes)
            db().execute(sql, {QString::fromUtf8(name), QStringLiteral("Размер"), QString::fromUtf8(s), QString::fromUtf8(kind)});
        for (const char* h : heights)
            db().execute(sql, {QString::fromUtf8(name), QStringLiteral("Рост"), QString::fromUtf8(h), QString::fromUtf8(kind)});
    }

    // The operation context the navigation sets, and the invoice's parties.
    void setMode(const QString& mode, const QString& from, const QString& to)
    {
        Shared.OperationMode = mode;
        const bool transfer = mode == "Перемещение";
        // Returns count by the way the goods go: "Возврат покупателя" is treated as "Закупка" and
        // incoming, while "Возврат поставщику" falls through to "Продажа".
        Shared.OperationKind = mode == "Закупка" || mode == "Возврат покупателя" ? "Закупка" : transfer ? "Перемещение" : "Продажа";
        Shared.IsIncoming = mode == "Закупка" || mode == "Возврат покупателя";
        Shared.InvoiceKindWord = Shared.IsIncoming ? "ПРИХОДНАЯ" : transfer ? "НА ПЕРЕМЕЩЕНИЕ" : "РАСХОДНАЯ";
        Shared.MenuSection = "Операции";
        // Left over from an earlier operation, either of these would change which parties the
        // window lists.
        Shared.ConsigneeScheme.clear();
        Shared.TransferDirection.clear();
        forms::Unload<frmНакладные>();
        auto* inv = forms::Show<frmНакладные>();
        // The user's choices: the parties from the lists (typed where the mode lists none) and the day.
        for (auto [box, party] : {std::pair{inv->Combo1, from}, std::pair{inv->Combo2, to}}) {
            box->setText(party);
            box->Click.fire();
        }
        // A fixed day keeps the results the same whenever the tests run. Change is fired for the
        // first date only; the second is just set.
        inv->DTPicker1->setValue(QDate(2004, 6, 3));
        inv->DTPicker1->Change.fire();
        inv->DTPicker2->setValue(QDate(2004, 6, 3));
    }
    frmНакладные* invoice() { return forms::form<frmНакладные>(); }

    // Opens a fresh card each time, without anything typed into an earlier one. The invoice window
    // stays as it is.
    frmИнфтов* openCard()
    {
        forms::Unload<frmИнфтов>();
        return forms::Show<frmИнфтов>();
    }
    // A user's choice in a combo box.
    static void chooseOnCard(forms::ComboBox* box, const QString& text)
    {
        box->setText(text);
        box->Click.fire();
    }
    // The mouse position passed is zero, so the row set beforehand is what names the goods.
    static void pick(frmИнфтов* card, int row)
    {
        card->MSFТовар->setRow(row);
        card->MSFТовар->MouseDown.fire(forms::vbLeftButton, 0, 0, 0);
    }
    // The row of the goods list that shows this item.
    static int rowOf(frmИнфтов* card, const QString& item)
    {
        for (int r = 1; r < card->MSFТовар->Rows(); ++r)
            if (card->MSFТовар->TextMatrix(r, 1) == item)
                return r;
        // Not in the list. Row 0 is the headings and is never returned.
        return -1;
    }
    // The click goes first, so that its handler has run before the quantity is put in.
    static void typeQuantity(frmИнфтов* card, const QString& q)
    {
        card->Text8->Click.fire();
        card->Text8->setText(q);
    }
    // Types into a cell of the size grid as keys on the keyboard.
    static void typeCell(frmИнфтов* card, int row, int col, const QString& keys)
    {
        forms::FlexGrid* g = card->MSFРазмернаяСетка;
        g->setRow(row);
        g->setCol(col);
        // Each character is its own key press: "12" arrives as code 49 and then 50.
        for (QChar ch : keys) {
            int code = ch.unicode();
            g->KeyPress.fire(code);
        }
    }
    // Fired keys move no focus, so a test that needs the grid's leaving handled must call this
    // after typeCell.
    static void leaveGrid(frmИнфтов* card) { card->MSFРазмернаяСетка->LostFocus.fire(); }

    // A table name cannot be bound as a parameter, so it is set into the quoted text; pass it
    // without quotes.
    std::int64_t count(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt64();
    }
    // Both name and warehouse are needed, since the same goods can lie in several warehouses.
    std::int64_t stock(const QString& item, const QString& warehouse)
    {
        return db()
            .scalar("SELECT \"Кво\" FROM \"Товары\" WHERE \"Наименование\" = ? AND \"Склад\" = ?", {item, warehouse})
            .toInt64();
    }

    // As a member it exists before SetUp runs, so messages from the first opening of the invoice
    // are caught too.
    forms::MessageScript messages;
};

} // namespace support
