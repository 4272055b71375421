/*
 * Parses the text fields of the platforms' exports: comma-separated lines, numbers with a decimal
 * separator detected from the text or from the row, dates by a named format, price differences as
 * whole ticks, and a digest of a trade's identity columns. ReadNumber and NormalizeNumberText
 * share isNormalNumberText, so most numbers skip copying and cleaning. NormalizeNumberText in turn
 * asks ToNumber whether a '.' already reads as a thousands group. ParseImportDate first tries a
 * day-monthname-year reading for every format name, then that format's fixed positions, then a
 * split at the separators. TradeIdentity reuses one buffer per thread across calls.
 */
#include "import/fields.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/clock.h"
#include "platform/error.h"

namespace bm::imp {

// Only the first space counts, so "ES 03-25" gives "ES"; tabs and other blanks are not looked for.
QString TextBeforeBlank(const QString& text) {
    const qsizetype i = text.indexOf(QLatin1Char(' '));
    return i < 0 ? text : text.left(i);
}

QStringView TextBeforeBlank(QStringView text) {
    const qsizetype i = text.indexOf(QLatin1Char(' '));
    return i < 0 ? text : text.left(i);
}

QString DayDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QChar DetectDecimalSeparator(const QString& text) { return DetectDecimalSeparator(QStringView(text)); }

// Both present ("1,250.00") or neither present ("1250") gives the null QChar, which the caller
// must resolve, as RowDecimalSeparator does.
QChar DetectDecimalSeparator(QStringView text) {
    // "$", "(", ")" and blanks around the number are no separators: the text itself tells.
    const bool dot = text.contains(QLatin1Char('.'));
    const bool comma = text.contains(QLatin1Char(','));
    if (dot && !comma) return QLatin1Char('.');
    if (comma && !dot) return QLatin1Char(',');
    return QChar();
}

namespace {

// A number text NormalizeNumberText leaves as it is: most numbers of an export.
bool isNormalNumberText(QStringView text, QChar separator) {
    // A ',' passes here even when the separator is '.', because ToNumber itself reads it as a
    // thousands group; a '.' under a ',' separator needs the check in NormalizeNumberText.
    return std::none_of(text.begin(), text.end(), [&](QChar c) {
        return c == QLatin1Char('(') || c == QLatin1Char('$') || c.isSpace() ||
               (c == QLatin1Char('.') && separator != QLatin1Char('.'));
    });
}

}  // namespace

QString NormalizeNumberText(const QString& text, QChar separator) {
    if (isNormalNumberText(text, separator)) return text;  // shared, not copied
    QString t = text.trimmed();
    // The first '(' and the first ')' are removed only when both are present: "(12.50)" becomes
    // "-12.50"; a lone parenthesis stays, and ToNumber then rejects the text.
    if (t.contains(QLatin1Char('(')) && t.contains(QLatin1Char(')'))) {
        t.remove(t.indexOf(QLatin1Char('(')), 1);
        t.remove(t.indexOf(QLatin1Char(')')), 1);
        t.prepend(QLatin1Char('-'));
    }
    t.remove(QLatin1Char('$')).remove(QLatin1Char(' '));
    // European exports group thousands with '.' (1.250,00 $): such a '.' stays what it is.
    if (separator != QLatin1Char('.') && !ToNumber(t, separator)) t.replace(QLatin1Char('.'), separator);
    return t;
}

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool allDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

// An optional sign followed by digits only; toInt fails past the int range, so such text gives no
// value either.
std::optional<int> wholeNumber(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    const qsizetype start = (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) ? 1 : 0;
    if (!allDigits(text.mid(start))) return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// Whole number or -1, as a fixed-position piece of a date is read.
int pieceOrMinus(QStringView s) { return wholeNumber(s).value_or(-1); }

std::optional<QDate> makeDate(int y, int m, int d) {
    // Years outside 1..9999 are refused before QDate is built; QDate then refuses impossible days
    // such as 31 in February.
    if (y < 1 || y > 9999) return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// A one- or two-digit year lies within 50 years before and 49 years after the current year.
int windowYear(int twoDigits) {
    // With a current year of 2025 the base is 1975: 24 gives 1924, which is below the base, so
    // 2024; 80 gives 1980. The window is therefore 1975 to 2074.
    const int base = bm::today().year() - 50;
    int y = base - base % 100 + twoDigits;
    if (y < base) y += 100;
    return y;
}

// day - month name - year, with the user's abbreviated month names, letter case ignored.
std::optional<QDate> readWithMonthName(QStringView text) {
    // Needs exactly three dash-separated parts; "7-Feb-25" under a locale whose short name for
    // February is "Feb" gives 7 February, with 25 windowed to a four-digit year.
    if (!text.contains(QLatin1Char('-'))) return std::nullopt;
    const QList<QStringView> parts = text.split(QLatin1Char('-'));
    if (parts.size() != 3) return std::nullopt;
    const QStringView day = parts[0].trimmed(), name = parts[1].trimmed(), year = parts[2].trimmed();
    if (!allDigits(day) || day.size() > 2 || !allDigits(year) || year.size() > 4 || name.isEmpty()) return std::nullopt;
    const QLocale locale;
    int month = 0;
    for (int m = 1; m <= 12 && month == 0; ++m)
        if (name.compare(locale.monthName(m, QLocale::ShortFormat), Qt::CaseInsensitive) == 0) month = m;
    if (month == 0) return std::nullopt;
    int y = year.toInt();
    if (year.size() <= 2) y = windowYear(y);
    return makeDate(y, month, day.toInt());
}

// ParseImportDate subtracts 1 from each 1-based position before it cuts the text; every entry
// reads a four-digit year.
struct FixedRule {
    const char* name;
    int day, month, year, yearLen;  // 1-based start positions; day and month are two characters
};
constexpr FixedRule kFixed[] = {
    {"DD.MM.YYYY", 1, 4, 7, 4}, {"MM.DD.YYYY", 4, 1, 7, 4}, {"DD/MM/YYYY", 1, 4, 7, 4}, {"MM/DD/YYYY", 4, 1, 7, 4},
    {"YYYY-MM-DD", 9, 6, 1, 4}, {"YYYYMMDD", 7, 5, 1, 4},   {"DDMMYYYY", 1, 3, 5, 4},   {"MMDDYYYY", 3, 1, 5, 4},
};

// Exports in some regional settings drop the leading zeros (2/7/2025): split at the separators.
std::optional<QDate> readUnpadded(QStringView text, const QString& formatName) {
    // "DD/MM/YYYY" splits into the order DD, MM, YYYY, so "2/7/2025" gives day 2, month 7, year
    // 2025. Names without separators split into one part and give no date.
    const QStringList order = formatName.split(QRegularExpression(QStringLiteral("[./-]")));
    const QList<QStringView> parts = text.split(QRegularExpression(QStringLiteral("[./-]")));
    if (order.size() != 3 || parts.size() != 3) return std::nullopt;
    int d = -1, m = -1, y = -1;
    for (int i = 0; i < 3; ++i) {
        const QStringView p = parts[i];
        if (!allDigits(p)) return std::nullopt;
        if (order[i] == QLatin1String("YYYY")) {
            if (p.size() != 4) return std::nullopt;
            y = p.toInt();
        } else if (p.size() > 2) {
            return std::nullopt;
        } else if (order[i] == QLatin1String("DD")) {
            d = p.toInt();
        } else {
            m = p.toInt();
        }
    }
    return makeDate(y, m, d);
}

}  // namespace

std::optional<int> ToWholeNumber(const QString& text) { return wholeNumber(text); }
std::optional<int> ToWholeNumber(QStringView text) { return wholeNumber(text); }

std::optional<double> ToNumber(const QString& text, QChar separator) { return ToNumber(QStringView(text), separator); }

std::optional<double> ReadNumber(QStringView text, QChar separator) {
    if (isNormalNumberText(text, separator)) return ToNumber(text, separator);
    return ToNumber(NormalizeNumberText(text.toString(), separator), separator);
}

std::optional<double> ToNumber(QStringView text, QChar separator) {
    // Every number of every row passes here: the digits are gathered on the stack and read by
    // from_chars, which rounds as correctly as the C locale's reader and needs no locale.
    const qsizetype n = text.size();
    if (n == 0) return std::nullopt;
    QVarLengthArray<char, 64> plain;
    qsizetype i = 0;
    auto take = [&](char c) { plain.append(c); };
    auto digitsHere = [&] {
        int count = 0;
        while (i < n && isDigit(text[i])) take(char(text[i++].unicode())), ++count;
        return count;
    };
    // A '+' is dropped and a '-' kept, since from_chars accepts no leading plus.
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        if (text[i] == QLatin1Char('-')) take('-');
        ++i;
    }
    const int whole = digitsHere();
    // The group mark is the other one of '.' and ','; a null separator allows neither grouping nor
    // a fraction.
    const QChar group = separator == QLatin1Char('.')   ? QLatin1Char(',')
                        : separator == QLatin1Char(',') ? QLatin1Char('.')
                                                        : QChar();
    // Grouping is tried only after one to three whole digits: with '.' as separator "12,345,678"
    // reads as 12345678, while "1,25" and "1250,000" are no numbers.
    if (!group.isNull() && whole >= 1 && whole <= 3) {
        // 1,250 and 12,345,678: every group after the first has exactly three digits.
        while (i < n && text[i] == group) {
            ++i;
            if (digitsHere() != 3) return std::nullopt;
        }
    }
    // Checked after the groups, so a lone sign or ".5" is refused: the separator needs digits on
    // both sides.
    if (whole == 0) return std::nullopt;
    if (i < n && !separator.isNull() && text[i] == separator) {
        take('.');
        ++i;
        if (digitsHere() == 0) return std::nullopt;
    }
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        take('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) take(char(text[i++].unicode()));
        if (digitsHere() == 0) return std::nullopt;
    }
    // Any character left over, such as a trailing blank or "$", means the text is no number.
    if (i != n) return std::nullopt;
    double v = 0;
    const char* last = plain.data() + plain.size();
    const auto [end, ec] = std::from_chars(plain.data(), last, v);
    // Values beyond a double's range come back as an out-of-range error from from_chars or fail
    // the finiteness check; both give no value.
    if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool IsWholeNumberText(QStringView text) {
    text = text.trimmed();
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) text = text.mid(1);
    return allDigits(text);
}

// A price of "4500" with the others {"12,50"} takes ','; a price of "4,500.25" shows both marks
// and is no whole number, so the result is null.
QChar RowDecimalSeparator(QStringView price, std::initializer_list<QStringView> others) {
    const QChar own = DetectDecimalSeparator(price);
    if (!own.isNull() || !IsWholeNumberText(price)) return own;
    for (QStringView other : others)
        if (const QChar sep = DetectDecimalSeparator(other); !sep.isNull()) return sep;
    return QLatin1Char('.');
}

QStringList ImportDateFormats() {
    return {QStringLiteral("DD.MM.YYYY"), QStringLiteral("MM.DD.YYYY"), QStringLiteral("DD/MM/YYYY"),
            QStringLiteral("MM/DD/YYYY"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYYMMDD"),
            QStringLiteral("DDMMYYYY"),   QStringLiteral("MMDDYYYY"),   QStringLiteral("DD-MMM-YY")};
}

std::optional<QDate> ParseImportDate(const QString& text, const QString& formatName) {
    return ParseImportDate(QStringView(text), formatName);
}

std::optional<QDate> ParseImportDate(QStringView text, const QString& formatName) {
    if (auto d = readWithMonthName(text)) return d;
    for (const FixedRule& r : kFixed) {
        if (formatName != QLatin1String(r.name)) continue;
        // A cut past the end of the text gives a short piece, which becomes -1 and is then refused
        // by makeDate.
        const int d = pieceOrMinus(text.mid(r.day - 1, 2));
        const int m = pieceOrMinus(text.mid(r.month - 1, 2));
        const int y = pieceOrMinus(text.mid(r.year - 1, r.yearLen));
        if (auto date = makeDate(y, m, d)) return date;
        // The first rule with this name decides. Only names with separators fall back to the
        // unpadded split: "2/7/2025" under DD/MM/YYYY fails at fixed positions because "2/" is not
        // a number. A miss under YYYYMMDD is final.
        if (formatName.contains(QRegularExpression(QStringLiteral("[./-]")))) return readUnpadded(text, formatName);
        return std::nullopt;
    }
    if (formatName == QLatin1String("DD-MMM-YY")) {
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const int d = pieceOrMinus(text.mid(0, 2));
        // The letters must match the English abbreviation exactly, case included, unlike
        // readWithMonthName. "07-Feb-25" gives 7 February 2025. The pivot is fixed, so 49 gives
        // 2049 and 50 gives 1950.
        const QStringView letters = text.mid(3, 3);
        const int y = pieceOrMinus(text.mid(7, 2));
        int m = 0;
        for (int i = 0; i < 12 && m == 0; ++i)
            if (letters == QLatin1String(kMonths[i])) m = i + 1;
        if (d < 1 || d > 31 || m == 0 || y < 0 || y > 99) return std::nullopt;
        return makeDate(y < 50 ? 2000 + y : 1900 + y, m, d);
    }
    return std::nullopt;
}

quint64 TradeIdentity(const char* platform, std::initializer_list<QStringView> columns) {
    // Every trade of a file passes here, on the reading thread: one buffer for the whole text.
    thread_local QByteArray text;
    // The buffer lives on between calls on this thread, so it is emptied first; the digest depends
    // only on this call's arguments.
    text.clear();
    text.append(platform);
    for (QStringView c : columns) {
        // The 0x1f separator keeps the columns ("ab","c") apart from ("a","bc").
        text.append('\x1f');
        const QStringView t = c.trimmed();
        // ASCII written character by character is the same bytes as its UTF-8, so both branches
        // hash alike; the first branch only saves the conversion.
        const bool ascii = std::all_of(t.begin(), t.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        if (ascii)
            for (QChar ch : t) text.append(char(ch.unicode()));
        else
            text.append(t.toUtf8());
    }
    const QByteArray d = QCryptographicHash::hash(text, QCryptographicHash::Sha1);
    quint64 v = 0;
    // The first eight bytes of the SHA-1 digest, read big-endian, make the 64-bit value.
    for (int i = 0; i < 8; ++i) v = v << 8 | uchar(d[i]);
    return v;
}

qint64 TicksFromDifference(double difference, double tickSize) {
    // A zero tick size gives zero ticks rather than dividing by zero.
    if (tickSize == 0) return 0;
    double q = difference / tickSize;
    // A whole number of ticks often divides to just below itself (6.99999999999818); six
    // decimals are far below any real fraction of a tick and far above the binary error.
    if (std::fabs(q) < 1e9) q = std::round(q * 1e6) / 1e6;
    const double t = std::trunc(q);
    // NaN or infinity, or a count at or above 9.2e18 (just under the qint64 limit), cannot be
    // converted, so it throws instead.
    if (!std::isfinite(t) || std::fabs(t) >= 9.2e18) throw Error(QStringLiteral("Invalid floating point operation"));
    return qint64(t);
}

QStringList SplitPlain(const QString& line, QChar delimiter) { return line.split(delimiter, Qt::KeepEmptyParts); }

QStringList SplitCsv(const QString& line) {
    QStringList out;
    if (line.isEmpty()) return out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (true) {
        QString col;
        qsizetype j = i;
        while (j < n && line[j] == QLatin1Char(' ')) ++j;
        if (j < n && line[j] == QLatin1Char('"')) {
            i = j + 1;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        col += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                col += line[i++];
            }
        }
        while (i < n && line[i] != QLatin1Char(',')) col += line[i++];
        out << col.trimmed();
        if (i >= n) break;
        ++i;  // the comma; a comma at the end leaves one empty column after it
        if (i >= n) {
            // "a," gives the two columns "a" and an empty one.
            out << QString();
            break;
        }
    }
    return out;
}

}  // namespace bm::imp
