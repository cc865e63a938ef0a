/*
 * Checks how the registry loads, shows, activates, places and unloads windows, and where message
 * boxes stand in relation to them. Two small forms write their events to a shared list, and the
 * tests compare that list with the expected order. Loading happens on first access, so a test sets
 * the shared mode before it touches the form. Unloading makes the registry forget a window at
 * once, while the object itself is destroyed when deferred deletes are sent. The fixture empties
 * the registry and the shared variables before a test, since both outlive it.
 */
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/message_box.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// What a window's load step read, standing in for the shared variables.
QString g_mode;
// Events of both forms in the order they came. Tests clear it midway when the steps before are
// mere preparation.
QStringList g_events;

// Form that copies the shared mode when it loads and can unload itself through its button.
class frmПроба : public forms::Form {
public:
    static constexpr const char* kFormName = "frmПроба";
    frmПроба()
    {
        Combo1 = new forms::ComboBox(this);
        Command1 = new forms::CommandButton(this);
        // The handler unloads the form that owns the button being clicked, so the form must not be
        // destroyed before the click has finished.
        Command1->Click.connect([this] { forms::Registry::instance().Unload(this); });
    }
    forms::ComboBox* Combo1;
    forms::CommandButton* Command1;
    // Keeps the mode as it was during Form_Load. A later change of g_mode shows up here only if
    // the form is loaded anew.
    QString modeAtLoad;

protected:
    void Form_Load() override
    {
        modeAtLoad = g_mode;
        Combo1->setText(g_mode);
        g_events << "Load";
    }
    void Form_Activate() override { g_events << "Activate"; }
    void Form_Unload() override { g_events << "Unload"; }
};

// Second form, to have another window to switch to. It can refuse to be unloaded and can fail in a
// mouse handler.
class frmДругое : public forms::Form {
public:
    static constexpr const char* kFormName = "frmДругое";
    bool keep = false;

protected:
    void Form_Activate() override { g_events << "Other Activate"; }
    // Setting cancel keeps the window loaded, whether the request came from close() or from
    // Unload.
    void Form_QueryUnload(bool& cancel) override { cancel = keep; }
    void Form_MouseDown(int button, int, double x, double y) override
    {
        // Logged before the throw, so the event is on record even when the handler fails.
        g_events << QStringLiteral("Mouse %1 at %2,%3").arg(button).arg(x).arg(y);
        if (button == 2)
            throw std::runtime_error("Нет доступа");
    }
};

