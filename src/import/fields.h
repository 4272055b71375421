#pragma once
// The field parsers the three importers share: texts, numbers, dates and ticks as the platforms'
// exports write them.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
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
// Trims, turns "(x)" into "-x", drops "$" and spaces, and writes '.' as the separator.
QString NormalizeNumberText(const QString& text, QChar separator);
// Sign, digits, optionally the separator and digits, optionally an exponent; nothing else (no
// digit grouping). Values beyond the range of a double are not numbers either.
std::optional<double> ToNumber(const QString& text, QChar separator);
std::optional<double> ToNumber(QStringView text, QChar separator);
// ToNumber(NormalizeNumberText(text, separator), separator), without copies for the common case.
std::optional<double> ReadNumber(QStringView text, QChar separator);
// A 32-bit whole number, optionally signed; surrounding blanks are the caller's business.
std::optional<int> ToWholeNumber(const QString& text);
std::optional<int> ToWholeNumber(QStringView text);
// The text read by a format name ("DD.MM.YYYY", "DD-MMM-YY", ...); see fields.cpp for the rules.
std::optional<QDate> ParseImportDate(const QString& text, const QString& formatName);
std::optional<QDate> ParseImportDate(QStringView text, const QString& formatName);
// The format names the import window offers, in their order.
QStringList ImportDateFormats();

// (difference / tick size) truncated toward zero, after removing the binary error of the
// division, so 0.7 at 0.1 is 7 ticks and not 6. Throws Error when the count does not fit.
qint64 TicksFromDifference(double difference, double tickSize);

// Splits at every delimiter; quotes mean nothing; empty columns count.
QStringList SplitPlain(const QString& line, QChar delimiter);
// Comma-separated values: double quotes enclose a column (a doubled quote is one quote),
// every column trimmed. An empty line has no column at all.
QStringList SplitCsv(const QString& line);

}  // namespace bm::imp
