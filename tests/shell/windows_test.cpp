// The shell's own windows: login, help, About, menu diagram, operations scheme.
#include "platform/forms/formats.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "shell/login_window.h"
#include "shell/menu_diagram.h"
#include "shell/scheme_window.h"
#include "shell_fixture.h"
#include "support/builders.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

using namespace shelltest;
using namespace shell::login;

// --- login ------------------------------------------------------------------------------------

class LoginWindowTest : public ShellTest {
protected:
    // Drops a window that is already up and lets its deferred deletion finish, so the Show that
    // follows runs the load code again. The window picks its mode while loading, so the login file
    // and Shared.AccessFlag must be set before this call.
    frmПароль* open()
    {
        reg().Unload(shell::wnd::kLogin);
        flushDeletes();
        return static_cast<frmПароль*>(reg().Show(shell::wnd::kLogin));
    }
    bool isOpen() { return reg().IsLoaded(shell::wnd::kLogin); }
    // Puts a login on disk in the digest form, which makes the next open() come up in check mode.
    // LocateLoginFile() runs first because the write goes to Shared.PasswordFilePath. A failed
    // ASSERT in here leaves this helper only; the calling test goes on.
    void store(const QString& user, const QString& password)
    {
        LocateLoginFile();
        QString error;
        ASSERT_TRUE(writeLoginFile(Shared.PasswordFilePath, user, makeDigestRecord(password), &error));
    }
};

TEST_F(LoginWindowTest, AddModeStoresADigestAndLeavesAccessAsItWas)
{
    // No store() came before this, so there is no login to check and the window offers to add one.
    frmПароль* w = open();
    EXPECT_EQ(w->Caption(), "Ограничение доступа к программе");
    EXPECT_EQ(w->Command1->Caption(), "Добавить");
    EXPECT_EQ(w->Label1->Caption(), "Имя пользователя");
    // Blank lines are dropped before counting, so the ten lines and the indexes below refer to
    // lines with text. The pattern takes both CRLF and bare LF.
    const QStringList lines = w->Text3->Text().split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "Программу можно защитить паролем от ");
    EXPECT_EQ(lines[3], "символов) и нажмите кнопку \"Добавить\". После этой ");
    EXPECT_EQ(w->height(), forms::twipsToPixels(3600));

    w->Text1->setText("Иван");
    w->Text2->setText("Пароль");
    w->Command1->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Пароль добавлен!"});
    EXPECT_EQ(messages.shown()[0].style, forms::vbQuestion);
    EXPECT_FALSE(isOpen());
    // The test does not touch the flag, so "T" is the value it started with: adding a password
    // does not lock the session already running.
    EXPECT_EQ(Shared.AccessFlag, "T");

    StoredLogin stored;
    ASSERT_TRUE(readLoginFile(Shared.PasswordFilePath, stored));
    EXPECT_EQ(stored.userName, "Иван");
    // Only the scheme prefix is compared. Whether a record fits a password is asked through
    // passwordMatches(), as the later tests do.
    EXPECT_TRUE(stored.record.startsWith("$argon2id$"));
}

TEST_F(LoginWindowTest, CheckModeRightAndWrongPassword)
{
    store("Иван", "Пароль");
    // Starting from closed access means that a later "T" can only come from the accepted password.
    Shared.AccessFlag = "F";
    frmПароль* w = open();
    EXPECT_EQ(w->Label1->Caption(), "Здравствуйте");
    EXPECT_EQ(w->Label2->Caption(), "Введите свой пароль");
    EXPECT_EQ(w->Text1->Text(), "Иван");
    EXPECT_EQ(w->Command1->Caption(), "Проверить");
    EXPECT_EQ(w->height(), forms::twipsToPixels(1900));

    // Differs from the stored password only in the case of the first letter, so the comparison has
    // to be case-sensitive.
    w->Text2->setText("пароль");
    w->Command1->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Введен неверный пароль!"});
    EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);
    EXPECT_EQ(Shared.AccessFlag, "F");
    EXPECT_TRUE(isOpen());

    // The same window serves for the second try, since a wrong password leaves it open. The script
    // is cleared so that the empty check below covers this press alone.
    messages.clear();
    w->Text1->setText("Другое имя"); // the name is not compared
    w->Text2->setText("Пароль");
    w->Command1->Press();
    EXPECT_TRUE(messages.prompts().isEmpty());
    EXPECT_EQ(Shared.AccessFlag, "T");
    EXPECT_FALSE(isOpen());
}

