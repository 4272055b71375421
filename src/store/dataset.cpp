/*
 * Runs one SQL query through the shared Database, holds every result row in memory, and lets
 * callers browse, edit, insert and delete rows, writing changes back to one update table. fetch
 * fills rows_ (lazy blob columns are left unread) and applySort builds order_, a list of indexes
 * into rows_ in shown order; pos_ is a position in order_. Edits work on a copy, buffer_: edit or
 * append fill it, setValue changes it, and post writes it through writeInsert or writeUpdate.
 * Every move calls checkBrowse first, which posts a changed buffer or drops an untouched one. A
 * detail set binds its master's current field value as a parameter and fetches again when the
 * master's notifyMoved reaches masterMoved; while disableControls is counted above zero, no
 * signals go out.
 */
#include "store/dataset.h"

#include <sqlite3.h>

#include <QLocale>
#include <algorithm>
#include <exception>

#include "platform/boolean_text.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "store/int_text.h"

namespace bm {
namespace {

// Thrown by remove on a closed set or one with no rows.
const QString kEmptyDataSet = QStringLiteral("Cannot perform this operation on an empty dataset");
// Thrown by requireEditing, so setValue outside edit or insert mode fails.
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");

// Tests are substring tests in this order, so the first match wins: "BIGINT" is Integer and
// "VARCHAR(20)" is String. A declaration holding both "INT" and "DATE" becomes Integer. A null
// declaration, as the engine gives for an expression column, is Unknown.
FieldType typeFromDecl(const char* decl) {
    if (!decl) return FieldType::Unknown;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("BOOL")) return FieldType::Boolean;
    if (d.contains("INT")) return FieldType::Integer;
    if (d.contains("DATE")) return FieldType::Date;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB")) return FieldType::String;
    if (d.contains("BLOB")) return FieldType::Blob;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") || d.contains("DEC") ||
        d.contains("MONEY"))
        return FieldType::Float;
    return FieldType::Unknown;
}

// The number between the first parentheses: "VARCHAR(40)" gives 40. "DECIMAL(10,2)" gives 0,
// because "10,2" does not read as an integer; no parentheses also gives 0.
int sizeFromDecl(const char* decl) {
    if (!decl) return 0;
    const QString d = QString::fromUtf8(decl);
    const int open = d.indexOf('('), close = d.indexOf(')');
    if (open < 0 || close <= open) return 0;
    return d.mid(open + 1, close - open - 1).trimmed().toInt();
}


// Bool counts as a number, so true compares as 1 in compareValues and converts to 1.0 in asFloat.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

// ISO text, else the user's short date format. Qt reads a two-digit year into the 1900s; it is
// placed within fifty years of today instead, and four digits are accepted where the format
// shows two.
QDate dateFromText(const QString& t) {
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) return d;
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // A locale format with a four-digit year is read as it stands, and its year is never moved.
    if (format.contains(QLatin1String("yyyy"))) return locale.toDate(t, format);
    // Tried before the locale's own format; a date it reads is returned with its year as read.
    d = locale.toDate(t, shortDateFormat());
    if (d.isValid()) return d;
    d = locale.toDate(t, format);
    if (!d.isValid()) return {};
    // The read year's last two digits are set into the current century, then moved by a century if
    // more than fifty years off. With a current year ending in 40, a year ending in 95 would land
    // 55 years ahead, so it moves back a century; one ending in 85 stays 45 ahead.
    const int now = today().year();
    int year = now - now % 100 + d.year() % 100;
    if (year > now + 50)
        year -= 100;
    else if (year <= now - 50)
        year += 100;
    return QDate(year, d.month(), d.day());
}

// Embedded quotes are doubled: a"b becomes "a""b", so any table or column name forms one SQL
// identifier.
QString quoteName(const QString& n) { return '"' + QString(n).replace('"', "\"\"") + '"'; }

