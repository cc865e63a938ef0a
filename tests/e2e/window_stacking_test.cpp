// The program's windows under a real X server with a window manager: each stands in front of the
// main frame whatever the user clicks on the frame, and the window that holds the focus is not
// covered. The window manager's own stacking order is read back from the root window.
//
// These cases need the xcb platform with a window manager running; tests/run_under_x starts Xvfb
// and openbox for them (the CTest entry "WindowStackingOnX"). Under offscreen they are skipped.
#include "documents/goods_card.h"
#include "documents/counterparties_window.h"
#include "documents/goods_history_window.h"
#include "documents/invoice_window.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "platform/forms/popup_menu.h"
#include "shared/codes.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/navigation.h"
#include "shell/program.h"
#include "support/builders.h"
#include "support/program_fixture.h"
#include "support/user_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

// --- the X server as the window manager sees it ---------------------------------------------------

// A connection of the test's own to the display the program runs on: it reads what the window
// manager publishes on the root window and moves and clicks the pointer as a user would.
class XDisplay {
public:
    XDisplay()
    {
        int screenNo = 0;
        c_ = xcb_connect(nullptr, &screenNo);
        if (xcb_connection_has_error(c_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNo && it.rem; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
    }
    ~XDisplay() { xcb_disconnect(c_); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool ok() const { return root_ != 0; }

    xcb_atom_t atom(const char* name)
    {
        auto it = atoms_.find(name);
        if (it != atoms_.end())
            return it->second;
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr), &free);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        atoms_[name] = a;
        return a;
    }

    // A property of window type, as a list of windows.
    std::vector<xcb_window_t> windows(xcb_window_t w, xcb_atom_t property)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, XCB_ATOM_WINDOW, 0, 4096), nullptr),
            &free);
        std::vector<xcb_window_t> out;
        if (!r || r->format != 32)
            return out;
        const auto* v = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
        out.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
        return out;
    }

    // The managed windows, bottom to top.
    std::vector<xcb_window_t> stacking() { return windows(root_, atom("_NET_CLIENT_LIST_STACKING")); }
    xcb_window_t activeWindow()
    {
        const auto v = windows(root_, atom("_NET_ACTIVE_WINDOW"));
        return v.empty() ? 0 : v.front();
    }
    xcb_window_t transientFor(xcb_window_t w)
    {
        const auto v = windows(w, XCB_ATOM_WM_TRANSIENT_FOR);
        return v.empty() ? 0 : v.front();
    }
    bool windowManagerRuns() { return !windows(root_, atom("_NET_SUPPORTING_WM_CHECK")).empty(); }

    // The pointer moved to a point of the screen and a button pressed and let go there.
    void click(QPoint at, uint8_t button = 1)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(at.x()), int16_t(at.y()), 0);
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    // The window brought in front and given the focus as a task bar or Alt+Tab does: asked of the
    // window manager by a pager.
    void activate(xcb_window_t w) { askWindowManager(w, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME); }
    // The window closed as its title bar's close button closes it: asked of the window manager.
    void close(xcb_window_t w) { askWindowManager(w, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2); }
    void pressKey(uint8_t keycode)
    {
        xcb_test_fake_input(c_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    // The server has handled every request sent so far.
    void sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    // A request about window `w` sent to the window manager as a pager sends it (source 2).
    void askWindowManager(xcb_window_t w, const char* type, uint32_t first, uint32_t second)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = atom(type);
        e.data.data32[0] = first;
        e.data.data32[1] = second;
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        sync();
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::map<std::string, xcb_atom_t> atoms_;
};

constexpr uint8_t kEscapeKey = 9; // the X server's default key map

// Waits, with the program's events running, until the condition holds; false at the limit.
bool waitFor(const std::function<bool()>& condition, int limitMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool onRealDisplay() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// --- the test ---------------------------------------------------------------------------------------

class WindowStacking : public support::ProgramTest {
protected:
    void SetUp() override
    {
        if (!onRealDisplay())
            GTEST_SKIP() << "needs the xcb platform and a window manager (tests/run_under_x)";
        ASSERT_TRUE(x.ok()) << "no X display";
        ASSERT_TRUE(x.windowManagerRuns()) << "no window manager on the display";
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        Shared.AccessFlag = codes::kAccessOn;
        support::addCounterparty(db(), {.Наименование = "СКЛАД", .Тип = codes::kWarehouse, .Мкод = "2"});
        support::addCounterparty(db(), {.Наименование = "ПОКУПАТЕЛЬ", .Тип = codes::kBuyer, .Мкод = "3"});
        db().execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')");
        support::addStockRow(db(), {.Мкод = "1", .Группа = "ОБУВЬ", .Наименование = "Валенки", .ЕдИзм = "ПАРА",
                                    .Склад = "СКЛАД", .Кво = 20});
        frame = shell::programFrame();
        ASSERT_TRUE(waitUntilManaged(frame)) << "the frame is not on the screen";
        // Maximised: the window manager has laid it over the screen's free area.
        ASSERT_TRUE(waitFor([&] { return frame->frameGeometry().width() >= frame->screen()->availableGeometry().width() - 2; }));
    }

    // The window is mapped, managed and framed by the window manager.
    bool waitUntilManaged(QWidget* w)
    {
        return waitFor([&] {
            if (!w->isVisible() || !w->internalWinId())
                return false;
            const auto s = x.stacking();
            return std::find(s.begin(), s.end(), xcb_window_t(w->internalWinId())) != s.end()
                && (w->windowFlags().testFlag(Qt::FramelessWindowHint) || w->frameGeometry() != w->geometry());
        });
    }

    // The window manager has done with the last thing asked: its stacking order stays as it is.
    void waitUntilStill()
    {
        std::vector<xcb_window_t> last = x.stacking();
        QElapsedTimer still;
        still.start();
        waitFor([&] {
            const auto now = x.stacking();
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 250;
        });
    }

    // The program's windows on the screen by their X window.
    std::map<xcb_window_t, QWidget*> programWindows() const
    {
        std::map<xcb_window_t, QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->internalWinId())
                out[xcb_window_t(w->internalWinId())] = w;
        return out;
    }

    static std::string nameOf(const QWidget* w)
    {
        if (!w)
            return "(not the program's)";
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        return (name + QStringLiteral(" «") + w->windowTitle() + QStringLiteral("»")).toStdString();
    }

    std::string describeStacking()
    {
        const auto windows = programWindows();
        std::ostringstream out;
        out << "stacking, bottom to top:";
        for (xcb_window_t id : x.stacking()) {
            auto it = windows.find(id);
            out << "\n  " << nameOf(it == windows.end() ? nullptr : it->second);
            if (id == x.activeWindow())
                out << " [focus]";
        }
        return out.str();
    }

    // Every window of the program on the screen stands above the frame in the stacking order.
    void expectAllInFrontOfTheFrame(const char* after, const std::vector<QPointer<QWidget>>& expected)
    {
        SCOPED_TRACE(after);
        waitUntilStill();
        const auto s = x.stacking();
        auto place = [&](const QWidget* w) {
            return std::find(s.begin(), s.end(), xcb_window_t(w->internalWinId())) - s.begin();
        };
        const auto frameAt = place(frame);
        ASSERT_LT(size_t(frameAt), s.size()) << "the main window is not managed\n" << describeStacking();
        for (QWidget* w : expected) {
            ASSERT_TRUE(w) << "a window opened has gone";
            ASSERT_TRUE(w->isVisible()) << nameOf(w) << " is not shown";
            ASSERT_LT(size_t(place(w)), s.size()) << nameOf(w) << " is not managed\n" << describeStacking();
        }
        QStringList behind;
        for (const auto& [id, w] : programWindows())
            if (w != frame && size_t(place(w)) < s.size() && place(w) < frameAt)
                behind << QString::fromStdString(nameOf(w));
        EXPECT_TRUE(behind.isEmpty()) << "behind the main window: " << behind.join(", ").toStdString() << "\n"
                                      << describeStacking();
    }

    // The window is kept in front of the other one (transient for it, or for a window that is).
    bool keptInFrontOf(xcb_window_t w, xcb_window_t other)
    {
        for (int depth = 0; w && depth < 16; ++depth) {
            w = x.transientFor(w);
            if (w == other)
                return true;
        }
        return false;
    }

    // The window that holds the focus is the program's and no window stands over it but those
    // kept in front of it.
    void expectFocusedWindowUncovered(QWidget* expectedFocus)
    {
        waitUntilStill();
        const xcb_window_t focus = x.activeWindow();
        ASSERT_EQ(focus, xcb_window_t(expectedFocus->internalWinId()))
            << nameOf(expectedFocus) << " does not hold the focus\n" << describeStacking();
        const auto windows = programWindows();
        const auto s = x.stacking();
        const auto at = std::find(s.begin(), s.end(), focus);
        ASSERT_NE(at, s.end());
        for (auto above = at + 1; above != s.end(); ++above) {
            auto it = windows.find(*above);
            if (it == windows.end() || keptInFrontOf(*above, focus))
                continue;
            EXPECT_FALSE(it->second->frameGeometry().intersects(expectedFocus->frameGeometry()))
                << nameOf(it->second) << " covers the focused " << nameOf(expectedFocus) << "\n"
                << describeStacking();
        }
    }

    // Clicks the toolbar where it has no button: right of its last one.
    void clickTheToolbarsEmptyPart()
    {
        QToolBar* bar = frame->toolbar();
        int right = 0;
        for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && qobject_cast<QToolButton*>(child))
                right = std::max(right, child->geometry().right());
        ASSERT_LT(right + 60, bar->width()) << "the toolbar has no empty part";
        const QPoint at = bar->mapToGlobal(QPoint(right + 60, bar->height() / 2));
        ASSERT_EQ(QApplication::widgetAt(at), bar) << "something else is at the toolbar's empty part";
        clickAndWaitUntilHeard(at, bar);
        // The click on the frame gives it the focus.
        EXPECT_TRUE(waitFor([&] { return x.activeWindow() == xcb_window_t(frame->internalWinId()); }))
            << describeStacking();
    }

    // A real click, through the window manager, heard by the widget.
    void clickAndWaitUntilHeard(QPoint at, QWidget* target)
    {
        struct Ear : QObject {
            bool heard = false;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::MouseButtonRelease)
                    heard = true;
                return false;
            }
        } ear;
        // A click that closes its window may take the target with it.
        QPointer<QWidget> keep(target);
        const std::string name = nameOf(target);
        target->installEventFilter(&ear);
        x.click(at);
        EXPECT_TRUE(waitFor([&] { return ear.heard; })) << "the click did not reach " << name;
        if (keep)
            keep->removeEventFilter(&ear);
    }

    forms::Form* loaded(const QString& name) { return forms::Registry::instance().find(name); }

    QToolButton* toolbarButton(const QString& text) const
    {
        for (int i = 1; i <= frame->buttonCount(); ++i)
            if (QToolButton* b = frame->Buttons(i).button; b && b->text() == text)
                return b;
        return nullptr;
    }

    // A sale's invoice and its goods card, from the invoice grid's menu.
    void openInvoiceWithItsCard()
    {
        shell::ToolbarButtonMenuClick("Продажа");
        inv = forms::loadedForm<frmНакладные>();
        ASSERT_NE(inv, nullptr);
        ASSERT_TRUE(waitUntilManaged(inv));
        support::choose(inv->Combo1, "СКЛАД");
        support::choose(inv->Combo2, "ПОКУПАТЕЛЬ");
        popups.choose(QStringLiteral("mnuДобавить"));
        QTest::mouseClick(inv->MSFНакладная->viewport(), Qt::RightButton, {},
                          inv->MSFНакладная->cellRect(1, 2).center());
        card = forms::loadedForm<frmИнфтов>();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(waitUntilManaged(card));
    }

    // The cash book, the stock-taking window, the operations scheme and an invoice with its card,
    // as the user opens them.
    void openWindows()
    {
        // The cash book from its toolbar button, clicked.
        QToolButton* cashButton = toolbarButton(QStringLiteral("Касса"));
        ASSERT_NE(cashButton, nullptr);
        clickAndWaitUntilHeard(cashButton->mapToGlobal(cashButton->rect().center()), cashButton);
        forms::Form* cash = loaded(shell::wnd::kCashBook);
        ASSERT_NE(cash, nullptr);
        ASSERT_TRUE(waitUntilManaged(cash));
        // The stock-taking window and the operations scheme from the operations menu.
        shell::ToolbarButtonMenuClick("ВводОстатков");
        forms::Form* stock = loaded(shell::wnd::kStockTaking);
        ASSERT_NE(stock, nullptr);
        ASSERT_TRUE(waitUntilManaged(stock));
        shell::ToolbarButtonMenuClick("Схема №2");
        scheme = loaded(shell::wnd::kScheme);
        ASSERT_NE(scheme, nullptr);
        ASSERT_TRUE(waitUntilManaged(scheme));
        // A menu item closes the invoice: it comes last.
        openInvoiceWithItsCard();
        if (HasFatalFailure())
            return;
        open = {cash, stock, scheme, inv, card};
        expectAllInFrontOfTheFrame("as opened", open);
    }

    // A point of the window's own background, or of a label on it, that no other window covers:
    // a click there does nothing but bring the window in front.
    std::optional<QPoint> uncoveredPointOf(QWidget* w)
    {
        const QRect inner = w->geometry();
        for (int y = inner.top() + 2; y < inner.bottom(); y += 6)
            for (int x0 = inner.left() + 2; x0 < inner.right(); x0 += 6) {
                const QPoint p(x0, y);
                QWidget* at = QApplication::widgetAt(p);
                if (at && at->window() == w && (at == w || qobject_cast<QLabel*>(at)))
                    return p;
            }
        return std::nullopt;
    }

    // The windows opened, and a line posted from the card as a user posts it: the invoice takes
    // the focus, and the card is kept in front of it.
    void postALineFromTheCard()
    {
        openWindows();
        if (HasFatalFailure())
            return;
        // The scheme brought in front of the invoice and the card (as Alt+Tab brings it), then the
        // card in front of it by a click on the part that the scheme leaves free.
        ASSERT_TRUE(scheme->frameGeometry().intersects(inv->frameGeometry()));
        x.activate(xcb_window_t(scheme->internalWinId()));
        ASSERT_TRUE(waitFor([&] { return x.activeWindow() == xcb_window_t(scheme->internalWinId()); }))
            << describeStacking();
        waitUntilStill();
        const std::optional<QPoint> onCard = uncoveredPointOf(card);
        ASSERT_TRUE(onCard) << "the card is hidden\n" << describeStacking();
        clickAndWaitUntilHeard(*onCard, QApplication::widgetAt(*onCard));
        ASSERT_TRUE(waitFor([&] { return x.activeWindow() == xcb_window_t(card->internalWinId()); }))
            << describeStacking();

        // A line filled in and posted with the card's button, clicked.
        card->Combo1->setText(QStringLiteral("ОБУВЬ"));
        card->Combo1->Click.fire();
        int row = -1;
        for (int r = 1; r < card->MSFТовар->Rows(); ++r)
            if (card->MSFТовар->TextMatrix(r, 1) == "Валенки")
                row = r;
        ASSERT_GT(row, 0);
        support::clickCell(card->MSFТовар, row, 1);
        support::type(card->Text3, QStringLiteral("100"));
        support::type(card->Text4, QStringLiteral("150"));
        support::type(card->Text8, QStringLiteral("1"));
        ASSERT_TRUE(card->Command7->isEnabled());
        waitUntilStill();
        const QPoint post = card->Command7->mapToGlobal(card->Command7->rect().center());
        ASSERT_EQ(QApplication::widgetAt(post), card->Command7) << describeStacking();
        clickAndWaitUntilHeard(post, card->Command7);
        ASSERT_EQ(inv->MSFНакладная->TextMatrix(1, 2), "Валенки");
    }

    XDisplay x;
    shell::MDIForm1* frame = nullptr;
    frmНакладные* inv = nullptr;
    frmИнфтов* card = nullptr;
    forms::Form* scheme = nullptr;
    std::vector<QPointer<QWidget>> open;
    // The boxes of the start (a working file left from the fixture's copy) answer themselves.
    std::optional<forms::MessageScript> messages{std::in_place};
    forms::PopupScript popups;
};

