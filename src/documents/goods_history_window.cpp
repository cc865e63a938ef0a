/*
 * Shows the invoices in which one goods item was bought, sold, moved, found in surplus or written
 * off, side by side in blocks of three columns, and opens the invoice whose number is clicked. The
 * item is the one in the shared GoodsGroup and ItemName, which must be set before the window
 * loads. Form_Load sizes the window and then fills the grid, one readBlock query per block, adding
 * up purchases and sales on the way. A left click goes through openClickedInvoice, which checks
 * the cell, to goods_history::OpenInvoice, which sets the shared invoice variables and reloads the
 * invoice window.
 */
#include "documents/goods_history_window.h"

#include "documents/invoice_window.h"

#include "platform/db/conversions.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "platform/forms/wait_cursor.h"
#include "shell/help_window.h"
#include "shared/codes.h"
#include "shared/lookups.h"
#include "shared/shared_variables.h"
#include "shell/pictures.h"

#include <cmath>
#include <exception>

namespace {

// The comma expression is there to run registerForm during static initialisation; the value itself
// carries nothing.
const bool kRegistered = (forms::registerForm<frmИстория>(), true);

const QString kInvoiceWindow = QStringLiteral("frmНакладные");

constexpr forms::OleColor kGrey = 14737632; // red, green and blue 224
// One leading column of zero width, which serves as the fixed column, and five blocks of three: 1
// + 5 * 3 = 16. The blocks therefore start at columns 1, 4, 7, 10 and 13.
constexpr int kCols = 16;

struct Column {
    const char* heading;
    // A share of the grid's width: at a width of 10000, a factor of 0.07 gives a column of 700.
    double factor;
};
// Wider than the grid altogether (1.26), so the grid scrolls sideways; a date needs 0.08 of a
// 1024-pixel screen to be shown whole.
constexpr Column kColumns[kCols] = {
    {"", 0},           {"№ накл", 0.07}, {"Дата", 0.08}, {"Закуплено", 0.1},  {"№ накл", 0.07}, {"Дата", 0.08},
    {"Продано", 0.1},  {"№ накл", 0.07}, {"Дата", 0.08}, {"Перемещено", 0.11}, {"№ накл", 0.07}, {"Дата", 0.08},
    {"Оприход.", 0.1}, {"№ накл", 0.07}, {"Дата", 0.08}, {"Списано", 0.1},
};
// The second and fourth blocks from the left, so that neighbouring blocks differ in colour.
constexpr int kGreyCols[] = {10, 11, 12, 4, 5, 6};

// One block of three columns: the invoices whose lines of the item meet the condition.
struct Block {
    // The invoice number goes here, the date one column to the right and the quantity two. The
    // value must match a col in kNumberColumns, or a click on the number opens nothing.
    int firstCol;
    const char* condition; // on "Вид" and "Откого", values bound in order
    const QString* kind;
    const QString* from;   // nullptr: any party
    const char* moneySum;  // the column summed, or nullptr
};

struct BlockRow {
    int number = 0;
    QString date;
    std::int64_t quantity = 0;
    db::Money sum;
};

std::vector<BlockRow> readBlock(const Block& b)
{
    const QString money = b.moneySum ? QStringLiteral("coalesce(sum(\"%1\"), 0)").arg(QString::fromUtf8(b.moneySum))
                                     : QStringLiteral("0");
    // The date is that of the invoice's first line of the item.
    const QString sql = QStringLiteral(
        "SELECT g.\"Номер\", f.\"Дата\", g.q, g.s FROM (SELECT \"Номер\", min(\"Код\") AS first, "
        "coalesce(sum(\"Кво\"), 0) AS q, %1 AS s FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ? "
        "AND %2 GROUP BY \"Номер\") g JOIN \"Отчет\" f ON f.\"Код\" = g.first ORDER BY g.\"Номер\"")
                            .arg(money, QString::fromUtf8(b.condition));
    // The order follows the question marks in the SQL: group, name, then those of the condition. A
    // block without a from party must have just one question mark in its condition.
    db::Params params{Shared.GoodsGroup, Shared.ItemName, *b.kind};
    if (b.from)
        params.emplace_back(*b.from);
    const db::Recordset rs = mainDb().query(sql, params);
    std::vector<BlockRow> out;
    out.reserve(rs.rows().size());
    for (const auto& row : rs.rows()) {
        BlockRow r;
        r.number = row.at(0).toInt();
        // A value that is no valid date is shown as its raw text rather than left blank.
        const QDate d = row.at(1).toDate();
        r.date = d.isValid() ? forms::FormatShortDate(d) : row.at(1).toString();
        r.quantity = row.at(2).toInt64();
        r.sum = row.at(3).toMoney();
        out.push_back(std::move(r));
    }
    return out;
}

// The columns of the invoice-number cells, with what a click on them opens.
struct NumberColumn {
    int col;
    const char* kindWord;
    // The last two blocks pass no kind, so the shared one stays as it was when their invoices are
    // opened.
    const QString* kind; // nullptr: OperationKind is kept
};
const NumberColumn kNumberColumns[] = {
    {1, "ПРИХОДНАЯ", &codes::kKindPurchase},
    {4, "РАСХОДНАЯ", &codes::kKindSale},
    {7, "ВНУТРЕННЯЯ", &codes::kKindTransfer},
    {10, "ПО РЕВИЗИИ", nullptr},
    {13, "ПО РЕВИЗИИ", nullptr},
};

} // namespace