// An invalid QVariant and a valid but null one both count as null.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Names sort as a reader expects, "apex" before "IB"; letter case only breaks ties.
int compareText(const QString& ta, const QString& tb) {
    if (ta == tb) return 0;
    int c = QString::compare(ta, tb, Qt::CaseInsensitive);
    if (c == 0) c = QString::compare(ta, tb, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// The object name is set to the data set's name.
DataSet::DataSet(Database& db, const QString& name, QObject* parent) : QObject(parent), db_(db), name_(name) {
    setObjectName(name);
}

// Unlinks this set from its master and detaches its details, so no set keeps a pointer to a
// destroyed one.
DataSet::~DataSet() {
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (DataSet* d : details_) d->master_ = nullptr;
}

// ---------------------------------------------------------------------------- statement

void DataSet::setSql(const QString& sql) {
    // Closing drops rows read with the former query text.
    close();
    sql_ = sql;
}

void DataSet::setParam(const QString& name, const QVariant& value) {
    // ":Date" and "date" land on the same key; the binder passes names in lower case without ':',
    // so lookups match.
    QString n = name.startsWith(':') ? name.mid(1) : name;
    params_.insert(n.toLower(), value);
}

QVariant DataSet::param(const QString& name) const {
    QString n = name.startsWith(':') ? name.mid(1) : name;
    return params_.value(n.toLower());
}

void DataSet::setUpdateTable(const QString& table, const QString& keyField) {
    updateTable_ = table;
    keyField_ = keyField;
}

void DataSet::fetch() {
    // Read before the statement runs; with no update table, no column is inTable, so none is lazy
    // and none is written.
    const QStringList tableCols = updateTable_.isEmpty() ? QStringList() : db_.tableColumns(updateTable_);
    Statement st(db_, sql_);
    sqlite3_stmt* stmt = st.handle();
    // The master field's name binds the master's current value, recorded so masterMoved can skip a
    // fetch when the key has not changed. A master with no current row, or without that field,
    // binds null.
    st.bind([this](const QString& n) {
        if (master_ && n == masterField_.toLower()) {
            lastMasterKey_ = master_->hasCurrent() && master_->fieldIndex(masterField_) >= 0
                                 ? master_->value(masterField_)
                                 : QVariant();
            masterKeyFetched_ = true;
            return lastMasterKey_;
        }
        return params_.value(n);
    });

    // The columns are read after the first step: a cached "SELECT *" prepared before an ALTER
    // is prepared again by that step and only then shows the new column.
    bool more = st.step();
    const int nCols = sqlite3_column_count(stmt);
    // The column count is clamped at zero before it sizes the vector.
    std::vector<FieldDef> fields(size_t(std::max(nCols, 0)));
    QHash<QString, int> byName;
    for (int c = 0; c < nCols; ++c) {
        FieldDef& f = fields[size_t(c)];
        f.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char* decl = sqlite3_column_decltype(stmt, c);
        f.type = typeFromDecl(decl);
        f.size = sizeFromDecl(decl);
        f.inTable = tableCols.contains(f.name, Qt::CaseInsensitive);
        // When two columns share a name, lookups by name find the first.
        if (!byName.contains(f.name.toLower())) byName.insert(f.name.toLower(), c);
    }
    // -1 when no key field is set or the result has no such column.
    const int key = keyField_.isEmpty() ? -1 : byName.value(keyField_.toLower(), -1);
    // A blob is left unread only when a key lets loadBlob fetch it later by that key.
    for (auto& f : fields) f.lazy = f.type == FieldType::Blob && f.inTable && key >= 0;

    std::vector<Row> rows;
    for (; more; more = st.step()) {
        Row r;
        r.values.resize(size_t(nCols));
        // Columns start out loaded; each lazy one stays null and is marked unloaded.
        r.loaded.assign(size_t(nCols), true);
        for (int c = 0; c < nCols; ++c) {
            if (fields[size_t(c)].lazy)
                r.loaded[size_t(c)] = false;
            else
                r.values[size_t(c)] = columnValue(stmt, c);
        }
        rows.push_back(std::move(r));
    }

    // Members are replaced only after every row was read, so a step that throws leaves the former
    // rows and fields in place.
    fields_ = std::move(fields);
    fieldByName_ = std::move(byName);
    keyIndex_ = key;
    rows_ = std::move(rows);
    activeKeyFields_.clear();
    // Field positions may change with the new columns, so the sort keys are looked up again; a
    // name not found gives -1, which lessRow skips.
    for (const auto& k : activeKeys_) activeKeyFields_.push_back(fieldIndex(k.field));
    applySort();
}

// notifyMoved(true) makes every detail fetch its rows for the first current row.
void DataSet::open() {
    if (active_) return;
    fetch();
    active_ = true;
    state_ = State::Browse;
    pos_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    bof_ = true;
    notifyReset();
    notifyState();
    notifyMoved(true);
}

// Drops the rows and any pending buffer; the field definitions stay until the next fetch.
void DataSet::close() {
    if (!active_) return;
    active_ = false;
    state_ = State::Inactive;
    buffer_ = Row();
    modified_ = false;
    rows_.clear();
    order_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
    notifyReset();
    notifyState();
    notifyMoved(true);
}

// The current row is found again by its key value after the fetch; failing that, the old position
// is kept within range. Example: position 7 with 5 rows now gives position 4.
void DataSet::refresh() {
    if (!active_) {
        open();
        return;
    }
    checkBrowse();
    const QVariant key = (pos_ >= 0 && keyIndex_ >= 0) ? rows_[size_t(currentIndex())].values[size_t(keyIndex_)]
                                                       : QVariant();
    const int oldPos = pos_;
    fetch();
    pos_ = -1;
    if (!bm::isNull(key)) {
        for (size_t p = 0; p < order_.size(); ++p)
            if (rows_[size_t(order_[p])].values[size_t(keyIndex_)] == key) {
                pos_ = int(p);
                break;
            }
    }
    // A set without a key, or whose row is gone, only keeps the clamped position.
    if (pos_ < 0 && !order_.empty()) pos_ = std::clamp(oldPos, 0, int(order_.size()) - 1);
    eof_ = order_.empty();
    bof_ = pos_ <= 0;
    notifyReset();
    notifyMoved(true);
}

// Binds only the set's own parameters; the master field is not looked up here.
void DataSet::execSql() {
    Statement st(db_, sql_);
    st.bind([this](const QString& n) { return params_.value(n); });
    st.run();
}

// ---------------------------------------------------------------------------- navigation

void DataSet::checkBrowse() {
    // A before-post handler may have ended the edit, hence the second test. A row left unmodified
    // is cancelled, so an untouched new row is dropped rather than written.
    if (!isEditing()) return;
    // Bound controls store their pending text first; otherwise a note typed into an editor
    // that only writes before a post would be dropped when the day list moves.
    updateRecord();
    if (!isEditing()) return;
    if (modified_)
        postRecord();
    else
        cancel();
}

void DataSet::first() {
    checkBrowse();
    bof_ = true;
    eof_ = order_.empty();
    pos_ = order_.empty() ? -1 : 0;
    notifyMoved();
}

void DataSet::last() {
    checkBrowse();
    pos_ = order_.empty() ? -1 : int(order_.size()) - 1;
    eof_ = true;
    bof_ = order_.empty();
    notifyMoved();
}

// At the last row, or with no rows, only eof_ is set: the position stays and no notification goes
// out.
void DataSet::next() {
    checkBrowse();
    if (pos_ >= 0 && pos_ + 1 < int(order_.size())) {
        ++pos_;
        bof_ = false;
        eof_ = false;
        notifyMoved();
    } else {
        eof_ = true;
    }
}

// At the first row only bof_ is set, as next does at the end.
void DataSet::prior() {
    checkBrowse();
    if (pos_ > 0) {
        --pos_;
        bof_ = false;
        eof_ = false;
        notifyMoved();
    } else {
        bof_ = true;
    }
}

// The same position while browsing only clears the flags, without a notification or detail
// refresh.
void DataSet::moveTo(int pos) {
    if (order_.empty()) return;
    pos = std::clamp(pos, 0, int(order_.size()) - 1);
    if (pos == pos_ && !isEditing()) {
        eof_ = bof_ = false;
        return;
    }
    // The target is the row shown at `pos` now; posting the pending row may re-sort the list.
    moveToRow(order_[size_t(pos)]);
}

// The row is looked up by its index in rows_, since posting in checkBrowse may have moved it. A
// row not in order_, such as a deleted one, leaves the position unchanged but still notifies.
void DataSet::moveToRow(int rowIndex) {
    checkBrowse();
    if (pos_ < 0 || order_[size_t(pos_)] != rowIndex) {
        const auto it = std::find(order_.begin(), order_.end(), rowIndex);
        if (it == order_.end()) return;
        pos_ = int(it - order_.begin());
    }
    eof_ = bof_ = false;
    notifyMoved();
}

// A row index rather than a position, so it survives a re-sort; a fetch replaces rows_ and with it
// what the number points at.
DataSet::Bookmark DataSet::bookmark() const { return currentIndex(); }

bool DataSet::gotoBookmark(Bookmark b) {
    // Out-of-range and deleted rows are refused; otherwise success means the move actually reached
    // that row.
    if (b < 0 || b >= int(rows_.size()) || rows_[size_t(b)].deleted) return false;
    moveToRow(b);
    return currentIndex() == b;
}

// ---------------------------------------------------------------------------- fields

int DataSet::fieldIndex(const QString& name) const { return fieldByName_.value(name.toLower(), -1); }

int DataSet::fieldIndexOrThrow(const QString& name) const {
    const int f = fieldIndex(name);
    if (f < 0) throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

// While editing, the buffer is the current row, not the stored one.
const DataSet::Row* DataSet::currentRow() const {
    if (isEditing()) return &buffer_;
    if (pos_ < 0) return nullptr;
    return &rows_[size_t(currentIndex())];
}

// Reads one column of one row by the key value and caches it in rows_. With mustRead the read
// error propagates; otherwise the caller gets null and the column stays unloaded, to be tried
// again. A key with no matching row caches null as loaded.
QVariant DataSet::loadBlob(int rowIndex, int field, bool mustRead) const {
    Row& r = rows_[size_t(rowIndex)];
    if (r.loaded[size_t(field)]) return r.values[size_t(field)];
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(quoteName(fields_[size_t(field)].name), quoteName(updateTable_),
                                 quoteName(fields_[size_t(keyIndex_)].name));
    QVariant v;
    try {
        Statement st(db_, sql);
        st.bind(QVariantList{r.values[size_t(keyIndex_)]});
        if (st.step()) v = columnValue(st.handle(), 0);
    } catch (const Error&) {
        // A value that could not be read is not cached as empty: an edit must not write over it.
        if (mustRead) throw;
        return {};
    }
    r.values[size_t(field)] = v;
    r.loaded[size_t(field)] = true;
    return v;
}

// The buffer needs no loading: edit loads every blob first and append marks all columns loaded.
QVariant DataSet::value(int field) const {
    if (field < 0 || field >= fieldCount()) return {};
    if (isEditing()) return buffer_.values[size_t(field)];
    if (pos_ < 0) return {};
    return valueAt(pos_, field);
}

QVariant DataSet::value(const QString& name) const { return value(fieldIndexOrThrow(name)); }

QVariant DataSet::valueAt(int pos, int field) const {
    if (pos < 0 || pos >= int(order_.size()) || field < 0 || field >= fieldCount()) return {};
    const int idx = order_[size_t(pos)];
    if (!rows_[size_t(idx)].loaded[size_t(field)]) return loadBlob(idx, field);
    return rows_[size_t(idx)].values[size_t(field)];
}

bool DataSet::isNull(const QString& name) const { return bm::isNull(value(name)); }

// Doubles are written with 15 significant digits, so 0.1 + 0.2 shows as "0.3".
QString DataSet::textOf(const QVariant& v) {
    if (bm::isNull(v)) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        default:
            return v.toString();
    }
}

QString DataSet::asString(const QString& name) const { return textOf(value(name)); }

// A double is rounded, 2.5 giving 3; other numbers and bools convert directly. Text must read as a
// whole integer: "12" gives 12, while "12.5" throws.
int DataSet::asInteger(const QString& name) const {
    const QVariant v = value(name);
    if (bm::isNull(v)) return 0;
    if (v.typeId() == QMetaType::Double) return qRound(v.toDouble());
    if (isNumber(v)) return int(v.toLongLong());
    bool ok = false;
    const QString t = textOf(v).trimmed();
    const int i = t.toInt(&ok);
    if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(t));
    return i;
}

// C-locale text is tried first, then the user's locale, so "1,5" still reads as 1.5 where the
// comma is the decimal sign.
double DataSet::asFloat(const QString& name) const {
    const QVariant v = value(name);
    if (bm::isNull(v)) return 0.0;
    if (isNumber(v)) return v.toDouble();
    bool ok = false;
    const QString t = textOf(v).trimmed();
    double d = t.toDouble(&ok);
    if (!ok) d = QLocale().toDouble(t, &ok);
    if (!ok) throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(t));
    return d;
}