// --- every window on its own ---------------------------------------------------------------------

struct Opening {
    const char* name;
    std::function<void()> open;
    const char* window;
};

void PrintTo(const Opening& o, std::ostream* os) { *os << o.name; }

const Opening kOpenings[] = {
    {"Invoice", [] { shell::ToolbarButtonMenuClick("Закупка"); }, "frmНакладные"},
    {"CashBook", [] { shell::ToolbarButtonClick("Касса"); }, "frmКасса"},
    {"Reports", [] { shell::ToolbarButtonMenuClick("Остатки"); shell::mnuСклады_Click(); }, "frmОтчет"},
    {"GoodsHistory", [] { Shared.ItemName = QStringLiteral("Валенки"); forms::Show<frmИстория>(); }, "frmИстория"},
    {"StockTaking", [] { shell::ToolbarButtonMenuClick("ВводОстатков"); }, "frmОстатки"},
    {"OperationsScheme", [] { shell::ToolbarButtonMenuClick("Схема №2"); }, "frmСхема2"},
    {"MenuDiagram", [] { shell::ToolbarButtonMenuClick("БлокСхема"); }, "frmОсновноеМеню"},
    {"GoodsCatalogue", [] { shell::ToolbarButtonMenuClick("Товар"); }, "frmИнфтов"},
    {"PriceList", [] { shell::ToolbarButtonMenuClick("Прайс-лист"); }, "frmПрайс"},
    {"InvoiceList", [] { shell::ToolbarButtonMenuClick("Накладные"); }, "frmПрайс"},
    {"Counterparties", [] { shell::ToolbarButtonMenuClick("Схема №2"); shell::SchemeButtonClick("Command12"); },
     "frmКонтрагенты"},
    {"Help", [] { shell::ToolbarButtonMenuClick("НачалоРаботы"); }, "frmСправка"},
    {"Login", [] { shell::ToolbarButtonMenuClick("Пароль"); }, "frmПароль"},
};

