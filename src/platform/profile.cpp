#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <vector>

#include "platform/error.h"

namespace bm {
namespace {

// What the Windows profile reader hands back at most (a 2048-character buffer with its NUL).
constexpr qsizetype kMaxValueLength = 2047;

enum class Encoding { Utf8, Ansi };

// One physical line: its bytes without the line break, the break as it stood ("\r\n", "\n" or
// nothing on a last line), and the decoded text used for matching.
struct Line {
    QByteArray bytes;
    QByteArray lineBreak;
    QString text;
    bool changed = false;  // new or rewritten: `bytes` no longer hold it
};

struct ParsedFile {
    QByteArray bom;
    Encoding encoding = Encoding::Utf8;
    std::vector<Line> lines;
};

struct Entry {
    QString key;
    QString value;
};

QString decodeAnsi(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid()) return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

std::optional<QByteArray> encodeAnsi(const QString& text) {
    QStringEncoder encoder("windows-1252");
    if (!encoder.isValid()) return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    // The encoder substitutes what the code page lacks; a round trip tells.
    if (encoder.hasError() || decodeAnsi(bytes) != text) return std::nullopt;
    return bytes;
}

QString decode(const QByteArray& bytes, Encoding encoding) {
    return encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : decodeAnsi(bytes);
}

ParsedFile parse(const QByteArray& content) {
    ParsedFile file;
    QByteArray body = content;
    if (body.startsWith("\xEF\xBB\xBF")) {
        file.bom = body.left(3);
        body.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString checked = utf8.decode(body);  // the decoding happens on conversion
    Q_UNUSED(checked);
    if (utf8.hasError()) {
        file.encoding = Encoding::Ansi;
        file.bom.clear();
        body = content;
    }

    // LF never occurs inside a multi-byte UTF-8 sequence nor means anything else in cp1252, so
    // splitting the bytes is safe in both encodings.
    qsizetype pos = 0;
    while (pos < body.size()) {
        qsizetype lf = body.indexOf('\n', pos);
        Line line;
        if (lf < 0) {
            line.bytes = body.mid(pos);
            pos = body.size();
        } else {
            line.bytes = body.mid(pos, lf - pos);
            line.lineBreak = "\n";
            pos = lf + 1;
        }
        if (line.bytes.endsWith('\r') && !line.lineBreak.isEmpty()) {
            line.bytes.chop(1);
            line.lineBreak = "\r\n";
        }
        line.text = decode(line.bytes, file.encoding);
        file.lines.push_back(std::move(line));
    }
    return file;
}

std::optional<QString> sectionName(const QString& text) {
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    qsizetype close = t.lastIndexOf(QLatin1Char(']'));
    if (close < 0) close = t.size();
    return t.mid(1, close - 1).trimmed();
}

// A line without '=' is no entry; comment lines (';') never match a key.
std::optional<Entry> entryOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char(';'))) return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return Entry{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Indexes into the lines: the head of the first matching section, and its entry for the key.
struct Location {
    std::optional<size_t> head;
    std::optional<size_t> entry;
    std::optional<size_t> lastEntry;  // last entry line of the section
};

Location locate(const ParsedFile& file, const QString& section, const QString& key) {
    Location loc;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const QString& text = file.lines[i].text;
        if (auto name = sectionName(text)) {
            if (loc.head) break;  // the section ended; later duplicates are not consulted
            if (sameName(*name, section)) loc.head = i;
            continue;
        }
        if (!loc.head) continue;
        if (auto e = entryOf(text)) {
            loc.lastEntry = i;
            if (!loc.entry && sameName(e->key, key)) loc.entry = i;
        }
    }
    return loc;
}

QString unquoted(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString capped(QString text) {
    if (text.size() > kMaxValueLength) {
        text.truncate(kMaxValueLength);
        if (text.back().isHighSurrogate()) text.chop(1);
    }
    return text;
}

QString fullName(const QString& file) {
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

[[noreturn]] void refuse(const QString& file) {
    throw Error(QStringLiteral("Unable to write to ") + fullName(file));
}

}  // namespace

QString profileRead(const QString& file, const QString& section, const QString& key,
                    const QString& def) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return capped(def);
    const ParsedFile parsed = parse(f.readAll());
    const Location loc = locate(parsed, section, key);
    if (!loc.entry) return capped(def);
    // Windows drops one pair of matching quotes around a value.
    return capped(unquoted(entryOf(parsed.lines[*loc.entry].text)->value));
}

void profileWrite(const QString& file, const QString& section, const QString& key,
                  const QString& value) {
    const QFileInfo info(file);
    QByteArray content;
    if (info.exists()) {
        // The replacement below would go through a read-only file, so ask first.
        if (!info.isFile() || !info.isWritable()) refuse(file);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) refuse(file);
        content = f.readAll();
    }
    ParsedFile parsed = parse(content);
    const Location loc = locate(parsed, section, key);

    auto makeLine = [](const QString& text) { return Line{{}, "\r\n", text, true}; };
    if (loc.entry) {
        Line& line = parsed.lines[*loc.entry];
        line.text = entryOf(line.text)->key + QLatin1Char('=') + value;
        line.changed = true;
        if (line.lineBreak.isEmpty()) line.lineBreak = "\r\n";
    } else {
        std::vector<Line> added;
        size_t at = parsed.lines.size();
        if (loc.head) {
            at = (loc.lastEntry ? *loc.lastEntry : *loc.head) + 1;
        } else {
            added.push_back(makeLine(QLatin1Char('[') + section + QLatin1Char(']')));
        }
        added.push_back(makeLine(key + QLatin1Char('=') + value));
        if (at > 0 && parsed.lines[at - 1].lineBreak.isEmpty())
            parsed.lines[at - 1].lineBreak = "\r\n";
        parsed.lines.insert(parsed.lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(),
                            added.end());
    }

    // New lines go out in the file's own encoding so the rest stays byte for byte; a cp1252
    // file that cannot hold the new text is converted to UTF-8 as a whole instead of mixing.
    bool allAnsi = parsed.encoding == Encoding::Ansi;
    if (allAnsi) {
        for (const Line& line : parsed.lines)
            if (line.changed && !encodeAnsi(line.text)) allAnsi = false;
    }
    QByteArray out = allAnsi ? QByteArray() : parsed.bom;
    for (const Line& line : parsed.lines) {
        if (!line.changed && (allAnsi || parsed.encoding == Encoding::Utf8))
            out += line.bytes;
        else if (allAnsi)
            out += *encodeAnsi(line.text);
        else
            out += line.text.toUtf8();
        out += line.lineBreak;
    }

    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) refuse(file);
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        refuse(file);
    }
    if (!f.commit()) refuse(file);
}

}  // namespace bm
