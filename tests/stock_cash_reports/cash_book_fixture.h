#pragma once
// The cash book window on a fresh database, driven as a user does: boxes typed into, list items
// picked, grid rows clicked, message boxes and pop-up menus answered from scripts.

#include "platform/forms/formats.h"
#include "platform/forms/grid_text.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "stock_cash_reports/cash_book_window.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <QTest>

namespace cashbooktest {

// "1 500,50 ₽" as the window shows a sum.
inline QString cur(const char* amount) { return forms::FormatCurrency(support::money(amount)); }

class CashBookTest : public support::DbTest {
protected:
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        DbTest::TearDown();
    }

    // Opens the book afresh, as the toolbar and the scheme do.
    frmКасса* open()
    {
        forms::Unload<frmКасса>();
        w = forms::Show<frmКасса>();
        return w;
    }

    int entry(const support::CashEntry& e) { return support::addCashEntry(db(), e); }

    // Picks an item of a combo box's list as the user does.
    static void pick(forms::ComboBox* combo, const QString& item)
    {
        const int i = combo->findText(item, Qt::MatchExactly);
        ASSERT_GE(i, 0) << item.toStdString();
        combo->setListIndex(i);
        emit combo->activated(i);
    }
    static void click(forms::FlexGrid* grid, int row, Qt::MouseButton button)
    {
        QTest::mouseClick(grid->viewport(), button, {}, grid->cellRect(row, 1).center());
    }
    // The right button keeps the current row: the row is chosen first, as by the keyboard.
    static void rightClick(forms::FlexGrid* grid, int row)
    {
        grid->setRow(row);
        click(grid, row, Qt::RightButton);
    }

    // Every cash entry as "date|side|group|sum|form|subject|key", in entry order.
    QStringList stored()
    {
        QStringList out;
        const db::Recordset rs = db().query(
            "SELECT Дата, КодОп, Статья, Сумма, ФормаОп, Предмет, Ключ FROM Касса ORDER BY Код");
        for (const auto& row : rs.rows())
            out << QStringList{row[0].toString(), row[1].toString(), row[2].toString(),
                               row[3].toMoney().toPlainString(), row[4].toString(), row[5].toString(),
                               row[6].toString()}
                       .join('|');
        return out;
    }
    static QStringList items(const forms::ComboBox* combo)
    {
        QStringList out;
        for (int i = 0; i < combo->ListCount(); ++i)
            out << combo->List(i);
        return out;
    }
    static QStringList items(const forms::ListBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->List(i);
        return out;
    }

    forms::MessageScript boxes;
    forms::PopupScript menus;
    frmКасса* w = nullptr;
};

} // namespace cashbooktest
