// Control words of RTF that the note reader acts on.
#pragma once

#include <cstdint>
#include <string_view>

namespace bm::rtf {

enum class W : std::uint8_t {
    Unknown,
    // header
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U,
    // destinations
    FontTbl, ColorTbl, Field, FldInst, FldRslt, PnText, ListTextW, Pn, ListTableW,
    ListOverrideTable, UprW, Ud, SkipDest,
    // font and colour tables
    F, FCharset, Cpg, Red, Green, Blue,
    // character formatting
    Plain, B, I, Ul, UlNone, Strike, Caps, Fs, Cf, Highlight, Super, Sub, NoSupSub, V,
    // paragraph formatting
    Pard, InTbl, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, RtlPar, LtrPar, Ls, Ilvl,
    // bullets and numbering
    PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm,
    PnStart, PnTxtA, PnTxtB, List, ListLevel, LevelNfc, LevelStartAt, ListId, ListOverride,
    // text
    Par, Line, Tab, Cell, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, EmSpace,
    EnSpace, QmSpace, Zwj, Zwnj, LtrMark, RtlMark, Zwbo,
};

// The reader's meaning of a control word; Unknown for words it ignores.
W lookupWord(std::string_view name);

}  // namespace bm::rtf