bool DataSet::asBoolean(const QString& name) const {
    const QVariant v = value(name);
    if (bm::isNull(v)) return false;
    // Any non-zero number is true.
    if (isNumber(v)) return v.toDouble() != 0.0;
    const QString t = textOf(v).trimmed();
    if (const std::optional<bool> b = readBooleanText(t)) return *b;
    throw Error(QStringLiteral("'%1' is not a valid boolean value").arg(t));
}

// Text is cut to ten characters, so a value with a time after the date still reads; null or other
// text gives an invalid QDate.
QDate DataSet::asDate(const QString& name) const {
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return QDate::fromString(textOf(v).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QByteArray DataSet::asBytes(const QString& name) const {
    const QVariant v = value(name);
    if (bm::isNull(v)) return {};
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return textOf(v).toUtf8();
}

void DataSet::requireEditing() const {
    if (!isEditing()) throw Error(kNotEditing);
}

// Values are stored in the forms the columns hold: dates as yyyy-MM-dd text, bools as 0 or 1,
// Float numbers as double, Integer numbers as integers. A double for an Integer field stays a
// double. The field is marked dirty so writeUpdate writes only changed columns.
void DataSet::setValue(int f, const QVariant& in) {
    requireEditing();
    if (f < 0 || f >= fieldCount()) throw Error(QStringLiteral("Field index %1 out of range").arg(f));
    QVariant v = in;
    if (!bm::isNull(v)) {
        switch (fields_[size_t(f)].type) {
            case FieldType::Date:
                if (v.typeId() == QMetaType::QDate) v = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                break;
            case FieldType::Boolean:
                if (v.typeId() == QMetaType::Bool) v = qlonglong(v.toBool() ? 1 : 0);
                break;
            case FieldType::Float:
                if (isNumber(v)) v = v.toDouble();
                break;
            case FieldType::Integer:
                if (isNumber(v) && v.typeId() != QMetaType::Double) v = v.toLongLong();
                break;
            default:
                break;
        }
    }
    buffer_.values[size_t(f)] = v;
    dirty_[size_t(f)] = true;
    modified_ = true;
    notifyField(f);
}

void DataSet::setValue(const QString& name, const QVariant& v) { setValue(fieldIndexOrThrow(name), v); }

void DataSet::setAsText(const QString& name, const QString& text) {
    const int f = fieldIndexOrThrow(name);
    const FieldDef& def = fields_[size_t(f)];
    // Empty text stores null for every type.
    if (text.isEmpty()) {
        setValue(f, QVariant());
        return;
    }
    const QString t = text.trimmed();
    bool ok = false;
    switch (def.type) {
        case FieldType::Integer: {
            // The reader of the trade calculation: a text it refuses is refused here with its message.
            setValue(f, qlonglong(int32FromText(text)));
            return;
        }
        case FieldType::Float: {
            // The shown text carries the user's digit grouping; it must still store.
            double d = QLocale().toDouble(t, &ok);
            if (!ok) d = t.toDouble(&ok);
            if (!ok)
                throw Error(
                    QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, def.name));
            setValue(f, d);
            return;
        }
        case FieldType::Date: {
            const QDate d = dateFromText(t);
            if (!d.isValid()) throw Error(QStringLiteral("'%1' is not a valid date").arg(text));
            setValue(f, d);
            return;
        }
        case FieldType::Boolean: {
            const std::optional<bool> b = readBooleanText(t);
            if (!b) throw Error(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, def.name));
            setValue(f, *b);
            return;
        }
        case FieldType::Blob:
            setValue(f, text.toUtf8());
            return;
        default:
            setValue(f, text);
    }
}

