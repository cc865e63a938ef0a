#include "documents/goods_card_filling.h"

#include "documents/goods_card.h"
#include "platform/db/connection.h"
#include "platform/forms/controls.h"
#include "platform/forms/flex_grid.h"
#include "platform/forms/form.h"
#include "platform/forms/formats.h"
#include "shared/codes.h"
#include "shared/lookups.h"
#include "shared/shared_variables.h"

#include <exception>
#include <stdexcept>

namespace {

const QString kNoPrice = QStringLiteral("Цена отсутствует");
const QString kAddPriceName = QStringLiteral("Добавьте цену продажи");
const QString kUnitPrompt = QStringLiteral("Введите ->>>");

// One step of a procedure that goes on past its failures.
template <class F>
void step(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

frmИнфтов* card() { return forms::form<frmИнфтов>(); }

// Sets a grid's size in an order the grid accepts whatever it held before.
void layOut(forms::FlexGrid* g, int rows, int cols, int fixedRows, int fixedCols)
{
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(rows);
    g->setCols(cols);
    g->setFixedRows(fixedRows);
    g->setFixedCols(fixedCols);
}

forms::FlexGrid* currentGrid()
{
    auto* g = qobject_cast<forms::FlexGrid*>(Shared.CurrentControl.data());
    if (!g)
        throw std::runtime_error("no grid handed over");
    return g;
}

forms::ComboBox* currentCombo()
{
    auto* c = qobject_cast<forms::ComboBox*>(Shared.CurrentControl.data());
    if (!c)
        throw std::runtime_error("no combo box handed over");
    return c;
}

} // namespace

void FillUnitsCombo()
{
    frmИнфтов* f = card();
    f->Combo4->Clear();
    const db::Recordset rs =
        mainDb().query(QStringLiteral("SELECT \"Наименование\" FROM \"ЕдИзмерений\" ORDER BY \"Ключ\""));
    if (rs.RecordCount() == 0) {
        f->Combo4->setText(kUnitPrompt);
    } else {
        f->Combo4->setText(rs.rows().front().at(0).toString());
        for (const auto& row : rs.rows())
            f->Combo4->AddItem(row.at(0).toString());
    }
    Shared.SelectedUnit = f->Combo4->Text();
}

void ClearSizeGrid()
{
    forms::FlexGrid* g = card()->MSFРазмернаяСетка;
    g->Clear();
    layOut(g, 0, 0, 0, 0);
    g->setBackColorBkg(forms::vbButtonFace);
    g->setEnabled(false);
}

void ShowGoodsCard()
{
    if (Shared.ItemName.isEmpty() && !Shared.IsNewGoods)
        return;
    frmИнфтов* f = card();
    db::Connection& c = mainDb();

    step([] { LoadGoodsCard(); });
    step([] { FillUnitsCombo(); });
    if (Shared.IsNewGoods) {
        step([&] {
            f->Combo2->Clear();
            const db::Recordset rs = c.query(QStringLiteral(
                "SELECT \"Наименование\" FROM \"Сетка\" GROUP BY \"Наименование\" ORDER BY min(\"Ключ\")"));
            f->Combo2->setText(QStringLiteral("Выбор  сетки"));
            for (const auto& row : rs.rows())
                f->Combo2->AddItem(row.at(0).toString());
        });
        f->Text4->setText(kNoPrice);
    } else {
        if (Shared.SizeKind != codes::kNoGrid) {
            f->Label1->setCaption(QStringLiteral("Размерная сетка: ") + Shared.SizeGridName.toUpper());
            f->Combo2->setText(Shared.SizeGridName);
        } else {
            step([] { ClearSizeGrid(); });
            f->Combo2->setText(QStringLiteral("Выбор сетки"));
        }
        f->Text2->setText(Shared.ItemName);
        f->Text3->setText(Shared.PurchasePrice.toPlainString());
    }
    step([&] {
        f->Combo3->Clear();
        const db::Recordset rs = c.query(QStringLiteral(
            "SELECT \"Наименование\" FROM \"Цены\" GROUP BY \"Наименование\" ORDER BY min(\"Ключ\")"));
        if (rs.RecordCount() == 0) {
            f->Combo3->setText(kAddPriceName);
            return;
        }
        f->Combo3->setText(rs.rows().front().at(0).toString());
        for (const auto& row : rs.rows())
            f->Combo3->AddItem(row.at(0).toString());
    });
    step([&] {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"Наименование\" FROM \"Цены\" WHERE \"Мкод\" = ? AND \"Цена\" = ? ORDER BY \"Ключ\""),
            {Shared.ItemCode, Shared.RetailPrice});
        if (rs.RecordCount() == 0) {
            f->Text4->setText(kNoPrice);
            return;
        }
        f->Text4->setText(Shared.RetailPrice.toPlainString());
        f->Combo3->setText(rs.rows().front().at(0).toString());
    });
    Shared.SelectedPriceName = f->Combo3->Text();
    if (Shared.SizeKind != codes::kNoGrid) {
        Shared.SqlFilter.clear();
        Shared.CurrentControl = f->MSFРазмернаяСетка;
        step([] { card_calls::BuildSizeGrid(); });
    }
}

