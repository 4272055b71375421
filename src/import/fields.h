#pragma once
// The field parsers the three importers share: texts, numbers, dates and ticks as the platforms'
// exports write them.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <optional>

namespace bm::imp {

// The part of the text before its first space; the whole text when it has none.
QString TextBeforeBlank(const QString& text);
QStringView TextBeforeBlank(QStringView text);
// "yyyy-mm-dd", the form of days.Date.
QString DayDateText(const QDate& date);
// '.', ',' or a null QChar when the number shows no (or an ambiguous) decimal separator.
QChar DetectDecimalSeparator(const QString& text);
QChar DetectDecimalSeparator(QStringView text);
// Trims, turns "(x)" into "-x", drops "$" and spaces, and writes every '.' as the separator, unless
// the '.' groups the thousands of a number whose separator is ','.
QString NormalizeNumberText(const QString& text, QChar separator);
// Sign, digits, optionally the separator and digits, optionally an exponent; nothing else. The
// other one of '.' and ',' may group the whole part in threes (1,250.00 or 1.250,00); the
// separator needs digits on both sides. Values beyond the range of a double are not numbers.
std::optional<double> ToNumber(const QString& text, QChar separator);
std::optional<double> ToNumber(QStringView text, QChar separator);
// ToNumber(NormalizeNumberText(text, separator), separator), without copies for the common case.
std::optional<double> ReadNumber(QStringView text, QChar separator);
// An optional sign and digits only, blanks around them allowed: a whole number as exports write
// prices of instruments that trade in whole points.
bool IsWholeNumberText(QStringView text);
// The decimal separator of a row, read from its price; a price written as a whole number takes
// the first separator the row's other number columns show, or '.' when none shows one. Null when
// the price shows none and is no whole number.
QChar RowDecimalSeparator(QStringView price, std::initializer_list<QStringView> others);
// A 32-bit whole number, optionally signed; surrounding blanks are the caller's business.
std::optional<int> ToWholeNumber(const QString& text);
std::optional<int> ToWholeNumber(QStringView text);
// The text read by a format name ("DD.MM.YYYY", "DD-MMM-YY", ...); see fields.cpp for the rules.
std::optional<QDate> ParseImportDate(const QString& text, const QString& formatName);
std::optional<QDate> ParseImportDate(QStringView text, const QString& formatName);
// The format names the import window offers, in their order.
QStringList ImportDateFormats();

// A digest of a trade's identity in an export: the platform and the columns that name the trade,
// each without its surrounding blanks. The same on every machine and in every version.
quint64 TradeIdentity(const char* platform, std::initializer_list<QStringView> columns);

// (difference / tick size) truncated toward zero, after removing the binary error of the
// division, so 0.7 at 0.1 is 7 ticks and not 6. Throws Error when the count does not fit.
qint64 TicksFromDifference(double difference, double tickSize);

// Splits at every delimiter; quotes mean nothing; empty columns count.
QStringList SplitPlain(const QString& line, QChar delimiter);
// Comma-separated values: double quotes enclose a column (a doubled quote is one quote),
// every column trimmed. An empty line has no column at all.
QStringList SplitCsv(const QString& line);

}  // namespace bm::imp