// ---------------------------------------------------------------------------- changes

void DataSet::edit() {
    if (isEditing()) return;
    if (!active_) throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (order_.empty()) {
        // As the classic data sets do: editing an empty set starts a new row.
        append();
        return;
    }
    const int idx = currentIndex();
    for (int f = 0; f < fieldCount(); ++f)
        if (!rows_[size_t(idx)].loaded[size_t(f)]) loadBlob(idx, f, true);
    // The copy keeps the loaded flags; the stored row stays as it was and supplies writeUpdate's
    // original values.
    buffer_ = rows_[size_t(idx)];
    dirty_.assign(size_t(fieldCount()), false);
    modified_ = false;
    state_ = State::Edit;
    notifyState();
}

void DataSet::append() {
    if (!active_) throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // A pending edit is posted or dropped before the new buffer replaces it.
    checkBrowse();
    buffer_ = Row();
    buffer_.values.assign(size_t(fieldCount()), QVariant());
    buffer_.loaded.assign(size_t(fieldCount()), true);
    dirty_.assign(size_t(fieldCount()), false);
    state_ = State::Insert;
    // A detail's new row gets the master's current key, marked dirty.
    if (master_) {
        const int f = fieldIndex(masterField_);
        if (f >= 0 && master_->hasCurrent()) {
            buffer_.values[size_t(f)] = master_->value(masterField_);
            dirty_[size_t(f)] = true;
        }
    }
    modified_ = false;
    notifyState();
    notifyMoved();
}

