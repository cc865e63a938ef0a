// The printed documents as a spreadsheet program prints them: each workbook the windows write is
// converted to PDF by LibreOffice (all in one run) and read back page by page. One sheet prints
// as one page, in reading order, with every column, and the amounts are numbers in the file.
//
// Set TORVEX_PRINTS_DIR to a folder to keep the workbooks and their PDFs there.
#include "documents/invoice_window.h"
#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/formats.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "shared/modes.h"
#include "stock_cash_reports/price_list_window.h"
#include "stock_cash_reports/reports_window.h"
#include "support/builders.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"
#include "window_openers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using support::money;

// A run of a program; its output, or a failure that names it.
QString run(const QString& program, const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    const QString out = QString::fromUtf8(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << out.toStdString();
    return out;
}

// Any blank (the group separator is a non-breaking one) as one plain blank.
QString plain(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}\\x{202F}]+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// What a printed document must show, taken from the grid it was printed from.
struct Expected {
    QString name;          // the file's name
    int sheets = 1;
    QString title;
    QStringList headings;  // of the columns printed, hidden ones left out
    QString lastPage;      // what closes the document
    QString sumColumn;     // a sheet column of amounts
    int firstDataRow = 0;
};

// Headings of grid columns first..last that are shown, with the numbered layout's own "№".
QStringList headings(const forms::FlexGrid& g, int first, int last, bool numbered)
{
    QStringList out;
    if (numbered)
        out << QStringLiteral("№");
    for (int c = first; c <= last; ++c)
        if (g.ColWidth(c) > 0)
            out << g.TextMatrix(0, c);
    return out;
}

// The text of column 1 in the grid's last row that has one: a report's total line.
QString lastLine(const forms::FlexGrid& g)
{
    for (int r = g.Rows() - 1; r > 0; --r)
        if (!g.TextMatrix(r, 1).isEmpty())
            return plain(g.TextMatrix(r, 1));
    return {};
}

struct Printed {
    QString name;          // what the document is
    QString xlsx;
    support::XlsxBook book;
    QStringList pages;     // the text of each printed page
};

