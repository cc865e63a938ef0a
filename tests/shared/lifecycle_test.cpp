/*
 * Drives the database lifecycle (start, exit, and the switch back to the backup) against real
 * SQLite files in temporary folders. A test arranges a backup, a working file or both, queues
 * answers for the message boxes, makes the calls, and then compares file digests, row counts,
 * folder listings and message texts. Faults come in through two process-wide hooks, one for writes
 * and one for named file steps, so a failure can be placed at a chosen point of a sequence.
 * ResetLifecycle stands between simulated runs in one process. The closing tests call the file
 * helpers directly, for set-aside names and error texts.
 */
#include "shared/database_lifecycle.h"

#include "platform/db/connection.h"
#include "platform/files/file_ops.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "support/builders.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>


#include <functional>
#include <memory>

using namespace lifecycle;

namespace {

// Fingerprint used to show that a file was left byte for byte as it was. A file that cannot be
// opened gives an empty array, so two missing files compare equal; the tests that must know about
// existence check it separately or look at the content.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of a table in key order: the key, then each field as type and value.
std::vector<QStringList> dump(const QString& file, const QString& table)
{
    // Opens its own connection instead of using mainDb(), so the same function reads the working
    // file during a run and the backup after the exit has closed the run's connections.
    auto c = db::Connection::open(file);
    const db::Recordset cols = c->query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    // The type goes in front of the value so that differences a plain text comparison would hide
    // stay visible: a number 7 reads "integer:7" and a text 7 reads "text:7", while NULL reads
    // "null:" and an empty text "text:". Without ifnull, joining with NULL would make the whole
    // expression NULL.
    QStringList typed;
    for (const auto& r : cols.rows())
        typed << QStringLiteral("typeof(\"%1\") || ':' || ifnull(\"%1\", '')").arg(r[1].toString());
    const db::Recordset rs = c->query(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1")
                                          .arg(typed.join(','), table));
    std::vector<QStringList> out;
    for (const auto& row : rs.rows()) {
        QStringList l;
        for (const auto& v : row)
            l << v.toString();
        out.push_back(l);
    }
    return out;
}

// The same rows without their keys.
std::vector<QStringList> withoutKeys(std::vector<QStringList> rows)
{
    // The rows were taken by value, so the caller's dump keeps its keys and can still be used to
    // check the numbering.
    for (auto& r : rows)
        r.removeFirst();
    return rows;
}

// Posts one line that differs from others just in its line, number and name. The key is left out
// of the field list, so SQLite assigns the next one; the renumbering test depends on that. The sum
// agrees with the rest of the row: quantity 3 at raw price 150000 gives 450000.
void postLine(db::Connection& c, int line, int number, const QString& name)
{
    c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, Цена, ЦенаР, Сумма, Группа) "
              "VALUES (?, 'Ничего', 'Закупка', 'Поставщик', 'Склад', ?, ?, 'Ф', ?, 3, ?, ?, ?, 'ГРУППА')",
              {line, number, QDate(2004, 6, 3), name, db::Money::fromRaw(123400), db::Money::fromRaw(150000),
               db::Money::fromRaw(450000)});
}

// Counts by name in a file on disk, through a separate connection, so it can look at the backup or
// a set-aside file as well as at the working file of a run in progress.
int lines(const QString& file, const QString& name)
{
    return db::Connection::open(file)->scalar("SELECT count(*) FROM Отчет WHERE Наименование = ?", {name}).toInt();
}

// Fixture shared by the lifecycle tests. A test may work in the fixture's own folder or point the
// program at another one with setProgramFolder, which lets a loop give each case a fresh folder.
class LifecycleTest : public support::FolderTest {
protected:
    // A failed ASSERT leaves the test body at once and skips the lines there that clear the hooks.
    // They are cleared here before ResetLifecycle, so that a leftover fault cannot hit the cleanup
    // or the next test, and the base class takes its turn last.
    void TearDown() override
    {
        files::setWriteFault(nullptr);
        files::setStepHook(nullptr);
        ResetLifecycle();
        support::FolderTest::TearDown();
    }

    // A finished earlier run whose backup holds one line named `name`.
    void makeBackupWith(const QString& name)
    {
        // A script of the helper's own, which ends with it, so the caller's expectations about
        // messages are not mixed with those of this preparatory run.
        forms::MessageScript quiet;
        ASSERT_TRUE(StartDatabase());
        postLine(mainDb(), 1, 1, name);
        ASSERT_TRUE(ExitSequence());
        // Ends the simulated run, so that the caller's next StartDatabase counts as a new start of
        // the program.
        ResetLifecycle();
    }

    // A working file left by a run that ended without its exit: the user's bytes that are no
    // database, or a sound file holding a line "Несохраненный".
    void leaveLeftover(bool damaged)
    {
        // The ASSERT below returns from this helper alone, not from the test. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, which stops the test if the leftover could not
        // be made.
        if (damaged) {
            QFile f(workingFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a database at all, but the user's bytes");
        } else {
            support::copyTemplate(workingFile());
            // Written through a separate connection because no run is in progress here and
            // mainDb() has no database to give.
            postLine(*db::Connection::open(workingFile()), 1, 1, "Несохраненный");
        }
    }

    // A run that went on with a leftover holding "Несохраненный" and then posted "Сегодня"; the
    // backup holds "Из копии".
    void goOnWithALeftover()
    {
        // The order matters: the exit inside makeBackupWith deletes the working file, so the
        // leftover has to be laid down after it. The answer must be queued before StartDatabase,
        // since the question is put during that call. At the end the backup holds one line and the
        // working file two.
        makeBackupWith("Из копии");
        support::copyTemplate(workingFile());
        postLine(*db::Connection::open(workingFile()), 1, 1, "Несохраненный");
        script.answer(forms::vbOK);
        ASSERT_TRUE(StartDatabase());
        postLine(mainDb(), 2, 2, "Сегодня");
    }

    // Includes hidden entries and folders, so a stray temporary file with a leading dot shows up.
    // Sorting by name makes two listings comparable and fixes the order in which an expected list
    // has to be written.
    QStringList folderEntries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Records the messages shown and supplies the queued answers. What was shown piles up until
    // clear(), so tests clear it before the call whose messages they count or index.
    forms::MessageScript script;
};

TEST_F(LifecycleTest, FirstRunStartsEmptyAndTheExitCreatesTheBackup)
{
    ASSERT_TRUE(StartDatabase());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(IsRunning());
    // ASSERT and not EXPECT, because mainDb() in the loop below needs the connection to be there.
    ASSERT_TRUE(Shared.MainConnection);
    for (const QString& table : schema::tables())
        EXPECT_EQ(mainDb().scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt(), 0) << table.toStdString();
    ASSERT_TRUE(Shared.SecondConnection);
    EXPECT_EQ(Shared.SecondConnection->path(), helpFile());

    postLine(mainDb(), 1, 1, "Чай");
    ASSERT_TRUE(ExitSequence());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_FALSE(IsRunning());
    EXPECT_FALSE(Shared.MainConnection);
    EXPECT_FALSE(Shared.SecondConnection);
    EXPECT_EQ(forms::statusText(), "Досвидания!");
    EXPECT_EQ(ValidateDatabaseFile(backupFile()), QString());
    EXPECT_EQ(lines(backupFile(), "Чай"), 1);
    // Nothing but the backup folder and the lock file remain; no temporary file is left.
    EXPECT_EQ(folderEntries(), QStringList({files::FolderLock::lockFileName(), schema::kBackupFolder}));
    // Looks for hidden files too: the temporary copies have names with a leading dot and would not
    // be listed otherwise.
    EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({schema::kWorkingFile}));
}