QVariant DataSet::keyValue(const Row& r) const {
    return keyIndex_ >= 0 ? r.values[size_t(keyIndex_)] : QVariant();
}

// With a key, the row is matched by key. Without one, every readable table column is matched with
// IS, which also matches nulls; for columns a and b the result is rowid = (SELECT rowid FROM "t"
// WHERE "a" IS ? AND "b" IS ? LIMIT 1), so of identical rows only one changes.
QString DataSet::whereRow(const Row& original, QVariantList& args) const {
    if (keyIndex_ >= 0) {
        args << original.values[size_t(keyIndex_)];
        return QStringLiteral("%1 = ?").arg(quoteName(fields_[size_t(keyIndex_)].name));
    }
    // No key column: the row is the first one whose columns all hold the original values.
    QStringList terms;
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDef& d = fields_[size_t(f)];
        if (!d.inTable || d.lazy) continue;
        terms << QStringLiteral("%1 IS ?").arg(quoteName(d.name));
        args << original.values[size_t(f)];
    }
    if (terms.isEmpty()) throw Error(QStringLiteral("The row cannot be located in table %1").arg(updateTable_));
    return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
        .arg(quoteName(updateTable_), terms.join(QStringLiteral(" AND ")));
}

void DataSet::writeInsert() {
    if (updateTable_.isEmpty()) throw Error(QStringLiteral("Data set %1 cannot be written").arg(name_));
    QStringList cols, marks;
    QVariantList args;
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDef& d = fields_[size_t(f)];
        // Null columns are left out so the table's defaults fill them; with none left, DEFAULT
        // VALUES is used.
        if (!d.inTable || bm::isNull(buffer_.values[size_t(f)])) continue;  // defaults apply
        cols << quoteName(d.name);
        marks << QStringLiteral("?");
        args << buffer_.values[size_t(f)];
    }
    const QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(updateTable_))
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(quoteName(updateTable_), cols.join(','), marks.join(','));
    db_.exec(sql, args);
    const qint64 rowid = db_.lastInsertRowId();
    // Read back what the database gave the row: its id and the defaults.
    Statement st(db_, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteName(updateTable_)));
    st.bind(QVariantList{rowid});
    if (st.step()) {
        sqlite3_stmt* stmt = st.handle();
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            const int f = fieldIndex(QString::fromUtf8(sqlite3_column_name(stmt, c)));
            if (f < 0 || fields_[size_t(f)].lazy) continue;
            buffer_.values[size_t(f)] = columnValue(stmt, c);
        }
    }
}

