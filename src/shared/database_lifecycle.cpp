#include "shared/database_lifecycle.h"

#include "platform/db/connection.h"
#include "platform/files/file_ops.h"
#include "platform/files/paths.h"
#include "platform/forms/message_box.h"
#include "platform/forms/status_line.h"
#include "platform/forms/wait_cursor.h"
#include "shared/schema.h"
#include "shared/shared_variables.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

namespace lifecycle {

namespace {

enum class State { NotRunning, Running, StartFailed, Ended };

QString validate(const QString& path, bool quickCheck);

struct Lifecycle {
    State state = State::NotRunning;
    files::FolderLock lock;
    // The run goes on with a working file left by an earlier run: its data is in no backup.
    bool continuedLeftover = false;
};

Lifecycle& life()
{
    static Lifecycle l;
    return l;
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// SQLite's common English texts inside a Russian message, in Russian.
QString russian(QString text)
{
    static const std::pair<const char*, const char*> kTexts[] = {
        {"file is not a database", "файл не является базой данных"},
        {"database disk image is malformed", "файл базы данных поврежден"},
        {"database or disk is full", "нет места на диске"},
        {"disk I/O error", "ошибка ввода-вывода диска"},
        {"unable to open database file", "не удается открыть файл базы данных"},
        {"attempt to write a readonly database", "база данных доступна только для чтения"},
        {"database is locked", "база данных занята другой программой"},
        {"access permission denied", "нет прав доступа"},
        {"out of memory", "недостаточно памяти"},
        {"no such table:", "нет таблицы"},
        {"UNIQUE constraint failed", "нарушена уникальность"},
    };
    for (const auto& [english, ours] : kTexts)
        text.replace(QString::fromLatin1(english), QString::fromUtf8(ours), Qt::CaseInsensitive);
    return text;
}

QString stamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")); }

// The copies of the working file set aside by earlier starts and switches.
QStringList setAsideFiles()
{
    static const QRegularExpression kName(QStringLiteral("^Склад-\\d{8}-\\d{6}(-\\d+)?\\.db$"));
    QStringList out;
    for (const QString& name : QDir(files::programFolder()).entryList(QDir::Files, QDir::Name))
        if (kName.match(name).hasMatch())
            out << name;
    return out;
}

// Appended to every message of the start, so the user knows where set-aside data lies.
QString setAsideNote()
{
    const QStringList names = setAsideFiles();
    if (names.isEmpty())
        return QString();
    return QStringLiteral("\n\nВ папке %1 лежат отложенные копии базы данных: %2.")
        .arg(nativePath(files::programFolder()), names.join(QStringLiteral(", ")));
}

// Removes the temporary copies a killed run leaves behind: the hidden halves of safe copies,
// the incoming file of a switch and the rebuild file. None is ever the only copy of any data.
// True when something was removed.
bool removeTemporaries()
{
    static const QRegularExpression kHidden(QStringLiteral("^\\.Склад[^/]*\\.db(-journal|\\.new)?\\.[A-Za-z0-9]{6}$"));
    const QString working = workingFile();
    bool removed = false;
    for (const QString& folder : {files::programFolder(), backupFolder()}) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (kHidden.match(name).hasMatch()) {
                files::removeFile(dir.filePath(name));
                removed = true;
            }
    }
    // A journal goes before its file, so no journal is ever left without it.
    for (const QString& path : {working + QStringLiteral(".new"), files::journalOf(rebuildFile()), rebuildFile()})
        if (QFileInfo::exists(path)) {
            files::removeFile(path);
            removed = true;
        }
    return removed;
}

QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QChar('"'), QStringLiteral("\"\""));
    return QChar('"') + q + QChar('"');
}

// One column as the schema declares it.
struct Column {
    QString name;
    QString type;
    bool key = false;
    bool operator==(const Column&) const = default;
};

