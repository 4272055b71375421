// Symbol fonts: fonts whose glyphs sit on the codes of letters (Symbol, Wingdings ...). Notes
// written elsewhere use them for bullets, arrows and check marks; shown in another font the codes
// would be letters, so the reader turns them into the Unicode characters they show.
#pragma once

#include <QString>

#include <cstdint>

namespace bm::rtf {

enum class SymbolFont : std::uint8_t { None, Symbol, Wingdings, Wingdings2, Wingdings3, Webdings, Other };

// Which symbol font a font is: by its name, or Other for an unknown font of the symbol charset.
SymbolFont symbolFontOf(const QString& name, bool symbolCharset);

// The character the glyph at code (0-255) of the font shows, or 0 where Unicode has none.
char32_t symbolToUnicode(SymbolFont font, unsigned code);

// The glyph code a character written with \u stands for in a symbol font: the private-use form
// U+F020-U+F0FF or a code below 256; -1 for other characters.
int symbolCodeOf(char32_t ch);

}  // namespace bm::rtf
