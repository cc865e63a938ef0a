// The start-up window, the frame and its background window.
#include "platform/forms/formats.h"
#include "platform/forms/status_line.h"
#include "shared/database_lifecycle.h"
#include "shell/gradient.h"
#include "shell/login_store.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/splash_window.h"
#include "shell_fixture.h"

#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QToolButton>

namespace {

using namespace shelltest;

// Drives start-up by hand: startProgram shows the splash, direct calls of Timer1_Timer stand for
// its timer, and the sixth call replaces the splash with the frame. Shared, the window registry
// and the lifecycle are process-wide, so each test has to leave them reset for the next.
class StartupTest : public support::FolderTest {
protected:
    void TearDown() override
    {
        // Also reached after tests that already ran the exit or never opened a frame. Closing
        // comes before the flush, so that windows queued for deletion here are really gone before
        // the folder is torn down.
        shell::closeProgram();
        flushDeletes();
        lifecycle::ResetLifecycle();
        // AboutHotSpot installs a lambda that refers to its own loop variable, so the source must
        // not outlive that test.
        shell::frmPaint::setCursorSource(nullptr);
        support::FolderTest::TearDown();
    }
    // Null once the splash is unloaded, which is what ends the loop in runSplash.
    frmЗаставка* splash() { return static_cast<frmЗаставка*>(reg().find("frmЗаставка")); }
    void runSplash()
    {
        shell::startProgram();
        // The window is looked up again before every tick because the last one unloads it; the
        // limit of six keeps a splash that never closes from hanging the test.
        for (int i = 0; i < 6 && splash(); ++i)
            splash()->Timer1_Timer();
    }
    void storeLogin(const QString& password)
    {
        // Has to come first, since the path written to below is read from Shared.PasswordFilePath.
        shell::login::LocateLoginFile();
        QString error;
        ASSERT_TRUE(shell::login::writeLoginFile(Shared.PasswordFilePath, "u",
                                                 shell::login::makeDigestRecord(password), &error));
    }
    static forms::Registry& reg() { return forms::Registry::instance(); }

    forms::MessageScript messages;
};

TEST_F(StartupTest, SixTicksThenTheFrameWithItsButtons)
{
    shell::startProgram();
    frmЗаставка* s = splash();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->IsAlwaysOnTop());
    EXPECT_TRUE(s->Timer1.isActive());
    EXPECT_EQ(s->Timer1.interval(), 500);
    EXPECT_EQ(s->size(), QSize(forms::twipsToPixels(8000), forms::twipsToPixels(5500)));
    EXPECT_FALSE(s->Text1->isEnabled());

    // Ticks one to five show 0 to 4 in Text1, and no frame may exist before the sixth.
    for (int i = 0; i < 5; ++i) {
        s->Timer1_Timer();
        EXPECT_EQ(s->Text1->Text(), QString::number(i));
        EXPECT_EQ(shell::programFrame(), nullptr);
    }
    // A timer still running while the frame's load lets events through would tick again.
    s->Timer1.start(0);
    // The sixth tick may delete the window, so from here on it is reached only through the guarded
    // pointer, which turns null instead of dangling.
    QPointer<frmЗаставка> keep(s);
    s->Timer1_Timer();
    if (keep) {
        EXPECT_FALSE(keep->Timer1.isActive());
        EXPECT_EQ(keep->Text1->Text(), "5");
        EXPECT_FALSE(keep->IsAlwaysOnTop());
    }
    EXPECT_FALSE(reg().IsLoaded("frmЗаставка"));

    shell::MDIForm1* frame = shell::programFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame->windowTitle(), "Torvex");
    ASSERT_EQ(frame->buttonCount(), 13);
    // Buttons counts from 1, so the key table below is read at i - 1. Real keys sit at the even
    // positions, 2 to 12.
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(frame->Buttons(i).action->isEnabled()) << i;
    const char* keys[] = {"", "Выход", "", "Операции", "", "Отчет", "", "Сервис", "", "Касса", "", "Справка", ""};
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(frame->Buttons(i).key, QString::fromUtf8(keys[i - 1])) << i;
    EXPECT_EQ(frame->Buttons(4).button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_FALSE(frame->Buttons(2).button->menu());
}

TEST_F(StartupTest, StatusBarPanels)
{
    runSplash();
    shell::MDIForm1* frame = shell::programFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->panelText(1)->text(), "Работает программа \"Torvex\"");
    EXPECT_EQ(frame->panelText(4)->text(), forms::FormatShortDate(QDate::currentDate()));
    EXPECT_EQ(frame->panelText(3)->text(), "");
    const int minimum[] = {4000, 5000, 1440, 1000};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(frame->panel(i)->minimumWidth(), forms::twipsToPixels(minimum[i - 1])) << i;
    EXPECT_FALSE(frame->panelPicture(1)->pixmap().isNull());
    EXPECT_FALSE(frame->panelPicture(2)->pixmap().isNull());
    // The text is set without naming the frame, so this shows that the shared status line is wired
    // to panel 2.
    forms::setStatusText("Данные загружены!");
    EXPECT_EQ(frame->panelText(2)->text(), "Данные загружены!");
}