// A read-only look at a file that never changes it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
    {
        const QByteArray p = path.toUtf8();
        if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("недостаточно памяти");
        else
            db::registerTextFunctions(db_);
    }
    ~ReadOnlyFile() { sqlite3_close_v2(db_); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    const QString& error() const { return error_; }

    // The rows of a statement as text; sets error() on failure.
    std::vector<QStringList> rows(const QString& sql)
    {
        std::vector<QStringList> out;
        if (!error_.isEmpty())
            return out;
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, u.constData(), u.size(), &st, nullptr) != SQLITE_OK) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            out.push_back(row);
        }
        if (rc != SQLITE_DONE)
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return out;
    }

    std::vector<Column> columns(const QString& table)
    {
        std::vector<Column> out;
        // table_info: cid, name, type, notnull, dflt_value, pk
        for (const QStringList& r : rows(QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted(table))))
            out.push_back({r.value(1), r.value(2).toUpper(), r.value(5) == QStringLiteral("1")});
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    QString error_;
};

void closeConnection(std::shared_ptr<db::Connection>& c)
{
    if (c)
        c->close();
    c.reset();
}

void releaseRecordsets()
{
    for (db::Recordset* rs : {&Shared.WorkRecordset, &Shared.Recordset2, &Shared.Recordset3,
                              &Shared.Recordset4, &Shared.Recordset5, &Shared.Recordset6})
        rs->Close();
}

Result failure(const QString& message, int style)
{
    forms::MsgBox(message, style);
    return {false, message};
}

// The help database is only read; a missing one leaves the help window without texts.
void openHelpConnection()
{
    try {
        Shared.SecondConnection = db::Connection::open(helpFile());
    } catch (const db::Error&) {
        Shared.SecondConnection.reset();
    }
}

// Copies every table of `source` into the fresh template at `target` in key order, keys
// renumbered from 1, in one transaction, and checks that every row arrived, keyed 1..n, in a
// sound file.
void rebuildInto(const QString& target, const QString& source)
{
    auto c = db::Connection::open(target);
    // The target is a scratch file until it is synced and moved into place: a crash leaves
    // only it broken, and the next exit starts it anew. So its journal can live in memory.
    c->executeScript(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA cache_size=-131072;"));
    c->execute(QStringLiteral("ATTACH DATABASE ? AS src"), {source});
    {
        db::Transaction tx(*c);
        for (const QString& table : schema::tables()) {
            const db::Recordset to = c->query(QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted(table)));
            const db::Recordset from = c->query(QStringLiteral("PRAGMA src.table_info(%1)").arg(quoted(table)));
            if (from.RecordCount() != to.RecordCount() || to.RecordCount() < 2)
                throw db::Error(QStringLiteral("таблица %1 не совпадает с шаблоном").arg(table));
            // Position 0 is the key; every other field goes to the same position.
            const QString toKey = quoted(to.rows()[0][1].toString());
            const QString fromKey = quoted(from.rows()[0][1].toString());
            QStringList toCols, fromCols;
            for (int i = 1; i < to.RecordCount(); ++i) {
                toCols << quoted(to.rows()[i][1].toString());
                fromCols << quoted(from.rows()[i][1].toString());
            }
            const QString t = quoted(table);
            // Row count, greatest and least key; each from the table's tree without reading its rows.
            const auto keys = [&](const QString& db, const QString& key) {
                const db::Recordset rs = c->query(
                    QStringLiteral("SELECT (SELECT count(*) FROM %1.%2), ifnull((SELECT max(%3) FROM %1.%2), 0), "
                                   "ifnull((SELECT min(%3) FROM %1.%2), 1)")
                        .arg(db, t, key));
                return std::vector<db::Value>(rs.rows().front());
            };
            const auto source = keys(QStringLiteral("src"), fromKey);
            const std::int64_t rows = source[0].toInt64();
            if (source[1].toInt64() == rows && source[2].toInt64() == 1) {
                // Keyed 1..n already: the rows and their indexes go over as they are stored, keys
                // included (the fields match the template's by position, as checked before).
                c->execute(QStringLiteral("INSERT INTO main.%1 SELECT * FROM src.%1").arg(t));
            } else {
                // Renumbered: the table's indexes are built once over the copied rows rather than
                // row by row.
                const db::Recordset indexes = c->query(
                    QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                   "AND sql IS NOT NULL ORDER BY rowid"),
                    {table});
                for (const auto& index : indexes.rows())
                    c->execute(QStringLiteral("DROP INDEX main.%1").arg(quoted(index[0].toString())));
                c->execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM src.%1 ORDER BY %4")
                               .arg(t, toCols.join(','), fromCols.join(','), fromKey));
                for (const auto& index : indexes.rows())
                    c->execute(index[1].toString());
            }
            // Every row arrived, and the keys run 1..n.
            const auto n = keys(QStringLiteral("main"), toKey);
            if (n[0].toInt64() != rows || n[1].toInt64() != rows || n[2].toInt64() != 1)
                throw db::Error(QStringLiteral("таблица %1 скопирована с ошибкой: %2 строк из %3")
                                    .arg(table).arg(n[0].toInt64()).arg(rows));
        }
        tx.commit();
    }
    c->execute(QStringLiteral("DETACH DATABASE src"));
    // Checked while its pages are still in the cache.
    const db::Recordset check = c->query(QStringLiteral("PRAGMA main.quick_check"));
    if (check.RecordCount() != 1 || check.rows().front().front().toString() != QStringLiteral("ok"))
        throw db::Error(QStringLiteral("новая копия повреждена: %1")
                            .arg(check.RecordCount() ? check.rows().front().front().toString() : QString()));
    c->close();
}