TEST_F(LoginWindowTest, DismissingLeavesAccessClosed)
{
    store("u", "p");
    Shared.AccessFlag = "F";
    frmПароль* w = open();
    // A failed try comes before the dismissal, to show that neither step opens access.
    w->Text2->setText("x");
    w->Command1->Press();
    w->Command2->Press();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(Shared.AccessFlag, "F");
}

TEST_F(LoginWindowTest, EleventhCharacterWarnsAtEveryChange)
{
    frmПароль* w = open();
    // keyClicks sends the characters one by one, so the text changes once per key: ten changes
    // pass silently, then lengths 11 and 12 give one message each. Setting the text in one go
    // would be a single change.
    QTest::keyClicks(w->Text2->lineEdit(), "abcdefghij");
    EXPECT_TRUE(messages.prompts().isEmpty());
    QTest::keyClicks(w->Text2->lineEdit(), "kl");
    EXPECT_EQ(messages.prompts(), (QStringList{"Достаточно!", "Достаточно!"}));
    EXPECT_EQ(messages.shown()[0].style, forms::vbOKOnly);
    EXPECT_EQ(w->Text2->Text().size(), 12); // nothing is cut
}

TEST_F(LoginWindowTest, OldScrambledRecordIsAcceptedAndRewrittenAsADigest)
{
    LocateLoginFile();
    // Opening a file for writing does not create its folder, so the folder has to be made first.
    // store() cannot be used here because it writes the digest form.
    QDir().mkpath(files::configFolder());
    {
        // The inner block destroys the QFile at its end, which flushes and closes it before the
        // window reads the login.
        QFile f(Shared.PasswordFilePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"Old\",\"" + scramble(" Ключ1 ", kDefaultScrambleShift) + "\"\r\n");
    }
    Shared.AccessFlag = "F";
    frmПароль* w = open();
    // The blanks at both ends are part of the password: they survive unscrambling here, the
    // comparison on the press, and the digest written afterwards.
    EXPECT_EQ(w->StoredPassword, " Ключ1 ");
    w->Text2->setText(" Ключ1 ");
    w->Command1->Press();
    EXPECT_EQ(Shared.AccessFlag, "T");
    EXPECT_TRUE(messages.prompts().isEmpty());

    StoredLogin now;
    // Read again from disk: the accepted login has replaced the scrambled record, with the user
    // name kept and no message shown about it.
    ASSERT_TRUE(readLoginFile(Shared.PasswordFilePath, now));
    EXPECT_FALSE(now.scrambled);
    EXPECT_EQ(now.userName, "Old");
    EXPECT_TRUE(passwordMatches(now, " Ключ1 "));
}

TEST_F(LoginWindowTest, FileGoneWhileOpenAddsANewLogin)
{
    store("u", "old");
    frmПароль* w = open();
    ASSERT_EQ(w->Command1->Caption(), "Проверить");
    // The button still says "Проверить", but the press goes by the file as it is at that moment.
    // With no login left, "new" is stored rather than compared with "old".
    QFile::remove(Shared.PasswordFilePath);
    w->Text2->setText("new");
    w->Command1->Press();
    EXPECT_EQ(messages.prompts(), QStringList{"Пароль добавлен!"});
    StoredLogin stored;
    ASSERT_TRUE(readLoginFile(Shared.PasswordFilePath, stored));
    EXPECT_TRUE(passwordMatches(stored, "new"));
}