InvoiceControls invoiceWindow()
{
    InvoiceControls w;
    w.form = forms::Registry::instance().Load(QStringLiteral("frmНакладные"));
    if (!w.form)
        throw std::runtime_error("the invoice window cannot be opened");
    auto need = [&](auto*& slot, const char* name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        slot = w.form->findChild<T*>(QString::fromUtf8(name));
        if (!slot)
            throw std::runtime_error(std::string("the invoice window has no control ") + name);
    };
    need(w.Combo1, "Combo1");
    need(w.Combo2, "Combo2");
    need(w.DTPicker1, "DTPicker1");
    need(w.DTPicker2, "DTPicker2");
    need(w.Label1, "Label1");
    need(w.MSFНакладная, "MSFНакладная");
    need(w.Text1, "Text1");
    need(w.Text2, "Text2");
    return w;
}

namespace card_calls {

void BuildSizeGrid()
{
    forms::FlexGrid* g = currentGrid();
    db::Connection& c = mainDb();
    g->Clear();
    layOut(g, 2, 2, 1, 1);
    Shared.SizeGridHeight = 500;
    Shared.SizeGridWidth = 700;

    const db::Recordset sizes = c.query(
        QStringLiteral("SELECT \"Размер\", \"Размерность\" FROM \"Сетка\" WHERE \"Наименование\" = ? AND \"Тип\" = ? "
                       "ORDER BY \"Ключ\""),
        {Shared.SizeGridName, codes::kGridSize});
    if (sizes.RecordCount() > 0)
        Shared.SizeKind = sizes.rows().front().at(1).toString();
    g->setCols(sizes.RecordCount() + 1);
    const bool heights = Shared.SizeKind == codes::kSizesAndHeights;
    g->setColWidth(0, heights ? 500 : 0);
    int k = 1;
    for (const auto& row : sizes.rows()) {
        g->setColWidth(k, 500);
        g->setTextMatrix(0, k, row.at(0).toString());
        Shared.SizeGridWidth += 500;
        ++k;
    }
    if (!heights) {
        Shared.SizeGridHeight = 1000;
    } else {
        const db::Recordset rows = c.query(
            QStringLiteral("SELECT \"Размер\" FROM \"Сетка\" WHERE \"Наименование\" = ? AND \"Тип\" = ? ORDER BY \"Ключ\""),
            {Shared.SizeGridName, codes::kGridHeight});
        g->setRowHeight(0, 300);
        g->setRows(rows.RecordCount() + 1);
        k = 1;
        for (const auto& row : rows.rows()) {
            g->setRowHeight(k, 300);
            g->setTextMatrix(k, 0, row.at(0).toString());
            Shared.SizeGridHeight += 300;
            ++k;
        }
    }
    for (int r = 1; r < g->Rows(); ++r)
        for (int col = 1; col < g->Cols(); ++col)
            g->setTextMatrix(r, col, QStringLiteral("0"));
    g->setEnabled(Shared.OperationMode != QStringLiteral("Накладные"));
    Shared.CurrentControl = nullptr;
}

void ComputeSizeGridStock()
{
    forms::FlexGrid* g = currentGrid();
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT o.\"Вид\", o.\"Откого\", o.\"Кому\", o.\"Строка\", h.\"Рост\", h.\"Размер\", h.\"Кво\" "
                       "FROM \"Отчет\" o JOIN \"ИсторияR\" h ON h.\"Номер\" = o.\"Строка\" "
                       "WHERE o.\"Группа\" = ? AND o.\"Наименование\" = ? ORDER BY o.\"Код\", h.\"Ключ\""),
        {Shared.GoodsGroup, Shared.ItemName});
    const QString w = Shared.CurrentWarehouse;
    for (const auto& row : rs.rows()) {
        const QString kind = row.at(0).toString();
        const QString from = row.at(1).isNull() ? QString() : row.at(1).toString();
        const QString to = row.at(2).isNull() ? QString() : row.at(2).toString();
        Shared.RecordNo = int(row.at(3).toInt64());
        const int r = int(row.at(4).toInt64());
        const int col = int(row.at(5).toInt64());
        if (r < 1 || col < 1 || r >= g->Rows() || col >= g->Cols())
            continue;
        const std::int64_t q = row.at(6).toInt64();
        std::int64_t cell = g->TextMatrix(r, col).trimmed().toLongLong();
        const bool w_to = !row.at(2).isNull() && to == w;
        const bool w_from = !row.at(1).isNull() && from == w;
        if ((kind == codes::kKindPurchase || kind == codes::kKindTransfer) && w_to && from != codes::kFromSurplus)
            cell += q;
        if ((kind == codes::kKindSale || kind == codes::kKindTransfer) && w_from)
            cell -= q;
        if (from == codes::kFromShortage && w_to)
            cell -= q;
        if (from == codes::kFromSurplus && w_to)
            cell += q;
        g->setTextMatrix(r, col, QString::number(cell));
    }
    Shared.CurrentControl = nullptr;
}

