#include "documents/invoice_line_commands.h"

#include "documents/goods_card.h"
#include "documents/goods_card_filling.h"
#include "documents/invoice_window.h"
#include "platform/db/connection.h"
#include "platform/forms/message_box.h"
#include "platform/forms/wait_cursor.h"
#include "shared/codes.h"
#include "shared/lookups.h"
#include "shared/posting.h"
#include "shared/shared_variables.h"
#include "shared/stock_notices.h"

#include <cstdint>
#include <optional>

using namespace forms;

namespace {

const QString kAskChange =
    QStringLiteral("После удаления выделенной строки из накладной") + QStringLiteral(" введите информацию заново. Продолжить?");
const QString kAskDelete = QStringLiteral("Удалить выделенную строку?");
const QString kEmptyRow = QStringLiteral("Нельзя удалить пустую строку!");
const QString kLineGone = QStringLiteral("Этой строки уже нет в накладной.");

// A deletion that would leave the stock wrong; nothing of it is written.
struct LineRefused {
    QString message;
};

bool confirmed(const QString& question)
{
    Shared.MsgAnswer = MsgBox(question, vbInformation + vbOKCancel);
    return Shared.MsgAnswer == vbOK;
}

// The warehouse the goods card works with when the line is entered again.
void setLineContext()
{
    if (Shared.OperationKind == codes::kKindTransfer) {
        Shared.IsIncoming = false;
        Shared.CurrentWarehouse = Shared.FromParty;
    } else if (Shared.OperationKind == codes::kKindSale) {
        Shared.CurrentWarehouse = Shared.FromParty;
    }
}

struct JournalLine {
    qint64 key = 0;
    db::Value строка;
    QString вид, откого, кому, группа, наименование;
    int кво = 0;
};

// The line of the grid's row, when it is still a line of the shown invoice.
std::optional<JournalLine> readLine(const QString& keyText)
{
    bool numeric = false;
    const qint64 key = keyText.trimmed().toLongLong(&numeric);
    if (!numeric)
        return std::nullopt;
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Строка\", \"Вид\", \"Откого\", \"Кому\", \"Группа\", \"Наименование\", \"Кво\" "
                       "FROM \"Отчет\" WHERE \"Код\" = ? AND \"Номер\" = ?"),
        {key, Shared.DocumentNumber});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    auto text = [&](int i) { return rs.Fields(i).isNull() ? QString() : rs.Fields(i).toString(); };
    JournalLine line;
    line.key = key;
    line.строка = rs.Fields(0);
    line.вид = text(1);
    line.откого = text(2);
    line.кому = text(3);
    line.группа = text(4);
    line.наименование = text(5);
    line.кво = rs.Fields(6).isNull() ? 0 : static_cast<int>(rs.Fields(6).toInt64());
    return line;
}

// Changes the item's stock in one warehouse by delta.
void changeStock(db::Connection& c, const JournalLine& line, const QString& warehouse, int delta)
{
    if (delta == 0)
        return;
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT \"Код\", \"Кво\" FROM \"Товары\" WHERE \"Наименование\" = ? AND \"Группа\" = ? "
                       "AND \"Склад\" = ? ORDER BY \"Код\" LIMIT 1"),
        {line.наименование, line.группа, warehouse});
    if (rs.RecordCount() == 0)
        throw LineRefused{QStringLiteral("Строка не удалена: на складе \"%1\" нет товара \"%2\".")
                              .arg(warehouse, line.наименование)};
    const std::int64_t stock = (rs.Fields(1).isNull() ? 0 : rs.Fields(1).toInt64()) + delta;
    if (stock < kMinShort || stock > kMaxShort)
        throw LineRefused{QStringLiteral("Строка не удалена: остаток товара \"%1\" на складе \"%2\" вышел бы за "
                                         "пределы от %3 до %4.")
                              .arg(line.наименование, warehouse)
                              .arg(kMinShort)
                              .arg(kMaxShort)};
    c.execute(QStringLiteral("UPDATE \"Товары\" SET \"Кво\" = ? WHERE \"Код\" = ?"), {stock, rs.Fields(0)});
}