void DataSet::writeUpdate() {
    if (updateTable_.isEmpty()) throw Error(QStringLiteral("Data set %1 cannot be written").arg(name_));
    QStringList sets;
    QVariantList args;
    for (int f = 0; f < fieldCount(); ++f) {
        if (!dirty_[size_t(f)] || !fields_[size_t(f)].inTable) continue;
        sets << QStringLiteral("%1 = ?").arg(quoteName(fields_[size_t(f)].name));
        args << buffer_.values[size_t(f)];
    }
    // Nothing dirty means no statement runs.
    if (sets.isEmpty()) return;
    // The stored row, not the buffer, locates the record, so an edited key still finds the old
    // row.
    const QString where = whereRow(rows_[size_t(currentIndex())], args);
    db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoteName(updateTable_), sets.join(','), where), args);
    if (db_.changes() == 0)
        throw Error(QStringLiteral("The row was not found in the database; it may have been deleted meanwhile"));
}

void DataSet::updateRecord() {
    // Entries whose context tests false are skipped; the loop stops as soon as a handler ends
    // editing.
    for (size_t i = 0; i < beforePost_.size() && isEditing(); ++i)
        if (beforePost_[i].first) beforePost_[i].second();
}

void DataSet::post() {
    if (!isEditing()) return;
    updateRecord();
    if (!isEditing()) return;  // a handler cancelled
    postRecord();
}