class EachWindowStacking : public WindowStacking, public ::testing::WithParamInterface<Opening> {};

TEST_P(EachWindowStacking, StaysInFrontOfTheMainWindowAfterAClickOnTheToolbar)
{
    GetParam().open();
    forms::Form* w = loaded(QString::fromUtf8(GetParam().window));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitUntilManaged(w));
    std::vector<QPointer<QWidget>> shown;
    for (const auto& [id, window] : programWindows())
        if (window != frame)
            shown.push_back(window);
    expectAllInFrontOfTheFrame("as opened", shown);
    clickTheToolbarsEmptyPart();
    expectAllInFrontOfTheFrame("after a click on the toolbar's empty part", shown);
}

INSTANTIATE_TEST_SUITE_P(Windows, EachWindowStacking, ::testing::ValuesIn(kOpenings),
                         [](const ::testing::TestParamInfo<Opening>& p) { return std::string(p.param.name); });

// --- several windows at once -------------------------------------------------------------------------

TEST_F(WindowStacking, AClickOnTheToolbarsEmptyPartHidesNoWindow)
{
    openWindows();
    if (HasFatalFailure())
        return;
    clickTheToolbarsEmptyPart();
    expectAllInFrontOfTheFrame("after a click on the toolbar's empty part", open);
}