// Keys with gaps must come out of the exit as 1, 2, 3 and so on, with the row order and the types
// and values of the other fields unchanged. The tables are therefore dumped with types before the
// exit and compared without keys after it.
TEST_F(LifecycleTest, ExitRenumbersKeysAndKeepsEveryValue)
{
    ASSERT_TRUE(StartDatabase());
    db::Connection& c = mainDb();
    // The number falls from 6 to 1 while the key rises from 1 to 6, so a copy that ordered its
    // rows by number and not by key would be noticed.
    for (int i = 1; i <= 6; ++i)
        postLine(c, 100 + i, 7 - i, QStringLiteral("Товар %1").arg(i));
    // Gives the copy a NULL and a word in mixed case to carry over; a NULL turned into an empty
    // text, or a changed letter case, makes the dumps differ.
    c.execute("UPDATE Отчет SET ДатаОп = NULL, Инфо = 'ВозвраТ' WHERE Строка = 103");
    // Removes the rows with keys 1 and 4, a gap at the start and one in the middle. Keys 2, 3, 5
    // and 6 remain and have to become 1, 2, 3 and 4.
    c.execute("DELETE FROM Отчет WHERE Строка IN (101, 104)");
    // "7" and "007" are different codes as text but the same number, so a copy that passed them
    // through a numeric type would lose the difference. "12" is put in first and deleted again to
    // leave a gap before them.
    for (const char* code : {"12", "7", "007"})
        c.execute("INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) "
                  "VALUES (?, 'ГРУППА', 'Чай', 'ШТ', 'Склад', -5, 'F')", {QString(code)});
    c.execute("DELETE FROM Товары WHERE Мкод = '12'");
    c.execute("INSERT INTO Касса (Дата, КодОп, Статья, Сумма, ФормаОп, Предмет, Ключ) VALUES ('2004-06-03', 'Д', 'Выручка', 99, 'О', 'Чай', 105)");
    c.execute("INSERT INTO Период (ДатаНач, ДатаКон, Склад) VALUES ('2004-01-01', NULL, 'Склад')");
    // A temporary index left behind does not travel into the backup.
    c.execute(schema::index::kCreateGroupName);

    // Taken after the last change and before the exit, because a successful exit deletes the
    // working file.
    std::map<QString, std::vector<QStringList>> before;
    for (const QString& table : schema::tables())
        before[table] = withoutKeys(dump(workingFile(), table));
    ASSERT_TRUE(ExitSequence());

    for (const QString& table : schema::tables()) {
        // Row i, counted from 0, must carry the key i + 1 as an integer. An empty table passes
        // through the loop without a check, which is why one is looked at by name further down.
        const auto after = dump(backupFile(), table);
        EXPECT_EQ(withoutKeys(after), before[table]) << table.toStdString();
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].front(), QStringLiteral("integer:%1").arg(i + 1)) << table.toStdString();
    }
    EXPECT_EQ(dump(backupFile(), "Отчет").size(), 4u);
    EXPECT_TRUE(dump(backupFile(), "Телефон").empty());
    EXPECT_EQ(db::Connection::open(backupFile())->scalar("SELECT count(*) FROM sqlite_master WHERE name = ?", {QStringLiteral("Код")}).toInt(), 0);

    // The next run goes on counting after the last key; an empty table starts at 1.
    ResetLifecycle();
    ASSERT_TRUE(StartDatabase());
    postLine(mainDb(), 107, 1, "Новый");
    // Four lines were stored with keys 1 to 4, so the next one gets 5. A counter carried over from
    // the old file, where the highest key was 6, would give 7.
    EXPECT_EQ(mainDb().scalar("SELECT Код FROM Отчет WHERE Строка = 107").toInt(), 5);
    mainDb().execute("INSERT INTO Телефон (Телефон, Мкод) VALUES ('123', '1')");
    EXPECT_EQ(mainDb().scalar("SELECT Ключ FROM Телефон").toInt(), 1);
}

// 40000 rows exceed 32767, the largest signed 16-bit number, so a row counter or key of that width
// would overflow during the exit's renumbering.
TEST_F(LifecycleTest, TablesAreNotLimitedToSixteenBitRowCounts)
{
    ASSERT_TRUE(StartDatabase());
    mainDb().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                     "INSERT INTO ИсторияR (Номер, Рост, Размер, Кво) SELECT i, 1, 1, i % 7 FROM n");
    // A single gap near the start shifts nearly the whole table: numbers 1 to 4 keep their keys,
    // number 6 gets key 5, and number 40000 gets key 39999.
    mainDb().execute("DELETE FROM ИсторияR WHERE Номер = 5");
    ASSERT_TRUE(ExitSequence());
    auto c = db::Connection::open(backupFile());
    EXPECT_EQ(c->scalar("SELECT count(*) FROM ИсторияR").toInt(), 39999);
    EXPECT_EQ(c->scalar("SELECT max(Ключ) FROM ИсторияR").toInt(), 39999);
    EXPECT_EQ(c->scalar("SELECT Номер FROM ИсторияR WHERE Ключ = 39999").toInt(), 40000);
    // In SQLite a comparison yields 0 or 1, so the expression gives the expected number for a key:
    // key 4 gives 4 + 0 = 4, key 5 gives 5 + 1 = 6. The count is of rows that break this rule.
    EXPECT_EQ(c->scalar("SELECT count(*) FROM ИсторияR WHERE Номер <> Ключ + (Ключ >= 5)").toInt(), 0);
}

// The start works on a copy: the backup's line appears in the working file while the backup itself
// keeps its digest.
TEST_F(LifecycleTest, StartRestoresTheBackup)
{
    makeBackupWith("Из копии");
    const QByteArray backup = digest(backupFile());
    ASSERT_TRUE(StartDatabase());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(lines(workingFile(), "Из копии"), 1);
    EXPECT_EQ(digest(backupFile()), backup);
}

