// The windows as a user works beside them in the running program: below the frame's toolbar and
// on the screen, names typed over what a box shows, the goods card in front after its warning, and
// the boxes of the start in the middle of the screen.
#include "documents/counterparties_window.h"
#include "documents/goods_card.h"
#include "documents/goods_history_window.h"
#include "documents/invoice_window.h"
#include "platform/files/file_ops.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shared/database_lifecycle.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/program.h"
#include "shell/splash_window.h"
#include "shell/window_catalogue.h"
#include "stock_cash_reports/price_list_window.h"
#include "support/builders.h"
#include "support/program_fixture.h"
#include "support/user_input.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

using support::choose;

// Under a real display the window manager places, frames and activates windows a moment later.
void settle()
{
    // The pause is skipped on the offscreen platform, which has no window manager to wait for.
    // QTest::qWait keeps delivering events while it waits, so placement and activation arrive
    // within the 400 ms.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QTest::qWait(400);
    // Reached on both paths, so events already queued for a window are handled before a test reads
    // its geometry or focus.
    QCoreApplication::processEvents();
}

// The program started as the splash starts it, over a small working database.
class RunningProgram : public support::ProgramTest {
protected:
    // The base start has to come first, because the rows below go into the database it opens. They
    // are seeded after the start, so windows opened by the tests find them, while the start itself
    // ran without them.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. Without this return the
        // seeding would go on over a program that did not start.
        if (HasFatalFailure())
            return;
        settle();
        // Drops what the start may have shown, so a test can compare messages.prompts() with a
        // complete list of its own boxes.
        messages.clear();
        Shared.AccessFlag = codes::kAccessOn;
        // One supplier, one warehouse and one buyer: each is the name the counterparties window is
        // expected to show first for its type.
        support::addCounterparty(db(), {.Наименование = "ООО «Альфа-Опт»", .Тип = codes::kSupplier, .Мкод = "1"});
        support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "2"});
        support::addCounterparty(db(), {.Наименование = "ПОКУПАТЕЛЬ", .Тип = codes::kBuyer, .Мкод = "3"});
        db().execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')");
        // Two pairs in stock is the number the goods card test depends on: it sells five and so
        // drives the stock below zero.
        support::addStockRow(db(), {.Мкод = "1", .Группа = "ОБУВЬ", .Наименование = "Валенки", .ЕдИзм = "ПАРА", .Склад = "СКЛАД", .Кво = 2});
    }
    // As fixture members both scripts are constructed before SetUp and outlive the test body, so
    // boxes and menus raised during the start are under script too.
    forms::MessageScript messages;
    forms::PopupScript popups;
};

// --- below the toolbar --------------------------------------------------------------------------

struct Opening {
    // Becomes the end of the generated test name, so it must be unique in the table and made of
    // ASCII letters and digits.
    const char* name;
    // Called in the test body, not when the table is built, so the program is already running and
    // the database seeded by then.
    std::function<forms::Form*()> open;
};

// GoogleTest finds this overload by argument type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const Opening& o, std::ostream* os) { *os << o.name; }

// The toolbar calls hand back no window, so the opened one is looked up by its catalogue name. If
// nothing was loaded, the ASSERT_NE in the test stops it before the pointer is used.
forms::Form* loaded(const QString& name)
{
    return forms::Registry::instance().find(name);
}

const Opening kOpenings[] = {
    {"Invoice", [] { shell::ToolbarButtonMenuClick("Закупка"); return loaded(shell::wnd::kInvoice); }},
    {"CashBook", [] { shell::ToolbarButtonClick("Касса"); return loaded(shell::wnd::kCashBook); }},
    {"Reports", [] {
         // Two steps: the toolbar button, then the menu item's handler called directly instead of
         // through a scripted popup choice.
         shell::ToolbarButtonMenuClick("Остатки");
         shell::mnuСклады_Click();
         return loaded(shell::wnd::kReport);
     }},
    {"GoodsHistory", [] {
         // This window is shown directly, not through the toolbar, so the item it is about is put
         // into Shared first. The name is that of the seeded stock row.
         Shared.ItemName = QStringLiteral("Валенки");
         return static_cast<forms::Form*>(forms::Show<frmИстория>());
     }},
    {"StockTaking", [] { shell::ToolbarButtonMenuClick("ВводОстатков"); return loaded(shell::wnd::kStockTaking); }},
    {"OperationsScheme", [] { shell::ToolbarButtonMenuClick("Схема №2"); return loaded(shell::wnd::kScheme); }},
    {"MenuDiagram", [] { shell::ToolbarButtonMenuClick("БлокСхема"); return loaded(shell::wnd::kMenuDiagram); }},
    {"GoodsCatalogue", [] {
         shell::ToolbarButtonMenuClick("Товар");
         return static_cast<forms::Form*>(forms::loadedForm<frmИнфтов>());
     }},
    {"PriceList", [] {
         shell::ToolbarButtonMenuClick("Прайс-лист");
         return static_cast<forms::Form*>(forms::loadedForm<frmПрайс>());
     }},
};