class PrintedPages : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        support::registerRealWindows();
        Shared.AccessFlag = codes::kAccessOn;
        support::addCounterparty(db(), {.Наименование = "ООО \"Поставщик обуви\"", .Тип = codes::kSupplier, .Мкод = "7",
                                        .Индекс = "101000", .Страна = "Россия", .Город = "Москва",
                                        .Улица = "Тверская", .Дом = "1", .Кв = "12"});
        db().execute("INSERT INTO Реквизиты (Мкод, ИНН, КПП) VALUES (?, ?, ?)",
                     {QStringLiteral("7"), QStringLiteral("7701000001"), QStringLiteral("770101001")});
        support::addCounterparty(db(), {.Наименование = "ИП Сидоров", .Тип = codes::kSupplier, .Мкод = "9"});
        for (const char* w : {"СКЛАД", "МАГАЗИН", "ПАВИЛЬОН"})
            support::addCounterparty(db(), {.Наименование = QString::fromUtf8(w), .Тип = codes::kWarehouse,
                                            .Мкод = QString::fromUtf8(w)});
        db().execute("INSERT INTO Группа (Наименование) VALUES (?)", {QStringLiteral("ОБУВЬ")});
    }

    // A purchase invoice of `count` lines from the supplier to the warehouse, shown and printed.
    void printInvoice(const QString& supplier, const QString& prefix, int count, int sheets)
    {
        auto* w = support::openPurchaseWindow();
        ASSERT_NE(w, nullptr);
        w->Combo1->setText(supplier);
        w->Combo1->Click.fire();  // chosen from the list
        w->Combo2->setText(QStringLiteral("СКЛАД"));
        w->Combo2->Click.fire();
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("%1 %2").arg(prefix).arg(i, 3, 10, QChar('0'));
            support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = name, .ЕдИзм = "ПАР", .Кво = i});
            support::addJournalLine(db(), {.Откого = supplier, .Кому = "СКЛАД", .Номер = Shared.DocumentNumber,
                                           .Дата = today, .Наименование = name, .Кво = i,
                                           .Цена = money("1234.5"), .ЦенаР = money("1899.9"), .Группа = "ОБУВЬ"});
        }
        w->DTPicker1->setDate(today.addDays(-1));
        w->DTPicker1->setDate(today);
        const forms::FlexGrid& g = *w->MSFНакладная;
        ASSERT_EQ(g.Rows(), count + 2);
        const QString number = QString::number(Shared.DocumentNumber);
        expected.push_back({QStringLiteral("Накладная приходная № ") + number + QStringLiteral(" от ")
                                + forms::FormatShortDate(today),
                            sheets, QStringLiteral("Накладная приходная № ") + number + QStringLiteral(" от"),
                            headings(g, 1, 7, false), QStringLiteral("ИТОГО: ") + plain(w->Text2->Text()),
                            QStringLiteral("F"), 12});
        w->Command2->Press();
    }

    frmОтчет* openReport(const QString& kind, const QString& mode, const QString& box)
    {
        auto* w = support::openReportWindow(kind, mode, box);
        w->DTPicker1->setValue(QDate(2004, 6, 1));
        w->DTPicker2->setValue(QDate(2004, 6, 30));
        w->Command1->Press();
        return w;
    }

    // Converts every written workbook in one run and reads each back, file and pages.
    std::vector<Printed> convertAll()
    {
        std::vector<Printed> out;
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (soffice.isEmpty() || pdftotext.isEmpty()) {
            ADD_FAILURE() << "soffice and pdftotext are needed: scripts/install-deps installs them";
            return out;
        }
        const QString keep = qEnvironmentVariable("TORVEX_PRINTS_DIR");
        const QString folder = keep.isEmpty() ? dir.filePath(QStringLiteral("pdf")) : keep;
        QDir().mkpath(folder);
        QTemporaryDir profile;  // LibreOffice's own settings, apart from any other run
        QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder};
        for (const QString& xlsx : opened.opened()) {
            args << xlsx;
            if (!keep.isEmpty())
                QFile::copy(xlsx, QDir(keep).filePath(QFileInfo(xlsx).fileName()));
        }
        run(soffice, args, 240000);
        for (const QString& xlsx : opened.opened()) {
            Printed p;
            p.xlsx = xlsx;
            p.name = QFileInfo(xlsx).completeBaseName();
            p.book = support::readXlsx(xlsx);
            const QString pdf = QDir(folder).filePath(p.name + QStringLiteral(".pdf"));
            if (!QFileInfo::exists(pdf)) {
                ADD_FAILURE() << "no PDF of " << p.name.toStdString();
            } else {
                QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
                if (text.endsWith(u'\f'))
                    text.chop(1);
                for (const QString& page : text.split(u'\f'))
                    p.pages << plain(page);
            }
            out.push_back(std::move(p));
        }
        return out;
    }

    forms::MessageScript messages;
    excel::OpenScript opened;
    std::vector<Expected> expected;
};

