// The start, the exit and the switch killed at every file step. A child process runs a session
// and is killed (SIGKILL) just before its n-th step: a write, sync, truncate or deletion through
// SQLite, or a create, write, sync, rename or removal of our own file steps. The next start then
// runs in this process, goes on with whatever it is offered, and exits; nothing committed may be
// lost, the backup must pass integrity_check, and no journal may be rolled into a file it does
// not belong to.
#include "shared/database_lifecycle.h"

#include "platform/db/connection.h"
#include "platform/files/file_ops.h"
#include "platform/forms/message_box.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <map>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

using namespace lifecycle;

namespace {

// --- the kill switch ------------------------------------------------------------------------

long g_steps = 0;
long g_killAt = 0;

void fileStep()
{
    if (g_killAt > 0 && ++g_steps >= g_killAt)
        ::kill(::getpid(), SIGKILL);
}

// A VFS over the default one that counts every call that changes a file.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_shimVfs;

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int shimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int shimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    fileStep();
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    fileStep();
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags)
{
    fileStep();
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int shimLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int shimReserved(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int shimControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int shimSector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

const sqlite3_io_methods kShimIo = {1, shimClose, shimRead, shimWrite, shimTruncate, shimSync, shimFileSize,
                                    shimLock, shimUnlock, shimReserved, shimControl, shimSector, shimDevice,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out)
{
    auto* s = reinterpret_cast<ShimFile*>(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->real->pMethods = nullptr;
    const int rc = g_realVfs->xOpen(g_realVfs, name, s->real, flags, out);
    f->pMethods = s->real->pMethods ? &kShimIo : nullptr;
    return rc;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    fileStep();
    return g_realVfs->xDelete(g_realVfs, name, syncDir);
}

// In the child only: every later connection goes through the counting VFS.
void countEveryFileStep(long killAt)
{
    g_realVfs = sqlite3_vfs_find(nullptr);
    g_shimVfs = *g_realVfs;
    g_shimVfs.zName = "counting";
    g_shimVfs.szOsFile = int(sizeof(ShimFile)) + g_realVfs->szOsFile;
    g_shimVfs.xOpen = shimOpen;
    g_shimVfs.xDelete = shimDelete;
    g_shimVfs.pNext = nullptr;
    sqlite3_vfs_register(&g_shimVfs, 1);
    files::setStepHook([](const char*, const QString&) { fileStep(); });
    g_steps = 0;
    g_killAt = killAt;
}

// --- the data ---------------------------------------------------------------------------------

// Rows go in as batches, each named and each in one transaction, so a batch is whole or absent.
const std::map<QString, int> kBatch = {{"База", 20}, {"Оставленный", 400}, {"Незавершенный", 2000},
                                       {"До перехода", 10}, {"После", 10}};

void post(db::Connection& c, const QString& name)
{
    for (int i = 0; i < kBatch.at(name); ++i)
        c.execute("INSERT INTO Отчет (Строка, Инфо, Вид, Откого, Кому, Номер, Дата, ФормаОп, Наименование, Кво, Цена, ЦенаР, Сумма, Группа) "
                  "VALUES (?, 'Ничего', 'Закупка', 'Поставщик', 'Склад', 1, '2004-06-03', 'Ф', ?, 3, 1, 2, 3, 'ГРУППА')",
                  {i + 1, name});
}

void commitBatch(db::Connection& c, const QString& name)
{
    db::Transaction tx(c);
    post(c, name);
    tx.commit();
}

std::map<QString, int> batches(const QString& file)
{
    std::map<QString, int> out;
    auto c = db::Connection::open(file);
    const db::Recordset rs = c->query("SELECT Наименование, count(*) FROM Отчет GROUP BY Наименование");
    for (const auto& row : rs.rows())
        out[row[0].toString()] = int(row[1].toInt64());
    return out;
}

enum class Scenario { Session, LeftoverSetAside, LeftoverKeptThenSwitch, LoneJournal, FirstRun };

struct Milestones {
    bool started = false, beforeSwitch = false, switched = false, after = false, exited = false;
};

// --- one session, in the child --------------------------------------------------------------

void mark(int fd, char c) { (void)!::write(fd, &c, 1); }

bool runSession(Scenario s, int fd)
{
    forms::MessageScript answers;
    if (s == Scenario::LeftoverSetAside)
        answers.answer(forms::vbCancel);
    else
        answers.answer(forms::vbOK);
    if (!StartDatabase())
        return false;
    mark(fd, 'S');
    if (s == Scenario::Session || s == Scenario::LeftoverKeptThenSwitch) {
        commitBatch(*Shared.MainConnection, "До перехода");
        mark(fd, 'A');
        answers.answer(forms::vbOK);
        if (!SwitchToBackupDatabase())
            return false;
        mark(fd, 'W');
    }
    commitBatch(*Shared.MainConnection, "После");
    mark(fd, 'B');
    if (!ExitSequence())
        return false;
    mark(fd, 'E');
    return true;
}

// --- the test ---------------------------------------------------------------------------------

class LifecycleCrashTest : public support::FolderTest {
protected:
    // A kill loses nothing the kernel was given, so the disk's syncs prove nothing here; a
    // folder in memory, where there is one, keeps the hundreds of runs quick.
    void SetUp() override
    {
        support::FolderTest::SetUp();
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
            memory_.emplace(QStringLiteral("/dev/shm/torvex-crash-XXXXXX"));
            if (memory_->isValid())
                files::setProgramFolder(memory_->path());
        }
    }
    void TearDown() override
    {
        files::setStepHook(nullptr);
        ResetLifecycle();
        support::FolderTest::TearDown();
    }

    // The files each run starts from, made once.
    void makeSeed()
    {
        const QString base = seed.path() + "/backup.db";
        support::copyTemplate(base);
        commitBatch(*db::Connection::open(base), "База");

        // A leftover of a run killed inside a large posting: its file and journal as they lay.
        const QString image = seed.path() + "/image.db";
        QFile::copy(base, image);
        commitBatch(*db::Connection::open(image), "Оставленный");
        auto c = db::Connection::open(image);
        c->executeScript("PRAGMA cache_size=1");
        db::Transaction tx(*c);
        c->execute("DELETE FROM Отчет");
        post(*c, "Незавершенный");
        ASSERT_TRUE(QFile::copy(image, seed.path() + "/leftover.db"));
        ASSERT_TRUE(QFile::copy(image + "-journal", seed.path() + "/leftover.db-journal"));
        // The journal is hot: the file without it is broken or holds the unfinished posting.
        ASSERT_TRUE(QFile::copy(image, seed.path() + "/probe.db"));
        bool hot = true;
        try {
            hot = batches(seed.path() + "/probe.db")["Незавершенный"] > 0;
        } catch (const db::Error&) {
        }
        ASSERT_TRUE(hot);
    }

    void lay(Scenario s)
    {
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        if (s != Scenario::FirstRun) {
            files::ensureFolder(backupFolder());
            ASSERT_TRUE(QFile::copy(seed.path() + "/backup.db", backupFile()));
        }
        if (s == Scenario::LeftoverSetAside || s == Scenario::LeftoverKeptThenSwitch) {
            ASSERT_TRUE(QFile::copy(seed.path() + "/leftover.db", workingFile()));
        }
        if (s != Scenario::Session && s != Scenario::FirstRun) {
            ASSERT_TRUE(QFile::copy(seed.path() + "/leftover.db-journal", workingFile() + "-journal"));
        }
    }

    // Runs the session in a child killed before step `killAt`; false when it ran to its end.
    bool killedRun(Scenario s, long killAt, Milestones& m)
    {
        int pipe[2];
        EXPECT_EQ(::pipe(pipe), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipe[0]);
            countEveryFileStep(killAt);
            bool ok = false;
            try {
                ok = runSession(s, pipe[1]);
            } catch (...) {
            }
            ::_exit(ok ? 0 : 3);
        }
        ::close(pipe[1]);
        char c;
        while (::read(pipe[0], &c, 1) == 1) {
            m.started |= c == 'S';
            m.beforeSwitch |= c == 'A';
            m.switched |= c == 'W';
            m.after |= c == 'B';
            m.exited |= c == 'E';
        }
        ::close(pipe[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            return true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session failed unkilled at " << killAt;
        return false;
    }

    // The next start, going on with what it offers, then the exit; then every file is judged.
    void recoverAndCheck(Scenario s, const Milestones& m)
    {
        ResetLifecycle();
        {
            forms::MessageScript answers;
            for (int i = 0; i < 4; ++i)
                answers.answer(forms::vbOK);
            ASSERT_TRUE(StartDatabase()) << answers.prompts().join('|').toStdString();
            ASSERT_EQ(mainDb().scalar("PRAGMA integrity_check").toString(), "ok");
            ASSERT_TRUE(ExitSequence()) << answers.prompts().join('|').toStdString();
        }
        EXPECT_FALSE(QFile::exists(workingFile()));
        EXPECT_EQ(db::Connection::open(backupFile())->scalar("PRAGMA integrity_check").toString(), "ok");

        // Nothing temporary and no journal left beside a file that is still in use.
        for (const QString& where : {folder(), backupFolder()})
            for (const QString& name : QDir(where).entryList(QDir::Files | QDir::Hidden))
                EXPECT_TRUE(name == files::FolderLock::lockFileName() || name == schema::kWorkingFile
                            || (name.startsWith("Склад-") && where == folder()))
                    << name.toStdString();

        const std::map<QString, int> backup = batches(backupFile());
        std::vector<std::map<QString, int>> aside;
        for (const QString& name : QDir(folder()).entryList({"Склад-*.db"}, QDir::Files))
            aside.push_back(batches(folder() + "/" + name));
        auto whole = [](const std::map<QString, int>& b) {
            for (const auto& [name, n] : b)
                if (!kBatch.count(name) || n != kBatch.at(name) || name == "Незавершенный")
                    return false;
            return true;
        };
        auto kept = [&](const QString& name) {
            if (backup.count(name))
                return true;
            for (const auto& a : aside)
                if (a.count(name))
                    return true;
            return false;
        };
        EXPECT_TRUE(whole(backup));
        for (const auto& a : aside)
            EXPECT_TRUE(whole(a));

        EXPECT_EQ(backup.count("База"), s == Scenario::FirstRun ? 0u : 1u);
        const bool leftover = s == Scenario::LeftoverSetAside || s == Scenario::LeftoverKeptThenSwitch;
        EXPECT_TRUE(!m.after || backup.count("После"));
        EXPECT_TRUE(!(s == Scenario::Session && m.switched) || !backup.count("До перехода"));
        EXPECT_TRUE(!leftover || kept("Оставленный"));
        EXPECT_TRUE(!(s == Scenario::LeftoverKeptThenSwitch && m.beforeSwitch) || kept("До перехода"));
        // A journal without its file brings nothing of that file along.
        EXPECT_TRUE(leftover || !backup.count("Оставленный"));
    }

    // Every kill point of one scenario; the count of kill points comes back.
    long everyKillPoint(Scenario s)
    {
        long n = 1;
        for (;; ++n) {
            SCOPED_TRACE(n);
            lay(s);
            Milestones m;
            ResetLifecycle();
            const bool killed = killedRun(s, n, m);
            recoverAndCheck(s, m);
            if (!killed || HasFailure() || n > 2000)
                break;
        }
        return n - 1;
    }

    QString folder() const { return files::programFolder(); }
    QString path(const QString& name) const { return folder() + QChar('/') + name; }

    QTemporaryDir seed;
    std::optional<QTemporaryDir> memory_;
};

TEST_F(LifecycleCrashTest, NoKillAtAnyFileStepLosesOrMixesData)
{
    makeSeed();
    long total = 0;
    for (const auto& [s, name] : std::vector<std::pair<Scenario, const char*>>{
             {Scenario::Session, "start, posting, switch, posting, exit"},
             {Scenario::LeftoverSetAside, "leftover with its journal set aside"},
             {Scenario::LeftoverKeptThenSwitch, "leftover kept, then the switch"},
             {Scenario::LoneJournal, "journal without its file"},
             {Scenario::FirstRun, "first run"}}) {
        SCOPED_TRACE(name);
        const long points = everyKillPoint(s);
        EXPECT_GT(points, 10);
        std::printf("[          ] %s: %ld kill points\n", name, points);
        total += points;
        if (HasFailure())
            break;
    }
    RecordProperty("kill_points", int(total));
    std::printf("[          ] %ld kill points\n", total);
}

// A database and its journal set aside at every step: each name that holds the file holds its
// journal too, and the copy rolls back to exactly its committed rows.
TEST_F(LifecycleCrashTest, FileAndJournalStayTogetherWhenSetAside)
{
    makeSeed();
    const QString from = path("Склад.db");
    const QString to = path("Склад-20040603-101500.db");
    for (long n = 1;; ++n) {
        SCOPED_TRACE(n);
        for (const QString& f : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(path(f));
        ASSERT_TRUE(QFile::copy(seed.path() + "/leftover.db", from));
        ASSERT_TRUE(QFile::copy(seed.path() + "/leftover.db-journal", files::journalOf(from)));
        const pid_t pid = ::fork();
        if (pid == 0) {
            countEveryFileStep(n);
            try {
                files::setAsideDatabase(from, to);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        for (const QString& db : {from, to}) {
            if (!QFile::exists(db))
                continue;
            EXPECT_TRUE(QFile::exists(files::journalOf(db))) << db.toStdString();
            const std::map<QString, int> rows = batches(db);
            EXPECT_EQ(rows, (std::map<QString, int>{{"База", 20}, {"Оставленный", 400}}));
        }
        EXPECT_TRUE(QFile::exists(from) || QFile::exists(to));
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_FALSE(QFile::exists(from));
            EXPECT_GT(n, 4);
            break;
        }
    }
}

} // namespace
