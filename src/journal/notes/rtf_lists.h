// List numbers of RTF notes: Word's list table, the older \pn descriptions and the labels
// ("7.", "b)", "•") writers render in front of list paragraphs.
#pragma once

#include <QHash>
#include <QString>
#include <QTextListFormat>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QTextCharFormat;
class QTextCursor;
class QTextList;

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

// What a paragraph says about the list it is in.
struct ListParagraph {
    enum class Pn : std::uint8_t { None, Bullet, Number };
    int ls = 0, ilvl = 0;  // Word's list override and level
    bool inTable = false;
    Pn pn = Pn::None;      // an older \pn description
    QTextListFormat::Style pnStyle = QTextListFormat::ListDecimal;
    int pnStart = 0;       // 0: the description gives none (or the paragraph before gave it)
    QString pnPrefix, pnSuffix;
    int indent = 1;
};

// A numbered or bulleted list as it is read: its items so far and the number of the next one.
// Qt numbers a list from 1, so a list that starts elsewhere carries its numbers as text.
struct ListRun {
    QTextList* list = nullptr;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    int indent = 1;
    int first = 1;
    int next = 1;
    QString prefix, suffix;
    bool literal = false;  // numbers written into the paragraphs
    std::uint64_t indexedAs = 0;
};

// Numbers the list paragraphs of one document in reading order, from Word's list table
// (\listtable, \listoverridetable) and \pn descriptions, the way the document shows them.
class ListNumbering {
public:
    ListNumbering();
    ~ListNumbering();

    // The list table, as it is read.
    void beginList();
    void addLevel();
    void setLevelFormat(int nfc);
    void setLevelStart(int start);
    void setListId(int id);
    void beginOverride();
    void setOverrideList(int listId);
    void setOverrideNumber(int ls);

    // The list a paragraph that ends belongs to, or null; label is the bullet or number the
    // writer rendered. Give the paragraph its format, then addItem.
    ListRun* runOf(const ListParagraph& para, const QString& label);
    // Makes the cursor's block the next item of the run; a number written as text gets format.
    void addItem(ListRun& run, QTextCursor& cursor, const QTextCharFormat& format);
    // A list paragraph in a table cell, shown without its number, still takes its number.
    void countHidden(const ListParagraph& para, const QString& label);

private:
    struct Level {
        int nfc = 0;
        int start = 1;
    };
    ListRun* keyedRun(const ListParagraph& para, const QString& label);
    ListRun* startRun(ListRun want, bool startGiven);

    std::vector<Level> levels_;
    int listId_ = 0;
    QHash<int, std::vector<Level>> levelsOfList_;
    QHash<int, int> lsToList_;
    int overrideListId_ = 0;

    // Lists Qt numbers, by kind and the number of their next item.
    using NextKey = std::tuple<int, int, QString, QString, int>;
    static NextKey nextKey(const ListRun& run);

    std::vector<std::unique_ptr<ListRun>> runs_;
    std::map<std::pair<NextKey, std::uint64_t>, ListRun*> byNext_;  // with the order lists got there
    std::uint64_t indexed_ = 0;
    std::map<std::pair<int, int>, ListRun*> keyed_;  // (\ls, \ilvl) -> its list
    ListRun* prevRun_ = nullptr;                     // the list of the paragraph before
};

}  // namespace bm::rtf