// Another SQLite client may have written the file (its NOCASE folds ASCII only): the name indexes
// go in this program's order before the file is put in place, so that a failure moves nothing.
void orderNameIndexes(const QString& copy)
{
    auto c = db::Connection::open(copy);
    // A scratch copy until it is moved into place: its journal can live in memory.
    c->executeScript(QStringLiteral("PRAGMA journal_mode=MEMORY;"));
    c->rebuildNoCaseIndexes();
    c->close();
}

// Runs a file step that the run goes on after even when only the folder sync after it failed:
// the first such reason is kept in `unsynced` for the user.
template <class Step>
void keepGoing(QString& unsynced, const Step& stepDone)
{
    try {
        stepDone();
    } catch (const files::NotSyncedError& e) {
        if (unsynced.isEmpty())
            unsynced = russian(e.message());
    }
}

// A journal beside a missing working file (a kill while a leftover was being set aside) would
// be rolled into the backup's copy as soon as that is opened. So it goes aside first. True when
// the user was told.
bool setAsideStrayJournal(QString& unsynced)
{
    const QString journal = files::journalOf(workingFile());
    if (QFileInfo::exists(workingFile()) || !QFileInfo::exists(journal))
        return false;
    const QString aside = files::journalOf(files::freeSetAsideName(workingFile(), stamp()));
    keepGoing(unsynced, [&] { files::renameFile(journal, aside); });
    forms::MsgBox(QStringLiteral("Найден журнал незавершенной операции %1 без рабочего файла базы данных.\n"
                                 "Он отложен под именем %2 и в восстановленную базу данных не попадет.")
                          .arg(nativePath(journal), QFileInfo(aside).fileName())
                      + setAsideNote(),
                  forms::vbExclamation);
    return true;
}

enum class Leftover { Continue, SetAside, Stop };