// A working file left by a run that ended without its exit.
TEST_F(LifecycleTest, LeftoverWorkingFileIsNeverSilentlyOverwritten)
{
    // With `goesOn` the run uses the leftover itself; otherwise the leftover is set aside. An
    // `answer` of 0 stands for a message that needs no choice, and none is queued then. `firstRun`
    // leaves out the backup.
    struct Case {
        const char* name;
        bool damaged;
        int answer;
        bool goesOn;
        bool firstRun = false;
    };
    for (const Case& k : {Case{"kept", false, forms::vbOK, true},
                          Case{"set aside", false, forms::vbCancel, false},
                          Case{"damaged", true, 0, false},
                          Case{"first run, set aside", false, forms::vbCancel, false, true}}) {
        SCOPED_TRACE(k.name);
        // A new folder for each case, as set-aside files of one case would spoil the count in the
        // next. It is deleted at the end of the loop body, so ResetLifecycle has to run before
        // that.
        QTemporaryDir folder;
        files::setProgramFolder(folder.path());
        if (!k.firstRun)
            makeBackupWith("Из копии");
        ASSERT_NO_FATAL_FAILURE(leaveLeftover(k.damaged));
        const QByteArray leftover = digest(workingFile());

        script.clear();
        if (k.answer)
            script.answer(k.answer);
        ASSERT_TRUE(StartDatabase());
        ASSERT_EQ(script.shown().size(), 1u);
        // A sound leftover leads to a question with OK and Cancel. For a damaged one there is
        // nothing to choose, so a plain warning is shown.
        EXPECT_EQ(script.shown()[0].style,
                  k.damaged ? int(forms::vbExclamation) : forms::vbOKCancel | forms::vbQuestion);
        EXPECT_TRUE(script.shown()[0].prompt.contains("без выхода"));
        // Before the first exit there is no backup to restore, and the question says so.
        if (!k.damaged) {
            EXPECT_EQ(script.shown()[0].prompt.contains("из резервной копии"), !k.firstRun);
            EXPECT_EQ(script.shown()[0].prompt.contains("резервной копии еще нет"), k.firstRun);
        }

        // The dash in the pattern separates set-aside files from the working file, whose name goes
        // straight on to ".db".
        const QStringList aside = QDir(folder.path()).entryList({"Склад-*.db"}, QDir::Files);
        if (k.goesOn) {
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(lines(workingFile(), "Несохраненный"), 1);
        } else {
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(script.shown()[0].prompt.contains(aside[0]));
            // Compared by digest and not by content, since the damaged leftover cannot be opened
            // as a database and still has to be kept to the last byte.
            EXPECT_EQ(digest(folder.path() + "/" + aside[0]), leftover);
            // With a backup the new working file holds its line. On a first run there is nothing
            // to restore, and the start gives a file without that line.
            EXPECT_EQ(lines(workingFile(), "Из копии"), k.firstRun ? 0 : 1);
            EXPECT_EQ(lines(workingFile(), "Несохраненный"), 0);
        }
        ResetLifecycle();
    }
}

TEST_F(LifecycleTest, LeftoverOfACrashInsideATransactionIsRolledBackFirst)
{
    makeBackupWith("Из копии");
    const QString image = path("image.db");
    support::copyTemplate(image);
    postLine(*db::Connection::open(image), 1, 1, "Сохраненный");
    {
        // A run killed in the middle of a large posting: the file and its journal as they lay.
        auto c = db::Connection::open(image);
        // With a cache this small SQLite has to write changed pages into the file before the
        // commit. The file then holds unfinished data that can be undone just with its journal,
        // which is the state this test needs.
        c->executeScript("PRAGMA cache_size=1");
        db::Transaction tx(*c);
        for (int i = 0; i < 2000; ++i)
            postLine(*c, 2 + i, 2, "Незавершенный");
        ASSERT_TRUE(QFile::exists(image + "-journal"));
        // Both files are copied while the transaction is still open; once it ends, the journal is
        // no longer there to copy. The journal's copy takes the working file's name plus
        // "-journal", because SQLite looks for it under that name.
        ASSERT_TRUE(QFile::copy(image, workingFile()));
        ASSERT_TRUE(QFile::copy(image + "-journal", workingFile() + "-journal"));
    }
    script.answer(forms::vbOK);
    ASSERT_TRUE(StartDatabase());
    ASSERT_EQ(script.shown().size(), 1u);
    // The question, and not the damage warning, shows that the half-written file was judged after
    // its journal had been applied.
    EXPECT_EQ(script.shown()[0].style, forms::vbOKCancel | forms::vbQuestion);
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Сохраненный'").toInt(), 1);
    // The 2000 unfinished lines are gone while the line committed before them is still there.
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Незавершенный'").toInt(), 0);
    EXPECT_FALSE(QFile::exists(workingFile() + "-journal"));
}