TEST_F(LoginWindowTest, FailedWriteIsReportedAndTheWindowStays)
{
    // A file where the login folder should be.
    QFile blocker(files::configFolder());
    // A plain file under the folder's name stops the folder from being created, so the write fails
    // whatever the user's rights are. This needs the path to be free, so nothing here may create
    // the folder beforehand.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    frmПароль* w = open();
    w->Text2->setText("p");
    w->Command1->Press();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].prompt.startsWith("Пароль не добавлен!"));
    EXPECT_EQ(messages.shown()[0].style, forms::vbCritical);
    EXPECT_TRUE(isOpen());
}

TEST_F(LoginWindowTest, AdministrationItemOpensTheWindow)
{
    shell::ToolbarButtonMenuClick("Пароль");
    EXPECT_TRUE(isOpen());
}

// --- help -------------------------------------------------------------------------------------

class HelpWindowTest : public ShellTest {
protected:
    // Call it only while the help window is loaded: the pointer found in the registry is used
    // without a check.
    QString shown() { return static_cast<frmСправка*>(reg().find(shell::wnd::kHelp))->Text1->Text(); }
    // Reads the text straight from the table, so the tests compare the window with the database
    // and survive a rewording of the help.
    QString textOf(const QString& key)
    {
        return Shared.SecondConnection->scalar("SELECT \"Текст\" FROM \"Справка\" WHERE \"FL\" = ?", {key}).toString();
    }
};

TEST_F(HelpWindowTest, EveryTopicTheProgramAsksForHasAText)
{
    const char* topics[] = {"Основная справка", "Капитал в товаре", "Смена цены продажи", "Цена продажи",
                            "Создать сетку", "Размерная сетка", "История", "Из удаленных", "В удаленные",
                            "Удалить", "Реализация", "Новый период", "Касса",
                            // the operation modes the invoice, stock-taking and report windows run under
                            "Закупка", "Продажа", "Перемещение", "Возврат поставщику", "Возврат покупателя",
                            "Ввод остатков", "Акт ревизии", "Остатки", "Товар", "Накладные", "Прайс",
                            "Графический интерфейс"};
    // The limit of 40 characters after trimming turns down an absent topic, a blank one and a bare
    // heading alike. The topic is streamed so that a failure names it.
    for (const char* t : topics)
        EXPECT_GT(textOf(QString::fromUtf8(t)).trimmed().size(), 40) << t;
}

TEST_F(HelpWindowTest, KnownAndUnknownTopic)
{
    Shared.HelpTopic = "Касса";
    reg().Show(shell::wnd::kHelp);
    auto* w = static_cast<frmСправка*>(reg().find(shell::wnd::kHelp));
    EXPECT_EQ(w->Caption(), "Справка");
    EXPECT_EQ(w->width(), forms::twipsToPixels(5000));
    EXPECT_EQ(shown(), textOf("Касса"));

    // The window has to go first, because Show over an open help window keeps the old text, as the
    // next test proves.
    reg().Unload(shell::wnd::kHelp);
    Shared.HelpTopic = "Нет такой темы";
    reg().Show(shell::wnd::kHelp);
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(HelpWindowTest, OpenWindowKeepsItsTextUntilClickedAway)
{
    Shared.HelpTopic = "История";
    reg().Show(shell::wnd::kHelp);
    Shared.HelpTopic = "Удалить";
    reg().Show(shell::wnd::kHelp);
    EXPECT_EQ(shown(), textOf("История"));

    auto* w = static_cast<frmСправка*>(reg().find(shell::wnd::kHelp));
    // The click goes to the viewport because that is the child of a Qt scroll area that receives
    // the mouse.
    QTest::mouseClick(w->Text1->textArea()->viewport(), Qt::LeftButton);
    EXPECT_FALSE(reg().IsLoaded(shell::wnd::kHelp));
    flushDeletes();
    reg().Show(shell::wnd::kHelp);
    EXPECT_EQ(shown(), textOf("Удалить"));

    // The toolbar's item reads afresh even over an open window.
    shell::ToolbarButtonMenuClick("НачалоРаботы");
    EXPECT_EQ(shown(), textOf("Основная справка"));
}

// --- About and the diagram ---------------------------------------------------------------------

TEST_F(ShellTest, AboutCaptionVersionAndEscape)
{
    // A version of three parts is shown unchanged, while one of two parts is filled up with a
    // zero: "2.3" becomes "2.3.0".
    EXPECT_EQ(frmAbout::versionText("1.0.0"), "Версия 1.0.0");
    EXPECT_EQ(frmAbout::versionText("2.3"), "Версия 2.3.0");
    auto* w = static_cast<frmAbout*>(reg().Show(shell::wnd::kAbout));
    EXPECT_EQ(w->Caption(), "О программе Torvex");
    EXPECT_EQ(w->lblTitle->Caption(), "Torvex");
    EXPECT_EQ(w->lblVersion->Caption(), frmAbout::versionText(TORVEX_VERSION));
    EXPECT_FALSE(w->lblDescription->Caption().isEmpty());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(reg().IsLoaded(shell::wnd::kAbout));
}

TEST_F(ShellTest, DiagramTwiceIsOneWindow)
{
    shell::ToolbarButtonMenuClick("БлокСхема");
    shell::ToolbarButtonMenuClick("БлокСхема");
    // The windows themselves are counted, since a registry lookup by name gives back one pointer
    // and would not reveal a second copy.
    int diagrams = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == shell::wnd::kMenuDiagram && w->isVisible())
            ++diagrams;
    EXPECT_EQ(diagrams, 1);
    auto* d = static_cast<frmОсновноеМеню*>(reg().find(shell::wnd::kMenuDiagram));
    EXPECT_EQ(d->width(), forms::twipsToPixels(11370));
    EXPECT_EQ(d->y(), forms::twipsToPixels(850));
    EXPECT_EQ(d->box("Text20")->text(), "Просмотр \nнакладных");
    const QImage img = d->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(img.width() - 5, 0)), QColor(0, 0, 255));
}