frmИстория::frmИстория()
{
    setBackColor(forms::vbInactiveBorder);

    MSFИстория = new forms::FlexGrid(this);
    MSFИстория->setObjectName(QStringLiteral("MSFИстория"));
    MSFИстория->setCols(kCols);
    MSFИстория->setFixedRows(1);
    MSFИстория->setFixedCols(1);

    // The loop goes over the addresses of the members, so that each new label is stored in its own
    // field.
    for (forms::Label** l : {&Label1, &Label2}) {
        *l = new forms::Label(this);
        (*l)->setForeColor(forms::vbHighlight);
        (*l)->setFontName(QStringLiteral("MS Sans Serif"));
        (*l)->setFontSize(9.75);
    }
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));

    Command1 = new forms::CommandButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setCaption(QStringLiteral("?"));
    Command1->setWidth(250);
    Command1->setHeight(250);
    Command1->setBackColor(forms::RGB(192, 255, 255));
    Command1->setFontName(QStringLiteral("MS Sans Serif"));
    Command1->setFontSize(9.75);
    Command1->setFontBold(true);
    Command1->Click += [] { ShowHelp(QStringLiteral("История")); };

    MSFИстория->MouseDown += [this](int button, int shift, double x, double y) {
        MSFИстория_MouseDown(button, shift, x, y);
    };
}

void frmИстория::Form_Load()
{
    // The order matters: the grid's size comes from the window's, and the column widths from the
    // grid's, so the filling is last. With a window height of 5000 the grid ends at 50 + 4000 =
    // 4050, above the labels at 4200.
    setWindowIcon(shell::pictures::windowIcon());
    setCaption(QStringLiteral("История товара:") + Shared.ItemName);
    Place(100, 700, forms::ScreenWidth() - 200, 5000);
    MSFИстория->setTop(50);
    MSFИстория->setHeight(Height() - 1000);
    MSFИстория->setWidth(Width() - 50);
    MSFИстория->setLeft((Width() - MSFИстория->Width()) / 2);
    FillGoodsHistoryGrid();
}

