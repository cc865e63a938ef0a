/*
 * Runs SQL against one SQLite file and turns its failures into Error. The calls for a single
 * statement all pass through prepareBound, which compiles the text and binds the values; a Stmt on
 * the caller's stack then finalizes the statement on every way out. Results leave either as a
 * Recordset filled before the call returns or row by row through a RowView. Transaction guards
 * share the connection's depth count: the outermost issues BEGIN and COMMIT, inner ones use
 * savepoints, and callbacks queued meanwhile run when the count is back at zero.
 */
#include "platform/db/connection.h"

#include <utility>

#include <sqlite3.h>

#include <QFileInfo>

namespace db {

namespace {

// Owns a prepared statement. When fail throws, the message has already been copied from the
// connection before this destructor finalizes the statement.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { if (s) sqlite3_finalize(s); }
};

void bindAll(sqlite3* db, sqlite3_stmt* st, const Params& params, const QString& sql)
{
    // SQLite treats an unbound parameter as NULL, so a missing value would quietly match nothing;
    // the counts must therefore agree. The count is the highest parameter number: a text using ?1
    // and ?3 expects three values.
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != static_cast<int>(params.size()))
        throw Error(QStringLiteral("Неверное число параметров (%1 вместо %2) в: %3")
                        .arg(params.size()).arg(expected).arg(sql));
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        const Value& v = params[i];
        int rc = SQLITE_OK;
        // Parameters are numbered from 1, so params[0] goes to i + 1 = 1.
        std::visit([&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Null>) {
                rc = sqlite3_bind_null(st, i + 1);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                rc = sqlite3_bind_int64(st, i + 1, x);
            } else if constexpr (std::is_same_v<T, double>) {
                rc = sqlite3_bind_double(st, i + 1, x);
            } else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray u = x.toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy, needed because u is gone before
                // the statement is stepped.
                rc = sqlite3_bind_text(st, i + 1, u.constData(), u.size(), SQLITE_TRANSIENT);
            } else if constexpr (std::is_same_v<T, Money>) {
                // Money goes in as whole ten-thousandths: 12,5 is stored as 125000.
                rc = sqlite3_bind_int64(st, i + 1, x.raw());
            } else if constexpr (std::is_same_v<T, QDate>) {
                const QByteArray u = x.toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(st, i + 1, u.constData(), u.size(), SQLITE_TRANSIENT);
            }
        }, v.variant());
        if (rc != SQLITE_OK)
            throw Error(QString::fromUtf8(sqlite3_errmsg(db)), rc);
    }
}

// The storage class of the field decides the type, so money comes back as an integer and a date as
// text; the reader converts them with toMoney or toDate.
Value columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The text is fetched before its length, because fetching may convert the field to UTF-8
        // and the byte count must be that of the converted form.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return Value(QString::fromUtf8(p, sqlite3_column_bytes(st, i)));
    }
    default: return Value();
    }
}

} // namespace

const Value& Recordset::Fields(int index) const
{
    // Covers an empty recordset as well as one moved past its last row. The reference returned
    // points into rows_, so it ends with Close or with the recordset.
    if (pos_ >= rows_.size())
        throw Error(QStringLiteral("Нет текущей записи"));
    if (index < 0 || index >= names_.size())
        throw Error(QStringLiteral("Нет поля с номером %1").arg(index));
    return rows_[pos_][index];
}

const Value& Recordset::Fields(const QString& name) const
{
    // When a join yields two columns of the same name, the first one wins.
    for (int i = 0; i < names_.size(); ++i)
        if (compareNoCase(names_[i], name) == 0)
            return Fields(i);
    throw Error(QStringLiteral("Нет поля %1").arg(name));
}

Connection::Connection(const QString& path) : path_(path) {}

