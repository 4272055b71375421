// List numbers of RTF notes: the styles Word's list table names, and the labels ("7.", "b)",
// "•") writers render in front of list paragraphs.
#pragma once

#include <QString>
#include <QTextListFormat>

#include <optional>

namespace bm::rtf {

// The list style of a \levelnfc number format.
QTextListFormat::Style styleOfLevelNfc(int nfc);

// Whether a rendered label is a bullet (one symbol) rather than a number.
bool isBulletText(const QString& text);

// A rendered number label such as "7.", "(b)" or "iv)".
struct NumberLabel {
    QTextListFormat::Style style = QTextListFormat::ListDecimal;
    int number = 1;
    QString prefix, suffix;
};
std::optional<NumberLabel> parseNumberLabel(const QString& text);

// The number n as the style writes it: "12", "c", "AB", "iv".
QString numberText(QTextListFormat::Style style, int n);

}  // namespace bm::rtf
