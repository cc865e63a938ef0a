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

#include <vector>

namespace lifecycle {

namespace {

enum class State { NotRunning, Running, StartFailed, Ended };

QString validate(const QString& path, bool quickCheck);

struct Lifecycle {
    State state = State::NotRunning;
    files::FolderLock lock;
};

Lifecycle& life()
{
    static Lifecycle l;
    return l;
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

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
            error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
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

// A working file left by a run that ended without its exit: go on with it, or set it aside.
// Returns true when the run goes on with it.
bool keepLeftoverWorkingFile()
{
    const QString working = workingFile();
    const QString journal = working + QStringLiteral("-journal");
    // A run that died inside a transaction leaves its journal beside the file; opening the file
    // for writing rolls that transaction back, so the file is whole before it is judged.
    if (QFileInfo::exists(journal)) {
        try {
            db::Connection::open(working)->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const db::Error&) {
        }
    }
    const QString problem = ValidateDatabaseFile(working);
    const QString aside = files::freeSetAsideName(
        working, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    if (problem.isEmpty()) {
        const int answer = forms::MsgBox(
            QStringLiteral("Найден рабочий файл базы данных, оставшийся от работы программы, "
                           "завершенной без выхода:\n%1\n\n"
                           "OK - продолжить работу с ним.\n"
                           "Отмена - отложить его под именем %2 и восстановить базу данных из резервной копии.")
                .arg(nativePath(working), QFileInfo(aside).fileName()),
            forms::vbOKCancel | forms::vbQuestion);
        if (answer == forms::vbOK)
            return true;
    } else {
        forms::MsgBox(QStringLiteral("Рабочий файл базы данных, оставшийся от работы программы, "
                                     "завершенной без выхода, поврежден (%1).\n"
                                     "Он отложен под именем %2.")
                          .arg(problem, QFileInfo(aside).fileName()),
                      forms::vbExclamation);
    }
    files::renameFile(working, aside);
    if (QFileInfo::exists(journal))
        files::renameFile(journal, aside + QStringLiteral("-journal"));
    return false;
}

} // namespace

QString workingFile() { return files::programFile(schema::kWorkingFile); }
QString rebuildFile() { return files::programFile(schema::kRebuildFile); }
QString backupFolder() { return files::programFile(schema::kBackupFolder); }
QString backupFile() { return backupFolder() + QChar('/') + schema::kWorkingFile; }
QString templateFile() { return files::assetPath(schema::kTemplateFile); }
QString helpFile() { return files::assetPath(schema::kHelpFile); }

QString ValidateDatabaseFile(const QString& path) { return validate(path, true); }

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
    const QString folder = files::programFolder();
    try {
        files::ensureFolder(folder);
        if (!l.lock.tryLock(folder))
            return failure(QStringLiteral("Программа уже работает с папкой данных %1.\n"
                                          "Второй экземпляр не запускается.").arg(nativePath(folder)),
                           forms::vbCritical);

        const QString working = workingFile();
        const bool leftover = QFileInfo::exists(working);
        if (!leftover || !keepLeftoverWorkingFile()) {
            const bool haveBackup = QFileInfo::exists(backupFile());
            const QString source = haveBackup ? backupFile() : templateFile();
            const QString problem = ValidateDatabaseFile(source);
            if (!problem.isEmpty()) {
                l.lock.unlock();
                return failure(haveBackup
                    ? QStringLiteral("Резервная копия базы данных %1 не может быть восстановлена: %2.\n"
                                     "Программа не запущена; файл оставлен без изменений.")
                          .arg(nativePath(source), problem)
                    : QStringLiteral("Шаблон базы данных %1 непригоден: %2.\nПрограмма не запущена.")
                          .arg(nativePath(source), problem),
                    forms::vbCritical);
            }
            files::copyFileSafely(source, working);
        }
        Shared.MainConnection = db::Connection::open(working);
    } catch (const std::exception& e) {
        closeConnection(Shared.MainConnection);
        l.lock.unlock();
        return failure(QStringLiteral("Не удалось открыть базу данных: %1.\nПрограмма не запущена.")
                           .arg(QString::fromUtf8(e.what())),
                       forms::vbCritical);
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
    try {
        // The copy reads every row and the result is checked, so only its tables are checked here.
        const QString problem = validate(working, false);
        if (!problem.isEmpty())
            throw files::FileError(QStringLiteral("рабочий файл непригоден: ") + problem);
        files::copyFileSafely(templateFile(), rebuilt);
        rebuildInto(rebuilt, working);

        forms::setStatusText(QStringLiteral("Досвидания!"));
        files::ensureFolder(backupFolder());
        files::moveFileSafely(rebuilt, backupFile());
        files::removeFile(working);
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what())};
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
        r.message = QStringLiteral("Не удалось сохранить базу данных при выходе: %1.\n"
                                   "Файлы с данными не удалены: при следующем запуске программа "
                                   "предложит продолжить работу с рабочим файлом %2.")
                        .arg(r.message, nativePath(workingFile()));
        forms::MsgBox(r.message, forms::vbCritical);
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
    const QString incoming = working + QStringLiteral(".new");
    try {
        files::copyFileSafely(backup, incoming);
        const QString copied = ValidateDatabaseFile(incoming);
        if (!copied.isEmpty())
            throw files::FileError(QStringLiteral("копия непригодна: ") + copied);
    } catch (const std::exception& e) {
        QFile::remove(incoming);
        return failure(QStringLiteral("Не удалось скопировать резервную копию: %1.\n"
                                      "Переход не выполнен; рабочий файл оставлен.")
                           .arg(QString::fromUtf8(e.what())),
                       forms::vbCritical);
    }

    closeConnection(Shared.MainConnection);
    try {
        // A journal still beside the file would be replayed into the new one.
        if (QFileInfo::exists(working + QStringLiteral("-journal")))
            throw files::FileError(QStringLiteral("рабочий файл занят незавершенной операцией"));
        files::renameFile(incoming, working);
    } catch (const std::exception& e) {
        QFile::remove(incoming);
        const QString message = QStringLiteral("Не удалось заменить рабочий файл: %1.\n"
                                               "Переход не выполнен.").arg(QString::fromUtf8(e.what()));
        try {
            Shared.MainConnection = db::Connection::open(working);
        } catch (const db::Error&) {
        }
        return failure(message, forms::vbCritical);
    }
    try {
        Shared.MainConnection = db::Connection::open(working);
    } catch (const db::Error& e) {
        return failure(QStringLiteral("Не удалось открыть базу данных: %1").arg(e.message()), forms::vbCritical);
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
}

} // namespace lifecycle