TEST_F(WindowStacking, OpeningADropDownHidesNoWindow)
{
    openWindows();
    if (HasFatalFailure())
        return;
    // The drop-down of "Операции", opened by its arrow: checked while it is open, then closed.
    QToolButton* operations = toolbarButton(QStringLiteral("Операции"));
    ASSERT_NE(operations, nullptr);
    ASSERT_NE(operations->menu(), nullptr);
    bool menuSeen = false;
    // The menu runs a loop of its own until it closes: the check runs inside that loop.
    const QMetaObject::Connection shown = QObject::connect(operations->menu(), &QMenu::aboutToShow, [&] {
        QTimer::singleShot(0, [&] {
            QMenu* menu = operations->menu();
            menuSeen = waitFor([menu] { return menu->isVisible(); });
            if (menuSeen)
                expectAllInFrontOfTheFrame("with the drop-down open", open);
            x.pressKey(kEscapeKey);
            if (!waitFor([menu] { return !menu->isVisible(); }))
                menu->close();
        });
    });
    x.click(operations->mapToGlobal(QPoint(operations->width() - 4, operations->height() / 2)));
    EXPECT_TRUE(waitFor([&] { return menuSeen && !operations->menu()->isVisible(); }))
        << "the drop-down did not open";
    QObject::disconnect(shown);
    expectAllInFrontOfTheFrame("after the drop-down closed", open);
}

