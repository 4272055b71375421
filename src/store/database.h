#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <list>

struct sqlite3;
struct sqlite3_stmt;

namespace bm {

// The one SQLite connection. Opens lazily (the first statement on a closed connection opens
// it), runs the before-connect step each time it is about to open, and keeps prepared
// statements for reuse.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setBeforeConnect(std::function<void(Database&)> step) { beforeConnect_ = std::move(step); }
    void setPath(const QString& path) { path_ = path; }
    // How long a write waits for another program (a backup tool, sqlite3) to release the journal
    // before the engine's "database is locked" is reported. Takes effect at the next open.
    void setBusyTimeout(int ms) { busyTimeoutMs_ = ms; }
    const QString& path() const { return path_; }

    void open();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle();  // opens when closed

    // A prepared statement for this text, reset and with its bindings cleared. Owned by the
    // cache; valid until the connection closes or the cache evicts it.
    sqlite3_stmt* prepare(const QString& sql);
    // Runs a statement that returns no rows (or whose rows are not wanted).
    void exec(const QString& sql, const QVariantList& args = {});
    // Steps a prepared statement to its end and resets it; throws with the engine's message.
    void run(sqlite3_stmt* stmt);
    qint64 lastInsertRowId();
    int changes();
    // Column names of a table as the database declares them (cached until close).
    const QStringList& tableColumns(const QString& table);

    [[noreturn]] void fail();  // throws Error with the engine's message
    // The file could not be opened for writing (write-protected): the journal can be browsed and
    // the first write fails with the engine's message.
    bool isReadOnly();

    // Groups writes that must not be torn apart by a crash.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();

    private:
        Database& db_;
        bool done_ = false;
    };

private:
    friend class Statement;
    void noteSchemaChange(sqlite3_stmt* stmt);  // a statement that ran may have changed tables

    struct Cached {
        sqlite3_stmt* stmt;
        std::list<QString>::iterator age;
    };
    void finalizeAll();

    sqlite3* db_ = nullptr;
    QString path_;
    int busyTimeoutMs_ = 5000;
    std::function<void(Database&)> beforeConnect_;
    QHash<QString, Cached> cache_;
    std::list<QString> ages_;  // most recently used first
    QHash<QString, QStringList> tableColumns_;
};

// One use of a cached prepared statement. Binds its parameters, steps it, and resets it on every
// way out, a thrown error included, so no statement stays half-run holding a read lock. A step
// that fails throws with the engine's message.
class Statement {
public:
    Statement(Database& db, const QString& sql);
    // Takes over one use of a statement from Database::prepare().
    Statement(Database& db, sqlite3_stmt* prepared) : db_(db), stmt_(prepared) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    // Binds "?" parameters by position from `args`.
    void bind(const QVariantList& args);
    // Binds ":Name" parameters through `valueOf`, which gets the name in lower case, without ':'.
    void bind(const std::function<QVariant(const QString& name)>& valueOf);
    // True when a row is ready, false at the end.
    bool step();
    // Steps to the end (for a statement whose rows are not wanted).
    void run();

private:
    void bindEach(const std::function<QVariant(int index, const QString& name)>& valueOf);

    Database& db_;
    sqlite3_stmt* stmt_;
};

// The value of a result column (0-based) as the data sets hold it.
QVariant columnValue(sqlite3_stmt* stmt, int column);
// Binds a Qt value to a statement parameter (1-based).
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);

}  // namespace bm