// --- operations scheme -------------------------------------------------------------------------

class SchemeTest : public ShellTest {
protected:
    frmСхема2* scheme() { return static_cast<frmСхема2*>(reg().Show(shell::wnd::kScheme)); }
};

TEST_F(SchemeTest, LayoutListsAndCounts)
{
    // Entered against name order, so a sorted list would start with "Склад 1" and the check on
    // Combo1 would tell the difference.
    addCounterparty("Склад 2", "Склад");
    addCounterparty("Склад 1", "Склад");
    addCounterparty("Реализатор", "Контрагент");
    addCounterparty("Фабрика", "Поставщик");
    addCounterparty("Петров", "Покупатель");
    frmСхема2* w = scheme();
    EXPECT_EQ(Shared.ConsigneeScheme, "Контрагент");
    EXPECT_EQ(w->width(), forms::twipsToPixels(11670));
    EXPECT_EQ(w->y(), forms::twipsToPixels(850));
    EXPECT_EQ(w->Combo1->Text(), "Склад 2"); // the first name the database returns
    EXPECT_EQ(w->Combo1->ListCount(), 2);
    EXPECT_EQ(w->List4->ListCount(), 2);
    EXPECT_EQ(w->List2->List(0), "Реализатор");
    EXPECT_EQ(w->List1->List(0), "Фабрика");
    EXPECT_EQ(w->List3->List(0), "Петров");
    EXPECT_EQ(w->List5->List(0), "Петров");
    EXPECT_EQ(w->arrowCount(), 28);
    EXPECT_EQ(w->lineCount(), 12);
    EXPECT_EQ(w->findChildren<forms::CommandButton*>().size(), 36);
    // simplified() turns line breaks and runs of blanks in the button's text into single blanks,
    // so the wrapping does not matter.
    EXPECT_EQ(w->button("Command11")->text().simplified(), "Оплата за товар");
    EXPECT_EQ(w->findChild<QLabel*>("Label18")->text(),
              "В режиме \"Перемещение\"  перемещается только товар. Финансовые операции купли/продажи не осуществляются.");
    // The background shades from blue at the top to black at the bottom.
    const QImage img = w->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(img.width() / 2 + 20, 0)).blue(), 255);
    EXPECT_LT(QColor(img.pixel(5, img.height() - 2)).blue(), 5);
}