void FillGroupCombo()
{
    forms::ComboBox* box = currentCombo();
    box->Clear();
    const db::Recordset rs = mainDb().query(QStringLiteral(
        "SELECT \"Наименование\" FROM \"Группа\" GROUP BY \"Наименование\" ORDER BY min(\"Ключ\")"));
    box->setText(rs.RecordCount() == 0 ? QStringLiteral("Добавьте группу ->>>")
                                       : QStringLiteral("Определите группу товара"));
    for (const auto& row : rs.rows())
        box->AddItem(row.at(0).toString());
    Shared.CurrentControl = nullptr;
}

void FillCounterpartyCombo()
{
    forms::ComboBox* box = currentCombo();
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT DISTINCT \"Наименование\" FROM \"Контрагенты\" WHERE \"Тип\" = ? ORDER BY \"Наименование\""),
        {Shared.CounterpartyType});
    if (rs.RecordCount() == 0) {
        box->setText(QStringLiteral("Добавьте контрагента ->>>"));
    } else {
        box->setText(rs.rows().front().at(0).toString());
        for (const auto& row : rs.rows())
            box->AddItem(row.at(0).toString());
    }
    Shared.CurrentControl = nullptr;
}

void FillGoodsSupplierCombo()
{
    forms::ComboBox* box = currentCombo();
    box->Clear();
    const db::Recordset rs = mainDb().query(
        QStringLiteral("SELECT \"Откого\" FROM \"Отчет\" WHERE \"Группа\" = ? AND \"Наименование\" = ? AND \"Вид\" = ? "
                       "GROUP BY \"Откого\" ORDER BY min(\"Код\")"),
        {Shared.GoodsGroup, Shared.ItemName, codes::kKindPurchase});
    for (const auto& row : rs.rows()) {
        const QString party = row.at(0).toString();
        if (party == codes::kFromSurplus)
            continue;
        box->AddItem(party);
        box->setText(party);
    }
    Shared.CurrentControl = nullptr;
}