// Each table entry runs as a separate test with its own SetUp, so a window is measured in a newly
// started program.
class BelowTheToolbar : public RunningProgram, public ::testing::WithParamInterface<Opening> {};

TEST_P(BelowTheToolbar, TheWindowsFrameStartsBelowTheToolbarAndFitsOnTheScreen)
{
    forms::Form* w = GetParam().open();
    ASSERT_NE(w, nullptr);
    settle();
    ASSERT_TRUE(w->isVisible());
    // The frame is read after settle(), since a window manager may still be moving or decorating
    // the window right after open().
    const QToolBar* bar = shell::programFrame()->toolbar();
    // The point at y = height is the first row under the bar. A bar at 30 that is 40 high gives
    // 70, and a window whose top is exactly 70 does not overlap it.
    const int toolbarBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    const QRect screen = w->screen()->availableGeometry();
    // frameGeometry counts the title bar and borders, which geometry() leaves out; a title bar
    // hidden under the toolbar would otherwise go unnoticed.
    const QRect outer = w->frameGeometry();
    EXPECT_GE(outer.top(), toolbarBottom);
    // Just below it: the tops asked for were all meant to sit there.
    EXPECT_LE(outer.top(), toolbarBottom + 2);
    // QRect::bottom() is top + height - 1 on both sides, so equal values mean that the window ends
    // on the last usable row.
    EXPECT_LE(outer.bottom(), screen.bottom());
    // Every button of the toolbar stays in reach.
    for (int i = 1; i <= shell::programFrame()->buttonCount(); ++i)
        if (const QToolButton* b = shell::programFrame()->Buttons(i).button) {
            // The button's corner is mapped to the screen because outer is in screen coordinates.
            // Numbers without a button are passed over by the null check.
            const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_FALSE(outer.intersects(button)) << b->text().toStdString();
        }
}

// The last argument takes the suffix from Opening::name, so a failure reads ".../CashBook" and not
// an index.
INSTANTIATE_TEST_SUITE_P(Windows, BelowTheToolbar, ::testing::ValuesIn(kOpenings),
                         [](const ::testing::TestParamInfo<Opening>& p) { return std::string(p.param.name); });

// --- a new counterparty's name ------------------------------------------------------------------

TEST_F(RunningProgram, ANameTypedAfterATypeButtonIsStoredExactlyAsTyped)
{
    shell::ToolbarButtonMenuClick("Схема №2");
    shell::SchemeButtonClick("Command12");
    auto* parties = forms::loadedForm<frmКонтрагенты>();
    ASSERT_NE(parties, nullptr);
    settle();
    parties->Command5->Press(); // "Поставщик": the first supplier is shown in the name box
    // The pointer from before the press is not reused: looking the window up again keeps the test
    // valid even if the button loads it anew.
    parties = forms::loadedForm<frmКонтрагенты>();
    settle();
    // The box must already show a name, or the typing below would prove nothing about replacing
    // it.
    ASSERT_EQ(parties->Combo2->Text(), "ООО «Альфа-Опт»");
    QLineEdit* name = parties->Combo2->lineEdit();
    // Checked on its own, because the key events below are sent straight to this widget and would
    // reach it without focus.
    ASSERT_TRUE(name->hasFocus());
    // Key by key, as the user types, over what the box shows.
    const QString typed = QStringLiteral("ООО «Бета»");
    // QTest::keyClicks reduces characters to Latin-1, which has no Cyrillic letters, so each one
    // is sent as the text of an event with an unknown key.
    for (const QChar ch : typed)
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_EQ(parties->Combo2->Text(), typed);
    parties->Command1->Press();
    // The whole list is compared, so a second box would fail the test. The space at the end
    // belongs to the prompt.
    EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
    // Ordering by key puts the seeded supplier first. Two names in this order show that saving
    // added a row and left the old one as it was.
    const db::Recordset rs = db().query(QStringLiteral(
        "SELECT \"Наименование\" FROM \"Контрагенты\" WHERE \"Тип\" = 'Поставщик' ORDER BY \"Ключ\""));
    QStringList names;
    for (const auto& row : rs.rows())
        names << row.at(0).toString();
    EXPECT_EQ(names, (QStringList{"ООО «Альфа-Опт»", typed}));
}