// What a killed set-aside leaves: the leftover's journal beside no working file. It holds pages
// of the leftover, never of the backup, so it must not be rolled into the backup's copy.
TEST_F(LifecycleTest, JournalWithoutItsWorkingFileIsSetAsideBeforeTheRestore)
{
    makeBackupWith("Из копии");
    const QString image = path("image.db");
    support::copyTemplate(image);
    {
        auto c = db::Connection::open(image);
        db::Transaction tx(*c);
        // Fills the image with 3000 committed lines, far more than the backup has. The journal
        // made next keeps the earlier state of these pages, so rolling it into the restored file
        // would be plain to see.
        for (int i = 0; i < 3000; ++i)
            postLine(*c, 1 + i, 1, "Чужой");
        tx.commit();
    }
    QByteArray journal;
    {
        auto c = db::Connection::open(image);
        c->executeScript("PRAGMA cache_size=1");
        db::Transaction tx(*c);
        // SQLite saves the old content of a page in the journal before changing it. Deleting the
        // lines and posting new ones, with a cache of one page, pushes that journal out to the
        // disk.
        c->execute("DELETE FROM Отчет");
        for (int i = 0; i < 500; ++i)
            postLine(*c, 1 + i, 1, "Незавершенный");
        // Read inside the open transaction, because the end of the transaction disposes of the
        // journal.
        QFile j(image + "-journal");
        ASSERT_TRUE(j.open(QIODevice::ReadOnly));
        journal = j.readAll();
        ASSERT_FALSE(journal.isEmpty());
    }
    // No working file exists at this point, as the exit in makeBackupWith deleted it; the journal
    // lies there alone.
    QFile j(workingFile() + "-journal");
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(journal);
    // Closed by hand so that the bytes are on disk before the start looks at them; the object
    // itself lives to the end of the test.
    j.close();
    const QByteArray backup = digest(backupFile());

    ASSERT_TRUE(StartDatabase());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].style, int(forms::vbExclamation));
    EXPECT_TRUE(script.shown()[0].prompt.contains("журнал"));
    const QStringList aside = QDir(dir.path()).entryList({"Склад-*.db-journal"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(script.shown()[0].prompt.contains(aside[0]));
    QFile kept(path(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), journal);
    EXPECT_FALSE(QFile::exists(workingFile() + "-journal"));

    // If the foreign pages had got into the restored file, either this check or the count of one
    // line below would fail.
    EXPECT_EQ(mainDb().scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет").toInt(), 1);
    EXPECT_EQ(lines(workingFile(), "Из копии"), 1);
    EXPECT_EQ(digest(backupFile()), backup);
    ASSERT_TRUE(ExitSequence());
    EXPECT_EQ(db::Connection::open(backupFile())->scalar("SELECT count(*) FROM Отчет").toInt(), 1);
}

// A start that cannot restore the backup moves nothing: the leftover stays where it was and is
// offered again by the next start.
TEST_F(LifecycleTest, FailedStartLeavesTheLeftoverWhereItWas)
{
    // Both cases share an unusable backup and differ in the leftover. For the sound one Cancel
    // asks for the backup; the damaged one cannot be used in any case, so both starts depend on
    // the backup and must fail.
    struct Case {
        const char* name;
        bool damagedLeftover;
        int answer;
    };
    for (const Case& k : {Case{"sound leftover, Cancel", false, forms::vbCancel},
                          Case{"damaged leftover", true, forms::vbOK}}) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        files::setProgramFolder(folder.path());
        // No exit has run in this folder, so the backup folder has to be made before a file can be
        // put in it.
        files::ensureFolder(backupFolder());
        {
            QFile f(backupFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        ASSERT_NO_FATAL_FAILURE(leaveLeftover(k.damagedLeftover));
        const QByteArray leftover = digest(workingFile());
        const QByteArray backup = digest(backupFile());

        script.clear();
        script.answer(k.answer);
        EXPECT_FALSE(StartDatabase());
        ASSERT_FALSE(script.shown().empty());
        // The last message is the refusal. With a sound leftover the question comes before it, so
        // index 0 and back() are different messages.
        const QString last = script.shown().back().prompt;
        EXPECT_EQ(script.shown().back().style, int(forms::vbCritical));
        EXPECT_TRUE(last.contains("не запущена")) << last.toStdString();
        EXPECT_TRUE(last.contains("файл не является базой данных")) << last.toStdString();
        if (!k.damagedLeftover) {
            EXPECT_TRUE(script.shown()[0].prompt.contains("Отмена - не запускать программу"));
        }
        EXPECT_EQ(digest(workingFile()), leftover);
        EXPECT_EQ(digest(backupFile()), backup);
        // Nothing was moved: a leftover set aside before the backup was found unusable would
        // appear in this listing.
        EXPECT_TRUE(QDir(folder.path()).entryList({"Склад-*"}, QDir::Files).isEmpty());
        // An exit after a failed start reports success and leaves the leftover alone; the second
        // start below finds it again.
        EXPECT_TRUE(ExitSequence());
        ResetLifecycle();

        if (!k.damagedLeftover) {
            // Offered again; going on with it needs no backup.
            script.clear();
            script.answer(forms::vbOK);
            ASSERT_TRUE(StartDatabase());
            ASSERT_EQ(script.shown().size(), 1u);
            EXPECT_EQ(script.shown()[0].style, forms::vbOKCancel | forms::vbQuestion);
            EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Несохраненный'").toInt(), 1);
            ResetLifecycle();
        }
    }
}

// The run went on with a leftover: its data is in no backup, so the switch asks and sets it aside.
TEST_F(LifecycleTest, SwitchAfterGoingOnWithALeftoverAsksAndKeepsItsData)
{
    ASSERT_NO_FATAL_FAILURE(goOnWithALeftover());

    script.clear();
    script.answer(forms::vbCancel);
    EXPECT_FALSE(SwitchToBackupDatabase());
    ASSERT_EQ(script.shown().size(), 1u);
    // The exclamation mark sets this question apart from the one at the start, which has the same
    // buttons but a question mark.
    EXPECT_EQ(script.shown()[0].style, forms::vbOKCancel | forms::vbExclamation);
    EXPECT_TRUE(script.shown()[0].prompt.contains("будет отложен"));
    // Cancel leaves the run as it was, with the leftover's line and the one posted today.
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет").toInt(), 2);
    EXPECT_TRUE(QDir(dir.path()).entryList({"Склад-*"}, QDir::Files).isEmpty());

    script.clear();
    script.answer(forms::vbOK);
    ASSERT_TRUE(SwitchToBackupDatabase());
    const QStringList aside = QDir(dir.path()).entryList({"Склад-*.db"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].prompt.contains(aside[0]));
    // Both lines are in one file, because the run had been writing into the leftover itself.
    EXPECT_EQ(lines(path(aside[0]), "Несохраненный"), 1);
    EXPECT_EQ(lines(path(aside[0]), "Сегодня"), 1);
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Из копии'").toInt(), 1);
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет").toInt(), 1);

    // From here the working file is the backup plus this run's work: a second switch asks nothing.
    script.clear();
    ASSERT_TRUE(SwitchToBackupDatabase());
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(LifecycleTest, UnusableBackupStopsTheStartAndIsNeverOverwritten)
{
    // The functions run later, inside the loop, after setProgramFolder. backupFile() therefore
    // gives the path in that case's folder and not the one current when the list was built.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"not a database", [] {
             QFile f(backupFile());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }},
        {"table missing", [] {
             support::copyTemplate(backupFile());
             db::Connection::open(backupFile())->execute("DROP TABLE Касса");
         }},
        {"fields in another order", [] {
             support::copyTemplate(backupFile());
             auto c = db::Connection::open(backupFile());
             c->execute("DROP TABLE Телефон");
             // The table has its usual fields with two of them swapped. A check that compared
             // names without their order would accept it.
             c->execute("CREATE TABLE Телефон (Ключ INTEGER PRIMARY KEY AUTOINCREMENT, Мкод TEXT COLLATE NOCASE, Телефон TEXT COLLATE NOCASE)");
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        files::setProgramFolder(folder.path());
        files::ensureFolder(backupFolder());
        make();
        const QByteArray backup = digest(backupFile());

        script.clear();
        const Result r = StartDatabase();
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].style, int(forms::vbCritical));
        EXPECT_TRUE(script.shown()[0].prompt.contains("Резервная копия"));
        // SQLite's own English text must not reach the user; the message is in Russian throughout
        // the cases.
        EXPECT_FALSE(script.shown()[0].prompt.contains("file is not a database"));
        EXPECT_FALSE(Shared.MainConnection);
        // The refusal also leaves no half-made working file, which the next start would take for
        // the leftover of a crashed run.
        EXPECT_FALSE(QFile::exists(workingFile()));

        // The exit after a failed start stores nothing.
        EXPECT_TRUE(ExitSequence());
        EXPECT_EQ(digest(backupFile()), backup);
        EXPECT_FALSE(QFile::exists(workingFile()));
        ResetLifecycle();
    }
}

// Every failing exit keeps the working file and the old backup and says so.
TEST_F(LifecycleTest, FailingExitKeepsEveryFileAndIsReported)
{
    // `breakIt` is called after the run has started, so the start itself succeeds and the fault
    // meets the exit. `withBackup` also decides whose bytes are watched: the backup, or the plain
    // file that stands in the folder's place.
    struct Case {
        const char* name;
        bool withBackup;
        std::function<void()> breakIt;
    };
    const std::vector<Case> cases = {
        {"a file stands where the backup folder should be", false, [] {
             QFile f(backupFolder());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("in the way");
         }},
        {"the backup cannot be written", true, [] {
             // Fails just the writes to the backup's final path, so other writes of the exit still
             // go through.
             files::setWriteFault([](const QString& to) {
                 if (to == backupFile())
                     throw files::FileError("Нет места на диске");
             });
         }},
        {"the working file lost a table", true, [] { mainDb().execute("DROP TABLE Сетка"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        files::setProgramFolder(folder.path());
        if (k.withBackup)
            makeBackupWith("Из копии");
        script.clear();
        ASSERT_TRUE(StartDatabase());
        postLine(mainDb(), 2, 2, "Несохраненный");
        k.breakIt();
        const QByteArray backup = digest(k.withBackup ? backupFile() : backupFolder());
        // The connection is closed before the digest is taken, so the file is compared in its
        // settled state. The pointer in Shared stays set, and the exit starts from a closed
        // connection.
        Shared.MainConnection->close();
        const QByteArray working = digest(workingFile());

        const Result r = ExitSequence();
        files::setWriteFault(nullptr);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].style, int(forms::vbCritical));
        // The caller gets the same text the user saw, so it can log or pass it on without showing
        // the message again.
        EXPECT_EQ(script.shown()[0].prompt, r.message);
        EXPECT_EQ(digest(workingFile()), working);
        EXPECT_EQ(digest(k.withBackup ? backupFile() : backupFolder()), backup);
        if (k.withBackup) {
            EXPECT_EQ(ValidateDatabaseFile(backupFile()), QString());
            // A failed attempt must not leave its temporary copy beside the old backup.
            EXPECT_EQ(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({schema::kWorkingFile}));
        }
        ResetLifecycle();
    }
}

// A failure after the new backup is in place: the data is saved, and the message says so.
TEST_F(LifecycleTest, FailureAfterTheBackupIsInPlaceSaysTheDataIsSaved)
{
    // `step` and `path` pick the file operation that fails. `path` is a function because the
    // folder changes from case to case. `workingLeft` tells whether the working file outlives the
    // failure, and also when the fault is armed.
    struct Case {
        const char* name;
        const char* step;
        std::function<QString()> path;
        bool workingLeft;
    };
    const std::vector<Case> cases = {
        {"the backup folder's last sync", "sync", [] { return backupFolder(); }, true},
        {"the deletion of the working file", "remove", [] { return workingFile(); }, true},
        {"the sync after that deletion", "sync", [] { return files::programFolder(); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        files::setProgramFolder(folder.path());
        makeBackupWith("Из копии");
        script.clear();
        ASSERT_TRUE(StartDatabase());
        postLine(mainDb(), 2, 2, "Сегодня");
        bool removed = false;
        // The program folder may be synced before the working file is deleted, and that sync has
        // to pass in the third case. The fault therefore waits for the "remove" step there; in the
        // other two `workingLeft` is true and it is armed from the outset.
        files::setStepHook([&](const char* step, const QString& at) {
            if (QString::fromLatin1(step) == "remove" && at == workingFile())
                removed = true;
            const bool afterRemoval = k.workingLeft || removed;
            if (afterRemoval && QString::fromLatin1(step) == k.step && at == k.path())
                throw files::FileError(QStringLiteral("сбой диска"));
        });
        const Result r = ExitSequence();
        files::setStepHook(nullptr);
        EXPECT_FALSE(r.ok);
        // Two separate facts: the exit did not finish cleanly, yet the data is safe in the backup.
        // The message rests on the second, hence a warning and not the critical style.
        EXPECT_TRUE(r.backupSaved);
        ASSERT_EQ(script.shown().size(), 1u);
        const QString shown = script.shown()[0].prompt;
        EXPECT_EQ(script.shown()[0].style, int(forms::vbExclamation));
        EXPECT_TRUE(shown.startsWith("Данные сохранены в резервной копии")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("сбой диска"));
        EXPECT_FALSE(shown.contains("Не удалось сохранить"));
        EXPECT_EQ(shown.contains("не удален"), k.workingLeft);
        EXPECT_EQ(QFile::exists(workingFile()), k.workingLeft);
        EXPECT_EQ(lines(backupFile(), "Сегодня"), 1);
        EXPECT_EQ(ValidateDatabaseFile(backupFile()), QString());
        ResetLifecycle();
    }
}

// Joins two runs: an exit that cannot write the backup leaves the working file, and the next start
// treats it as a leftover. Going on with it and leaving normally brings the unsaved line into the
// backup.
TEST_F(LifecycleTest, DataOfAFailedExitIsOfferedAtTheNextStart)
{
    makeBackupWith("Из копии");
    ASSERT_TRUE(StartDatabase());
    postLine(mainDb(), 2, 2, "Несохраненный");
    files::setWriteFault([](const QString& to) {
        if (to == backupFile())
            throw files::FileError("Нет места на диске");
    });
    EXPECT_FALSE(ExitSequence());
    files::setWriteFault(nullptr);
    // Without an exit that succeeded the working file is still on disk, so the next start has
    // something to ask about.
    ResetLifecycle();

    script.clear();
    script.answer(forms::vbOK);
    ASSERT_TRUE(StartDatabase());
    EXPECT_EQ(script.shown().size(), 1u);
    // One line restored from the backup and one posted in the run whose exit failed.
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет").toInt(), 2);
    ASSERT_TRUE(ExitSequence());
    EXPECT_EQ(lines(backupFile(), "Несохраненный"), 1);
}

TEST_F(LifecycleTest, SwitchWithoutAUsableBackupIsRefusedAndKeepsTheRun)
{
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged backup" : "no backup");
        QTemporaryDir folder;
        files::setProgramFolder(folder.path());
        ASSERT_TRUE(StartDatabase());
        postLine(mainDb(), 1, 1, "Текущий");
        // The backup is spoiled after the start, since a start that found it in this state would
        // be refused.
        if (damaged) {
            files::ensureFolder(backupFolder());
            QFile f(backupFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("broken");
        }
        script.clear();
        EXPECT_FALSE(SwitchToBackupDatabase());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].style, int(damaged ? forms::vbCritical : forms::vbExclamation));
        ASSERT_TRUE(Shared.MainConnection);
        EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Текущий'").toInt(), 1);
        // The filter takes files and no folders, so the same list fits both cases although the
        // damaged one has a backup folder. A temporary copy or a set-aside file would be an extra
        // entry.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({files::FolderLock::lockFileName(), schema::kWorkingFile}));
        ResetLifecycle();
    }
}

// A run that began from the backup switches without a question and drops its changes. The later
// exit has to store the state after the switch, so the line posted before it must not come back.
TEST_F(LifecycleTest, SwitchDropsTheRunsChangesAndTheNextExitStoresLaterOnes)
{
    makeBackupWith("Из копии");
    ASSERT_TRUE(StartDatabase());
    postLine(mainDb(), 2, 2, "До перехода");
    ASSERT_TRUE(SwitchToBackupDatabase());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'До перехода'").toInt(), 0);
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Из копии'").toInt(), 1);
    postLine(mainDb(), 2, 2, "После перехода");
    ASSERT_TRUE(ExitSequence());
    EXPECT_EQ(lines(backupFile(), "До перехода"), 0);
    EXPECT_EQ(lines(backupFile(), "После перехода"), 1);
    EXPECT_EQ(lines(backupFile(), "Из копии"), 1);
}


// Another client gave the backup a unique index over goods names holding "мыло" and "МЫЛО"
// apart; in the program's order they are one name, so the index cannot be put in that order.
// Nothing is moved then: the start leaves the leftover where it was, the switch keeps the run.
TEST_F(LifecycleTest, BackupWhoseNameIndexCannotBeRebuiltMovesNoFile)
{
    makeBackupWith("Из копии");
    // SQLite's built-in NOCASE folds ASCII letters alone, so a plain client sees the two Cyrillic
    // spellings as different names and can build this unique index.
    const char* const clash =
        "INSERT INTO Товары (Мкод, Группа, Наименование, ЕдИзм, Склад, Кво, Размерность) "
        "VALUES ('1', 'Г', 'мыло', 'ШТ', 'Склад', 1, 'F'), ('2', 'Г', 'МЫЛО', 'ШТ', 'Склад', 1, 'F');"
        "CREATE UNIQUE INDEX Единое ON Товары (Наименование);";
    support::runThroughPlainSqlite(backupFile(), clash);
    const QByteArray backup = digest(backupFile());

    // The start, after the user chose to set a leftover aside and restore the backup.
    support::copyTemplate(workingFile());
    postLine(*db::Connection::open(workingFile()), 1, 1, "Несохраненный");
    const QByteArray leftover = digest(workingFile());
    // A listing of the whole folder catches renamed, added and missing files alike. It is compared
    // again after the failed start and once more after the failed switch.
    const QStringList before = folderEntries();
    script.answer(forms::vbCancel);
    EXPECT_FALSE(StartDatabase());
    // First the question about the leftover, then the refusal. The refusal must not speak of a
    // set-aside file, as none was made.
    ASSERT_EQ(script.shown().size(), 2u);
    const QString stopped = script.shown().back().prompt;
    EXPECT_TRUE(stopped.contains("Программа не запущена")) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains("нарушена уникальность")) << stopped.toStdString();
    EXPECT_FALSE(stopped.contains("отложен")) << stopped.toStdString();
    EXPECT_EQ(digest(workingFile()), leftover);
    EXPECT_EQ(digest(backupFile()), backup);
    EXPECT_EQ(folderEntries(), before);
    ResetLifecycle();

    // The switch from a run on the leftover.
    script.clear();
    // Going on with the leftover needs no restore, so the start succeeds in spite of the backup
    // that the start above could not use.
    script.answer(forms::vbOK);
    ASSERT_TRUE(StartDatabase());
    postLine(mainDb(), 2, 2, "Сегодня");
    script.clear();
    script.answer(forms::vbOK);
    EXPECT_FALSE(SwitchToBackupDatabase());
    ASSERT_EQ(script.shown().size(), 2u);
    const QString refused = script.shown().back().prompt;
    EXPECT_TRUE(refused.contains("Переход не выполнен; рабочий файл оставлен")) << refused.toStdString();
    EXPECT_EQ(script.shown().back().style, int(forms::vbCritical));
    ASSERT_TRUE(Shared.MainConnection);
    EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование IN ('Несохраненный', 'Сегодня')").toInt(), 2);
    EXPECT_EQ(folderEntries(), before);
    EXPECT_EQ(digest(backupFile()), backup);
}

// The program folder cannot be flushed to the disk after a file was renamed in it: the rename
// has taken place, so the start and the switch go on from it and say where each file lies.
struct SyncFailure {
    const char* name;
    bool persistent;  // every later sync of the folder fails too, not only the first
};
// "once" leaves a retry or a later sync free to succeed; "from then on" makes sure the program
// does not depend on one succeeding.
const SyncFailure kSyncFailures[] = {{"once", false}, {"from then on", true}};

// Fails the folder's syncs once a rename onto a set-aside name or onto `target` has happened.
std::function<void(const char*, const QString&)> failFolderSyncAfterRename(const SyncFailure& k,
                                                                          const QString& target = {})
{
    // The flags live on the heap because the returned function outlives this call and may be
    // copied: the copies then share one state. The lambda is not mutable, but it may still write
    // through the pointers it holds.
    auto armed = std::make_shared<bool>(false);
    auto spent = std::make_shared<bool>(false);
    return [=](const char* step, const QString& at) {
        const QString s = QString::fromLatin1(step);
        if (s == "rename" && (QFileInfo(at).fileName().startsWith("Склад-") || at == target))
            *armed = true;
        // Syncs of the folder before the rename pass. After it, the first one fails in both modes;
        // a second fails with `persistent` and passes otherwise, because `spent` is set by then.
        if (s == "sync" && at == files::programFolder() && *armed && (k.persistent || !*spent)) {
            *spent = true;
            throw files::FileError(QStringLiteral("Не удалось сохранить на диск папку: сбой диска"));
        }
    };
}

TEST_F(LifecycleTest, StartThatCannotFlushTheFolderAfterSettingTheLeftoverAsideGoesOnAndNamesIt)
{
    // Runs both sync failures against a sound and a damaged leftover, four cases in all.
    for (const SyncFailure& k : kSyncFailures)
        for (bool damaged : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (damaged ? ", damaged leftover" : ", sound leftover, Cancel"));
            QTemporaryDir folder;
            files::setProgramFolder(folder.path());
            makeBackupWith("Из копии");
            ASSERT_NO_FATAL_FAILURE(leaveLeftover(damaged));
            const QByteArray leftover = digest(workingFile());

            script.clear();
            if (!damaged)
                script.answer(forms::vbCancel);
            files::setStepHook(failFolderSyncAfterRename(k));
            const Result r = StartDatabase();
            files::setStepHook(nullptr);
            // The start succeeds in spite of the failed sync: the rename has been done, and
            // stopping now would leave the user without a database though the files are in place.
            ASSERT_TRUE(r.ok) << r.message.toStdString();

            const QStringList aside = QDir(folder.path()).entryList({"Склад-*.db"}, QDir::Files);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(digest(folder.path() + "/" + aside[0]), leftover);
            ASSERT_TRUE(Shared.MainConnection);
            EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Из копии'").toInt(), 1);
            EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет").toInt(), 1);
            // The restored copy is prepared under the name ending in ".new"; it must have been
            // renamed or removed by the time the start returns.
            EXPECT_FALSE(QFile::exists(workingFile() + ".new"));

            const QString last = script.shown().back().prompt;
            EXPECT_EQ(script.shown().back().style, int(forms::vbExclamation));
            EXPECT_TRUE(last.contains("запись в папку данных не завершена")) << last.toStdString();
            EXPECT_TRUE(last.contains("сбой диска"));
            EXPECT_TRUE(last.contains(aside[0] + ".")) << last.toStdString();
            for (const auto& shown : script.shown())
                EXPECT_FALSE(shown.prompt.contains("не запущена")) << shown.prompt.toStdString();
            ResetLifecycle();
        }
}

