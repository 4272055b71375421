/*
 * Wraps one SQLite connection that opens lazily on the first handle() call. prepare() keeps up to
 * 64 compiled statements keyed by their exact SQL text, evicting the least recently used.
 * Statement borrows one of those, binds by position or by name, steps it and resets it on
 * destruction. Each write run through Statement::run may clear the remembered column lists when it
 * changes the schema. Transaction issues BEGIN when built and ROLLBACK when destroyed unless
 * commit() succeeded.
 */
#include "store/database.h"

#include <sqlite3.h>

#include <QDate>

#include "platform/error.h"

namespace bm {
namespace {
constexpr int kCacheSize = 64;
}

Database::~Database() { close(); }

void Database::open() {
    // Calling open() again on an open connection does nothing, so the beforeConnect_ hook runs
    // only when a connection is really made.
    if (db_) return;
    // The engine's memory statistics take a lock around every allocation; nothing here reads
    // them. Only takes effect before the engine's first use in the process.
    static const bool quietAllocator = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)quietAllocator;
    if (beforeConnect_) beforeConnect_(*this);
    sqlite3* db = nullptr;
    const QByteArray file = path_.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        // The engine can return a handle even on failure; it is closed here so it does not leak.
        sqlite3_close(db);
        throw Error(msg);
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, busyTimeoutMs_);
    db_ = db;
    // WAL with synchronous=NORMAL: every posted row is still committed, at a far higher rate.
    // A file that is not a database fails here with the engine's own text. A write-protected
    // journal cannot switch its journal mode; it is opened for reading all the same (reading the
    // schema tells a database from any other file), and a write reports the engine's error.
    try {
        if (isReadOnly()) {
            exec(QStringLiteral("PRAGMA schema_version"));
        } else {
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
    } catch (...) {
        // Closing resets db_, so a later handle() makes a fresh open attempt instead of using a
        // half-set-up connection.
        close();
        throw;
    }
}

// Goes through handle(), so asking this opens the journal if it is closed.
bool Database::isReadOnly() { return sqlite3_db_readonly(handle(), "main") == 1; }

void Database::finalizeAll() {
    // Both containers are cleared together so every key in ages_ keeps its matching entry in
    // cache_.
    for (auto it = cache_.begin(); it != cache_.end(); ++it) sqlite3_finalize(it->stmt);
    cache_.clear();
    ages_.clear();
}

void Database::close() {
    if (!db_) return;
    // Cached statements are finalized first so the connection can be freed now. The column lists
    // go because a reopened file may have another schema.
    finalizeAll();
    tableColumns_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3* Database::handle() {
    if (!db_) open();
    return db_;
}

void Database::fail() {
    throw Error(db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("database is not open"));
}

sqlite3_stmt* Database::prepare(const QString& sql) {
    sqlite3* db = handle();
    // On a hit the entry moves to the front of ages_, and its old bindings are cleared so the
    // caller starts from unbound parameters.
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        ages_.splice(ages_.begin(), ages_, it->age);
        sqlite3_reset(it->stmt);
        sqlite3_clear_bindings(it->stmt);
        return it->stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail();
    }
    // SQL that holds only blanks or comments compiles with success but no statement.
    if (!stmt) throw Error(QStringLiteral("empty statement"));
    // With 64 entries held, preparing a 65th text finalizes the one at the back of ages_, the one
    // used longest ago.
    if (cache_.size() >= kCacheSize) {
        const QString oldest = ages_.back();
        ages_.pop_back();
        sqlite3_finalize(cache_.value(oldest).stmt);
        cache_.remove(oldest);
    }
    ages_.push_front(sql);
    cache_.insert(sql, Cached{stmt, ages_.begin()});
    return stmt;
}