// A working file left by a run that ended without its exit: go on with it, or set it aside
// under `aside` (the caller moves it, and then tells `notice` when that is not empty).
// `restoreProblem` is what keeps the backup (or the template) from being restored, if anything:
// then nothing is moved, and only going on with the file starts the run.
Leftover handleLeftoverWorkingFile(bool haveBackup, const QString& restoreProblem, QString& stopMessage,
                                   QString& aside, QString& notice)
{
    const QString working = workingFile();
    const QString journal = files::journalOf(working);
    // A run that died inside a transaction leaves its journal beside the file; opening the file
    // for writing rolls that transaction back, so the file is whole before it is judged.
    if (QFileInfo::exists(journal)) {
        try {
            db::Connection::open(working)->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const db::Error&) {
        }
    }
    const QString problem = ValidateDatabaseFile(working);
    aside = files::freeSetAsideName(working, stamp());
    const QString restore = haveBackup ? backupFile() : templateFile();
    const QString cannotRestore = haveBackup
        ? QStringLiteral("резервная копия %1 не может быть восстановлена (%2)").arg(nativePath(restore), restoreProblem)
        : QStringLiteral("шаблон базы данных %1 непригоден (%2)").arg(nativePath(restore), restoreProblem);
    if (problem.isEmpty()) {
        QString otherwise;
        if (!restoreProblem.isEmpty())
            otherwise = QStringLiteral("Отмена - не запускать программу: %1.").arg(cannotRestore);
        else if (haveBackup)
            otherwise = QStringLiteral("Отмена - отложить его под именем %1 и восстановить базу данных из резервной копии.")
                            .arg(QFileInfo(aside).fileName());
        else
            otherwise = QStringLiteral("Отмена - отложить его под именем %1 и начать работу с пустой базой данных "
                                       "(резервной копии еще нет).").arg(QFileInfo(aside).fileName());
        const int answer = forms::MsgBox(
            QStringLiteral("Найден рабочий файл базы данных, оставшийся от работы программы, "
                           "завершенной без выхода:\n%1\n\n"
                           "OK - продолжить работу с ним.\n%2")
                    .arg(nativePath(working), otherwise)
                + setAsideNote(),
            forms::vbOKCancel | forms::vbQuestion);
        if (answer == forms::vbOK)
            return Leftover::Continue;
        if (!restoreProblem.isEmpty()) {
            stopMessage = QStringLiteral("Программа не запущена: %1.\nФайлы оставлены без изменений.").arg(cannotRestore);
            return Leftover::Stop;
        }
    } else {
        if (!restoreProblem.isEmpty()) {
            stopMessage = QStringLiteral("Рабочий файл базы данных %1, оставшийся от работы программы, завершенной "
                                         "без выхода, поврежден (%2), а %3.\n"
                                         "Программа не запущена; файлы оставлены без изменений.")
                              .arg(nativePath(working), problem, cannotRestore);
            return Leftover::Stop;
        }
        notice = QStringLiteral("Рабочий файл базы данных, оставшийся от работы программы, "
                                "завершенной без выхода, поврежден (%1).\n"
                                "Он отложен под именем %2.")
                     .arg(problem, QFileInfo(aside).fileName());
    }
    return Leftover::SetAside;
}

} // namespace

QString workingFile() { return files::programFile(schema::kWorkingFile); }
QString rebuildFile() { return files::programFile(schema::kRebuildFile); }
QString backupFolder() { return files::programFile(schema::kBackupFolder); }
QString backupFile() { return backupFolder() + QChar('/') + schema::kWorkingFile; }
QString templateFile() { return files::assetPath(schema::kTemplateFile); }
QString helpFile() { return files::assetPath(schema::kHelpFile); }

QString ValidateDatabaseFile(const QString& path) { return russian(validate(path, true)); }

namespace {

QString validate(const QString& path, bool quickCheck)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("файл %1 не найден").arg(nativePath(path));
    ReadOnlyFile file(path);
    if (quickCheck) {
        const auto check = file.rows(QStringLiteral("PRAGMA quick_check"));
        if (!file.error().isEmpty())
            return file.error();
        if (check.empty() || check.front().value(0) != QStringLiteral("ok"))
            return QStringLiteral("файл поврежден: %1").arg(check.empty() ? QString() : check.front().value(0));
    }