// Each type button in turn, in one window: the name typed replaces the one shown.
TEST_F(RunningProgram, ANameTypedAfterEachTypeButtonReplacesTheNameShown)
{
    // SetUp seeds no consignee, so one is added here for Command9 to show.
    support::addCounterparty(db(), {.Наименование = "ТОРГОВЫЙ ДОМ", .Тип = codes::kConsignee, .Мкод = "4"});
    shell::ToolbarButtonMenuClick("Схема №2");
    shell::SchemeButtonClick("Command12");
    settle();
    struct Button {
        // A pointer to member, not to a button, so it can be applied to whichever window object
        // the loop has just looked up.
        forms::CommandButton* frmКонтрагенты::*button;
        QString type, shown, typed;
    };
    // The warehouse case types "СКЛАД №2" over "СКЛАД", a name that begins with the one shown, so
    // a clash between old and typed text would show there.
    const Button buttons[] = {
        {&frmКонтрагенты::Command6, codes::kBuyer, "ПОКУПАТЕЛЬ", "ИП Гамма"},
        {&frmКонтрагенты::Command7, codes::kWarehouse, "СКЛАД", "СКЛАД №2"},
        {&frmКонтрагенты::Command9, codes::kConsignee, "ТОРГОВЫЙ ДОМ", "Дельта"},
        {&frmКонтрагенты::Command5, codes::kSupplier, "ООО «Альфа-Опт»", "ООО «Бета»"},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.type.toStdString());
        auto* parties = forms::loadedForm<frmКонтрагенты>();
        ASSERT_NE(parties, nullptr);
        (parties->*b.button)->Press();
        parties = forms::loadedForm<frmКонтрагенты>();
        settle();
        // Each button must first bring up the seeded name of its type; the name saved in the round
        // before belongs to another type.
        ASSERT_EQ(parties->Combo2->Text(), b.shown);
        QLineEdit* name = parties->Combo2->lineEdit();
        ASSERT_TRUE(name->hasFocus());
        for (const QChar ch : b.typed)
            QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        parties->Command1->Press();
        EXPECT_EQ(messages.prompts(), QStringList{"Запись произведена! "});
        // Without this the next round would find two prompts where it expects one.
        messages.clear();
        // The highest key of the type is its latest row, here the name just saved.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"Наименование\" FROM \"Контрагенты\" WHERE \"Тип\" = ? "
                                             "ORDER BY \"Ключ\" DESC LIMIT 1"),
                              {b.type})
                      .toString(),
                  b.typed);
    }
}

// --- the goods card after its warning -----------------------------------------------------------

