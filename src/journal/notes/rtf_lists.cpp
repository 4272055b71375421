#include "journal/notes/rtf_lists.h"

#include <QTextCursor>
#include <QTextList>

#include <algorithm>
#include <limits>

namespace bm::rtf {

namespace {

bool isNumbered(QTextListFormat::Style style) {
    return style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
           style != QTextListFormat::ListSquare;
}

bool sameKind(const ListRun& a, const ListRun& b) {
    return a.style == b.style && a.indent == b.indent && a.prefix == b.prefix && a.suffix == b.suffix;
}

ListRun listRun(QTextListFormat::Style style, int indent, int first = 1, QString prefix = {}, QString suffix = {}) {
    ListRun run;
    run.style = style;
    run.indent = indent;
    run.first = first;
    run.prefix = std::move(prefix);
    run.suffix = std::move(suffix);
    return run;
}

constexpr int kMaxStart = 32767;    // Word's largest start number
constexpr int kMaxNumber = 1000000;

}  // namespace

QTextListFormat::Style styleOfLevelNfc(int nfc) {
    switch (nfc) {
    case 0: return QTextListFormat::ListDecimal;
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23:
    case 255: return QTextListFormat::ListDisc;
    default: return QTextListFormat::ListDecimal;
    }
}

bool isBulletText(const QString& text) {
    const QString t = text.trimmed();
    if (t == u"o") return true;  // Courier New's "o", Word's second-level bullet
    // One symbol, also one beyond the BMP (a surrogate pair): arrows, check marks, squares.
    const auto chars = t.toUcs4();
    if (chars.size() != 1) return false;
    return !QChar::isLetterOrNumber(chars.front()) && !QChar::isSpace(chars.front());
}

std::optional<NumberLabel> parseNumberLabel(const QString& text) {
    QString t = text.trimmed();
    NumberLabel label;
    if (t.startsWith(u'(')) label.prefix = QStringLiteral("("), t.remove(0, 1);
    if (t.endsWith(u'.') || t.endsWith(u')')) label.suffix = t.right(1), t.chop(1);
    if (t.isEmpty() || t.size() > 6) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok && n >= 0 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) {
        label.number = n;
        return label;
    }
    // Letters: one letter is a, b, c ...; i, v and x alone count as letters too, as Word's
    // second-level lists use them more often than Roman numbers.
    if (t.size() == 1 && t.at(0).isLetter() && t.at(0).unicode() < 0x80) {
        const bool upper = t.at(0).isUpper();
        label.style = upper ? QTextListFormat::ListUpperAlpha : QTextListFormat::ListLowerAlpha;
        label.number = t.at(0).toLower().unicode() - 'a' + 1;
        return label;
    }
    return std::nullopt;
}

