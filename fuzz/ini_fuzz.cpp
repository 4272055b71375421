// Feeds arbitrary bytes as settings.ini to the INI reader, then writes a value and reads it back.
// Besides crashes and sanitizer reports it stops when a written value does not read back, or
// when a write changes another key's value.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/error.h"
#include "platform/profile.h"

namespace {

[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QString section = QStringLiteral("TradeSettings"), key = QStringLiteral("ContractScalp");
    const QString other = QStringLiteral("ContractRunner");
    // Keys that every journal reads; the file's own may be anything.
    for (const char* k : {"ContractScalp", "ColorWin", "FileTemplate", "NT8DateFormat", ""})
        bm::profileRead(file, section, QString::fromLatin1(k), QStringLiteral("default"));
    const QString before = bm::profileRead(file, section, other, QStringLiteral("<none>"));

    // A value of one line, as the settings dialog writes them.
    QString value = QString::fromUtf8(reinterpret_cast<const char*>(data), int(qMin<size_t>(size, 40)));
    value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
    value = value.trimmed();
    // A value in one pair of matching quotes reads back without them, as profile files do.
    QString expected = value;
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        expected = value.mid(1, value.size() - 2);
    try {
        bm::profileWrite(file, section, key, value);
    } catch (const bm::Error&) {
        return 0;
    }
    const QString back = bm::profileRead(file, section, key, QStringLiteral("<none>"));
    if (back != expected) fail("written value reads back differently", value + QStringLiteral(" -> ") + back);
    const QString after = bm::profileRead(file, section, other, QStringLiteral("<none>"));
    if (after != before) fail("a write changed another key", before + QStringLiteral(" -> ") + after);
    return 0;
}