TEST_F(RunningProgram, TheGoodsCardIsInFrontOfTheInvoiceAfterTheStockWarning)
{
    shell::ToolbarButtonMenuClick("Продажа");
    auto* inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    choose(inv->Combo1, "СКЛАД");
    choose(inv->Combo2, "ПОКУПАТЕЛЬ");
    // The choice is queued before the click, because the popup opens and is answered while the
    // right click is being handled.
    popups.choose(QStringLiteral("mnuДобавить"));
    // cellRect gives viewport coordinates, so the click goes to the viewport and not to the grid
    // widget.
    QTest::mouseClick(inv->MSFНакладная->viewport(), Qt::RightButton, {}, inv->MSFНакладная->cellRect(1, 2).center());
    auto* card = forms::loadedForm<frmИнфтов>();
    ASSERT_NE(card, nullptr);
    settle();
    // The card must be the active window to begin with, so that the check at the end is about what
    // the warning did.
    ASSERT_EQ(QApplication::activeWindow(), card);
    card->Combo1->setText(QStringLiteral("ОБУВЬ"));
    // Setting the text is followed by firing Click by hand, as picking from the list would, before
    // the grid is searched.
    card->Combo1->Click.fire();
    // Row 0 is the heading, so the search starts at 1. An item that is not listed leaves -1 and
    // fails the ASSERT_GT.
    int row = -1;
    for (int r = 1; r < card->MSFТовар->Rows(); ++r)
        if (card->MSFТовар->TextMatrix(r, 1) == "Валенки")
            row = r;
    ASSERT_GT(row, 0);
    QTest::mouseClick(card->MSFТовар->viewport(), Qt::LeftButton, {}, card->MSFТовар->cellRect(row, 1).center());
    support::type(card->Text3, QStringLiteral("100"));
    support::type(card->Text4, QStringLiteral("150"));
    support::type(card->Text8, QStringLiteral("5"));
    // A click on a disabled button does nothing, and the failure would then seem to lie in the
    // warning.
    ASSERT_TRUE(card->Command7->isEnabled());

    // Five sold of two: the warning is a real box for a moment, then the line is in the invoice.
    messages.standUpBoxes();
    support::click(card->Command7);
    ASSERT_TRUE(messages.prompts().contains("Внимание! Количество товара меньше нуля."))
        << messages.prompts().join(" | ").toStdString();
    // The line has reached the invoice although 2 - 5 is below zero: the box warns and does not
    // refuse.
    EXPECT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");
    settle();
    EXPECT_TRUE(card->isVisible());
    // windowHandle() is null until a native window exists. The transient parent is compared
    // because Qt offers no way to ask for the stacking order of top-level windows.
    ASSERT_NE(card->windowHandle(), nullptr);
    // The invoice has the focus, the card stays in front of it.
    EXPECT_EQ(card->windowHandle()->transientParent(), inv->windowHandle());
}

// --- boxes of the start -------------------------------------------------------------------------

class StartBoxes : public support::FolderTest {
protected:
    // The order matters: the program closes first, then objects waiting in deleteLater are
    // destroyed, then the lifecycle state is reset, and the folder fixture goes last. The
    // DeferredDelete events are sent by hand because no event loop is left to deliver them.
    void TearDown() override
    {
        shell::closeProgram();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        lifecycle::ResetLifecycle();
        support::FolderTest::TearDown();
    }
    // The splash's six ticks, which open the frame.
    static void runSplash()
    {
        // The timer's handler is called directly, so the start takes no real time. The splash is
        // looked up on each tick, and a tick that finds none does nothing.
        shell::startProgram();
        for (int i = 0; i < 6; ++i)
            if (auto* s = static_cast<frmЗаставка*>(forms::Registry::instance().find("frmЗаставка")))
                s->Timer1_Timer();
    }
    void expectCentred(const QString& prompt)
    {
        // The full screen is meant here, not the area left by panels. The allowance of 2 covers a
        // pixel each way from integer halving: a 400 wide box at x = 761 has its centre at 960, a
        // 1920 wide screen at 959.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        bool seen = false;
        for (const forms::ShownMessage& m : messages.shown())
            if (m.prompt.contains(prompt)) {
                // If no box carried the prompt, the loop would check nothing and pass; the flag
                // turns that into a failure.
                seen = true;
                EXPECT_LE((m.place.center() - screen.center()).manhattanLength(), 2) << m.prompt.toStdString();
            }
        EXPECT_TRUE(seen) << prompt.toStdString();
    }
    forms::MessageScript messages;
};

TEST_F(StartBoxes, TheLeftoverQuestionStandsInTheMiddleOfTheScreen)
{
    // A working file lying in the folder before the start plays the part of one left by an earlier
    // run.
    support::copyTemplate(path(schema::kWorkingFile));
    messages.standUpBoxes();
    // Queued before runSplash(), because the question is asked and answered inside it.
    messages.answer(forms::vbOK);
    runSplash();
    expectCentred(QStringLiteral("Найден рабочий файл"));
    ASSERT_TRUE(shell::programFrame());
    EXPECT_TRUE(shell::programFrame()->isVisible());
}

TEST_F(StartBoxes, TheRefusalOfASecondCopyStandsInTheMiddleOfTheScreen)
{
    // A second lock object on the same folder stands in for another running copy. It must hold the
    // lock before Form_Load is called.
    files::FolderLock other;
    ASSERT_TRUE(other.tryLock(dir.path()));
    messages.standUpBoxes();
    // The frame's load, made and not yet shown, as the splash's last tick makes it; the program
    // would end after the box.
    shell::MDIForm1 frame;
    EXPECT_FALSE(frame.Form_Load());
    expectCentred(QStringLiteral("уже работает"));
    other.unlock();
}

} // namespace
