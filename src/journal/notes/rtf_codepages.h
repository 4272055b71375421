// Code pages of RTF text: the Windows charsets a font table names and the decoders for them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>

namespace bm::rtf {

// Pseudo code page for fonts with \fcharset2: their bytes are glyph codes of a symbol font.
inline constexpr int kSymbolCodePage = -2;

// The code page of a font's \fcharset, or 0 when the charset means "the document's code page".
int codePageOfCharset(int charset);

// The Unicode character of a cp1252 byte above 127, or 0 for the five unassigned bytes.
char16_t cp1252ToUnicode(unsigned char byte);
// The cp1252 byte of a Unicode character, or 0 when cp1252 has no such character.
unsigned char unicodeToCp1252(char16_t ch);

// Decodes byte runs, keeping one decoder per code page; unknown code pages fall back to cp1252.
class CodePageDecoder {
public:
    QString decode(const QByteArray& bytes, int codePage);

private:
    QStringDecoder* decoderFor(int codePage);
    std::map<int, QStringDecoder> decoders_;
};

}  // namespace bm::rtf