    ReadOnlyFile model(templateFile());
    for (const QString& table : schema::tables()) {
        const std::vector<Column> expected = model.columns(table);
        if (!model.error().isEmpty() || expected.empty())
            return QStringLiteral("шаблон %1 не читается").arg(nativePath(templateFile()));
        const std::vector<Column> actual = file.columns(table);
        if (!file.error().isEmpty())
            return file.error();
        if (actual.empty())
            return QStringLiteral("нет таблицы %1").arg(table);
        if (actual != expected || !actual.front().key)
            return QStringLiteral("поля таблицы %1 не совпадают с шаблоном").arg(table);
    }
    return QString();
}

} // namespace

Result StartDatabase()
{
    Lifecycle& l = life();
    if (l.state == State::Running)
        return {};
    l.state = State::StartFailed;
    l.continuedLeftover = false;
    const QString folder = files::programFolder();
    QString movedAside;  // the leftover, once this start has set it aside
    try {
        files::ensureFolder(folder);
        if (!l.lock.tryLock(folder))
            return failure(QStringLiteral("Программа уже работает с папкой данных %1.\n"
                                          "Второй экземпляр не запускается.").arg(nativePath(folder)),
                           forms::vbCritical);
        const bool interrupted = removeTemporaries();

        // What the start restores is checked before any file is moved, so a start that cannot go
        // on leaves every file as it found it.
        const QString working = workingFile();
        const bool haveBackup = QFileInfo::exists(backupFile());
        const QString source = haveBackup ? backupFile() : templateFile();
        const QString problem = ValidateDatabaseFile(source);
        const QString stopped = haveBackup
            ? QStringLiteral("Резервная копия базы данных %1 не может быть восстановлена: %2.\n"
                             "Программа не запущена; файл оставлен без изменений.")
                  .arg(nativePath(source), problem)
            : QStringLiteral("Шаблон базы данных %1 непригоден: %2.\nПрограмма не запущена.")
                  .arg(nativePath(source), problem);
        auto stop = [&](const QString& message) {
            l.lock.unlock();
            return failure(message, forms::vbCritical);
        };

        bool restore = true;
        bool told = false;
        QString aside, asideNotice;
        if (QFileInfo::exists(working)) {
            told = true;
            QString stopMessage;
            switch (handleLeftoverWorkingFile(haveBackup, problem, stopMessage, aside, asideNotice)) {
            case Leftover::Continue: restore = false; break;
            case Leftover::SetAside: break;
            case Leftover::Stop: return stop(stopMessage);
            }
        }
        if (restore) {
            if (!problem.isEmpty())
                return stop(stopped);
            // The restored copy is made beside the working file before anything is moved, and a
            // folder that cannot be flushed after a move stops nothing: the start either leaves
            // every file as it was or goes on and says where each file is.
            QString unsynced;
            const QString incoming = working + QStringLiteral(".new");
            keepGoing(unsynced, [&] { files::copyFileSafely(source, incoming); });
            try {
                orderNameIndexes(incoming);
            } catch (...) {
                QFile::remove(incoming);
                throw;
            }
            if (!aside.isEmpty()) {
                try {
                    keepGoing(unsynced, [&] { files::setAsideDatabase(working, aside); });
                } catch (const std::exception& e) {
                    const QString why = russian(QString::fromUtf8(e.what()));
                    if (QFileInfo::exists(working)) {
                        // Still where it was; what lies under the new name is only a copy.
                        for (const QString& copy : {files::journalOf(aside), aside, incoming})
                            QFile::remove(copy);
                        return stop(QStringLiteral("Не удалось отложить рабочий файл базы данных %1: %2.\n"
                                                   "Программа не запущена; рабочий файл оставлен на месте.")
                                        .arg(nativePath(working), why));
                    }
                    // Under its new name; only its journal stayed behind, and goes aside next.
                    if (unsynced.isEmpty())
                        unsynced = why;
                }
                movedAside = aside;
                if (!asideNotice.isEmpty())
                    forms::MsgBox(asideNotice + setAsideNote(), forms::vbExclamation);
            }
            try {
                told = setAsideStrayJournal(unsynced) || told;
                keepGoing(unsynced, [&] { files::renameFile(incoming, working); });
            } catch (const std::exception&) {
                // Nothing was restored: the leftover goes back where it was.
                QFile::remove(incoming);
                if (!movedAside.isEmpty() && !QFileInfo::exists(working)) {
                    try {
                        files::setAsideDatabase(movedAside, working);
                        movedAside.clear();
                    } catch (const files::FileError&) {
                        if (!QFileInfo::exists(movedAside))
                            movedAside.clear();
                    }
                }
                throw;
            }
            if (!unsynced.isEmpty()) {
                QString message = QStringLiteral("Программа запущена, но запись в папку данных не завершена: %1.")
                                      .arg(unsynced);
                if (!movedAside.isEmpty())
                    message += QStringLiteral("\nРабочий файл, оставшийся от работы программы, завершенной без "
                                              "выхода, отложен под именем %1.")
                                   .arg(QFileInfo(movedAside).fileName());
                forms::MsgBox(message + setAsideNote(), forms::vbExclamation);
                told = true;
            }
        } else {
            l.continuedLeftover = true;
        }
        Shared.MainConnection = db::Connection::open(working);
        // A restored copy had its name indexes put in order before it was moved into place.
        if (!restore)
            Shared.MainConnection->rebuildNoCaseIndexes();
        if (interrupted && !told) {
            const QString note = setAsideNote();
            if (!note.isEmpty())
                forms::MsgBox(QStringLiteral("Прошлая работа программы была прервана; ее временные файлы удалены.")
                                  + note,
                              forms::vbInformation);
        }
    } catch (const std::exception& e) {
        closeConnection(Shared.MainConnection);
        l.lock.unlock();
        l.continuedLeftover = false;
        QString message = QStringLiteral("Не удалось открыть базу данных: %1.\nПрограмма не запущена.")
                              .arg(russian(QString::fromUtf8(e.what())));
        if (!movedAside.isEmpty())
            message += QStringLiteral("\nРабочий файл, оставшийся от работы программы, завершенной без выхода, "
                                      "отложен под именем %1.").arg(QFileInfo(movedAside).fileName());
        return failure(message, forms::vbCritical);
    }
    openHelpConnection();
    releaseRecordsets();
    l.state = State::Running;
    return {};
}

