/*
 * Maps RTF control-word names to the codes the note reader acts on. A table of name and code pairs
 * is built once. It lists the words the reader handles, followed by a run of destination names
 * that all map to SkipDest. On its first call, lookupWord copies that table into a hash map and
 * answers every later lookup from it. Names it does not hold give W::Unknown. Several names share
 * one code: every underline style maps to Ul, and sect, page, row and nestrow all map to Par.
 */
#include "journal/notes/rtf_words.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace bm::rtf {

namespace {

// One row of the table: a control-word name without its backslash, and the code the reader gives
// it.
struct WordEntry {
    // The views point at string literals, so they stay valid for the whole run of the program; the
    // hash map in lookupWord keys on these same views and relies on that.
    std::string_view name;
    W word;
};

// Control words the reader acts on; everything else is ignored.
const std::vector<WordEntry>& wordTable() {
    // An immediately invoked lambda in a function-local static builds the table once, on first
    // use, and C++ makes that initialization thread-safe.
    static const std::vector<WordEntry> table = [] {
        std::vector<WordEntry> t = {
            {"ansi", W::Ansi}, {"mac", W::Mac}, {"pc", W::Pc}, {"pca", W::Pca},
            {"ansicpg", W::AnsiCpg}, {"deff", W::Deff}, {"uc", W::Uc}, {"u", W::U},
            {"fonttbl", W::FontTbl}, {"colortbl", W::ColorTbl}, {"field", W::Field},
            {"fldinst", W::FldInst}, {"fldrslt", W::FldRslt}, {"pntext", W::PnText},
            {"listtext", W::ListTextW}, {"pn", W::Pn}, {"listtable", W::ListTableW},
            {"listoverridetable", W::ListOverrideTable}, {"upr", W::UprW}, {"ud", W::Ud},
            {"f", W::F}, {"fcharset", W::FCharset}, {"cpg", W::Cpg}, {"red", W::Red},
            {"green", W::Green}, {"blue", W::Blue}, {"plain", W::Plain}, {"b", W::B},
            {"i", W::I}, {"ul", W::Ul}, {"uld", W::Ul}, {"uldash", W::Ul}, {"uldashd", W::Ul},
            {"uldashdd", W::Ul}, {"uldb", W::Ul}, {"ulhwave", W::Ul}, {"ulldash", W::Ul},
            {"ulth", W::Ul}, {"ulthd", W::Ul}, {"ulthdash", W::Ul}, {"ulthdashd", W::Ul},
            {"ulthdashdd", W::Ul}, {"ulthldash", W::Ul}, {"ululdbwave", W::Ul}, {"ulw", W::Ul},
            {"ulwave", W::Ul}, {"ulnone", W::UlNone}, {"strike", W::Strike},
            {"striked", W::Strike}, {"fs", W::Fs}, {"cf", W::Cf}, {"highlight", W::Highlight},
            {"cb", W::Highlight}, {"super", W::Super}, {"sub", W::Sub},
            {"nosupersub", W::NoSupSub}, {"v", W::V}, {"pard", W::Pard}, {"intbl", W::InTbl}, {"ql", W::Ql},
            {"qr", W::Qr}, {"qc", W::Qc}, {"qj", W::Qj}, {"qd", W::Qj}, {"li", W::Li},
            {"ri", W::Ri}, {"fi", W::Fi}, {"sb", W::Sb}, {"sa", W::Sa}, {"sl", W::Sl},
            {"slmult", W::SlMult}, {"rtlpar", W::RtlPar}, {"ltrpar", W::LtrPar}, {"ls", W::Ls},
            {"ilvl", W::Ilvl}, {"pnlvlblt", W::PnLvlBlt}, {"pnlvlbody", W::PnLvlBody},
            {"pnlvlcont", W::PnLvlCont}, {"pnlvl", W::PnLvl}, {"pndec", W::PnDec},
            {"pnucltr", W::PnUcLtr}, {"pnlcltr", W::PnLcLtr}, {"pnucrm", W::PnUcRm},
            {"pnlcrm", W::PnLcRm}, {"list", W::List}, {"listlevel", W::ListLevel},
            {"levelnfc", W::LevelNfc}, {"levelnfcn", W::LevelNfc}, {"listid", W::ListId},
            {"listoverride", W::ListOverride}, {"levelstartat", W::LevelStartAt},
            {"pnstart", W::PnStart}, {"pntxta", W::PnTxtA}, {"pntxtb", W::PnTxtB}, {"caps", W::Caps},
            {"par", W::Par}, {"sect", W::Par},
            {"page", W::Par}, {"row", W::Par}, {"nestrow", W::Par}, {"line", W::Line},
            {"tab", W::Tab}, {"cell", W::Cell}, {"nestcell", W::Cell}, {"emdash", W::EmDash},
            {"endash", W::EnDash}, {"bullet", W::Bullet}, {"lquote", W::LQuote},
            {"rquote", W::RQuote}, {"ldblquote", W::LDblQuote}, {"rdblquote", W::RDblQuote},
            {"emspace", W::EmSpace}, {"enspace", W::EnSpace}, {"qmspace", W::QmSpace},
            {"zwj", W::Zwj}, {"zwnj", W::Zwnj}, {"ltrmark", W::LtrMark},
            {"rtlmark", W::RtlMark}, {"zwbo", W::Zwbo},
        };
        // Destinations whose content is never text of the note.
        for (std::string_view d :
             {"info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
              "footer", "footerl", "footerr", "footerf", "stylesheet", "footnote", "annotation",
              "atnid", "atnauthor", "atnref", "atndate", "xe", "tc", "txe", "rxe", "nonshppict",
              "shppict", "shp", "shpinst", "shptxt", "sp", "sn", "sv", "template", "revtbl",
              "rsidtbl", "themedata", "colorschememapping", "datastore", "latentstyles",
              "xmlnstbl", "generator", "filetbl", "pgdsctbl", "ftnsep", "ftnsepc", "ftncn",
              "aftnsep", "aftnsepc", "aftncn", "author", "operator", "title", "subject",
              "keywords", "comment", "doccomm", "company", "manager", "category", "hlinkbase",
              "creatim", "revtim", "printim", "buptim", "bkmkstart", "bkmkend", "private",
              "userprops", "docvar", "fchars", "lchars", "formfield", "datafield", "falt",
              "panose", "fontemb", "fontfile", "leveltext", "levelnumbers", "listname",
              "listpicture", "mmathPr", "pnseclvl", "nonesttables", "protusertbl",
              "wgrffmtfilter", "nextfile", "blipuid"})
            t.push_back({d, W::SkipDest});
        // The skip-list rows come after the main rows. If a name were listed twice, emplace in
        // lookupWord would keep the first entry, so the earlier row would win.
        return t;
    }();
    return table;
}

}  // namespace

W lookupWord(std::string_view name) {
    // The keys are views into the table's literals, so the map owns no strings. It is also built
    // only once, on the first lookup.
    static const std::unordered_map<std::string_view, W> words = [] {
        std::unordered_map<std::string_view, W> m;
        for (const WordEntry& e : wordTable()) m.emplace(e.name, e.word);
        return m;
    }();
    // Matching is exact and case-sensitive. For example, "uldb" gives Ul, "pict" gives SkipDest,
    // and "B" or "foo" give Unknown.
    const auto it = words.find(name);
    return it != words.end() ? it->second : W::Unknown;
}

}  // namespace bm::rtf