void frmИстория::FillGoodsHistoryGrid()
{
    Label1->Move(200, 4200, 4500, Label1->Height());
    Label2->Move(Label1->Left() + Label1->Width() + 300, 4200, 6500, Label2->Height());
    Command1->Move(Width() - 350, 4200, Command1->Width(), Command1->Height());

    forms::FlexGrid& g = *MSFИстория;
    g.Clear();
    g.setCols(kCols);
    // Back to the heading row alone. If no block adds a row it stays so, and the mouse handler
    // takes a count of 1 to mean there is no invoice to open.
    g.setRows(1);
    const int width = g.Width();
    for (int c = 0; c < kCols; ++c) {
        g.setColWidth(c, int(std::lround(width * kColumns[c].factor)));
        g.setTextMatrix(0, c, QString::fromUtf8(kColumns[c].heading).toUpper());
    }

    // The "Откого" conditions split purchases into ordinary ones and surplus, and sales into
    // ordinary ones and shortage, so that a line does not show in two blocks. The order of the
    // entries does not affect the layout, since each names its own first column.
    const Block blocks[] = {
        {1, "\"Вид\" = ? AND \"Откого\" <> ?", &codes::kKindPurchase, &codes::kFromSurplus, "СуммаЗ"},
        {4, "\"Вид\" = ? AND \"Откого\" <> ?", &codes::kKindSale, &codes::kFromShortage, "Сумма"},
        {10, "\"Вид\" = ? AND \"Откого\" = ?", &codes::kKindPurchase, &codes::kFromSurplus, nullptr},
        {13, "\"Вид\" = ? AND \"Откого\" = ?", &codes::kKindSale, &codes::kFromShortage, nullptr},
        {7, "\"Вид\" = ?", &codes::kKindTransfer, nullptr, nullptr},
    };
    // Totals are kept wide: a sum past 16 bits is shown as it is.
    std::int64_t purchased = 0, sold = 0;
    // These are members and keep their values between fillings, so they start again from zero.
    PurchasedSum = db::Money();
    SoldSum = db::Money();
    for (const Block& b : blocks) {
        // With 3 purchases and 5 sales the grid grows to 4 rows and then to 6, and the purchase
        // cells of the last two rows stay blank.
        const std::vector<BlockRow> rows = readBlock(b);
        // The row count never shrinks: each block fills its own columns from row 1.
        if (int(rows.size()) + 1 > g.Rows())
            g.setRows(int(rows.size()) + 1);
        int r = 1;
        for (const BlockRow& row : rows) {
            g.setTextMatrix(r, b.firstCol, QString::number(row.number));
            g.setTextMatrix(r, b.firstCol + 1, row.date);
            g.setTextMatrix(r, b.firstCol + 2, QString::number(row.quantity));
            // Only the ordinary purchase and sale blocks, known by their first column, enter the
            // totals; surplus, shortage and transfers are listed but not added.
            if (b.firstCol == 1) {
                purchased += row.quantity;
                PurchasedSum += row.sum;
            } else if (b.firstCol == 4) {
                sold += row.quantity;
                SoldSum += row.sum;
            }
            ++r;
        }
    }
    // The shared and member counts are narrowed to int, while the captions below use the 64-bit
    // totals.
    Shared.Quantity = int(purchased);
    SoldQuantity = int(sold);
    Shared.LoopCounter = g.Rows();

    Label1->setCaption(QStringLiteral("Всего закуплено: ") + QString::number(purchased) + QStringLiteral(" на сумму: ")
                       + forms::FormatCurrency(PurchasedSum));
    // The profit is all sales less all purchases, so goods still in stock count as cost: 10 bought
    // for 1000 and 4 sold for 600 show -400.
    Label2->setCaption(QStringLiteral("Всего продано: ") + QString::number(sold) + QStringLiteral(" на сумму: ")
                       + forms::FormatCurrency(SoldSum) + QStringLiteral(" . Прибыль= ")
                       + forms::FormatCurrency(SoldSum - PurchasedSum));

    // Shading waits until all blocks are in, because only then is the number of rows final. Row 0
    // is included, so the headings are shaded too.
    for (int r = 0; r < g.Rows(); ++r)
        for (int c : kGreyCols)
            g.setCellBackColorAt(r, c, kGrey);
}

void frmИстория::MSFИстория_MouseDown(int button, int, double, double)
{
    forms::WaitCursor wait;
    if (button == forms::vbRightButton) {
        // Unloading closes this very window, so the handler returns at once and touches none of
        // its controls afterwards.
        forms::Registry::instance().Unload(this);
        return;
    }
    if (button != forms::vbLeftButton)
        return;
    forms::FlexGrid& g = *MSFИстория;
    const int row = g.MouseRow(), col = g.MouseCol();
    // A negative row or column means the pointer was not over a cell.
    if (row >= 0 && col >= 0) {
        // The mark stays until the window is opened again.
        g.setCellBackColorAt(row, col, forms::vbHighlight);
        g.setCellForeColorAt(row, col, forms::vbWhite);
    }
    // The click reads nothing of the item's size grid; a goods card open beside the history keeps
    // the size kind of its own item.
    if (g.Rows() == 1)
        return;
    // Reached only when the grid has rows below the heading; for an item with no invoices the
    // click ends above without a message.
    openClickedInvoice(row, col);
}

