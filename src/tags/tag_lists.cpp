#include "tags/tag_lists.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/error.h"
#include "platform/paths.h"

namespace bm {

QString tagListFileName(TagListKind kind) {
    switch (kind) {
        case TagListKind::Positive:
            return QStringLiteral("pos.tag");
        case TagListKind::Neutral:
            return QStringLiteral("neu.tag");
        case TagListKind::Negative:
            break;
    }
    return QStringLiteral("neg.tag");
}

QString tagListPath(const QString& homePath, TagListKind kind) { return joinPath(homePath, tagListFileName(kind)); }

namespace {
const char* encodingName(TextEncoding e) {
    switch (e) {
        case TextEncoding::Utf8Bom:
            return "UTF-8";
        case TextEncoding::Utf16LE:
            return "UTF-16LE";
        case TextEncoding::Utf16BE:
            return "UTF-16BE";
        case TextEncoding::Ansi:
            break;
    }
    return "windows-1252";
}
}  // namespace

TagList readTagList(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(f.errorString());
    QByteArray bytes = f.readAll();
    TagList list;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        list.encoding = TextEncoding::Utf8Bom;
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        list.encoding = TextEncoding::Utf16LE;
        bytes.remove(0, 2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        list.encoding = TextEncoding::Utf16BE;
        bytes.remove(0, 2);
    }
    QStringDecoder dec(encodingName(list.encoding));
    const QString text = dec.isValid() ? QString(dec.decode(bytes)) : QString::fromLatin1(bytes);
    if (text.isEmpty()) return list;
    list.lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n');
    if (list.lines.last().isEmpty()) list.lines.removeLast();  // the line end of the last line
    return list;
}

void writeTagList(const QString& path, const TagList& list) {
    QString text;
    for (const QString& l : list.lines) text += l + QStringLiteral("\r\n");
    QByteArray bytes;
    switch (list.encoding) {
        case TextEncoding::Utf8Bom:
            bytes = "\xEF\xBB\xBF";
            break;
        case TextEncoding::Utf16LE:
            bytes = "\xFF\xFE";
            break;
        case TextEncoding::Utf16BE:
            bytes = "\xFE\xFF";
            break;
        case TextEncoding::Ansi:
            break;
    }
    QStringEncoder enc(encodingName(list.encoding));
    bytes += enc.isValid() ? QByteArray(enc.encode(text)) : text.toLatin1();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) throw Error(f.errorString());
}

}  // namespace bm