// A failure that does take place (the rename itself, or the restored copy's) ends the start with
// the leftover where it was, and the message says so.
TEST_F(LifecycleTest, StartThatCannotMoveTheLeftoverOrItsRestoredCopyLeavesTheLeftoverWhereItWas)
{
    // `fails` picks the rename by its destination, and `says` is the part of the message that
    // belongs to that failure.
    struct Case {
        const char* name;
        std::function<bool(const QString& at)> fails;  // for a rename onto `at`
        const char* says;
    };
    const std::vector<Case> cases = {
        {"the leftover's rename", [](const QString& at) { return QFileInfo(at).fileName().startsWith("Склад-"); },
         "рабочий файл оставлен на месте"},
        {"the restored copy's rename", [](const QString& at) { return at == workingFile(); }, "не запущена"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir folder;
        files::setProgramFolder(folder.path());
        makeBackupWith("Из копии");
        support::copyTemplate(workingFile());
        postLine(*db::Connection::open(workingFile()), 1, 1, "Несохраненный");
        const QByteArray leftover = digest(workingFile());
        const QByteArray backup = digest(backupFile());

        script.clear();
        script.answer(forms::vbCancel);
        // The fault fires a single time. In the second case the leftover is already aside when the
        // restored copy cannot take its place, and putting it back is again a rename onto the
        // working file, which has to succeed.
        bool once = false;
        files::setStepHook([&](const char* step, const QString& at) {
            if (QString::fromLatin1(step) == "rename" && k.fails(at) && !once) {
                once = true;
                throw files::FileError(QStringLiteral("сбой диска"));
            }
        });
        EXPECT_FALSE(StartDatabase());
        files::setStepHook(nullptr);
        const QString last = script.shown().back().prompt;
        EXPECT_EQ(script.shown().back().style, int(forms::vbCritical));
        EXPECT_TRUE(last.contains(k.says)) << last.toStdString();
        EXPECT_TRUE(last.contains("сбой диска"));
        EXPECT_EQ(digest(workingFile()), leftover);
        EXPECT_EQ(digest(backupFile()), backup);
        // Neither a set-aside file nor a prepared copy may remain, since the leftover is back
        // under its own name.
        EXPECT_TRUE(QDir(folder.path()).entryList({"Склад-*", "Склад.db.*"}, QDir::Files | QDir::Hidden).isEmpty());
        // The exit after the failed start must not take the leftover for this run's data: it
        // stores nothing and leaves the file alone.
        EXPECT_TRUE(ExitSequence());
        EXPECT_EQ(digest(workingFile()), leftover);
        ResetLifecycle();
    }
}

TEST_F(LifecycleTest, SwitchThatCannotFlushTheFolderAfterTheSwapSaysItIsDoneAndKeepsADatabaseOpen)
{
    for (const SyncFailure& k : kSyncFailures)
        for (bool leftover : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (leftover ? ", run went on with a leftover" : ", plain run"));
            QTemporaryDir folder;
            files::setProgramFolder(folder.path());
            makeBackupWith("Из копии");
            script.clear();
            if (leftover) {
                support::copyTemplate(workingFile());
                postLine(*db::Connection::open(workingFile()), 1, 1, "Несохраненный");
                script.answer(forms::vbOK);
            }
            ASSERT_TRUE(StartDatabase());
            postLine(mainDb(), 2, 2, "Сегодня");

            script.clear();
            if (leftover)
                script.answer(forms::vbOK);
            // A plain run sets nothing aside, so no such rename would arm the fault. Naming the
            // working file as the target arms it when the backup's copy is moved into place.
            files::setStepHook(failFolderSyncAfterRename(k, workingFile()));
            const Result r = SwitchToBackupDatabase();
            files::setStepHook(nullptr);
            EXPECT_TRUE(r.ok) << r.message.toStdString();

            ASSERT_TRUE(Shared.MainConnection);
            EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет WHERE Наименование = 'Из копии'").toInt(), 1);
            EXPECT_EQ(mainDb().scalar("SELECT count(*) FROM Отчет").toInt(), 1);
            const QString last = script.shown().back().prompt;
            EXPECT_EQ(script.shown().back().style, int(forms::vbExclamation));
            EXPECT_TRUE(last.startsWith("Переход к резервной копии выполнен")) << last.toStdString();
            EXPECT_TRUE(last.contains("сбой диска"));
            for (const auto& shown : script.shown())
                EXPECT_FALSE(shown.prompt.contains("не выполнен")) << shown.prompt.toStdString();
            const QStringList aside = QDir(folder.path()).entryList({"Склад-*.db"}, QDir::Files);
            // A plain run's changes are dropped by the switch without being kept. Just the run
            // that went on with a leftover leaves a file behind.
            ASSERT_EQ(aside.size(), leftover ? 1 : 0);
            if (leftover) {
                EXPECT_TRUE(last.contains(aside[0] + ".")) << last.toStdString();
                EXPECT_EQ(lines(folder.path() + "/" + aside[0], "Несохраненный"), 1);
                EXPECT_EQ(lines(folder.path() + "/" + aside[0], "Сегодня"), 1);
            }
            EXPECT_FALSE(QFile::exists(workingFile() + ".new"));

            // The run goes on from the backup's data, and the exit stores it.
            postLine(mainDb(), 2, 2, "После перехода");
            script.clear();
            ASSERT_TRUE(ExitSequence());
            EXPECT_EQ(lines(backupFile(), "После перехода"), 1);
            EXPECT_EQ(lines(backupFile(), "Сегодня"), 0);
            ResetLifecycle();
        }
}

