// Prints whose workbook the desktop's opener cannot open, driven from their windows: the trader
// is told over the window that printed, names the written file, and the window stays in use
// while the opener runs.
#include "documents/invoice_window.h"
#include "platform/excel/application.h"
#include "platform/excel/workbook_files.h"
#include "platform/forms/message_box.h"
#include "shared/codes.h"
#include "support/builders.h"
#include "support/stand_in_opener.h"
#include "support/user_input.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"
#include "window_openers.h"

#include <QApplication>
#include <QFile>

namespace {

// It ends in a line break, so the file's path stands on a line of its own right after it; the
// tests find the path by this prefix's length.
const QString kNotOpened = QStringLiteral("Не удалось открыть книгу в программе электронных таблиц:\n");

// Each test prints, takes the path of the workbook just written, then runs the event loop until
// the message about it arrives. The messages are compared with that path, and the file is read
// back to show that the print itself succeeded.
class UnopenedPrints : public support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        support::registerRealWindows();
    }

    // A purchase invoice of one line, shown.
    frmНакладные* invoice()
    {
        support::addCounterparty(db(), {.Наименование = "ПОСТАВЩИК", .Тип = codes::kSupplier, .Мкод = "7"});
        support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "8"});
        frmНакладные* w = support::openPurchaseWindow();
        w->Combo1->setText(QStringLiteral("ПОСТАВЩИК"));
        w->Combo2->setText(QStringLiteral("СКЛАД"));
        const QDate today = QDate::currentDate();
        support::addStockRow(db(), {.Наименование = "Товар", .ЕдИзм = "ШТ", .Кво = 2});
        // The line is filed under Shared.DocumentNumber, so the window has to be open before this
        // row is added.
        support::addJournalLine(db(), {.Откого = "ПОСТАВЩИК", .Кому = "СКЛАД", .Номер = Shared.DocumentNumber,
                                       .Дата = today, .Наименование = "Товар", .Кво = 2,
                                       .Цена = support::money("10")});
        // The rows went into the database after the window was opened. Going to yesterday and back
        // gives the picker a real change of date that ends on today, the day of the line.
        w->DTPicker1->setDate(today.addDays(-1));
        w->DTPicker1->setDate(today);
        return w;
    }
    // Has to be read straight after a print: the next one makes another workbook the active one.
    static QString lastWritten() { return Shared.ExcelApp->ActiveWorkbook().FullName(); }
    static bool isInvoiceFile(const QString& path)
    {
        return support::readXlsx(path).sheets.front().text("B1").startsWith(QStringLiteral("Накладная приходная"));
    }

    forms::MessageScript messages;
    support::StandInOpener opener;
};

TEST_F(UnopenedPrints, AnOpenerThatGivesUpLaterIsToldOverTheInvoiceWhichWentOnMeanwhile)
{
    frmНакладные* w = invoice();
    opener.endsOnRelease(4);
    messages.standUpBoxes();
    support::click(w->Command2);
    const QString first = lastWritten();
    // Waiting for the start gives the next check its meaning: no message has come although an
    // opener is already running.
    ASSERT_TRUE(support::runEventsUntil([&] { return opener.started(); }));
    EXPECT_TRUE(messages.shown().empty());
    // Nothing holds the window while the opener runs: the trader prints again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    support::click(w->Command2);
    const QString second = lastWritten();
    EXPECT_NE(second, first);
    // Neither opener has been released, so the second print did not replace or wait for the first.
    EXPECT_EQ(excel::openersRunning(), 2);
    EXPECT_TRUE(messages.shown().empty()) << messages.prompts().join('\n').toStdString();

    // The trader has gone to the main frame by the time the openers give up, the invoice off to
    // one side.
    w->move(w->x() + 150, w->y() + 100);
    // With the main frame active, a box centred on the invoice must have been placed by the window
    // that printed, not by the one in use.
    frame.show();
    QApplication::setActiveWindow(&frame);
    opener.release();
    ASSERT_TRUE(support::runEventsUntil([&] { return messages.shown().size() == 2; }));
    QStringList named;
    for (const forms::ShownMessage& m : messages.shown()) {
        ASSERT_TRUE(m.prompt.startsWith(kNotOpened)) << m.prompt.toStdString();
        // Drops the prefix and keeps the text up to the next line break, which leaves the bare
        // path.
        named << m.prompt.mid(kNotOpened.size()).section(u'\n', 0, 0);
        EXPECT_EQ(m.style, forms::vbCritical);
        // The distance is the sum of both axes, so a centre one pixel off in x and one in y still
        // passes.
        EXPECT_LE((m.place.center() - w->frameGeometry().center()).manhattanLength(), 2);
    }
    // The two openers may report in either order, so both lists are sorted before they are
    // compared.
    named.sort();
    QStringList written{first, second};
    written.sort();
    EXPECT_EQ(named, written);
    EXPECT_TRUE(isInvoiceFile(first));
    EXPECT_TRUE(isInvoiceFile(second));
    EXPECT_EQ(QApplication::activeWindow(), w);
}

TEST_F(UnopenedPrints, AnInvoiceClosedBeforeItsOpenerGivesUpStillHearsOfTheFile)
{
    frmНакладные* w = invoice();
    opener.endsOnRelease(3);
    messages.standUpBoxes();
    support::click(w->Command2);
    const QString path = lastWritten();
    ASSERT_TRUE(support::runEventsUntil([&] { return opener.started(); }));
    ASSERT_TRUE(forms::Registry::instance().Unload(w));
    // Carries out pending deferred deletions now, so a window waiting for one is gone before the
    // opener ends; w must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Leaves only what is said after the release to be counted below.
    messages.clear();

    opener.release();
    ASSERT_TRUE(support::runEventsUntil([&] { return !messages.shown().empty(); }));
    ASSERT_EQ(messages.shown().size(), 1u);
    // The closing line break makes the whole path match, not just the beginning of a longer one.
    EXPECT_TRUE(messages.shown().front().prompt.startsWith(kNotOpened + path + u'\n'));
    EXPECT_TRUE(isInvoiceFile(path));
}

TEST_F(UnopenedPrints, TheStatementWithNoOpenerOnTheDesktopSaysWhereItsFileIs)
{
    support::addCashEntry(db(), {.КодОп = "Д", .Статья = "Выручка", .Сумма = support::money("100")});
    frmКасса* w = support::openJuneStatement();
    w->Command14->Press();
    const QString path = lastWritten();
    // The message is awaited through the event loop here too, as it need not be there when Press
    // returns.
    ASSERT_TRUE(support::runEventsUntil([&] { return !messages.shown().empty(); }));
    ASSERT_EQ(messages.shown().size(), 1u) << messages.prompts().join('\n').toStdString();
    EXPECT_TRUE(messages.shown().front().prompt.startsWith(kNotOpened + path + u'\n'));
    EXPECT_EQ(support::readXlsx(path).sheets.front().text("A1"), QStringLiteral("Отчет о прибылях и убытках"));
}

} // namespace