Result CloseAndCompactDatabase()
{
    forms::setStatusText(QStringLiteral("Выход из программы требует времени. Подождите!"));
    Shared.WorkRecordset.Close();
    Shared.Recordset3.Close();
    closeConnection(Shared.SecondConnection);
    closeConnection(Shared.MainConnection);

    const QString working = workingFile();
    const QString rebuilt = rebuildFile();
    bool saved = false;
    try {
        // The copy reads every row and the result is checked, so only its tables are checked here.
        const QString problem = validate(working, false);
        if (!problem.isEmpty())
            throw files::FileError(QStringLiteral("рабочий файл непригоден: ") + problem);
        files::copyFileSafely(templateFile(), rebuilt);
        rebuildInto(rebuilt, working);

        forms::setStatusText(QStringLiteral("Досвидания!"));
        files::ensureFolder(backupFolder());
        files::moveFileSafely(rebuilt, backupFile(), &saved);
        // The rebuild opened the working file, which rolls back an unfinished transaction: a
        // journal still beside it is stale. It goes first, so that none is ever left alone.
        files::removeFile(files::journalOf(working));
        files::removeFile(working);
    } catch (const std::exception& e) {
        Result r{false, russian(QString::fromUtf8(e.what()))};
        r.backupSaved = saved;
        return r;
    }
    return {};
}