TEST_F(StartupTest, NoLoginFileLeavesAccessOpenAndOffersNoLogin)
{
    runSplash();
    ASSERT_TRUE(shell::programFrame());
    EXPECT_EQ(Shared.AccessFlag, "T");
    EXPECT_FALSE(reg().IsLoaded("frmПароль"));
}

TEST_F(StartupTest, StoredLoginClosesAccessAndIsOfferedOnce)
{
    storeLogin("секрет");
    runSplash();
    shell::MDIForm1* frame = shell::programFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(Shared.AccessFlag, "F");
    ASSERT_TRUE(reg().IsLoaded("frmПароль"));
    EXPECT_TRUE(reg().find("frmПароль")->isVisible());

    // Showing the frame a second time must not bring the login back, and dismissing the login
    // without a password must leave access closed.
    reg().Unload("frmПароль");
    frame->hide();
    frame->show();
    EXPECT_FALSE(reg().IsLoaded("frmПароль"));
    EXPECT_EQ(Shared.AccessFlag, "F");
}

// The default folder named by --folder (here through a link) is the same program folder: its
// login is asked for as in a plain start.
TEST_F(StartupTest, DefaultFolderUnderAnotherNameStillAsksForTheLogin)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = path("home");
    ASSERT_TRUE(QDir().mkpath(home + "/.local/share/Torvex"));
    qputenv("HOME", QFile::encodeName(home));
    // An empty name selects the default folder, which depends on HOME, so HOME is redirected
    // first. The login is stored under this name and then looked for through the link.
    files::setProgramFolder(QString());
    storeLogin("секрет");
    ASSERT_TRUE(QFile::link(home + "/.local/share/Torvex", path("named")));
    files::setProgramFolder(files::folderFromArguments({"torvex", "--folder", path("named")}));

    runSplash();
    // Results are copied to locals and asserted only after HOME is restored, because a failing
    // ASSERT returns from the test at once. Shutdown still runs under the temporary home.
    const bool started = shell::programFrame() != nullptr;
    const QString flag = Shared.AccessFlag;
    const bool asked = reg().IsLoaded("frmПароль");
    shell::closeProgram();
    flushDeletes();
    lifecycle::ResetLifecycle();
    qputenv("HOME", oldHome);
    ASSERT_TRUE(started);
    EXPECT_EQ(flag, "F");
    EXPECT_TRUE(asked);
}

// A login the earlier version kept below the default folder named by --folder still closes the
// program at the next start, and its password still opens it.
TEST_F(StartupTest, LoginAnEarlierVersionKeptBelowTheNamedDefaultFolderStillGuards)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = path("home");
    const QString former = home + "/.local/share/Torvex/config";
    ASSERT_TRUE(QDir().mkpath(former));
    {
        // The file is written by hand at the old place, as two quoted fields, user and digest
        // record. The block closes it, so its contents are on disk before start-up reads it.
        QFile f(former + "/Syspas.sys");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"u\",\"" + shell::login::makeDigestRecord("секрет").toLatin1() + "\"\r\n");
    }
    qputenv("HOME", QFile::encodeName(home));
    // The trailing slash gives the default folder yet another spelling.
    files::setProgramFolder(files::folderFromArguments({"torvex", "--folder", home + "/.local/share/Torvex/"}));

    runSplash();
    const bool started = shell::programFrame() != nullptr;
    const QString flagAtStart = Shared.AccessFlag;
    QString caption, flagAfter;
    // If the login window is missing, caption and flagAfter stay empty and the comparisons below
    // fail instead of a null pointer being used.
    if (auto* w = static_cast<frmПароль*>(reg().find("frmПароль"))) {
        caption = w->Command1->Caption();
        w->Text2->setText("секрет");
        w->Command1->Press();
        flagAfter = Shared.AccessFlag;
    }
    const bool moved = QFile::exists(home + "/.config/Torvex/Syspas.sys");
    shell::closeProgram();
    flushDeletes();
    lifecycle::ResetLifecycle();
    qputenv("HOME", oldHome);
    ASSERT_TRUE(started);
    EXPECT_EQ(flagAtStart, "F");
    EXPECT_EQ(caption, "Проверить");
    EXPECT_EQ(flagAfter, "T");
    EXPECT_TRUE(moved);
    EXPECT_TRUE(messages.prompts().isEmpty()) << messages.prompts().join('|').toStdString();
}