TEST_F(PrintedPages, EachSheetPrintsAsOnePageInReadingOrderWithAllItsColumnsAndNumbers)
{
    const QString today = forms::FormatShortDate(QDate::currentDate());
    printInvoice(QStringLiteral("ООО \"Поставщик обуви\""), QStringLiteral("Ботинки мужские зимние, кожа, арт."), 3, 1);
    printInvoice(QStringLiteral("ИП Сидоров"), QStringLiteral("Туфли женские летние, замша, арт."), 50, 2);

    // Sales of 120 goods in June: three sheets.
    for (int i = 1; i <= 120; ++i)
        support::addJournalLine(db(), {.Вид = "Продажа", .Откого = "СКЛАД", .Кому = "ПОКУПАТЕЛЬ",
                                       .Дата = QDate(2004, 6, 10),
                                       .Наименование = QStringLiteral("Кроссовки беговые, арт. %1").arg(i, 3, 10, QChar('0')),
                                       .Кво = i % 7 + 1, .Цена = money("1500"), .ЦенаР = money("2199.9"),
                                       .Сумма = money("2199.9") * (i % 7 + 1), .Группа = "ОБУВЬ"});
    frmОтчет* sales = openReport(modes::kSalesByWarehouse, modes::kSales, QStringLiteral("СКЛАД"));
    const forms::FlexGrid& salesGrid = *sales->MSFОтчет;
    ASSERT_GT(salesGrid.Rows() - 1, 53 + 54);
    expected.push_back({QStringLiteral("Реализация товара по складу СКЛАД с 01.06.2004 по 30.06.2004"), 3,
                        QStringLiteral("Реализация товара по складу: СКЛАД"),
                        headings(salesGrid, 0, salesGrid.Cols() - 1, true), lastLine(salesGrid),
                        QStringLiteral("E"), 5});
    sales->Command2->Press();

    // The goods of the group over three warehouses, landscape: two sheets.
    frmОтчет* group = openReport(modes::kStockByGroup, modes::kStock, QStringLiteral("ОБУВЬ"));
    const forms::FlexGrid& groupGrid = *group->MSFОтчет;
    ASSERT_GT(groupGrid.Rows() - 1, 35);
    expected.push_back({QStringLiteral("Остатки товара группы ОБУВЬ на 01.06.2004"), 2,
                        QStringLiteral("Остатки товара группы: ОБУВЬ на : 01.06.2004"),
                        headings(groupGrid, 0, groupGrid.Cols() - 1, true), lastLine(groupGrid),
                        excel::columnLetters(groupGrid.Cols()), 5});  // СуммаЗ
    group->Command2->Press();

    // The price list of the warehouse: two sheets.
    for (int i = 1; i <= 10; ++i)
        support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = QStringLiteral("Сандалии детские, арт. %1").arg(i),
                                    .Кво = i});
    auto* prices = support::openPriceListWindow();
    ASSERT_NE(prices, nullptr);
    prices->Combo1->setEditText(QStringLiteral("СКЛАД"));
    prices->Combo2->setEditText(QStringLiteral("Все группы"));
    prices->Combo3->setEditText(QStringLiteral("Цена закупки"));
    prices->Command1->Press();
    const forms::FlexGrid& priceGrid = *prices->MSFlexGrid1;
    ASSERT_GT(priceGrid.Rows() - 1, 54);
    expected.push_back({QStringLiteral("Прайс-лист на ") + today, 2, QStringLiteral("Прайс-лист на:"),
                        headings(priceGrid, 1, 3, false), QStringLiteral("Директор:"), QStringLiteral("C"), 4});
    prices->Command2->Press();
    ASSERT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();
    ASSERT_EQ(opened.opened().size(), expected.size());

    const std::vector<Printed> printed = convertAll();
    ASSERT_EQ(printed.size(), expected.size());
    for (size_t d = 0; d < printed.size(); ++d) {
        const Printed& p = printed[d];
        const Expected& e = expected[d];
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_EQ(p.name, e.name);
        ASSERT_EQ(int(p.book.sheets.size()), e.sheets);
        EXPECT_EQ(p.book.activeSheet, 0);
        // One page a sheet, in the order they are read: the title first, then "Лист №1", …
        ASSERT_EQ(p.pages.size(), e.sheets);
        EXPECT_TRUE(p.pages[0].contains(e.title)) << p.pages[0].toStdString();
        for (const QString& h : e.headings)
            EXPECT_TRUE(p.pages[0].contains(h)) << h.toStdString() << " not on page 1";
        for (int n = 1; n < e.sheets; ++n) {
            EXPECT_TRUE(p.pages[n].contains(QStringLiteral("Лист №%1").arg(n))) << "page " << n + 1;
            EXPECT_FALSE(p.pages[n].contains(e.title)) << "page " << n + 1;
        }
        EXPECT_TRUE(p.pages.back().contains(e.lastPage)) << p.pages.back().toStdString();
        EXPECT_FALSE(p.pages.join(QString()).contains(QStringLiteral("###")));  // every amount fits its column

        // An amount of the first data row is a number, printed as the grid shows it.
        const support::XlsxCell* sum = nullptr;
        for (int x = e.firstDataRow; x < e.firstDataRow + 5 && !sum; ++x)  // past a group's heading line
            if (const support::XlsxCell* c = p.book.sheets[0].cell(e.sumColumn + QString::number(x)); c && !c->text.isEmpty())
                sum = c;
        ASSERT_NE(sum, nullptr);
        EXPECT_TRUE(sum->isNumber) << sum->text.toStdString();
        EXPECT_GT(sum->number, 0);
        EXPECT_TRUE(p.pages[0].contains(plain(sum->text))) << sum->text.toStdString();
    }

    // The invoice's total is the window's, as a number: 6 pairs at 1234,50 ₽.
    const support::XlsxCell* total = printed[0].book.sheets[0].cell(QStringLiteral("F15"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->isNumber);
    EXPECT_EQ(total->number, 7407.0);
    EXPECT_EQ(total->numberFormat, excel::kNumberFormatCurrency);
    const support::XlsxCell* quantity = printed[0].book.sheets[0].cell(QStringLiteral("D14"));
    ASSERT_NE(quantity, nullptr);
    EXPECT_TRUE(quantity->isNumber);
    EXPECT_EQ(quantity->number, 3);
}

} // namespace
