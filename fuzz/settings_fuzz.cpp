// Feeds arbitrary bytes to the settings conversions (switch and colour texts) and, as a whole
// settings.ini, to the settings reader. Besides crashes it stops when a colour or switch that a
// text gave does not survive being written as text and read again.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "settings/settings_values.h"

namespace {

[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto on = bm::textToSwitch(text)) {
        if (bm::textToSwitch(bm::switchToText(*on)) != on) fail("switch does not round-trip", text);
    }
    if (const auto c = bm::textToColor(text)) {
        const QString written = bm::colorToText(*c);
        if (bm::textToColor(written) != c) fail("colour does not round-trip", text + QStringLiteral(" -> ") + written);
    }

    static QTemporaryDir dir;
    {
        QFile f(bm::settingsFile(dir.path()));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const bm::Settings s = bm::readSettings(dir.path());
    if (s.fileTemplate.size() > 2047) fail("over-long template name", s.fileTemplate.left(40));
    bm::readLegDefaults(dir.path());
    return 0;
}