// Takes the line's stock effect back. The direction comes from the line itself, so an invoice
// opened with the context of another operation is still reversed on the side it was posted.
void ReverseLineStock(db::Connection& c, const JournalLine& line)
{
    const int q = line.кво;
    if (line.откого == codes::kFromSurplus)
        changeStock(c, line, line.кому, -q);
    else if (line.откого == codes::kFromShortage)
        changeStock(c, line, line.кому, q);
    else if (line.вид == codes::kKindTransfer) {
        changeStock(c, line, line.кому, -q);  // the destination first
        changeStock(c, line, line.откого, q);
    } else if (line.вид == codes::kKindPurchase)
        changeStock(c, line, line.кому, -q);
    else if (line.вид == codes::kKindSale)
        changeStock(c, line, line.откого, q);
    else if (Shared.IsIncoming)
        changeStock(c, line, line.кому, -q);
    else
        changeStock(c, line, line.откого, q);
}

// The goods card, fresh, with the deleted line's goods for its entry again.
void reopenGoodsCard()
{
    const QString item = Shared.ItemName;
    const QString group = Shared.GoodsGroup;
    const QString gridName = Shared.SizeGridName;
    Unload<frmИнфтов>();
    frmИнфтов* card = Load<frmИнфтов>();
    Shared.ItemName = item;
    Shared.GoodsGroup = group;
    Shared.SizeGridName = gridName;
    card->Text2->setText(item);
    card->Frame2->setEnabled(true);
    card->Show();
    card->Combo1->setText(group);
    card->Combo2->setText(gridName);
    ShowGoodsCard();
}

} // namespace

void ChangeInvoiceLine(frmНакладные& window)
{
    if (Shared.ItemName.isEmpty())
        return;
    if (!confirmed(kAskChange))
        return;
    Shared.DeleteLineFlag = false;
    setLineContext();
    DeleteInvoiceLine(window);
}

void DeleteSelectedInvoiceLine(frmНакладные& window)
{
    if (!confirmed(kAskDelete))
        return;
    Shared.DeleteLineFlag = true;
    // Clear again however the deletion ends, so that a later change reopens the goods card.
    struct FlagReset {
        ~FlagReset() { Shared.DeleteLineFlag = false; }
    } reset;
    setLineContext();
    DeleteInvoiceLine(window);
}

void DeleteInvoiceLine(frmНакладные& window)
{
    WaitCursor wait;
    FlexGrid* grid = window.MSFНакладная;
    const int row = grid->Row();
    // Only the rows between the headings and the blank row hold lines.
    const bool lineRow = row >= 1 && row <= grid->Rows() - 2;
    Shared.ItemName = lineRow ? grid->TextMatrix(row, 2) : QString();
    Shared.OldGoodsName = Shared.ItemName;
    if (Shared.ItemName.isEmpty()) {
        wait.release();
        MsgBox(kEmptyRow, vbCritical);
        return;
    }

    const std::optional<JournalLine> line = readLine(grid->TextMatrix(row, 0));
    if (!line) {
        // Deleted already (a change whose re-entry was not posted): its stock was taken back then.
        wait.release();
        MsgBox(kLineGone, vbInformation);
        window.DrawInvoice();
        return;
    }

    Shared.GoodsGroup = line->группа;
    // The lookups leave what they cannot find as it was: no kind of a previous item.
    Shared.SizeKind = codes::kNoGrid;
    LoadGoodsGridKind();
    LoadGoodsCard();
    if (!line->строка.isNull())
        Shared.JournalLineKey = line->строка.toString();

    db::Connection& c = mainDb();
    try {
        db::Transaction t(c);
        if (!line->строка.isNull()) {
            c.execute(QStringLiteral("DELETE FROM \"ИсторияR\" WHERE \"Номер\" = ?"), {line->строка});
            c.execute(QStringLiteral("DELETE FROM \"Касса\" WHERE \"Ключ\" = ?"), {line->строка});
        }
        ReverseLineStock(c, *line);
        c.execute(QStringLiteral("DELETE FROM \"Отчет\" WHERE \"Код\" = ?"), {line->key});
        t.commit();
        // The line's stock was taken back: open goods lists show it.
        stock_notices::Announce();
    } catch (const LineRefused& refused) {
        wait.release();
        MsgBox(refused.message, vbCritical);
        return;
    }

    if (Shared.DeleteLineFlag) {
        window.DrawInvoice();
        Shared.DeleteLineFlag = false;
    } else {
        reopenGoodsCard();
    }
}