QString numberText(QTextListFormat::Style style, int n) {
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        if (n <= 0) return QString::number(n);
        QString s;
        for (int v = n; v > 0; v = (v - 1) / 26) s.prepend(QChar(u'a' + (v - 1) % 26));
        return style == QTextListFormat::ListUpperAlpha ? s.toUpper() : s;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        if (n <= 0 || n >= 4000) return QString::number(n);
        static const struct { int value; const char* text; } kRoman[] = {
            {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
            {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
        QString s;
        for (int v = n; const auto& r : kRoman)
            for (; v >= r.value; v -= r.value) s += QLatin1String(r.text);
        return style == QTextListFormat::ListUpperRoman ? s.toUpper() : s;
    }
    default: return QString::number(n);
    }
}

ListNumbering::ListNumbering() = default;
ListNumbering::~ListNumbering() = default;

void ListNumbering::beginList() {
    levels_.clear();
    listId_ = 0;
}

void ListNumbering::addLevel() {
    levels_.emplace_back();
    if (listId_ != 0) levelsOfList_[listId_] = levels_;
}

void ListNumbering::setLevelFormat(int nfc) {
    if (levels_.empty()) return;
    levels_.back().nfc = nfc;
    if (listId_ != 0) levelsOfList_[listId_] = levels_;
}

void ListNumbering::setLevelStart(int start) {
    if (levels_.empty()) return;
    levels_.back().start = std::clamp(start, 0, kMaxStart);
    if (listId_ != 0) levelsOfList_[listId_] = levels_;
}

void ListNumbering::setListId(int id) {
    listId_ = id;
    if (listId_ != 0) levelsOfList_[listId_] = levels_;
}

void ListNumbering::beginOverride() { overrideListId_ = 0; }
void ListNumbering::setOverrideList(int listId) { overrideListId_ = listId; }
void ListNumbering::setOverrideNumber(int ls) { lsToList_[ls] = overrideListId_; }

ListRun* ListNumbering::runOf(const ListParagraph& para, const QString& label) {
    if (para.inTable) {
        // A table row is one line of cells, not a list item.
        countHidden(para, label);
        prevRun_ = nullptr;
        return nullptr;
    }
    ListRun* run = nullptr;
    if (para.ls > 0 && (lsToList_.contains(para.ls) || para.pn == ListParagraph::Pn::None)) {
        run = keyedRun(para, label);
    } else if (para.pn == ListParagraph::Pn::Bullet) {
        run = startRun(listRun(QTextListFormat::ListDisc, para.indent), false);
    } else if (para.pn == ListParagraph::Pn::Number) {
        const bool given = para.pnStart > 0;
        const int first = given ? para.pnStart : 1;
        run = startRun(listRun(para.pnStyle, para.indent, first, para.pnPrefix, para.pnSuffix), given);
    } else if (isBulletText(label)) {
        run = startRun(listRun(QTextListFormat::ListDisc, para.indent), false);
    }
    prevRun_ = run;
    return run;
}

// Word's lists (\ls): the items of one list and level go on numbering across other
// paragraphs, and an item of a higher level restarts the numbers below it.
ListRun* ListNumbering::keyedRun(const ListParagraph& para, const QString& label) {
    for (auto it = keyed_.lower_bound({para.ls, para.ilvl + 1}); it != keyed_.end() && it->first.first == para.ls;)
        it = keyed_.erase(it);
    ListRun*& slot = keyed_[{para.ls, para.ilvl}];
    if (slot) return slot;
    ListRun want = listRun(QTextListFormat::ListDecimal, para.indent, 1, {}, QStringLiteral("."));
    const std::optional<NumberLabel> rendered = parseNumberLabel(label);
    const auto list = lsToList_.constFind(para.ls);
    const auto levels = list != lsToList_.constEnd() ? levelsOfList_.constFind(*list) : levelsOfList_.constEnd();
    if (levels != levelsOfList_.constEnd() && !levels->empty()) {
        const Level& level = (*levels)[std::min<std::size_t>(static_cast<std::size_t>(para.ilvl), levels->size() - 1)];
        want.style = styleOfLevelNfc(level.nfc);
        want.first = level.start;
        if (rendered && rendered->number == level.start) want.prefix = rendered->prefix, want.suffix = rendered->suffix;
    } else if (isBulletText(label)) {
        want.style = QTextListFormat::ListDisc;
    } else if (rendered) {
        // No list table: the number the writer rendered is all there is.
        want.style = rendered->style;
        want.first = rendered->number;
        want.prefix = rendered->prefix;
        want.suffix = rendered->suffix;
    }
    if (!isNumbered(want.style)) want.prefix.clear(), want.suffix.clear();
    slot = startRun(want, true);
    return slot;
}

// A list that follows a like one without a paragraph between continues it: neither WordPad nor
// our own notes can tell two such lists apart. After other paragraphs, an item that carries the
// next number of an earlier list continues that list.
ListRun* ListNumbering::startRun(ListRun want, bool startGiven) {
    want.first = std::clamp(want.first, 0, kMaxStart);
    if (prevRun_ && sameKind(*prevRun_, want) &&
        (!startGiven || want.first == prevRun_->first || want.first == prevRun_->next))
        return prevRun_;
    if (startGiven && isNumbered(want.style) && want.first > 1) {
        want.next = want.first;
        // Of several such lists the one that got there last.
        const NextKey key = nextKey(want);
        auto it = byNext_.lower_bound({key, std::numeric_limits<std::uint64_t>::max()});
        if (it != byNext_.begin() && (--it)->first.first == key && !it->second->literal) return it->second;
    }
    want.next = want.first;
    // Qt numbers every list from 1; a list that starts elsewhere shows its numbers as text.
    want.literal = isNumbered(want.style) && want.first != 1;
    runs_.push_back(std::make_unique<ListRun>(std::move(want)));
    return runs_.back().get();
}

ListNumbering::NextKey ListNumbering::nextKey(const ListRun& run) {
    return {static_cast<int>(run.style), run.indent, run.prefix, run.suffix, run.next};
}

void ListNumbering::addItem(ListRun& run, QTextCursor& cursor, const QTextCharFormat& format) {
    const int number = run.next;
    const bool indexed = !run.literal && isNumbered(run.style);
    if (indexed) byNext_.erase({nextKey(run), run.indexedAs});
    if (run.next < kMaxNumber) ++run.next;
    if (indexed) {
        run.indexedAs = ++indexed_;
        byNext_.emplace(std::pair{nextKey(run), run.indexedAs}, &run);
    }
    if (run.literal) {
        QTextCursor(cursor.block()).insertText(run.prefix + numberText(run.style, number) + run.suffix + u'\t', format);
    } else if (run.list) {
        run.list->add(cursor.block());
    } else {
        QTextListFormat lf;
        lf.setStyle(run.style);
        lf.setIndent(run.indent);
        if (isNumbered(run.style)) {
            lf.setNumberPrefix(run.prefix);
            lf.setNumberSuffix(run.suffix);
        }
        run.list = cursor.createList(lf);
    }
}

// The row is one line of cells, so the paragraph shows no number, but the list goes on after
// the table where Word goes on. Only a paragraph with its rendered number counts, so the end
// of a row does not count its last cell again.
void ListNumbering::countHidden(const ListParagraph& para, const QString& label) {
    if (!para.inTable || para.ls <= 0 || label.trimmed().isEmpty()) return;
    ListRun* run = keyedRun(para, label);
    if (!isNumbered(run->style) || run->next >= kMaxNumber) return;
    ++run->next;
    // Qt cannot skip a number inside a list: the items after the gap carry theirs as text.
    run->literal = true;
}

}  // namespace bm::rtf