TEST_F(WindowStacking, TheInvoiceThatTakesTheFocusAfterAPostedLineIsNotCovered)
{
    postALineFromTheCard();
    if (HasFatalFailure())
        return;

    // The invoice holds the focus and is in front; the card stays in front of it.
    expectFocusedWindowUncovered(inv);
    const auto s = x.stacking();
    EXPECT_GT(std::find(s.begin(), s.end(), xcb_window_t(card->internalWinId())),
              std::find(s.begin(), s.end(), xcb_window_t(inv->internalWinId())))
        << "the card is behind the invoice\n" << describeStacking();
    EXPECT_TRUE(keptInFrontOf(xcb_window_t(card->internalWinId()), xcb_window_t(inv->internalWinId())))
        << "the window manager does not keep the card in front of the invoice";
    expectAllInFrontOfTheFrame("after the line is posted", open);
    clickTheToolbarsEmptyPart();
    expectAllInFrontOfTheFrame("after the line is posted and the toolbar clicked", open);
}

TEST_F(WindowStacking, TheCardKeptInFrontOfItsInvoiceStaysInFrontOnceTheInvoiceIsClosed)
{
    postALineFromTheCard();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(keptInFrontOf(xcb_window_t(card->internalWinId()), xcb_window_t(inv->internalWinId())));
    // The invoice closed from its title bar; the card stays open.
    QPointer<QWidget> invoice = inv;
    x.close(xcb_window_t(inv->internalWinId()));
    ASSERT_TRUE(waitFor([&] { return !invoice || !invoice->isVisible(); })) << describeStacking();
    ASSERT_TRUE(card->isVisible());
    open.erase(std::remove(open.begin(), open.end(), invoice), open.end());
    expectAllInFrontOfTheFrame("after the invoice is closed", open);
    clickTheToolbarsEmptyPart();
    expectAllInFrontOfTheFrame("after the invoice is closed and the toolbar clicked", open);
}