void FillDocumentGrid()
{
    auto* g = qobject_cast<forms::FlexGrid*>(Shared.DocumentGrid.data());
    if (!g)
        throw std::runtime_error("no invoice grid handed over");
    g->Clear();
    layOut(g, 2, 8, 1, 2);
    const int widths[] = {0, 1000, 3500, 800, 800, 1500, 2000, 800};
    for (int i = 0; i < 8; ++i)
        g->setColWidth(i, widths[i]);
    g->setColAlignment(3, forms::flexAlignCenterCenter);
    g->setColAlignment(7, forms::flexAlignRightCenter);
    const char* heads[] = {"", "№", "Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", "Опл."};
    for (int i = 1; i < 8; ++i)
        g->setTextMatrix(0, i, QString::fromUtf8(heads[i]));

    int quantityTotal = 0;
    db::Money sumTotal;
    Shared.LoopCounter = 0;
    step([&] {
        db::Connection& c = mainDb();
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT \"Код\", \"Откого\", \"Кому\", \"Наименование\", \"Группа\", \"Кво\", \"Цена\", "
                           "\"ЦенаР\", \"ФормаОп\" FROM \"Отчет\" ") +
                Shared.SqlFilter.text +
                (Shared.SortByName ? QStringLiteral(" ORDER BY \"Наименование\" ASC") : QStringLiteral(" ORDER BY \"Код\" ASC")),
            Shared.SqlFilter.params);
        if (rs.RecordCount() == 0)
            return;
        const auto& first = rs.rows().front();
        auto* from = qobject_cast<forms::ComboBox*>(Shared.FromControl.data());
        auto* to = qobject_cast<forms::ComboBox*>(Shared.ToControl.data());
        const QString a = first.at(1).toString(), b = first.at(2).toString();
        if (from && to) {
            if (a == codes::kFromShortage) {
                to->setText(codes::kFromShortage);
                from->setText(b);
            } else {
                if (!a.isEmpty()) from->setText(a);
                if (!b.isEmpty()) to->setText(b);
            }
        }
        const bool purchasePrice = Shared.OperationMode == QStringLiteral("Закупка") ||
                                   Shared.OperationMode == QStringLiteral("Возврат поставщику");
        int r = 0;
        for (const auto& line : rs.rows()) {
            ++r;
            g->setRows(r + 2);
            g->setTextMatrix(r, 0, line.at(0).toString());
            g->setTextMatrix(r, 1, QString::number(r));
            g->setTextMatrix(r, 2, line.at(3).toString());
            g->setTextMatrix(r, 4, line.at(5).toString());
            const db::Value& price = line.at(purchasePrice ? 6 : 7);
            if (!price.isNull() && !line.at(5).isNull()) {
                const db::Money p = price.toMoney();
                const db::Money sum = p * line.at(5).toInt64();
                g->setTextMatrix(r, 5, forms::FormatCurrency(p));
                g->setTextMatrix(r, 6, forms::FormatCurrency(sum));
                if (const auto shown = db::Money::parse(g->TextMatrix(r, 6)))
                    sumTotal += *shown;
            }
            g->setTextMatrix(r, 7, line.at(8).toString() == codes::kPaid ? QStringLiteral("Да") : QStringLiteral("Нет"));
            quantityTotal += int(line.at(5).toInt64());
            step([&] {
                const db::Value unit = c.scalar(
                    QStringLiteral("SELECT \"ЕдИзм\" FROM \"Товары\" WHERE \"Наименование\" = ? AND \"Группа\" = ? "
                                   "ORDER BY \"Код\" LIMIT 1"),
                    {line.at(3), line.at(4)});
                if (!unit.isNull())
                    g->setTextMatrix(r, 3, unit.toString().toLower());
            });
        }
        Shared.LoopCounter = r;
        g->setTopRow(g->Rows() - 1);
    });
    if (auto* t = qobject_cast<forms::TextBox*>(Shared.TotalControl.data()))
        t->setText(QString::number(quantityTotal));
    if (auto* t = qobject_cast<forms::TextBox*>(Shared.SumTotalControl.data()))
        t->setText(forms::FormatCurrency(sumTotal));
    Shared.DocumentGrid = nullptr;
    Shared.FromControl = nullptr;
    Shared.ToControl = nullptr;
    Shared.TotalControl = nullptr;
    Shared.SumTotalControl = nullptr;
}

void ShowHelpWindow()
{
    forms::Registry& r = forms::Registry::instance();
    const QString help = QStringLiteral("frmСправка");
    if (!r.knows(help))
        return;
    r.Load(help);
    r.Show(help);
}

} // namespace card_calls