// Neither the backup's copy nor the set-aside file can be renamed onto the working file: the
// message names where the run's data now lies, and the exit stores nothing over the backup.
TEST_F(LifecycleTest, SwitchThatCanPutNothingInPlaceNamesTheSetAsideFile)
{
    ASSERT_NO_FATAL_FAILURE(goOnWithALeftover());
    const QByteArray backup = digest(backupFile());

    script.clear();
    script.answer(forms::vbOK);
    // Unlike the single fault in the start's test, this one fails whenever something is renamed
    // onto the working file, so the attempt to put the set-aside file back fails too.
    files::setStepHook([](const char* step, const QString& at) {
        if (QString::fromLatin1(step) == "rename" && at == workingFile())
            throw files::FileError(QStringLiteral("сбой диска"));
    });
    EXPECT_FALSE(SwitchToBackupDatabase());
    files::setStepHook(nullptr);
    const QStringList aside = QDir(dir.path()).entryList({"Склад-*.db"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const QString last = script.shown().back().prompt;
    EXPECT_TRUE(last.contains("Переход не выполнен")) << last.toStdString();
    EXPECT_TRUE(last.contains(aside[0])) << last.toStdString();
    // Nothing could take the working file's place, so the run's two lines are in the set-aside
    // file alone; that is why the message has to name it.
    EXPECT_FALSE(QFile::exists(workingFile()));
    EXPECT_FALSE(QFile::exists(workingFile() + ".new"));
    EXPECT_EQ(lines(path(aside[0]), "Несохраненный"), 1);
    EXPECT_EQ(lines(path(aside[0]), "Сегодня"), 1);

    script.clear();
    // The exit reports failure because it has no working file to store, and the backup keeps its
    // digest.
    EXPECT_FALSE(ExitSequence());
    EXPECT_EQ(digest(backupFile()), backup);
    EXPECT_TRUE(QFile::exists(path(aside[0])));
}

// What a killed run leaves of its own temporary copies goes at the next start; what holds the
// user's data stays and is named.
TEST_F(LifecycleTest, StartRemovesTemporariesAndNamesSetAsideCopies)
{
    makeBackupWith("Из копии");
    // The dotted names end in six letters or digits; one of them belongs to a journal and one lies
    // in the backup folder, so the cleanup has to look in both places.
    const QStringList temporaries = {".Склад.db.Ab3xYz", ".Склад1.db.000000", "Склад.db.new", ".Склад.db.new.k9Lm0P", "Склад1.db",
                                     ".Склад-20040603-101500.db-journal.q1W2e3",
                                     schema::kBackupFolder + "/.Склад.db.ZZtop9"};
    // Near misses that must survive: ".Склад.db.bak" has three characters at the end where the
    // temporaries have six, "Склад.db.old" is no known temporary name, and the last is a set-aside
    // copy with the user's data.
    const QStringList kept = {".Склад.db.bak", "Склад.db.old", "Склад-20040603-101500.db"};
    for (const QString& name : temporaries + kept) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ASSERT_TRUE(StartDatabase());
    for (const QString& name : temporaries)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].style, int(forms::vbInformation));
    EXPECT_TRUE(script.shown()[0].prompt.contains("Склад-20040603-101500.db"));
    EXPECT_EQ(lines(workingFile(), "Из копии"), 1);
    // The run is dropped without an exit, so its working file stays and the next start asks about
    // it.
    ResetLifecycle();

    // The leftover question names it too.
    script.clear();
    script.answer(forms::vbOK);
    ASSERT_TRUE(StartDatabase());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].prompt.contains("Склад-20040603-101500.db"));
}

