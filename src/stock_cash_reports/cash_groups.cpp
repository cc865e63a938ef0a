// The group procedures of the cash book: the entries list of a group, renaming, deletion and the
// group lists.
#include "stock_cash_reports/cash_groups.h"

#include "platform/db/connection.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/wait_cursor.h"
#include "shared/cash_book_totals.h"
#include "shared/codes.h"
#include "stock_cash_reports/cash_book_window.h"

using namespace forms;

// The grid arrives through Shared.CurrentControl and the group through Shared.CashArticle and
// Shared.CashCode, so the caller sets all three before the call. The control is taken once and
// reset to null. Without a grid the method returns before it queries anything.
void frmКасса::ShowGroupEntries()
{
    WaitCursor wait;
    auto* grid = qobject_cast<FlexGrid*>(Shared.CurrentControl.data());
    Shared.CurrentControl = nullptr;
    if (!grid)
        return;
    grid->Clear();
    grid->setRows(1);
    grid->setTextMatrix(0, 1, QStringLiteral("Дата"));
    grid->setTextMatrix(0, 2, QStringLiteral("Предмет"));
    grid->setTextMatrix(0, 3, QStringLiteral("Сумма"));

    QString sql = QStringLiteral("SELECT \"Код\", \"Дата\", \"Предмет\", \"Статья\", \"Сумма\" FROM \"Касса\" WHERE ");
    db::Params params;
    // The period's text opens the WHERE clause, so its values must enter params ahead of the
    // article, the side and the payment form. An empty condition adds nothing and the list covers
    // all dates.
    const SqlCondition& filter = Shared.SqlFilter = PeriodCondition;
    if (!filter.isEmpty()) {
        sql += QStringLiteral("(") + filter.text + QStringLiteral(") AND ");
        params = filter.params;
    }
    // IS NOT compares Null like a value: an entry without a payment form stays in the list, where
    // <> would drop it.
    sql += QStringLiteral("\"Статья\" = ? AND \"КодОп\" = ? AND \"ФормаОп\" IS NOT ? ORDER BY \"Код\"");
    params.push_back(Shared.CashArticle);
    params.push_back(Shared.CashCode);
    params.push_back(codes::kDeferred);
    Shared.Recordset6 = mainDb().query(sql, params);

    grid->setRedraw(false);
    // One row more than there are entries, for the headings: three entries make four rows, filled
    // from row 1.
    grid->setRows(Shared.Recordset6.RecordCount() + 1);
    Shared.LoopCounter = 0;
    for (; !Shared.Recordset6.EOF_(); Shared.Recordset6.MoveNext()) {
        const int r = ++Shared.LoopCounter;
        const db::Recordset& rs = Shared.Recordset6;
        const QString subject = rs.Fields(2).toString();
        grid->setTextMatrix(r, 0, rs.Fields(0).toString());
        grid->setTextMatrix(r, 1, FormatShortDate(rs.Fields(1).toDate()));
        // An entry without a subject shows its group's name instead.
        grid->setTextMatrix(r, 2, subject.isEmpty() ? rs.Fields(3).toString() : subject);
        grid->setTextMatrix(r, 3, FormatCurrency(rs.Fields(4).toMoney()));
    }
    Shared.Recordset6.Close();
    grid->setRedraw(true);
    grid->show();
}

// Moves the entries of SelectedGroup on the side in Shared.CashCode to the name typed in the box.
// If that side already has a group of the new name, the two become one, since a group is only the
// text its entries share.
void frmКасса::RenameCashGroup()
{
    auto* combo = qobject_cast<ComboBox*>(Shared.CurrentControl.data());
    Shared.CurrentControl = nullptr;
    const QString newName = combo ? combo->Text() : QString();
    if (!combo || cashbook::holdsPrompt(newName)) {
        MsgBox(QStringLiteral("Не введено название группы. Запись не произведена!"), vbCritical);
    } else {
        db::Connection& c = mainDb();
        db::Transaction tx(c);
        c.execute(QStringLiteral("UPDATE \"Касса\" SET \"Статья\" = ? WHERE \"Статья\" = ? AND \"КодОп\" = ?"),
                  {newName, SelectedGroup, Shared.CashCode});
        tx.commit();
    }
    loadBook();
    RefillGroups();
}

void frmКасса::DeleteCashGroup()
{
    auto* combo = qobject_cast<ComboBox*>(Shared.CurrentControl.data());
    Shared.CurrentControl = nullptr;
    const QString name = combo ? combo->Text() : QString();
    if (!combo || cashbook::holdsPrompt(name)) {
        MsgBox(QStringLiteral("Не введено название группы. Удаление не произведено!"), vbCritical);
    } else {
        db::Connection& c = mainDb();
        db::Transaction tx(c);
        c.execute(QStringLiteral("DELETE FROM \"Касса\" WHERE \"Статья\" = ?"), {name});
        tx.commit();
    }
    // This runs after a refusal too: the book is reloaded and both boxes return to their prompts.
    loadBook();
    RefillGroups();
}

// Appends the groups of the side in ListKind without clearing the target, so the caller empties it
// first. FormState picks the target: "Касса" means that side's box, any other value List1.
void frmКасса::FillCashGroups()
{
    Shared.WorkRecordset = mainDb().query(
        QStringLiteral("SELECT DISTINCT \"Статья\" FROM \"Касса\" WHERE \"КодОп\" = ? AND \"Статья\" IS NOT NULL "
                       "ORDER BY \"Статья\""),
        {ListKind});
    for (; !Shared.WorkRecordset.EOF_(); Shared.WorkRecordset.MoveNext()) {
        const QString group = Shared.WorkRecordset.Fields(0).toString();
        if (FormState != QStringLiteral("Касса"))
            List1->AddItem(group);
        else if (ListKind == codes::kCashIncome)
            Combo1->AddItem(group);
        else
            Combo2->AddItem(group);
    }
    Shared.WorkRecordset.Close();
    // The prompts are what renaming and deletion refuse as a name. FormState also falls back to
    // the book below, so a caller that wants List1 filled has to set it before each call.
    Combo2->setText(cashbook::kExpensePrompt);
    Combo1->setText(cashbook::kIncomePrompt);
    FormState = QStringLiteral("Касса");
}

void frmКасса::RefillGroups()
{
    // The refill is the book's own: it fills the two group boxes even while the profit and loss
    // frame is or was open, and leaves the frame the category it lists, so that ">>" and "<<"
    // go on counting that side.
    const QString frameKind = ListKind;
    FormState = QStringLiteral("Касса");
    ListKind = codes::kCashIncome;
    Combo1->Clear();
    FillCashGroups();
    ListKind = codes::kCashExpense;
    Combo2->Clear();
    FillCashGroups();
    // With no kind set before, there is nothing to restore and ListKind stays on expense.
    if (!frameKind.isEmpty())
        ListKind = frameKind;
}