// The write comes first: when it throws, the set stays in edit or insert mode with the buffer
// intact.
void DataSet::postRecord() {
    const bool inserting = state_ == State::Insert;
    if (inserting)
        writeInsert();
    else
        writeUpdate();

    int idx;
    if (inserting) {
        rows_.push_back(buffer_);
        idx = int(rows_.size()) - 1;
    } else {
        idx = currentIndex();
        rows_[size_t(idx)] = buffer_;
    }
    // An edited row keeps its place while it still sorts there; only a changed key moves it.
    const bool stillInOrder = !inserting && (activeKeys_.empty() ||
                                             ((pos_ == 0 || !lessRow(idx, order_[size_t(pos_ - 1)])) &&
                                              (pos_ + 1 >= int(order_.size()) || !lessRow(order_[size_t(pos_ + 1)], idx))));
    if (!stillInOrder) {
        if (!inserting) order_.erase(order_.begin() + pos_);
        // placeCurrent uses upper_bound, so a row placed among equal keys goes after them; with no
        // sort it goes to the end.
        placeCurrent(idx);
    }
    buffer_ = Row();
    modified_ = false;
    state_ = State::Browse;
    eof_ = bof_ = false;
    notifyReset();
    notifyState();
    notifyMoved();
    Q_EMIT afterPost();
}

// An inserted row never entered rows_, so dropping the buffer is enough.
void DataSet::cancel() {
    if (!isEditing()) return;
    buffer_ = Row();
    modified_ = false;
    state_ = State::Browse;
    notifyState();
    notifyMoved();
}

void DataSet::remove() {
    // A new row that was never written is just dropped.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (!active_ || order_.empty()) throw Error(kEmptyDataSet);
    if (updateTable_.isEmpty()) throw Error(QStringLiteral("Data set %1 cannot be written").arg(name_));
    // Pending changes are dropped, and the delete matches the stored row.
    if (state_ == State::Edit) cancel();
    QVariantList args;
    const QString where = whereRow(rows_[size_t(currentIndex())], args);
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(updateTable_), where), args);
    // The row is marked, not erased, so the indexes in order_ and bookmarks stay valid; removing
    // the last row moves the position back one.
    rows_[size_t(currentIndex())].deleted = true;
    order_.erase(order_.begin() + pos_);
    if (pos_ >= int(order_.size())) pos_ = int(order_.size()) - 1;
    eof_ = order_.empty();
    bof_ = pos_ <= 0;
    notifyReset();
    notifyMoved();
}

// ---------------------------------------------------------------------------- sorts

void DataSet::addIndex(const QString& name, std::vector<SortKey> keys) { indexes_.insert(name, std::move(keys)); }

void DataSet::setIndexName(const QString& name) {
    // Re-sorting moves the current row: a pending change is written first, as on any move.
    if (active_) checkBrowse();
    indexName_ = name;
    // An unknown name gives no keys, which leaves rows in fetch order.
    activeKeys_ = indexes_.value(name);
    if (!active_) return;
    activeKeyFields_.clear();
    for (const auto& k : activeKeys_) activeKeyFields_.push_back(fieldIndex(k.field));
    // The current row is kept by its index in rows_ across the re-sort.
    const int cur = currentIndex();
    applySort();
    pos_ = -1;
    for (size_t p = 0; p < order_.size(); ++p)
        if (order_[p] == cur) pos_ = int(p);
    if (pos_ < 0 && !order_.empty()) pos_ = 0;
    notifyReset();
    notifyMoved();
}

int DataSet::compareValues(const QVariant& a, const QVariant& b) const {
    const bool na = bm::isNull(a), nb = bm::isNull(b);
    // Nulls compare equal to each other and sort before any value.
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        // Two integers compare as integers, so values beyond double precision keep their order;
        // any double makes both doubles.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Text columns (dates too) compare in place: sorting the whole list makes tens of thousands
    // of comparisons, and copying both values to text for each took a third of the sort.
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return compareText(*static_cast<const QString*>(a.constData()), *static_cast<const QString*>(b.constData()));
    return compareText(textOf(a), textOf(b));
}