TEST_F(SchemeTest, CapitalSummaryKeepsTheGoodsVariables)
{
    // Stock is 3 + 1 + 0 = 4 pairs. At the later price of 150 that makes the 600 expected in
    // Label11; the first price would give 400, and the average of the three bought about 467.
    support::addJournalLine(db(), {.Наименование = "Сапоги", .Кво = 2, .Цена = support::money("100"), .Группа = "ОБУВЬ"});
    support::addJournalLine(db(), {.Наименование = "Сапоги", .Кво = 1, .Цена = support::money("150"), .Группа = "ОБУВЬ"});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "А", .Кво = 3});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "Б", .Кво = 1});
    support::addStockRow(db(), {.Группа = "ОБУВЬ", .Наименование = "Сапоги", .Склад = "В", .Кво = 0});

    struct Cash { const char* code; const char* article; const char* sum; const char* form; };
    // Money counts form "Ф" only and leaves out both write-off articles: 1000 - 300 = 700. With
    // the write-offs it would be 730. The total in Label14 is then 600 + 700 = 1300.
    for (const Cash& c : {Cash{"Д", "Выручка", "1000", "Ф"}, Cash{"Д", "Выручка", "500", "О"},
                          Cash{"Д", "Доход от списания", "70", "Ф"}, Cash{"К", "Закупка", "300", "Ф"},
                          Cash{"К", "Убыток от списания", "40", "Ф"}, Cash{"К", "Аренда", "20", "О"}})
        support::addCashEntry(db(), {.КодОп = c.code, .Статья = c.article, .Сумма = support::money(c.sum), .ФормаОп = c.form});

    // Stands for a goods card open elsewhere. The values differ from the seeded goods, so any of
    // them overwritten while the summary is worked out would show below.
    Shared.ItemName = "Открытая карточка";
    Shared.GoodsGroup = "ШАПКИ";
    Shared.ItemCode = "7";
    Shared.PurchasePrice = support::money("9");
    Shared.RetailPrice = support::money("12");
    Shared.GoodsUnit = "ШТ";
    frmСхема2* w = scheme();
    EXPECT_EQ(w->Label11->Caption(), forms::FormatCurrency(support::money("600")));
    EXPECT_EQ(w->Label12->Caption(), forms::FormatCurrency(support::money("700")));
    EXPECT_EQ(w->Label14->Caption(), forms::FormatCurrency(support::money("1300")));
    EXPECT_EQ(Shared.ItemName, "Открытая карточка");
    EXPECT_EQ(Shared.GoodsGroup, "ШАПКИ");
    EXPECT_EQ(Shared.ItemCode, "7");
    EXPECT_EQ(Shared.PurchasePrice, support::money("9"));
    EXPECT_EQ(Shared.RetailPrice, support::money("12"));
    EXPECT_EQ(Shared.GoodsUnit, "ШТ");

    // Recomputed when the scheme becomes active again.
    support::addCashEntry(db(), {.КодОп = "Д", .Статья = "Выручка", .Сумма = support::money("1")});
    // Called directly in place of an activation. The new entry names no form and is still counted,
    // which takes 700 to 701.
    w->ShowCapitalSummary();
    EXPECT_EQ(w->Label12->Caption(), forms::FormatCurrency(support::money("701")));
}

TEST_F(SchemeTest, NoCashEntriesGiveZeroMoneyAndTheTotalIsTheGoods)
{
    frmСхема2* w = scheme();
    EXPECT_EQ(w->Label12->Caption(), forms::FormatCurrency(db::Money()));
    // Compares the two captions with each other, so it holds that no cash adds nothing to the
    // goods.
    EXPECT_EQ(w->Label14->Caption(), w->Label11->Caption());
}

TEST_F(SchemeTest, FiguresShownWithClosedAccess)
{
    support::addCashEntry(db(), {.КодОп = "Д", .Статья = "Выручка", .Сумма = support::money("5")});
    // Set before the window loads, so the figures are worked out and shown under closed access.
    Shared.AccessFlag = "F";
    frmСхема2* w = scheme();
    EXPECT_EQ(w->Label12->Caption(), forms::FormatCurrency(support::money("5")));
}

} // namespace