std::shared_ptr<Connection> Connection::open(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Файл базы данных не найден: %1").arg(path), SQLITE_CANTOPEN);
    std::shared_ptr<Connection> c(new Connection(path));
    const QByteArray p = path.toUtf8();
    // NOMUTEX leaves out SQLite's own locking, so two threads must not use this connection at the
    // same time.
    const int rc = sqlite3_open_v2(p.constData(), &c->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; the message is copied first.
        const QString msg = c->db_ ? QString::fromUtf8(sqlite3_errmsg(c->db_)) : QStringLiteral("out of memory");
        if (c->db_)
            sqlite3_close(c->db_);
        // Cleared so that the destructor of c does not close the handle a second time.
        c->db_ = nullptr;
        throw Error(QStringLiteral("Не удалось открыть %1: %2").arg(path, msg), rc);
    }
    sqlite3_extended_result_codes(c->db_, 1);
    // A misspelt "column" must fail, not turn into a text literal that quietly matches nothing.
    sqlite3_db_config(c->db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(c->db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A lock held by another connection is waited for up to two seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(c->db_, 2000);
    registerTextFunctions(c->db_);
    // A cache that holds a full working file (about 13 MB at the 16-bit ceiling), so that a report
    // reads it from memory and not again from the file, and sorts kept in memory.
    c->executeScript(QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; "
                                    "PRAGMA cache_size=-20000; PRAGMA temp_store=MEMORY;"));
    return c;
}

Connection::~Connection() { close(); }

void Connection::close()
{
    if (!db_)
        return;
    // SQLite rolls back a transaction still open here. A Transaction guard that outlives the close
    // finds isOpen false and does nothing.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    depth_ = 0;
}

// Call it straight after the failing SQLite call, since the message and code belong to the latest
// one.
void Connection::fail(const QString& what) const
{
    const int code = db_ ? sqlite3_extended_errcode(db_) : 0;
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("соединение закрыто");
    throw Error(what.isEmpty() ? msg : msg + QStringLiteral(" (") + what + QStringLiteral(")"), code);
}

sqlite3_stmt* Connection::prepareBound(const QString& sql, const Params& params)
{
    if (!db_)
        fail(sql);
    // Holds the statement while binding, so a throw from bindAll finalizes it; std::exchange then
    // hands ownership to the caller.
    Stmt st;
    const QByteArray u = sql.toUtf8();
    // No tail pointer is taken: just the first statement of the text is compiled. Scripts go
    // through executeScript.
    if (sqlite3_prepare_v2(db_, u.constData(), u.size(), &st.s, nullptr) != SQLITE_OK)
        fail(sql);
    if (st.s)
        bindAll(db_, st.s, params, sql);
    return std::exchange(st.s, nullptr);
}

int Connection::execute(const QString& sql, const Params& params)
{
    Stmt st{prepareBound(sql, params)};
    if (!st.s)
        return 0;
    int rc;
    // Rows are stepped over and dropped, so a statement that returns some still runs to its end.
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql);
    return sqlite3_changes(db_);
}

Recordset Connection::query(const QString& sql, const Params& params)
{
    Stmt st{prepareBound(sql, params)};
    Recordset rs;
    rs.open_ = true;
    if (!st.s)
        return rs;
    const int n = sqlite3_column_count(st.s);
    for (int i = 0; i < n; ++i)
        rs.names_ << QString::fromUtf8(sqlite3_column_name(st.s, i));
    int rc;
    // All rows are read before the statement is finalized, so no read stays open while the caller
    // writes to the same table.
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(columnValue(st.s, i));
        rs.rows_.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(sql);
    return rs;
}

void Connection::forEach(const QString& sql, const Params& params, const std::function<void(const RowView&)>& row)
{
    Stmt st{prepareBound(sql, params)};
    if (!st.s)
        return;
    const RowView view(st.s);
    int rc;
    // The statement stays open during the callback. An exception from the callback ends the pass
    // and finalizes it.
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        row(view);
    if (rc != SQLITE_DONE)
        fail(sql);
}