struct RegistryTest : ::testing::Test {
    void SetUp() override
    {
        // Windows and a main frame left by other tests would change what a show does.
        forms::Registry::instance().UnloadAll();
        forms::Registry::instance().setMainFrame(nullptr);
        g_mode.clear();
        g_events.clear();
    }
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        // No event loop runs between tests, so the pending deletes are sent by hand. Otherwise
        // windows already unloaded would live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Shows the window, makes it active and delivers the events that follow, so that g_events is
    // complete when a test reads it.
    static void activate(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(RegistryTest, TouchingAControlLoadsTheWindowOnceWithTheVariablesSetBefore)
{
    EXPECT_FALSE(forms::IsLoaded<frmПроба>());
    g_mode = "Продажа";
    // The first access creates the form and runs Form_Load, which reads g_mode. The mode must
    // therefore be set before this line.
    const QString text = forms::form<frmПроба>()->Combo1->Text();
    EXPECT_EQ(text, "Продажа");
    EXPECT_TRUE(forms::IsLoaded<frmПроба>());
    g_mode = "Покупка";
    EXPECT_EQ(forms::form<frmПроба>()->modeAtLoad, "Продажа"); // the same instance, not loaded again
    EXPECT_EQ(g_events, QStringList{"Load"});
    EXPECT_EQ(forms::Registry::instance().find("frmПроба"), forms::form<frmПроба>());
}

TEST_F(RegistryTest, UnloadDestroysTheWindowAndTheNextLoadStartsAfresh)
{
    g_mode = "Продажа";
    // QPointer turns null when the object is destroyed, which a plain pointer could not show.
    QPointer<frmПроба> first = forms::Load<frmПроба>();
    first->Combo1->AddItem("Склад 1");
    EXPECT_TRUE(forms::Unload<frmПроба>());
    EXPECT_FALSE(forms::IsLoaded<frmПроба>());
    // At this point the registry no longer knows the window, but the object still waits for its
    // deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    g_mode = "Покупка";
    frmПроба* second = forms::form<frmПроба>();
    // The item added to the first instance is gone, as the combo box belongs to a new form.
    EXPECT_EQ(second->Combo1->ListCount(), 0);
    EXPECT_EQ(second->modeAtLoad, "Покупка");
    EXPECT_EQ(g_events, (QStringList{"Load", "Unload", "Load"}));
    EXPECT_TRUE(forms::Unload<frmДругое>()); // not loaded: nothing to do
}

TEST_F(RegistryTest, AWindowMayUnloadItselfFromItsOwnHandler)
{
    frmПроба* f = forms::Show<frmПроба>();
    EXPECT_TRUE(f->isVisible());
    QPointer<frmПроба> watch(f);
    // The click runs the handler that unloads the form. The window is hidden and forgotten at
    // once, and the object goes with the deferred deletes sent below.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    EXPECT_FALSE(forms::IsLoaded<frmПроба>());
    EXPECT_FALSE(f->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(RegistryTest, ClosingAWindowUnloadsItUnlessItsQueryUnloadKeepsIt)
{
    auto* other = forms::Show<frmДругое>();
    other->keep = true;
    other->close();
    EXPECT_TRUE(forms::IsLoaded<frmДругое>());
    // Unload returns false when the form refuses, and the window stays in the registry.
    EXPECT_FALSE(forms::Unload<frmДругое>());
    other->keep = false;
    other->close();
    EXPECT_FALSE(forms::IsLoaded<frmДругое>());
}

TEST_F(RegistryTest, ActivateComesFromAnotherWindowNotFromTheWindowsOwnMessageBox)
{
    frmПроба* f = forms::Show<frmПроба>();
    activate(f);
    {
        QMessageBox box(f);
        box.setText("Проверка");
        // The box belongs to f. Going to it and back must not count as coming from another window,
        // so this block adds nothing to the log.
        activate(&box);
        box.close();
    }
    activate(f);
    auto* other = forms::Show<frmДругое>();
    activate(other);
    activate(f);
    // Load comes from Show and the first Activate from the first activation. The box adds none,
    // then the other window and the return to f add one each.
    EXPECT_EQ(g_events, (QStringList{"Load", "Activate", "Other Activate", "Activate"}));
}

TEST_F(RegistryTest, AMessageBoxShowsTheProgramsNameCentredOverTheWindowThatRaisedIt)
{
    frmПроба* f = forms::Show<frmПроба>();
    // Twips again: the window is placed at pixel (40, 60).
    f->Move(600, 900, 11530, 6810);
    activate(f);
    struct Case {
        QString prompt;
        int style;
        QStringList buttons;
    };
    const Case cases[] = {
        {"Не выбран товар!", forms::vbCritical, {"OK"}},
        {"Запись не произведена! Либо не сброшен флаг просмотра остатков, либо ошибки при вводе количества "
         "товара в размерной сетке.",
         forms::vbOKCancel + forms::vbQuestion, {"OK", "Отмена"}},
    };
    for (const Case& c : cases) {
        // The box is made without waiting for an answer, so the test can show it and inspect it
        // while it is open.
        const auto box = forms::makeMessageBox(c.prompt, c.style);
        box->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), "Torvex");
        EXPECT_EQ(box->text(), c.prompt);
        EXPECT_EQ(box->parentWidget(), f);
        QStringList buttons;
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        // The order of buttons depends on the platform's layout, so both lists are compared
        // sorted. Latin "OK" sorts before the Cyrillic text.
        buttons.sort();
        EXPECT_EQ(buttons, c.buttons);
        const QPoint offset = box->frameGeometry().center() - f->frameGeometry().center();
        // Centring halves odd sizes, which can cost a pixel across and a pixel down, hence the
        // allowance of 2.
        EXPECT_LE(offset.manhattanLength(), 2) << c.prompt.toStdString();
        // A box raised while another box is active stands over the same window.
        const auto next = forms::makeMessageBox(QStringLiteral("Изменения внесены!"), forms::vbInformation);
        // Though the first box is still open, the parent is the form and not that box.
        EXPECT_EQ(next->parentWidget(), f);
        box->close();
    }
}

TEST_F(RegistryTest, AWindowTakingTheFocusFromCodeLeavesTheActiveWindowInFrontOfIt)
{
    // The invoice behind, the card over it, as after a line was added.
    auto* behind = forms::Show<frmДругое>();
    activate(behind);
    frmПроба* front = forms::Show<frmПроба>();
    activate(front);
    g_events.clear();

    // The call makes the window behind active, while the one in front has to stay above it. Both
    // halves are checked below.
    behind->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), behind);
    EXPECT_EQ(g_events, QStringList{"Other Activate"});
    EXPECT_TRUE(front->isVisible());
    // A window manager keeps the window that was active above the one that took the focus.
    ASSERT_NE(front->windowHandle(), nullptr);
    // A transient window is kept above its transient parent, so this link is what holds the front
    // window in place.
    EXPECT_EQ(front->windowHandle()->transientParent(), behind->windowHandle());

