// Feeds arbitrary text to the day tag-string reader in both modes, and splits the bytes into tag
// items to check that what the writer writes reads back as the same items.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tags/tag_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bm::readTagString(text, true);
    bm::readTagString(text, false);

    // Items separated by a byte the writer never sees as text: U+0001 is a control character,
    // so the writer must quote any item that holds one; use U+001F as the item boundary.
    QStringList items = text.split(QChar(0x1F));
    for (QString& item : items) item.remove(QChar(0));  // NUL is not text a tag can hold
    if (items.size() == 1 && items.front().isEmpty()) items.clear();
    const QString written = bm::writeTagString(items);
    for (bool strict : {true, false}) {
        const QStringList back = bm::readTagString(written, strict);
        if (back != items) {
            std::fprintf(stderr, "items do not read back (%s): [%s] -> %s -> [%s]\n", strict ? "strict" : "loose",
                         qPrintable(items.join(QStringLiteral("|"))), qPrintable(written),
                         qPrintable(back.join(QStringLiteral("|"))));
            std::abort();
        }
    }
    return 0;
}
