/*
 * Reads whole numbers typed by the trader into 32 bits; readInt32 returns nothing for a text it
 * refuses, and int32FromText turns that refusal into an Error carrying the text.
 */
#include "store/int_text.h"

#include "platform/error.h"

namespace bm {

std::optional<int32_t> readInt32(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty()) return std::nullopt;

    uint64_t v = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        int d = -1;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        if (d < 0) return std::nullopt;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Checked after every digit, so the 64-bit total never overflows; "4294967296" or nine
        // hexadecimal digits are refused here.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    // Hexadecimal keeps the bits as typed and then negates them: "$FFFFFFFF" gives -1, "-$1" also
    // gives -1, and "-$FFFFFFFF" gives 1.
    if (base == 16) {
        const uint32_t bits = static_cast<uint32_t>(v);
        return static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    if (negative) {
        // A negative decimal may reach 2147483648, one more than a positive one, so "-2147483648"
        // is accepted and "2147483648" is not.
        if (v > 0x80000000ull) return std::nullopt;
        return static_cast<int32_t>(0u - static_cast<uint32_t>(v));
    }
    if (v > 0x7FFFFFFFull) return std::nullopt;
    return static_cast<int32_t>(v);
}

int32_t int32FromText(const QString& text) {
    if (const std::optional<int32_t> v = readInt32(text)) return *v;
    throw Error(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
}

}  // namespace bm