TEST_F(WindowStacking, ClosingTheWindowThatHoldsTheFocusGivesItToTheWindowInFront)
{
    // An invoice, then the cash book from its toolbar button, clicked: the click gives the frame
    // the focus on the way, so the window manager's own order of focus names the frame next.
    shell::ToolbarButtonMenuClick("Продажа");
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    ASSERT_TRUE(waitUntilManaged(inv));
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == xcb_window_t(inv->internalWinId()); })) << describeStacking();
    QToolButton* cashButton = toolbarButton(QStringLiteral("Касса"));
    ASSERT_NE(cashButton, nullptr);
    clickAndWaitUntilHeard(cashButton->mapToGlobal(cashButton->rect().center()), cashButton);
    QPointer<forms::Form> cash = loaded(shell::wnd::kCashBook);
    ASSERT_TRUE(cash);
    ASSERT_TRUE(waitUntilManaged(cash));
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == xcb_window_t(cash->internalWinId()); })) << describeStacking();

    // The cash book closed from its title bar: the invoice in front takes the keys.
    x.close(xcb_window_t(cash->internalWinId()));
    ASSERT_TRUE(waitFor([&] { return !cash || !cash->isVisible(); })) << describeStacking();
    expectFocusedWindowUncovered(inv);
    expectAllInFrontOfTheFrame("after the cash book is closed", {inv});
    EXPECT_EQ(QApplication::activeWindow(), inv);

    // The invoice closed as well: no program window is left, and the frame has the focus.
    QPointer<QWidget> invoice = inv;
    x.close(xcb_window_t(inv->internalWinId()));
    ASSERT_TRUE(waitFor([&] { return !invoice || !invoice->isVisible(); })) << describeStacking();
    expectFocusedWindowUncovered(frame);
}