TEST_F(LifecycleTest, ExitRunsOnce)
{
    ASSERT_TRUE(StartDatabase());
    ASSERT_TRUE(ExitSequence());
    const QByteArray backup = digest(backupFile());
    // A second close or "Выход" finds nothing to do and touches no file.
    support::copyTemplate(workingFile());
    postLine(*db::Connection::open(workingFile()), 1, 1, "Позже");
    // The first exit set its farewell text in the status line. Another text put there now would be
    // replaced if the second call went through the sequence again.
    forms::setStatusText("другое");
    EXPECT_TRUE(ExitSequence());
    EXPECT_TRUE(QFile::exists(workingFile()));
    EXPECT_EQ(digest(backupFile()), backup);
    EXPECT_EQ(forms::statusText(), "другое");
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(LifecycleTest, OneRunningCopyPerFolder)
{
    // A second lock object in the same process stands in for another running copy of the program.
    files::FolderLock other;
    ASSERT_TRUE(other.tryLock(dir.path()));
    EXPECT_FALSE(StartDatabase());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(script.shown()[0].prompt.contains("уже работает"));
    EXPECT_FALSE(QFile::exists(workingFile()));
    other.unlock();

    ASSERT_TRUE(StartDatabase());
    files::FolderLock second;
    EXPECT_FALSE(second.tryLock(dir.path()));
    ASSERT_TRUE(ExitSequence());
    // A successful exit gives the folder back, so the lock refused a moment ago can now be taken.
    EXPECT_TRUE(second.tryLock(dir.path()));
}

} // namespace