void frmИстория::openClickedInvoice(int row, int col)
{
    const forms::FlexGrid& g = *MSFИстория;
    const bool inGrid = row >= 0 && col >= 0;
    // Nothing shared is set until an invoice is opened: the invoice window that stays open acts
    // on its own invoice, and a click beside a number must not hand it another one.
    int number = 0;
    // Text that does not convert leaves the number at 0, which the check below turns into the
    // message.
    try {
        if (inGrid)
            number = db::CInt(g.TextMatrix(row, col));
    } catch (const db::ConversionError&) {
    }

    // A numeric cell is not enough: a click on a quantity of 25 in column 3 converts well, but no
    // entry has that column, so it is refused.
    const NumberColumn* clicked = nullptr;
    for (const NumberColumn& n : kNumberColumns)
        if (n.col == col)
            clicked = &n;
    if (number == 0 || !clicked || row < g.FixedRows()) {
        forms::MsgBox(QStringLiteral("Не введен номер накладной!").toUpper(), forms::vbExclamation);
        return;
    }
    // From here on the click is accepted. The number and the filter on it are set before
    // OpenInvoice loads the window.
    Shared.DocumentNumber = number;
    Shared.SqlFilter = SqlCondition(QStringLiteral("\"Номер\" = ?"), {number});
    goods_history::InvoiceToOpen invoice;
    invoice.kindWord = QString::fromUtf8(clicked->kindWord);
    if (clicked->kind)
        invoice.kind = *clicked->kind;
    // The date stands in the column right of the number. The pattern has to agree with what
    // FormatShortDate writes; a text that does not parse leaves the date unset, and OpenInvoice
    // then keeps the shared one.
    const QDate date = QDate::fromString(g.TextMatrix(row, col + 1), QStringLiteral("dd.MM.yyyy"));
    if (date.isValid())
        invoice.date = date;
    goods_history::OpenInvoice(invoice);
}

namespace goods_history {

// Expects the caller to have put the number into DocumentNumber and SqlFilter; it adds the kind
// word and, where given, the kind and the date. The shared values are set before the window is
// shown, and the window's own controls are corrected after that.
void OpenInvoice(const InvoiceToOpen& invoice)
{
    Shared.InvoiceKindWord = invoice.kindWord;
    if (invoice.kind)
        Shared.OperationKind = *invoice.kind;
    if (invoice.date)
        Shared.DocumentDate = *invoice.date;

    forms::Registry& r = forms::Registry::instance();
    forms::Form* w = nullptr;
    try {
        // A window already open is unloaded first, so that Show loads it anew for this invoice. If
        // either call throws, the pointer stays null and the function ends quietly.
        r.Unload(kInvoiceWindow);
        w = r.Show(kInvoiceWindow);
    } catch (const std::exception&) {
    }
    if (!w)
        return;
    // Set from code, the picker runs no Change: the invoice keeps its number.
    if (auto* picker = w->findChild<forms::DatePicker*>(QStringLiteral("DTPicker1")); picker && invoice.date) {
        picker->setValue(*invoice.date);
        // Set a second time because the loading of the window has run since the first.
        Shared.DocumentDate = *invoice.date;
    }
    for (const char* name : {"Command1", "Command2"})
        if (auto* b = w->findChild<forms::CommandButton*>(QString::fromLatin1(name)))
            b->setEnabled(true);
    // Comes last, so that the window takes over the shared values with the invoice's date already
    // in place.
    if (auto* invoiceWindow = dynamic_cast<frmНакладные*>(w))
        invoiceWindow->TakeShownInvoice();
}

} // namespace goods_history
