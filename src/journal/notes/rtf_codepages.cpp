/*
 * Turns RTF charset numbers into code pages and decodes byte runs in them. Code page 1252 and the
 * symbol pseudo page go through a built-in byte table. Other pages use a Qt decoder looked up by
 * name once and cached per code page, including lookups that found none, and a page with no
 * decoder falls back to the table.
 */
#include "journal/notes/rtf_codepages.h"

#include <QList>

#include <array>

namespace bm::rtf {

namespace {

// Indexed by byte - 0x80 for the bytes 0x80..0x9F; a 0 entry marks a byte with no character, which
// decoding drops.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

int codePageOfCharset(int charset) {
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCodePage;
    // Old Mac character sets, as Mac Word and TextEdit name them.
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 130: return 1361;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

char16_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
    // Bytes below 0x80 and from 0xA0 up are their own Unicode code points.
    return byte;
}

unsigned char unicodeToCp1252(char16_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == ch) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

QString CodePageDecoder::decode(const QByteArray& bytes, int codePage) {
    if (codePage != 1252 && codePage != kSymbolCodePage) {
        if (QStringDecoder* d = decoderFor(codePage)) {
            QString s = (*d)(bytes);
            // NULs are removed, matching the table path, which skips a 0 character.
            s.remove(QChar(0));
            return s;
        }
    }
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Symbol fonts are mapped by the reader, which knows the font; here their codes stay.
        const char16_t u = codePage == kSymbolCodePage ? char16_t(b) : cp1252ToUnicode(b);
        if (u != 0) s.append(QChar(u));
    }
    return s;
}

QStringDecoder* CodePageDecoder::decoderFor(int codePage) {
    auto it = decoders_.find(codePage);
    // A cached entry may hold an invalid decoder, so a page already found unknown is not searched
    // again; null sends decode to the table.
    if (it != decoders_.end()) return it->second.isValid() ? &it->second : nullptr;

    QStringDecoder found;
    if (codePage == 65001) {
        // Stateless: each run is decoded on its own, with nothing carried over from the previous
        // call.
        found = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    } else {
        // ICU knows most Windows code pages under one of these names.
        const QByteArray n = QByteArray::number(codePage);
        QList<QByteArray> names{"windows-" + n, "cp" + n, "ibm-" + n};
        if (codePage == 936) names.prepend("GBK");
        if (codePage == 950) names.prepend("Big5");
        if (codePage == 932) names.prepend("Shift_JIS");
        // Mac code pages go by their own names; the Far East ones are the Windows encodings
        // they were built on.
        static const std::map<int, QByteArray> kMacNames = {
            {10000, "macintosh"}, {10001, "Shift_JIS"}, {10002, "Big5"}, {10003, "EUC-KR"},
            {10006, "x-mac-greek"}, {10007, "x-mac-cyrillic"}, {10008, "GB2312"},
            {10029, "x-mac-centraleurope"}, {10081, "x-mac-turkish"}};
        // Prepended names are tried first: the Mac name, or the special name for 932, 936 and 950,
        // then the windows-, cp- and ibm- forms; the first valid decoder wins.
        if (const auto mac = kMacNames.find(codePage); mac != kMacNames.end()) names.prepend(mac->second);
        for (const QByteArray& name : names) {
            QStringDecoder d(name.constData(), QStringDecoder::Flag::Stateless);
            if (d.isValid()) {
                found = std::move(d);
                break;
            }
        }
    }
    it = decoders_.emplace(codePage, std::move(found)).first;
    return it->second.isValid() ? &it->second : nullptr;
}

}  // namespace bm::rtf
