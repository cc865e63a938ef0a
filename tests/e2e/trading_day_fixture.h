#pragma once
// A working database and the real windows in a main frame, with helpers that act on them as a
// user does: the toolbar, the invoice window and its pop-up menu, the goods card.

#include "documents/counterparties_window.h"
#include "documents/goods_card.h"
#include "documents/goods_history_window.h"
#include "documents/invoice_window.h"
#include "e2e/card_fixture.h"
#include "support/user_input.h"
#include "support/window_fixture.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/formats.h"
#include "platform/forms/grid_text.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shared/database_lifecycle.h"
#include "shell/navigation.h"
#include "shell/scheme_window.h"
#include "stock_cash_reports/cash_book_window.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"
#include "stock_cash_reports/stock_taking_window.h"

#include <QCoreApplication>
#include <QTest>

namespace support {

inline QString cur(const char* amount) { return forms::FormatCurrency(money(amount)); }

class TradingDay : public support::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        openWindowStage(frame, dir.path());
        // Other tests may leave stand-ins under the windows' names.
        support::registerRealWindows();
        Shared.AccessFlag = codes::kAccessOn;
    }
    void TearDown() override
    {
        closeWindowStage();
        lifecycle::ResetLifecycle();
        CardTest::TearDown();
    }

    // The invoice list as the toolbar opens it, with a type of invoice chosen.
    frmПрайс* invoiceList(const QString& type)
    {
        shell::ToolbarButtonMenuClick("Накладные");
        frmПрайс* list = forms::loadedForm<frmПрайс>();
        if (list)
            choose(list->Combo1, type);
        return list;
    }
    // The row of the invoice list that shows this invoice number, or -1.
    static int listRowOf(const frmПрайс& list, int number)
    {
        int row = -1;
        for (int r = 1; r < list.MSFlexGrid1->Rows(); ++r)
            if (list.MSFlexGrid1->TextMatrix(r, 1) == QString::number(number))
                row = r;
        return row;
    }

    frmНакладные* toolbarItem(const QString& key)
    {
        shell::ToolbarButtonMenuClick(key);
        inv = forms::loadedForm<frmНакладные>();
        EXPECT_NE(inv, nullptr);
        return inv;
    }
    // The invoice grid's pop-up on `row`, with `item` chosen; the goods card when it opened.
    frmИнфтов* invoiceMenu(int row, const QString& item)
    {
        forms::PopupScript menus;
        menus.choose(item);
        inv->MSFНакладная->setRow(row);
        clickCell(inv->MSFНакладная, row, 2, Qt::RightButton);
        EXPECT_EQ(menus.shown().size(), 1u);
        return forms::loadedForm<frmИнфтов>();
    }
    // A new purchase into `warehouse` from the toolbar, and the goods card opened over it.
    frmИнфтов* cardOverPurchaseInto(const QString& warehouse)
    {
        toolbarItem("Закупка");
        choose(inv->Combo2, warehouse);
        return invoiceMenu(1, "mnuДобавить");
    }
    // The goods card filled for an item, as a user types it, and "Добавить".
    void postOnCard(frmИнфтов* card, const QString& item, const char* qty, const char* cost = nullptr,
                    const char* price = nullptr)
    {
        ASSERT_NE(card, nullptr);
        chooseOnCard(card->Combo1, "ОБУВЬ");
        const int row = rowOf(card, item);
        if (row < 0) {
            click(card->Check1);
            type(card->Text2, item);
        } else {
            clickCell(card->MSFТовар, row, 1);
        }
        type(card->Text8, QString::fromUtf8(qty));
        if (cost)
            type(card->Text3, QString::fromUtf8(cost));
        if (price)
            type(card->Text4, QString::fromUtf8(price));
        if (price)
            card->Combo3->setText("Розница");
        click(card->Command7);
        EXPECT_EQ(messages.prompts(), QStringList{});
        messages.clear();
    }
    void purchase(const QString& item, const char* qty, const char* cost, const char* price, bool deferred = false)
    {
        toolbarItem("Закупка");
        choose(inv->Combo2, "СКЛАД");
        if (deferred)
            click(inv->Check2);
        postOnCard(invoiceMenu(1, "mnuДобавить"), item, qty, cost, price);
    }
    void sale(const QString& item, const char* qty)
    {
        toolbarItem("Продажа");
        choose(inv->Combo1, "СКЛАД");
        choose(inv->Combo2, "ПОКУПАТЕЛЬ");
        postOnCard(invoiceMenu(1, "mnuДобавить"), item, qty);
    }

    // The goods card in the catalogue, the item of group ОБУВЬ picked, and its history.
    frmИстория* historyOf(const QString& item, frmИнфтов** catalogueCard = nullptr)
    {
        shell::ToolbarButtonMenuClick("Товар");
        frmИнфтов* card = forms::loadedForm<frmИнфтов>();
        EXPECT_NE(card, nullptr);
        if (!card)
            return nullptr;
        if (catalogueCard)
            *catalogueCard = card;
        chooseOnCard(card->Combo1, "ОБУВЬ");
        clickCell(card->MSFТовар, rowOf(card, item), 1);
        click(card->Command2);
        frmИстория* history = forms::loadedForm<frmИстория>();
        EXPECT_NE(history, nullptr);
        return history;
    }

    // The stock-taking grid's row of an item, or -1.
    static int countRowOf(const frmОстатки* st, const QString& item)
    {
        for (int r = 1; r < st->MSFlexGrid1->Rows(); ++r)
            if (st->MSFlexGrid1->TextMatrix(r, 1) == item)
                return r;
        return -1;
    }
    // A counted remain typed into the item's "Новый остаток" cell and entered.
    static void countRemain(frmОстатки* st, const QString& item, const char* counted)
    {
        const int row = countRowOf(st, item);
        ASSERT_GT(row, 0) << item.toStdString();
        clickCell(st->MSFlexGrid1, row, 2);
        QTest::keyClicks(st->MSFlexGrid1, QString::fromUtf8(counted));
        QTest::keyClick(st->MSFlexGrid1, Qt::Key_Return);
    }

    frmКасса* cashBook()
    {
        shell::ToolbarButtonClick("Касса");
        frmКасса* w = forms::loadedForm<frmКасса>();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // A report through the toolbar's drop-down item, its kind pop-up and the party box.
    frmОтчет* report(const QString& key, const QString& party, bool byWarehouse = true)
    {
        forms::PopupScript menus;
        if (key != "Ревизия")
            menus.choose(byWarehouse ? "mnuСклады" : "mnuГруппа");
        shell::ToolbarButtonMenuClick(key);
        frmОтчет* w = forms::loadedForm<frmОтчет>();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        choose(w->Combo1, party);
        return w;
    }
    static QStringList rowsWith(const forms::FlexGrid& g, const QString& text)
    {
        return forms_test::gridRows(g).filter(text);
    }
    QString cashRow(const char* side)
    {
        const db::Recordset rs = db().query(
            "SELECT Дата, Статья, Сумма, ФормаОп FROM Касса WHERE КодОп = ? ORDER BY Код", {QString::fromUtf8(side)});
        QStringList out;
        for (const auto& r : rs.rows())
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toMoney().toPlainString(), r[3].toString()}.join('|');
        return out.join(';');
    }

    QWidget frame;
    frmНакладные* inv = nullptr;
};

} // namespace support