int RowView::columnCount() const { return sqlite3_column_count(st_); }

bool RowView::isNull(int column) const { return sqlite3_column_type(st_, column) == SQLITE_NULL; }

std::int64_t RowView::toInt64(int column) const { return sqlite3_column_int64(st_, column); }

QByteArrayView RowView::utf8(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    // A NULL field gives a null view. The bytes belong to SQLite and last until the next step.
    return p ? QByteArrayView(p, sqlite3_column_bytes(st_, column)) : QByteArrayView();
}

Value RowView::value(int column) const { return columnValue(st_, column); }

Value Connection::scalar(const QString& sql, const Params& params)
{
    Recordset rs = query(sql, params);
    if (rs.RecordCount() == 0 || rs.FieldCount() == 0)
        return Value();
    return rs.Fields(0);
}

void Connection::executeScript(const QString& sql)
{
    if (!db_)
        fail(QString());
    char* err = nullptr;
    const QByteArray u = sql.toUtf8();
    // Execution stops at the first failing statement; earlier ones keep their effect unless a
    // transaction surrounds the script.
    if (sqlite3_exec(db_, u.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QStringLiteral("ошибка");
        sqlite3_free(err);
        throw Error(msg, sqlite3_extended_errcode(db_));
    }
}

void Connection::rebuildNoCaseIndexes()
{
    // A collation's name given to REINDEX rebuilds every index of every table that uses it.
    executeScript(QStringLiteral("REINDEX NOCASE"));
}

std::int64_t Connection::lastInsertRowId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

void Connection::afterTransaction(std::function<void()> ended)
{
    if (depth_ > 0) {
        afterTransaction_.push_back(std::move(ended));
        return;
    }
    try {
        ended();
    } catch (...) {
    }
}

void Connection::transactionEnded()
{
    std::vector<std::function<void()>> now;
    // The list is emptied before the calls, so a callback may open a transaction and queue more
    // without changing the vector being walked.
    now.swap(afterTransaction_);
    for (const auto& ended : now) {
        try {
            ended();
        } catch (...) {
        }
    }
}

Transaction::Transaction(Connection& connection) : c_(connection)
{
    if (c_.depth_ == 0) {
        // IMMEDIATE takes the write lock now, so a busy database is reported here and not halfway
        // through the work.
        c_.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        name_ = QStringLiteral("sp%1").arg(++c_.savepointSeq_);
        c_.executeScript(QStringLiteral("SAVEPOINT ") + name_);
    }
    // Counted after the statement has succeeded: if it throws, no destructor runs to count back.
    ++c_.depth_;
}

void Transaction::commit()
{
    if (done_)
        return;
    if (name_.isEmpty())
        c_.executeScript(QStringLiteral("COMMIT"));
    else
        c_.executeScript(QStringLiteral("RELEASE ") + name_);
    // Set after COMMIT or RELEASE succeeds, so a failed one is still rolled back by the
    // destructor. With two guards, the inner commit takes the depth from 2 to 1 and the outer from
    // 1 to 0, which runs the callbacks.
    done_ = true;
    if (--c_.depth_ == 0)
        c_.transactionEnded();
}

Transaction::~Transaction()
{
    if (done_ || !c_.isOpen())
        return;
    --c_.depth_;
    char* err = nullptr;
    if (name_.isEmpty()) {
        sqlite3_exec(c_.handle(), "ROLLBACK", nullptr, nullptr, &err);
    } else {
        const QByteArray n = name_.toUtf8();
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE removes it.
        const QByteArray sql = "ROLLBACK TO " + n + "; RELEASE " + n;
        // Called directly and its error dropped, because executeScript could throw out of a
        // destructor.
        sqlite3_exec(c_.handle(), sql.constData(), nullptr, nullptr, &err);
    }
    sqlite3_free(err);
    if (c_.depth_ == 0)
        c_.transactionEnded();
}

} // namespace db