    // Back on the card, the two stand freely again: a click on the other brings it forward.
    activate(front);
    // The link must go once the front window is active again, or the other could not be raised
    // above it.
    EXPECT_NE(front->windowHandle()->transientParent(), behind->windowHandle());
    EXPECT_EQ(g_events, (QStringList{"Other Activate", "Activate"}));
}

TEST_F(RegistryTest, AfterAMessageBoxTheWindowItCameFromIsInFrontAgain)
{
    auto* behind = forms::Show<frmДругое>();
    activate(behind);
    frmПроба* front = forms::Show<frmПроба>();
    activate(front);
    forms::MessageScript script;
    script.standUpBoxes();
    g_events.clear();

    // Just after the box, before the window manager has said where the activation went: the
    // window taking the focus from code stays behind the one the box came from.
    forms::MsgBox(QStringLiteral("Внимание! Количество товара меньше нуля."));
    // Events are deliberately not processed between the box and this call; handling them first
    // would test a different situation.
    behind->SetFocus();
    ASSERT_NE(front->windowHandle(), nullptr);
    EXPECT_EQ(front->windowHandle()->transientParent(), behind->windowHandle());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), behind);

    // Left alone, the window the box came from is active again, with no Activate of its own.
    activate(front);
    // Cleared after the activation, so an entry found below could come only from the box closing.
    g_events.clear();
    forms::MsgBox(QStringLiteral("Не введена цена продажи!"), forms::vbCritical);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), front);
    EXPECT_TRUE(g_events.isEmpty()) << g_events.join(", ").toStdString();
}

TEST_F(RegistryTest, ABoxBeforeTheFrameIsOnScreenStandsInTheMiddleOfTheScreen)
{
    // The frame while it loads: made, neither shown nor sized.
    QWidget frame;
    // The frame is registered but has no place on the screen yet, so a box centred over it would
    // stand nowhere useful.
    forms::Registry::instance().setMainFrame(&frame);
    forms::MessageScript script;
    script.standUpBoxes();
    forms::MsgBox(QStringLiteral("Найден рабочий файл базы данных"), forms::vbOKCancel + forms::vbQuestion);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(script.shown().size(), 1u);
    // The script records where a box stood. The centre may be off by 2 pixels in all through
    // rounding.
    EXPECT_LE((script.shown()[0].place.center() - screen.center()).manhattanLength(), 2);

    // On screen, the frame has the boxes over it.
    frame.setGeometry(20, 30, 400, 300);
    // Shown and active, the frame now serves as the reference, so the second recorded box is
    // measured against it and not against the screen.
    activate(&frame);
    forms::MsgBox(QStringLiteral("Данные загружены"));
    EXPECT_LE((script.shown()[1].place.center() - frame.frameGeometry().center()).manhattanLength(), 2);
    forms::Registry::instance().setMainFrame(nullptr);
}