Result ExitSequence()
{
    Lifecycle& l = life();
    if (l.state == State::Ended || l.state == State::NotRunning)
        return {};
    if (l.state == State::StartFailed) {
        // Nothing was opened, so nothing is stored over the backup.
        l.lock.unlock();
        l.state = State::Ended;
        return {};
    }
    l.state = State::Ended;

    forms::WaitCursor wait;
    closeConnection(Shared.MainConnection);
    Result r = CloseAndCompactDatabase();
    releaseRecordsets();
    wait.release();
    l.lock.unlock();
    if (!r.ok) {
        const QString working = nativePath(workingFile());
        if (r.backupSaved) {
            // The new backup is in place; only a step after it failed.
            r.message = QStringLiteral("Данные сохранены в резервной копии %1, но выход завершен с ошибкой: %2.")
                            .arg(nativePath(backupFile()), r.message);
            if (QFileInfo::exists(workingFile()))
                r.message += QStringLiteral("\nРабочий файл %1 не удален; его данные уже есть в резервной копии. "
                                            "При следующем запуске программа спросит, продолжить ли работу с ним.")
                                 .arg(working);
            forms::MsgBox(r.message, forms::vbExclamation);
        } else {
            r.message = QStringLiteral("Не удалось сохранить базу данных при выходе: %1.\n"
                                       "Резервная копия осталась прежней.").arg(r.message);
            if (!QFileInfo::exists(workingFile()))
                r.message += QStringLiteral(" Рабочего файла %1 нет.").arg(working);
            else if (ValidateDatabaseFile(workingFile()).isEmpty())
                r.message += QStringLiteral(" Рабочий файл %1 не удален: при следующем запуске программа "
                                            "предложит продолжить работу с ним.").arg(working);
            else
                r.message += QStringLiteral(" Рабочий файл %1 оставлен без изменений; он непригоден, и при "
                                            "следующем запуске программа отложит его под другим именем.").arg(working);
            forms::MsgBox(r.message, forms::vbCritical);
        }
    }
    return r;
}