// Sort keys whose field was not found are skipped. Rows equal on every key are not less, so
// stable_sort keeps their fetch order.
bool DataSet::lessRow(int a, int b) const {
    const Row& ra = rows_[size_t(a)];
    const Row& rb = rows_[size_t(b)];
    for (size_t k = 0; k < activeKeys_.size(); ++k) {
        const int f = activeKeyFields_[k];
        if (f < 0) continue;
        const int c = compareValues(ra.values[size_t(f)], rb.values[size_t(f)]);
        if (c != 0) return activeKeys_[k].descending ? c > 0 : c < 0;
    }
    return false;
}

// Deleted rows are left out of the shown order.
void DataSet::applySort() {
    order_.clear();
    order_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].deleted) order_.push_back(int(i));
    if (activeKeys_.empty()) return;
    std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) { return lessRow(a, b); });
}

void DataSet::placeCurrent(int rowIndex) {
    auto at = order_.end();
    if (!activeKeys_.empty())
        at = std::upper_bound(order_.begin(), order_.end(), rowIndex,
                              [this](int a, int b) { return lessRow(a, b); });
    at = order_.insert(at, rowIndex);
    pos_ = int(at - order_.begin());
}

// ---------------------------------------------------------------------------- master-detail

void DataSet::setMaster(DataSet* master, const QString& field) {
    if (master_) {
        auto& d = master_->details_;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    master_ = master;
    masterField_ = field;
    masterKeyFetched_ = false;
    if (master_) master_->details_.push_back(this);
}

// Without force, a master key equal to the one last bound means the rows already match and nothing
// is fetched.
void DataSet::masterMoved(bool force) {
    if (!active_) return;
    const QVariant key = master_ && master_->hasCurrent() && master_->fieldIndex(masterField_) >= 0
                             ? master_->value(masterField_)
                             : QVariant();
    if (!force && masterKeyFetched_ && key == lastMasterKey_) return;
    // A changed trade is written, as on any move; an untouched new row is dropped.
    checkBrowse();
    try {
        fetch();
    } catch (...) {
        // The former day's rows must not stay under the new day, where a delete or the day sum
        // would act on them: the list is empty until a read succeeds.
        masterKeyFetched_ = false;
        rows_.clear();
        order_.clear();
        pos_ = -1;
        eof_ = bof_ = true;
        notifyReset();
        if (!disabled_) Q_EMIT dataChanged(-1);
        throw;
    }
    // The new rows are shown from the first one.
    pos_ = order_.empty() ? -1 : 0;
    eof_ = order_.empty();
    bof_ = true;
    notifyReset();
    notifyMoved();
}

void DataSet::notifyDetails(bool force) {
    // Every detail follows, even when another could not: one left on the former day would
    // show, and let the user change, that day's rows.
    std::exception_ptr first;
    // Only the first failure is rethrown, after every detail was tried.
    for (DataSet* d : details_) {
        try {
            d->masterMoved(force);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// ---------------------------------------------------------------------------- notifications

void DataSet::notifyMoved(bool forceDetails) {
    if (disabled_) return;
    Q_EMIT dataChanged(-1);
    notifyDetails(forceDetails);
}

void DataSet::notifyField(int field) {
    if (disabled_) return;
    Q_EMIT dataChanged(field);
}

void DataSet::notifyState() {
    if (disabled_) return;
    Q_EMIT stateChanged();
}

void DataSet::notifyReset() {
    if (disabled_) return;
    Q_EMIT rowsReset();
}

void DataSet::onBeforePost(QObject* context, std::function<void()> handler) {
    // Entries whose context tests false are pruned before the new handler is added.
    beforePost_.erase(std::remove_if(beforePost_.begin(), beforePost_.end(), [](const auto& h) { return !h.first; }),
                      beforePost_.end());
    beforePost_.emplace_back(context, std::move(handler));
}

// Calls nest: each disable needs its own enable.
void DataSet::disableControls() { ++disabled_; }

// Only the call that brings the count back to zero emits, announcing a full reset and forcing
// every detail to fetch again.
void DataSet::enableControls() {
    if (disabled_ == 0) return;
    if (--disabled_ > 0) return;
    Q_EMIT rowsReset();
    Q_EMIT stateChanged();
    Q_EMIT dataChanged(-1);
    notifyDetails(true);
}

}  // namespace bm
