#pragma once
// A thin layer over SQLite: a connection that opens existing files only, statements with bound
// values, nesting transactions and recordsets whose rows are taken when they are opened.

#include "platform/db/value.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_stmt;

namespace db {

// A failure of the database, carrying SQLite's message.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), code_(code) {}
    int code() const { return code_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    int code_;
};

using Params = std::vector<Value>;

// The rows of a query as they were when it ran. Looping over them while the table changes
// neither skips nor repeats a row.
class Recordset {
public:
    Recordset() = default;

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool EOF_() const { return pos_ >= rows_.size(); }
    bool IsEOF() const { return EOF_(); }
    bool BOF() const { return rows_.empty(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() { if (pos_ < rows_.size()) ++pos_; }
    void MoveLast() { pos_ = rows_.empty() ? 0 : rows_.size() - 1; }
    bool isOpen() const { return open_; }
    void Close() { rows_.clear(); names_.clear(); pos_ = 0; open_ = false; }

    int FieldCount() const { return names_.size(); }
    const QString& FieldName(int i) const { return names_.at(i); }
    // Field of the current row by position or by name (letter case ignored). Throws Error when
    // there is no current row or no such field.
    const Value& Fields(int index) const;
    const Value& Fields(const QString& name) const;
    const Value& operator[](int index) const { return Fields(index); }
    const Value& operator[](const QString& name) const { return Fields(name); }

    // Whole rows, for set-based callers.
    const std::vector<std::vector<Value>>& rows() const { return rows_; }

private:
    friend class Connection;
    QStringList names_;
    std::vector<std::vector<Value>> rows_;
    size_t pos_ = 0;
    bool open_ = false;
};

// One row of a query read in place, valid only inside the callback of Connection::forEach: for
// passes over whole tables that keep little of each row.
class RowView {
public:
    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t toInt64(int column) const;
    // The stored text (UTF-8), not copied.
    QByteArrayView utf8(int column) const;
    Value value(int column) const;

private:
    friend class Connection;
    explicit RowView(sqlite3_stmt* statement) : st_(statement) {}
    sqlite3_stmt* st_;
};

class Connection {
public:
    // Opens an existing database file; never creates one. Throws Error.
    static std::shared_ptr<Connection> open(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // Runs one statement with bound values; returns the number of rows changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs a query and takes its rows.
    Recordset query(const QString& sql, const Params& params = {});
    // Runs a query and hands each row to `row` as it is read.
    void forEach(const QString& sql, const Params& params, const std::function<void(const RowView&)>& row);
    // The first field of the first row, or Null.
    Value scalar(const QString& sql, const Params& params = {});
    // Runs several statements without values (schema scripts).
    void executeScript(const QString& sql);
    // Rebuilds every index ordered by the NOCASE collation in this program's order. Any other
    // SQLite client compares with its own ASCII-only NOCASE, so an index it wrote into (a row,
    // VACUUM, REINDEX) is in another order, and reading through it misses or mixes up rows.
    void rebuildNoCaseIndexes();
    std::int64_t lastInsertRowId() const;

    int transactionDepth() const { return depth_; }
    // Runs `ended` once the transaction open now has ended, committed or rolled back; at once
    // when none is open. What it throws is dropped: it may run while a failed write unwinds.
    void afterTransaction(std::function<void()> ended);
    sqlite3* handle() const { return db_; }

private:
    friend class Transaction;
    explicit Connection(const QString& path);
    [[noreturn]] void fail(const QString& what) const;
    // The statement prepared with its values bound; null for a text that holds none.
    sqlite3_stmt* prepareBound(const QString& sql, const Params& params);

    sqlite3* db_ = nullptr;
    QString path_;
    int depth_ = 0;
    int savepointSeq_ = 0;
    std::vector<std::function<void()>> afterTransaction_;
    void transactionEnded();
};

// RAII guard: the outermost one is a transaction, inner ones are savepoints, so a procedure
// can run inside its caller's transaction. Rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    explicit Transaction(const std::shared_ptr<Connection>& connection) : Transaction(*connection) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& c_;
    QString name_;
    bool done_ = false;
};

// The Unicode-aware NOCASE collation, like/upper/lower and val(), registered on every connection.
void registerTextFunctions(sqlite3* db);
// The collation's comparison, for callers that sort in C++ the way the database does.
int compareNoCase(const QString& a, const QString& b);
// The text with every letter folded: two texts compare equal under the collation exactly when
// their keys are equal, so a hash keyed by it matches names the way the database does.
QString foldedKey(const QString& text);
// The same kind of key as bytes, from the text or from its stored UTF-8 form (both give the same
// key for the same text).
std::string collationKey(const QString& text);
std::string collationKey(QByteArrayView utf8);

} // namespace db