QVariant columnValue(sqlite3_stmt* stmt, int c) {
    // NULL and any unknown storage class give an invalid QVariant. Text is read with its byte
    // length, so embedded zero bytes are kept.
    switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, c));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                              sqlite3_column_bytes(stmt, c)));
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(stmt, c);
            return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, c)));
        }
        default:
            return QVariant();
    }
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    // Invalid and null variants both bind SQL NULL. SQLITE_TRANSIENT below makes the engine copy
    // each temporary buffer before it is destroyed.
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool:
            sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            sqlite3_bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            // Dates are stored as text, for example 2024-03-05.
            sqlite3_bind_text(stmt, index, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text64(stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    }
}

void Database::exec(const QString& sql, const QVariantList& args) {
    Statement st(*this, sql);
    st.bind(args);
    st.run();
}

void Database::run(sqlite3_stmt* stmt) { Statement(*this, stmt).run(); }

// Read-only statements return at once. Otherwise leading blanks are skipped and the first word is
// compared without regard to case.
void Database::noteSchemaChange(sqlite3_stmt* stmt) {
    // After an ALTER (the start-up migrations) the remembered column lists are stale: a data set
    // would not write the new column.
    // Runs after every write, an import's thousands of commits included: no copies of the text.
    if (!sqlite3_stmt_readonly(stmt)) {
        const char* sql = sqlite3_sql(stmt);
        while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n')) ++sql;
        if (sql && (sqlite3_strnicmp(sql, "ALTER", 5) == 0 || sqlite3_strnicmp(sql, "CREATE", 6) == 0 ||
                    sqlite3_strnicmp(sql, "DROP", 4) == 0))
            tableColumns_.clear();
    }
}

qint64 Database::lastInsertRowId() { return sqlite3_last_insert_rowid(handle()); }
int Database::changes() { return sqlite3_changes(handle()); }

const QStringList& Database::tableColumns(const QString& table) {
    // The key is lower-cased, so "Trades" and "trades" share one entry. Double quotes in the name
    // are doubled to keep it one identifier.
    const QString k = table.toLower();
    auto it = tableColumns_.find(k);
    if (it != tableColumns_.end()) return *it;
    QStringList cols;
    // A failed read throws before anything is cached: without the column list a post would
    // silently write nothing.
    Statement st(*this, QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(table).replace('"', "\"\"")));
    while (st.step()) cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 1)));
    return *tableColumns_.insert(k, cols);
}

Statement::Statement(Database& db, const QString& sql) : db_(db), stmt_(db.prepare(sql)) {}

// Resetting releases the shared cached statement for the next user of the same text. Bindings stay
// until prepare clears them.
Statement::~Statement() { sqlite3_reset(stmt_); }

void Statement::bindEach(const std::function<QVariant(int index, const QString& name)>& valueOf) {
    const int n = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= n; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt_, i);
        // Parameters count from 1. A name loses its first character, its prefix sign, and is
        // lower-cased; a bare ? has no name and gets the empty text.
        bindValue(stmt_, i, valueOf(i, raw ? QString::fromUtf8(raw + 1).toLower() : QString()));
    }
}

void Statement::bind(const QVariantList& args) {
    // Parameters beyond the list bind NULL. For example, three parameters and two values leave the
    // third NULL.
    bindEach([&](int i, const QString&) { return i <= args.size() ? args[i - 1] : QVariant(); });
}

void Statement::bind(const std::function<QVariant(const QString& name)>& valueOf) {
    // Unnamed parameters bind NULL without asking valueOf.
    bindEach([&](int, const QString& name) { return name.isEmpty() ? QVariant() : valueOf(name); });
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is read before the reset, and the reset leaves the statement ready for its next
    // use.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    sqlite3_reset(stmt_);
    throw Error(msg);
}

void Statement::run() {
    // Every row is stepped through and discarded.
    while (step()) {
    }
    db_.noteSchemaChange(stmt_);
}

Database::Transaction::Transaction(Database& db) : db_(db) { db_.exec(QStringLiteral("BEGIN")); }
// Errors are swallowed because a destructor that throws during stack unwinding would terminate the
// program.
Database::Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}
void Database::Transaction::commit() {
    db_.exec(QStringLiteral("COMMIT"));
    // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still attempts a
    // ROLLBACK.
    done_ = true;
}

}  // namespace bm