TEST_F(StartupTest, BackgroundIsTheFramesOneChildWithTheGradient)
{
    runSplash();
    shell::MDIForm1* frame = shell::programFrame();
    ASSERT_TRUE(frame);
    const auto subs = frame->findChildren<QMdiSubWindow*>();
    ASSERT_EQ(subs.size(), 1);
    shell::frmPaint* paint = frame->background();
    // The top row is full blue only when 255 / height truncates to 0; a lower window would start
    // darker.
    ASSERT_GT(paint->height(), 256);
    const QImage img = paint->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(10, 0)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(img.pixel(10, img.height() - 1)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(img.pixel(img.width() - 1, img.height() / 2)).red(), 0);
}

TEST(Gradient, RowsAndZeroHeight)
{
    EXPECT_EQ(shell::gradientRowColour(0, 400), QColor(0, 0, 255));
    EXPECT_EQ(shell::gradientRowColour(400, 400), QColor(0, 0, 0));
    // 255 * 200 / 400 is 127.5, cut to 127, which leaves blue at 128.
    EXPECT_EQ(shell::gradientRowColour(200, 400), QColor(0, 0, 255 - 127));

    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::white);
    {
        QPainter p(&small);
        shell::paintGradient(p, 20, 10);
    }
    EXPECT_EQ(QColor(small.pixel(0, 9)), QColor(0, 0, 0));
    // Painted rows are shifted by one step: row 0 of 10 already loses 255 / 10 = 25 and has blue
    // 230, while row 9 reaches black.
    EXPECT_EQ(QColor(small.pixel(19, 0)).blue(), 255 - 255 / 10);

    // With height 0 there are no rows to paint, so the image must stay white.
    QImage none(20, 10, QImage::Format_RGB32);
    none.fill(Qt::white);
    {
        QPainter p(&none);
        shell::paintGradient(p, 20, 0);
    }
    EXPECT_EQ(QColor(none.pixel(5, 5)), QColor(Qt::white));
}

TEST_F(StartupTest, AboutHotSpot)
{
    runSplash();
    shell::frmPaint* paint = shell::programFrame()->background();
    struct Case { QPoint at; bool opens; };
    // The first three points pin the limits: x must exceed 770 and y must exceed 520, both at
    // once. The point at 2000 shows that the spot goes on well beyond them.
    for (const Case& c : {Case{{771, 521}, true}, Case{{770, 600}, false}, Case{{900, 520}, false},
                          Case{{2000, 2000}, true}, Case{{0, 0}, false}}) {
        EXPECT_EQ(shell::isAboutHotSpot(c.at), c.opens);
        forms::ModalScript modal;
        // The event below carries (5, 5), so lastClick matching c.at proves that the position
        // comes from the cursor source and not from the event.
        shell::frmPaint::setCursorSource([&] { return c.at; });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(paint, &press);
        EXPECT_EQ(paint->lastClick(), c.at);
        EXPECT_EQ(modal.shown() == std::vector<QString>{"frmAbout"}, c.opens) << c.at.x() << "," << c.at.y();
        EXPECT_TRUE(modal.shown().empty() || modal.shown().size() == 1);
        // Unloaded so that the next case starts without the window.
        reg().Unload("frmAbout");
    }
}

TEST_F(StartupTest, ExitButtonRunsTheExitOnceAndStoresTheData)
{
    runSplash();
    ASSERT_TRUE(shell::programFrame());
    Shared.MainConnection->execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')");
    shell::ToolbarButtonClick("Выход");
    EXPECT_EQ(forms::statusText(), "Досвидания!");
    EXPECT_FALSE(lifecycle::IsRunning());
    // The working file is gone after the exit, so the inserted row can be found only in the backup
    // copy.
    EXPECT_FALSE(QFile::exists(path(schema::kWorkingFile)));
    auto backup = db::Connection::open(path(schema::kBackupFolder + "/" + schema::kWorkingFile));
    EXPECT_EQ(backup->scalar("SELECT COUNT(*) FROM \"Группа\"").toInt(), 1);
}

} // namespace

namespace {

TEST_F(StartupTest, ReserveOkPutsTheBackupBack)
{
    // No splash runs here; the database is started directly and AccessFlag is set by hand further
    // down.
    ASSERT_TRUE(lifecycle::StartDatabase().ok);
    Shared.MainConnection->execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ОБУВЬ')");
    ASSERT_TRUE(lifecycle::ExitSequence().ok);
    // Lets the same process start the database a second time after a completed exit.
    lifecycle::ResetLifecycle();
    ASSERT_TRUE(lifecycle::StartDatabase().ok);
    Shared.MainConnection->execute("INSERT INTO \"Группа\" (\"Наименование\") VALUES ('ШАПКИ')");
    Shared.AccessFlag = "T";
    // The answer is queued before the click, because the prompt appears during it.
    messages.answer(forms::vbOK);
    shell::ToolbarButtonMenuClick("Резерв");
    EXPECT_EQ(Shared.MsgAnswer, 1);
    // The backup holds only the first row. The second was added after it was made, so a count of 1
    // instead of 2 shows that the restore replaced the working data.
    EXPECT_EQ(mainDb().scalar("SELECT COUNT(*) FROM \"Группа\"").toInt(), 1);
}

} // namespace