TEST_F(WindowStacking, AWindowThatShowsItsOpenerOnCloseGivesTheFocusToThatOne)
{
    // The scheme, an invoice opened from it, then the counterparties from the scheme: the invoice
    // was active last before them.
    shell::ToolbarButtonMenuClick("Схема №2");
    scheme = loaded(shell::wnd::kScheme);
    ASSERT_NE(scheme, nullptr);
    ASSERT_TRUE(waitUntilManaged(scheme));
    shell::SchemeButtonClick("Command8");
    inv = forms::loadedForm<frmНакладные>();
    ASSERT_NE(inv, nullptr);
    ASSERT_TRUE(waitUntilManaged(inv));
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == xcb_window_t(inv->internalWinId()); })) << describeStacking();
    shell::SchemeButtonClick("Command12");
    QPointer<frmКонтрагенты> parties = forms::loadedForm<frmКонтрагенты>();
    ASSERT_TRUE(parties);
    ASSERT_TRUE(waitUntilManaged(parties));
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == xcb_window_t(parties->internalWinId()); }))
        << describeStacking();

    // Their own close button, clicked: they go back to the scheme, which holds the focus.
    waitUntilStill();
    const QPoint close = parties->Command4->mapToGlobal(parties->Command4->rect().center());
    ASSERT_EQ(QApplication::widgetAt(close), parties->Command4) << describeStacking();
    clickAndWaitUntilHeard(close, parties->Command4);
    ASSERT_TRUE(waitFor([&] { return !parties || !parties->isVisible(); })) << describeStacking();
    scheme = loaded(shell::wnd::kScheme);
    ASSERT_NE(scheme, nullptr);
    ASSERT_TRUE(waitUntilManaged(scheme));
    expectFocusedWindowUncovered(scheme);
    expectAllInFrontOfTheFrame("after the counterparties are closed", {scheme, inv});
}

TEST_F(WindowStacking, AWindowShownAsTheMainWindowComesUpStaysInFrontOfIt)
{
    // The login window of a stored login opens from the main window's own showing, before the
    // window manager has the main window: as at the program's start.
    frame->hide();
    ASSERT_TRUE(waitFor([&] {
        const auto s = x.stacking();
        return std::find(s.begin(), s.end(), xcb_window_t(frame->internalWinId())) == s.end();
    }));
    struct OnShow : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Show && !login)
                login = forms::Show<frmПароль>();
            return false;
        }
        QPointer<QWidget> login;
    } onShow;
    frame->installEventFilter(&onShow);
    frame->showMaximized();
    frame->removeEventFilter(&onShow);
    ASSERT_TRUE(onShow.login);
    ASSERT_TRUE(waitUntilManaged(frame));
    ASSERT_TRUE(waitUntilManaged(onShow.login));
    expectAllInFrontOfTheFrame("as the main window comes up", {onShow.login});
    clickTheToolbarsEmptyPart();
    expectAllInFrontOfTheFrame("after a click on the toolbar's empty part", {onShow.login});
}

TEST_F(WindowStacking, AMessageBoxStaysInFrontAfterAClickOnTheToolbar)
{
    openWindows();
    if (HasFatalFailure())
        return;
    // A real box, raised from the goods card, and the toolbar clicked while it waits.
    messages.reset();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QPointer<QWidget> box;
        const bool up = waitFor([&] {
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->internalWinId() && waitUntilManaged(box);
        });
        checked = true;
        if (!up) {
            ADD_FAILURE() << "the box did not come up";
        } else {
            std::vector<QPointer<QWidget>> withBox = open;
            withBox.push_back(box);
            expectAllInFrontOfTheFrame("with the box up", withBox);
            QToolBar* bar = frame->toolbar();
            x.click(bar->mapToGlobal(QPoint(bar->width() - 20, bar->height() / 2)));
            expectAllInFrontOfTheFrame("with the box up, after a click on the toolbar", withBox);
            EXPECT_TRUE(keptInFrontOf(xcb_window_t(box->internalWinId()), xcb_window_t(frame->internalWinId())));
        }
        if (QWidget* b = QApplication::activeModalWidget())
            b->close();
    });
    forms::MsgBox(QStringLiteral("Проверка"), forms::vbInformation);
    messages.emplace();
    EXPECT_TRUE(checked);
    expectAllInFrontOfTheFrame("after the box", open);
}

} // namespace
