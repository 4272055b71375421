// Feeds arbitrary bytes to the note reader, writes what it read and reads that again. Besides
// crashes and sanitizer reports it stops on notes that do not survive a save: text or
// formatting that changes, non-ASCII output, or a second save that differs from the first.
#include "journal/notes/rtf_reader.h"
#include "journal/notes/rtf_writer.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Text and the formatting the writer carries: one entry per block and per run of characters
// with one format.
QStringList describe(const QTextDocument& doc, bool asWritten) {
    QStringList out;
    const QFont def = doc.defaultFont();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString text = b.text();
        if (asWritten) {
            // Objects and frame marks are not note text and are not written.
            text.remove(QChar(0xFFFC)).remove(QChar(0xFDD0)).remove(QChar(0xFDD1));
        }
        const QTextList* list = b.textList();
        out << QStringLiteral("block %1 %2 %3")
                   .arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
                   .arg(list ? int(list->format().style()) : 0)
                   .arg(text);
        // Runs of characters with one format, however Qt splits them into fragments.
        QString runFormat;
        qsizetype runLength = 0;
        auto endRun = [&] {
            if (runLength > 0) out << runFormat + u'*' + QString::number(runLength);
            runLength = 0;
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            QString fragText = frag.text();
            if (asWritten) fragText.remove(QChar(0xFFFC)).remove(QChar(0xFDD0)).remove(QChar(0xFDD1));
            if (fragText.isEmpty()) continue;
            const QStringList families = f.fontFamilies().toStringList();
            QString href = f.isAnchor() ? f.anchorHref() : QString();
            if (asWritten) href.replace(u'"', QLatin1String("%22"));
            const QString format =
                QStringList{QString::number(f.fontWeight() >= QFont::DemiBold), QString::number(f.fontItalic()),
                            QString::number(f.fontUnderline()), QString::number(f.fontStrikeOut()),
                            QString::number(int(f.fontCapitalization())),
                            families.isEmpty() ? def.family() : families.first(),
                            QString::number(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                                      : def.pointSizeF()),
                            f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : "-",
                            f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : "-",
                            QString::number(int(f.verticalAlignment())), href}
                    .join(u'|');
            if (format != runFormat) {
                endRun();
                runFormat = format;
            }
            runLength += fragText.size();
        }
        endRun();
    }
    return out;
}

[[noreturn]] void fail(const char* what, const QByteArray& written) {
    std::fprintf(stderr, "%s\n--- written ---\n%s\n", what, written.constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);  // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument first;
    bm::readRtf(bytes, first, QFont("DejaVu Sans", 10));
    const QByteArray written = bm::writeRtf(first);
    for (char c : written)
        if (static_cast<unsigned char>(c) > 127) fail("non-ASCII output", written);

    QTextDocument second;
    bm::readRtf(written, second, first.defaultFont());
    const QStringList want = describe(first, true);
    const QStringList got = describe(second, false);
    if (want != got) {
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
            if (want.value(i) != got.value(i)) {
                std::fprintf(stderr, "at %lld: read  %s\n        again %s\n", static_cast<long long>(i),
                             qUtf8Printable(want.value(i)), qUtf8Printable(got.value(i)));
                break;
            }
        }
        fail("read back differs", written);
    }
    if (bm::writeRtf(second) != written) fail("second save differs", written);
    return 0;
}