TEST_F(RegistryTest, APlacedWindowStandsBelowTheFramesToolBarAndFitsOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow frame;
    QToolBar* bar = frame.addToolBar(QStringLiteral("Toolbar1"));
    // 90 pixels are 1350 twips. If the screen's free area begins at 0, a top of 800 twips falls
    // behind the bar and one of 3000 falls below it.
    bar->setFixedHeight(90);
    frame.setCentralWidget(new QWidget);
    frame.setGeometry(screen);
    forms::Registry::instance().setMainFrame(&frame);
    struct Case {
        const char* name;
        bool frameShown;
        int top, height; // twips
    };
    // The last case asks for 60000 twips, which is 4000 pixels, to make the height exceed the room
    // on an ordinary screen.
    const Case cases[] = {
        {"frame not shown: where asked", false, 800, 6000},
        {"top above the tool bar", true, 800, 6000},
        {"top below the tool bar", true, 3000, 3000},
        {"taller than the room left", true, 800, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.setVisible(c.frameShown);
        QCoreApplication::processEvents();
        // Form positions are in screen coordinates, so the lower edge of the bar is converted to
        // them before the comparison.
        const int barBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
        // Made directly and not through the registry, so a case starts with a new window that is
        // gone at the end of the pass.
        frmПроба window;
        window.Place(100, c.top, 9000, c.height);
        const int asked = forms::twipsToPixels(c.top);
        // With the bar ending at 90 pixels, an asked top of 53 becomes 90, while one of 200 stays
        // 200. Without a visible frame the asked top holds.
        const int expectedTop = c.frameShown ? std::max(asked, barBottom) : asked;
        EXPECT_GE(window.frameGeometry().top(), expectedTop);
        EXPECT_LE(window.frameGeometry().top(), expectedTop + 1);
        EXPECT_EQ(window.x(), forms::twipsToPixels(100));
        EXPECT_EQ(window.width(), forms::twipsToPixels(9000));
        EXPECT_LE(window.frameGeometry().bottom(), screen.bottom());
        // The full height is expected only where it fits above the screen's lower edge. In the
        // tall case the check of the bottom edge is what counts.
        if (window.y() + forms::twipsToPixels(c.height) <= screen.bottom()) {
            EXPECT_EQ(window.height(), forms::twipsToPixels(c.height));
        }
    }
    forms::Registry::instance().setMainFrame(nullptr);
}

TEST_F(RegistryTest, AWindowInsideTheFrameIsActivatedOnceOnly)
{
    QWidget frame;
    frmДругое inside;
    // As a plain child widget the form is not a window and cannot become active itself; its
    // Activate has to come from the frame's activation.
    inside.setParent(&frame, Qt::Widget);
    activate(&frame);
    auto* f = forms::Show<frmПроба>();
    activate(f);
    activate(&frame);
    // The frame was activated twice, with another window in between, yet the form inside counts
    // one activation.
    EXPECT_EQ(inside.activations(), 1);
    EXPECT_EQ(g_events, (QStringList{"Other Activate", "Load", "Activate"}));
}

TEST_F(RegistryTest, ModalShowRunsTheScriptedStepAndReturns)
{
    // Stands in for the user: the step given to then() runs on the form during the modal show,
    // after which Show returns.
    forms::ModalScript script;
    // The cast holds because the one modal show that uses this step is for frmПроба.
    script.then([](forms::Form& f) { static_cast<frmПроба&>(f).Combo1->setText("выбрано"); });
    g_mode = "Касса";
    forms::Show<frmПроба>(true);
    EXPECT_EQ(script.shown(), std::vector<QString>{"frmПроба"});
    // Returning from a modal show hides the window but does not unload it, so the caller can still
    // read the controls.
    ASSERT_TRUE(forms::IsLoaded<frmПроба>());
    EXPECT_EQ(forms::form<frmПроба>()->Combo1->Text(), "выбрано");
    EXPECT_FALSE(forms::form<frmПроба>()->isVisible());

    // A step that unloads the window is fine too.
    script.then([](forms::Form&) { forms::Unload<frmПроба>(); });
    // The step destroys the registry's hold on the very window being shown, and Show must still
    // return normally.
    forms::Show<frmПроба>(true);
    EXPECT_FALSE(forms::IsLoaded<frmПроба>());
}

TEST_F(RegistryTest, WindowsStandInFrontOfTheMainFrameAsWindowsOfTheirOwn)
{
    QWidget frame;
    // The frame matters while the form is being created. It can be taken back right after, and the
    // form keeps it as parent.
    forms::Registry::instance().setMainFrame(&frame);
    frmПроба* f = forms::form<frmПроба>();
    forms::Registry::instance().setMainFrame(nullptr);
    EXPECT_EQ(f->parentWidget(), &frame);
    // Having a parent normally makes a widget part of it; here the form must remain a top-level
    // window.
    EXPECT_TRUE(f->isWindow());
    forms::Unload<frmПроба>();
    // Finishes the delete while the frame, the form's parent, still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(RegistryTest, AWindowsMouseDownGetsButtonAndTwipsAndAFailureIsReported)
{
    forms::MessageScript script;
    auto* other = forms::Show<frmДругое>();
    other->resize(200, 100);
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseClick(other, Qt::RightButton, {}, QPoint(1, 2));
    // Pixels times 15 give twips: (10, 20) becomes 150,300 and (1, 2) becomes 15,30. Left is
    // button 1 and right is button 2.
    EXPECT_EQ(g_events, (QStringList{"Mouse 1 at 150,300", "Mouse 2 at 15,30"}));
    // One prompt, since the left click does not throw.
    EXPECT_EQ(script.prompts(), QStringList{"Нет доступа"});
}

TEST_F(RegistryTest, WithoutAScriptAModalShowReturnsWhenTheWindowIsHidden)
{
    auto* f = forms::Show<frmПроба>(); // shown before: it must turn modal all the same
    // Without a script the modal show waits in an event loop. The timer is set beforehand and
    // fires inside that loop; without it the call below would not return.
    QTimer::singleShot(0, f, [f] {
        EXPECT_TRUE(f->isModal());
        f->Command1->click(); // unloads the window
    });
    forms::Show<frmПроба>(true);
    EXPECT_FALSE(forms::IsLoaded<frmПроба>());
}

TEST_F(RegistryTest, AnUnknownWindowNameIsRefused)
{
    EXPECT_THROW(forms::Registry::instance().Load("frmНет"), std::invalid_argument);
}

namespace {
// A form class whose marker tells it apart from a plain Form registered under the same name.
struct RealWindowForTest : forms::Form {
    static constexpr const char* kFormName = "frmRegistryStandInTest";
    int marker = 42;
};
} // namespace

TEST(FormRegistryStandIn, RealWindowReplacesAStandInOfTheSameName)
{
    // This test runs without the fixture, so it uses a name of its own and unloads the form
    // itself.
    forms::Registry& r = forms::Registry::instance();
    // The name is first bound to a maker of a plain Form, which is what Load by name then returns.
    r.add(RealWindowForTest::kFormName, [] { return new forms::Form; });
    forms::Form* standIn = r.Load(RealWindowForTest::kFormName);
    ASSERT_NE(standIn, nullptr);
    // A form is loaded under the name but has another type, so the typed lookup gives null and not
    // a wrongly cast pointer.
    EXPECT_EQ(forms::loadedForm<RealWindowForTest>(), nullptr);

    // Asking for the type must replace the plain form with a real instance; the marker and the
    // lookup by name then confirm it.
    RealWindowForTest* real = forms::form<RealWindowForTest>();
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->marker, 42);
    EXPECT_EQ(r.find(RealWindowForTest::kFormName), real);
    forms::Unload<RealWindowForTest>();
    EXPECT_FALSE(r.IsLoaded(RealWindowForTest::kFormName));
}