Result SwitchToBackupDatabase()
{
    if (!IsRunning())
        return failure(QStringLiteral("База данных не открыта. Переход невозможен."), forms::vbCritical);
    const QString backup = backupFile();
    if (!QFileInfo::exists(backup))
        return failure(QStringLiteral("Резервная копия базы данных не найдена. Переход невозможен."),
                       forms::vbExclamation);
    const QString problem = ValidateDatabaseFile(backup);
    if (!problem.isEmpty())
        return failure(QStringLiteral("Резервная копия базы данных непригодна: %1.\n"
                                      "Переход не выполнен; рабочий файл оставлен.").arg(problem),
                       forms::vbCritical);

    const QString working = workingFile();
    // The run went on with a file whose data is in no backup: it is kept under another name, and
    // only when the user agrees to that.
    Lifecycle& l = life();
    QString aside;
    if (l.continuedLeftover) {
        aside = files::freeSetAsideName(working, stamp());
        const int answer = forms::MsgBox(
            QStringLiteral("Работа идет с рабочим файлом, оставшимся от работы программы, завершенной без "
                           "выхода. Его данных и сегодняшних изменений нет в резервной копии.\n"
                           "При переходе к резервной копии этот файл будет отложен под именем %1.\n\n"
                           "OK - отложить его и перейти к резервной копии.\n"
                           "Отмена - остаться в текущей базе данных.")
                .arg(QFileInfo(aside).fileName()),
            forms::vbOKCancel | forms::vbExclamation);
        if (answer != forms::vbOK)
            return {false, QStringLiteral("Переход отменен")};
    }

    const QString incoming = working + QStringLiteral(".new");
    try {
        files::copyFileSafely(backup, incoming);
        const QString copied = ValidateDatabaseFile(incoming);
        if (!copied.isEmpty())
            throw files::FileError(QStringLiteral("копия непригодна: ") + copied);
        try {
            orderNameIndexes(incoming);
        } catch (const db::Error& e) {
            throw files::FileError(QStringLiteral("копия непригодна: ") + e.message());
        }
    } catch (const std::exception& e) {
        QFile::remove(incoming);
        return failure(QStringLiteral("Не удалось скопировать резервную копию: %1.\n"
                                      "Переход не выполнен; рабочий файл оставлен.")
                           .arg(russian(QString::fromUtf8(e.what()))),
                       forms::vbCritical);
    }

    closeConnection(Shared.MainConnection);
    // A rename that took place counts even when the folder could not be flushed after it.
    QString unsynced;
    try {
        // A journal still beside the file would be replayed into the new one.
        if (QFileInfo::exists(files::journalOf(working)))
            throw files::FileError(QStringLiteral("рабочий файл занят незавершенной операцией"));
        if (!aside.isEmpty()) {
            // A kill between the two renames leaves no working file: the next start restores the
            // backup, which is what the user chose, and the set-aside copy is named there.
            keepGoing(unsynced, [&] { files::renameFile(working, aside); });
            try {
                keepGoing(unsynced, [&] { files::renameFile(incoming, working); });
            } catch (...) {
                if (!QFileInfo::exists(working)) {
                    try {
                        files::renameFile(aside, working);
                    } catch (const files::FileError&) {
                    }
                }
                throw;
            }
            l.continuedLeftover = false;
        } else {
            keepGoing(unsynced, [&] { files::renameFile(incoming, working); });
        }
    } catch (const std::exception& e) {
        QFile::remove(incoming);
        QString message = QStringLiteral("Не удалось заменить рабочий файл: %1.\n"
                                         "Переход не выполнен.").arg(russian(QString::fromUtf8(e.what())));
        if (!QFileInfo::exists(working) && QFileInfo::exists(aside))
            message += QStringLiteral(" Рабочий файл отложен под именем %1 и не может быть возвращен на место; "
                                      "база данных не открыта. При выходе резервная копия не изменится, "
                                      "а отложенный файл останется в папке %2.")
                           .arg(QFileInfo(aside).fileName(), nativePath(files::programFolder()));
        try {
            Shared.MainConnection = db::Connection::open(working);
        } catch (const db::Error&) {
        }
        return failure(message, forms::vbCritical);
    }
    try {
        Shared.MainConnection = db::Connection::open(working);
    } catch (const db::Error& e) {
        // The swap is done: the working file is the backup's copy now.
        QString message = QStringLiteral("Рабочий файл заменен резервной копией, но открыть его не удалось: %1.")
                              .arg(russian(e.message()));
        if (!aside.isEmpty())
            message += QStringLiteral("\nРабочий файл, с которым шла работа, отложен под именем %1.")
                           .arg(QFileInfo(aside).fileName());
        return failure(message, forms::vbCritical);
    }
    if (!unsynced.isEmpty()) {
        QString message = QStringLiteral("Переход к резервной копии выполнен, но запись в папку данных не завершена: %1.")
                              .arg(unsynced);
        if (!aside.isEmpty())
            message += QStringLiteral("\nРабочий файл, с которым шла работа, отложен под именем %1.")
                           .arg(QFileInfo(aside).fileName());
        forms::MsgBox(message, forms::vbExclamation);
        return {true, message};
    }
    return {};
}

bool IsRunning() { return life().state == State::Running; }

void ResetLifecycle()
{
    Lifecycle& l = life();
    closeConnection(Shared.MainConnection);
    closeConnection(Shared.SecondConnection);
    l.lock.unlock();
    l.state = State::NotRunning;
    l.continuedLeftover = false;
}

} // namespace lifecycle
