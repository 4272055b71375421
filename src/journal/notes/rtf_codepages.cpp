#include "journal/notes/rtf_codepages.h"

#include <QList>

#include <array>

namespace bm::rtf {

namespace {

constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Glyphs of the Symbol font that notes actually use: Greek letters, arrows, a few operators and
// the bullet RichEdit draws as \'B7. Other bytes read as Latin-1.
char16_t symbolToUnicode(unsigned char b) {
    static const char16_t kUpper[] = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
    static const char16_t kLower[] = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
    if (b >= 'A' && b <= 'Z') return kUpper[b - 'A'];
    if (b >= 'a' && b <= 'z') return kLower[b - 'a'];
    switch (b) {
    case 0xA3: return 0x2264;
    case 0xA5: return 0x221E;
    case 0xAB: return 0x2194;
    case 0xAC: return 0x2190;
    case 0xAD: return 0x2191;
    case 0xAE: return 0x2192;
    case 0xAF: return 0x2193;
    case 0xB3: return 0x2265;
    case 0xB4: return 0x00D7;
    case 0xB7: return 0x2022;
    case 0xB8: return 0x00F7;
    case 0xB9: return 0x2260;
    case 0xBA: return 0x2261;
    case 0xBB: return 0x2248;
    case 0xD6: return 0x221A;
    case 0xE5: return 0x2211;
    default: return b;
    }
}

}  // namespace

int codePageOfCharset(int charset) {
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCodePage;
    case 77: return 10000;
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
    default: return 0;
    }
}

char16_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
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
            s.remove(QChar(0));
            return s;
        }
    }
    QString s;
    s.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char16_t u = codePage == kSymbolCodePage ? symbolToUnicode(b) : cp1252ToUnicode(b);
        if (u != 0) s.append(QChar(u));
    }
    return s;
}

QStringDecoder* CodePageDecoder::decoderFor(int codePage) {
    auto it = decoders_.find(codePage);
    if (it != decoders_.end()) return it->second.isValid() ? &it->second : nullptr;

    QStringDecoder found;
    if (codePage == 65001) {
        found = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    } else {
        // ICU knows most Windows code pages under one of these names.
        const QByteArray n = QByteArray::number(codePage);
        QList<QByteArray> names{"windows-" + n, "cp" + n, "ibm-" + n};
        if (codePage == 936) names.prepend("GBK");
        if (codePage == 950) names.prepend("Big5");
        if (codePage == 932) names.prepend("Shift_JIS");
        if (codePage == 10000) names.prepend("macintosh");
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
