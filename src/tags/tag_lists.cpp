#include "tags/tag_lists.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <optional>

#include "platform/error.h"
#include "platform/paths.h"

namespace bm {
namespace {

const QByteArray kBomUtf8("\xEF\xBB\xBF", 3);
const QByteArray kBomUtf16LE("\xFF\xFE", 2);
const QByteArray kBomUtf16BE("\xFE\xFF", 2);
constexpr const char* kAnsiCodePage = "windows-1252";

// A file without a byte-order mark: UTF-8 when it holds characters beyond ASCII and is valid
// UTF-8 (this platform's editors write it so), else the Windows code page. Pure ASCII reads the
// same either way and stays in the code page.
QString decodeUnmarked(const QByteArray& bytes, TextEncoding& encoding) {
    encoding = TextEncoding::Ansi;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError()) {
            encoding = TextEncoding::Utf8;
            return text;
        }
    }
    QStringDecoder ansi(kAnsiCodePage);
    return ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
}

// The ANSI bytes of a text, or nothing when the code page lacks one of its characters.
std::optional<QByteArray> encodeAnsi(const QString& text) {
    QStringEncoder encoder(kAnsiCodePage);
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    QStringDecoder back(kAnsiCodePage);
    if (QString(back.decode(bytes)) != text) return std::nullopt;
    return bytes;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);  // a last line without a break still counts
    return lines;
}

}  // namespace

QString tagListFileName(TagListKind kind) {
    switch (kind) {
        case TagListKind::Positive: return QStringLiteral("pos.tag");
        case TagListKind::Neutral: return QStringLiteral("neu.tag");
        case TagListKind::Negative: return QStringLiteral("neg.tag");
    }
    return {};
}

QString tagListPath(const QString& homePath, TagListKind kind) { return joinPath(homePath, tagListFileName(kind)); }

TagList readTagList(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Error(f.errorString());

    TagList list;
    QString text;
    if (bytes.startsWith(kBomUtf8)) {
        list.encoding = TextEncoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(kBomUtf8.size()));
    } else if (bytes.startsWith(kBomUtf16LE)) {
        list.encoding = TextEncoding::Utf16LE;
        QStringDecoder d(QStringConverter::Utf16LE);
        text = d.decode(bytes.mid(2));
    } else if (bytes.startsWith(kBomUtf16BE)) {
        list.encoding = TextEncoding::Utf16BE;
        QStringDecoder d(QStringConverter::Utf16BE);
        text = d.decode(bytes.mid(2));
    } else {
        text = decodeUnmarked(bytes, list.encoding);
    }
    list.lines = splitLines(text);
    return list;
}

void writeTagList(const QString& path, const TagList& list) {
    QString text;
    for (const QString& line : list.lines) text += line + QStringLiteral("\r\n");

    QByteArray bytes;
    switch (list.encoding) {
        case TextEncoding::Utf8:
            bytes = text.toUtf8();
            break;
        case TextEncoding::Utf8Bom: bytes = kBomUtf8 + text.toUtf8(); break;
        case TextEncoding::Utf16LE: {
            QStringEncoder e(QStringConverter::Utf16LE);
            bytes = kBomUtf16LE + QByteArray(e.encode(text));
            break;
        }
        case TextEncoding::Utf16BE: {
            QStringEncoder e(QStringConverter::Utf16BE);
            bytes = kBomUtf16BE + QByteArray(e.encode(text));
            break;
        }
        case TextEncoding::Ansi: {
            // A tag the code page cannot hold would be written as '?': keep it, in UTF-8 with
            // its mark so that every reader sees the same text.
            const std::optional<QByteArray> ansi = encodeAnsi(text);
            bytes = ansi ? *ansi : kBomUtf8 + text.toUtf8();
            break;
        }
    }

    // Written beside the old file and renamed over it: a failure leaves the old list whole.
    // Unbuffered, so that a short write (a full disk) shows in write()'s count and not only,
    // perhaps unnoticed, in the final flush.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw Error(f.errorString());
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        throw Error(why);
    }
    if (!f.commit()) throw Error(f.errorString());
}

}  // namespace bm