namespace {

// The plain time stamp is tried first and then a counter that begins at 2. With the plain name and
// "-2" both taken, the answer is "-3", so two files set aside in the same second do not overwrite
// each other.
TEST(SetAsideName, NeverTakesTheNameOfAFileAlreadySetAside)
{
    QTemporaryDir d;
    const QString working = d.path() + "/Склад.db";
    const QString stamp = "20040603-101500";
    EXPECT_EQ(files::freeSetAsideName(working, stamp), d.path() + "/Склад-20040603-101500.db");
    for (const char* taken : {"Склад-20040603-101500.db", "Склад-20040603-101500-2.db"}) {
        // Opening for writing is enough to create the file; it stays empty, as the name alone
        // counts here.
        QFile f(d.path() + "/" + QString::fromUtf8(taken));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(files::freeSetAsideName(working, stamp), d.path() + "/Склад-20040603-101500-3.db");
}

} // namespace

namespace {

// The system's reasons of real failed calls come in Russian.
TEST(FileErrors, ReasonsAreRussian)
{
    QTemporaryDir d;
    QFile f(d.path() + "/file");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QDir().mkpath(d.path() + "/folder/inside");
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> cases = {
        {"missing source", [&] { files::copyFileSafely(d.path() + "/missing", d.path() + "/to"); },
         "файл или папка не найдены"},
        {"a file in the path", [&] { files::renameFile(d.path() + "/file", d.path() + "/file/x"); },
         "часть пути не является папкой"},
        {"a folder to remove", [&] { files::removeFile(d.path() + "/folder"); }, "на этом месте находится папка"},
    };
    for (const auto& [name, call, reason] : cases) {
        SCOPED_TRACE(name);
        // The call has to throw: a quiet return reaches ADD_FAILURE, and an exception of another
        // type is not caught here and fails the test as well.
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const files::FileError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(reason))) << e.what();
        }
    }
    EXPECT_EQ(files::systemErrorText(ENOSPC), "нет места на диске");
    EXPECT_EQ(files::systemErrorText(EACCES), "нет прав доступа");
    // An uncommon reason keeps the system's text in brackets.
    EXPECT_TRUE(files::systemErrorText(EPROTO).contains('('));
}

} // namespace
