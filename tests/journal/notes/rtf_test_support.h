// Helpers shared by the RTF tests: a document's text and a compact description of formatting.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace bmtest {

// Blocks joined with '\n', every other character as it is (no nbsp or line separator folding).
inline QString blockText(const QTextDocument& doc) {
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) lines << b.text();
    return lines.join(u'\n');
}

// Blocks as a reader sees them: a list item with the number or bullet in front and a tab, so a
// list Qt numbers and numbers kept as text look alike ("7.\tentry", "•\tidea").
inline QString shownText(const QTextDocument& doc) {
    QStringList lines;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        const auto style = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
        if (!list) lines << b.text();
        else if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle || style == QTextListFormat::ListSquare)
            lines << QString(QChar(0x2022)) + u'\t' + b.text();
        else lines << list->itemText(b) + u'\t' + b.text();
    }
    return lines.join(u'\n');
}

inline QString listName(const QTextList* list) {
    if (!list) return {};
    switch (list->format().style()) {
    case QTextListFormat::ListDisc: return QStringLiteral("disc");
    case QTextListFormat::ListDecimal: return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha: return QStringLiteral("loweralpha");
    case QTextListFormat::ListUpperAlpha: return QStringLiteral("upperalpha");
    case QTextListFormat::ListLowerRoman: return QStringLiteral("lowerroman");
    case QTextListFormat::ListUpperRoman: return QStringLiteral("upperroman");
    default: return QStringLiteral("other");
    }
}

// What is set on the character at pos and on its paragraph, e.g.
// "bold font=Arial size=12 color=#ff0000 link=https://x center list=disc/1".
inline QString describeAt(const QTextDocument& doc, int pos) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos + 1);
    const QTextCharFormat f = c.charFormat();
    QStringList d;
    if (f.fontWeight() >= QFont::DemiBold) d << "bold";
    if (f.fontItalic()) d << "italic";
    if (f.fontUnderline()) d << "underline";
    if (f.fontStrikeOut()) d << "strike";
    if (f.fontCapitalization() == QFont::AllUppercase) d << "caps";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) d << "super";
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) d << "font=" + families.first();
    if (f.hasProperty(QTextFormat::FontPointSize)) d << "size=" + QString::number(f.fontPointSize());
    if (f.hasProperty(QTextFormat::ForegroundBrush)) d << "color=" + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush)) d << "bg=" + f.background().color().name();
    if (f.isAnchor()) d << "link=" + f.anchorHref();
    const QTextBlock block = doc.findBlock(pos);
    const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify) d << "justify";
    else if (a & Qt::AlignHCenter) d << "center";
    else if (a & Qt::AlignRight) d << "right";
    if (const QTextList* list = block.textList())
        d << "list=" + listName(list) + "/" + QString::number(list->format().indent());
    return d.join(u' ');
}

}  // namespace bmtest
