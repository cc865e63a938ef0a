#pragma once
// The stock-taking window opened as the navigation opens it, on a fresh working database, with
// the user's clicks and keys sent to its grids.

#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "stock_cash_reports/stock_taking_window.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QTest>

namespace stocktest {

inline const QDate kDay(2004, 6, 3);

class StockTakingTest : public support::DbTest {
protected:
    void SetUp() override
    {
        support::DbTest::SetUp();
        Shared.MenuSection = QStringLiteral("Операции");
        Shared.OperationMode = QStringLiteral("Ввод остатков");
        Shared.ConsigneeScheme = QStringLiteral("Без схемы");
    }
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::DbTest::TearDown();
    }

    // Unloaded, loaded and shown, as every opener does.
    frmОстатки* open()
    {
        forms::Unload<frmОстатки>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = forms::Show<frmОстатки>();
        return w;
    }
    // The user's choice of a party from the list; the counting date is then set.
    void pick(const QString& party, const QDate& day = kDay)
    {
        const int i = w->Combo1->findText(party);
        ASSERT_GE(i, 0) << party.toStdString();
        w->Combo1->setCurrentIndex(i);
        emit w->Combo1->activated(i);
        w->DTPicker1->setValue(day);
    }

    int rowOf(const QString& name) const
    {
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 1) == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    static void click(forms::FlexGrid* g, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRect cell = g->cellRect(row, col);
        ASSERT_FALSE(cell.isEmpty()) << "cell " << row << "," << col << " not in view";
        QTest::mouseClick(g->viewport(), button, {}, cell.center());
    }
    static void typeKeys(forms::FlexGrid* g, const QString& keys) { QTest::keyClicks(g, keys); }
    static void enter(forms::FlexGrid* g) { QTest::keyClick(g, Qt::Key_Return); }

    // A click into the item's "Новый остаток" cell, the count typed and Enter.
    void count(const QString& name, const QString& typed)
    {
        const int row = rowOf(name);
        click(w->MSFlexGrid1, row, 2);
        typeKeys(w->MSFlexGrid1, typed);
        enter(w->MSFlexGrid1);
    }

    int stockOf(int code) { return db().scalar("SELECT Кво FROM Товары WHERE Код = ?", {code}).toInt(); }
    // Journal lines as "Откого>Кому Вид №Номер Дата Наименование Кво Цена ЦенаР Сумма СуммаЗ Инфо".
    QStringList journal()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT Откого, Кому, Вид, Номер, Дата, Наименование, Кво, Цена, ЦенаР, "
                                            "Сумма, СуммаЗ, Инфо FROM Отчет ORDER BY Код");
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1>%2 %3 №%4 %5 %6 %7 %8 %9 %10 %11 %12")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                            r[5].toString(), r[6].toString(), r[7].toMoney().formatFixed(), r[8].toMoney().formatFixed())
                       .arg(r[9].toMoney().formatFixed(), r[10].toMoney().formatFixed(), r[11].toString());
        return out;
    }
    // Cash entries as "КодОп Статья Сумма Предмет Ключ Дата".
    QStringList cash()
    {
        QStringList out;
        const db::Recordset rs = db().query("SELECT КодОп, Статья, Сумма, Предмет, Ключ, Дата FROM Касса ORDER BY Код");
        for (const auto& r : rs.rows())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r[0].toString(), r[1].toString(), r[2].toMoney().formatFixed(), r[3].toString(),
                            r[4].toString(), r[5].toString());
        return out;
    }
    void addGroup(const QString& name)
    {
        db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {name});
    }
    void addParty(const QString& name, const QString& type)
    {
        db().execute("INSERT INTO Контрагенты (Наименование, Тип) VALUES (?, ?)", {name, type});
    }

    forms::MessageScript messages;
    frmОстатки* w = nullptr;
};

} // namespace stocktest
