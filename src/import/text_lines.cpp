#include "import/text_lines.h"

#include "platform/error.h"

namespace bm::imp {

namespace {
constexpr qint64 kChunk = 1 << 16;
constexpr qsizetype kMaxLine = 1 << 20;
}  // namespace

TextLines::TextLines(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file_.errorString()));
    size_ = file_.size();
}

bool TextLines::fill() {
    QByteArray bytes = file_.read(kChunk);
    if (bytes.isEmpty() && file_.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(file_.fileName(), file_.errorString()));
    if (!started_) {
        started_ = true;
        // A mark may be cut by the chunk only in a file shorter than the mark itself.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            decoder_ = QStringDecoder(QStringDecoder::Utf8);
            bytes.remove(0, 3);
            consumed_ += 3;
        } else if (bytes.startsWith("\xFF\xFE")) {
            decoder_ = QStringDecoder(QStringDecoder::Utf16LE);
            bytes.remove(0, 2);
            consumed_ += 2;
        } else if (bytes.startsWith("\xFE\xFF")) {
            decoder_ = QStringDecoder(QStringDecoder::Utf16BE);
            bytes.remove(0, 2);
            consumed_ += 2;
        } else {
            decoder_ = QStringDecoder("windows-1252");
            if (!decoder_.isValid()) decoder_ = QStringDecoder(QStringDecoder::Latin1);
        }
    }
    consumed_ += bytes.size();
    buffer_.remove(0, pos_);
    pos_ = 0;
    if (bytes.isEmpty()) {
        eof_ = true;
        return false;
    }
    buffer_ += decoder_.decode(bytes);
    return true;
}

qint64 TextLines::lineCount() {
    if (lineCount_ < 0) lineCount_ = countLines();
    return lineCount_;
}

qint64 TextLines::countLines() const {
    QFile f(file_.fileName());
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(f.fileName(), f.errorString()));
    // Line ends are the units '\n' and '\r' (CR LF counts once) of one byte, or of two in UTF-16.
    int unit = 1;
    bool bigEndian = false;
    qint64 lines = 0;
    bool lastWasCr = false, open = false;  // open: characters after the last line end
    bool first = true;
    QByteArray pending;  // half a UTF-16 unit left by the chunk before
    while (true) {
        QByteArray bytes = f.read(kChunk);
        if (bytes.isEmpty()) {
            if (f.error() != QFileDevice::NoError)
                throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(f.fileName(), f.errorString()));
            break;
        }
        if (first) {
            first = false;
            if (bytes.startsWith("\xEF\xBB\xBF")) {
                bytes.remove(0, 3);
            } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
                unit = 2;
                bigEndian = bytes.startsWith("\xFE");
                bytes.remove(0, 2);
            }
        }
        if (!pending.isEmpty()) bytes.prepend(pending), pending.clear();
        const qsizetype usable = bytes.size() - bytes.size() % unit;
        if (usable < bytes.size()) pending = bytes.mid(usable);
        for (qsizetype i = 0; i < usable; i += unit) {
            const uint c = unit == 1 ? uchar(bytes[i])
                                     : (bigEndian ? uint(uchar(bytes[i])) << 8 | uchar(bytes[i + 1])
                                                  : uint(uchar(bytes[i + 1])) << 8 | uchar(bytes[i]));
            if (c == '\n') {
                if (!lastWasCr) ++lines;
                lastWasCr = false;
                open = false;
            } else if (c == '\r') {
                ++lines;
                lastWasCr = true;
                open = false;
            } else {
                lastWasCr = false;
                open = true;
            }
        }
    }
    // A half unit at the end still decodes to a character of a last line.
    return lines + (open || !pending.isEmpty() ? 1 : 0);
}

bool TextLines::next(QString& line) {
    while (true) {
        const QChar* d = buffer_.constData();
        const qsizetype n = buffer_.size();
        qsizetype i = scan_;
        for (; i < n; ++i) {
            if (d[i] != QLatin1Char('\n') && d[i] != QLatin1Char('\r')) continue;
            // A CR at the end of the buffer may be the first half of CR LF.
            if (d[i] == QLatin1Char('\r') && i + 1 == n && !eof_) break;
            line = buffer_.mid(pos_, i - pos_);
            pos_ = i + 1;
            if (d[i] == QLatin1Char('\r') && pos_ < n && d[pos_] == QLatin1Char('\n')) ++pos_;
            scan_ = pos_;
            return true;
        }
        if (eof_) {
            if (pos_ >= n) return false;
            line = buffer_.mid(pos_);
            pos_ = scan_ = n;
            return true;
        }
        // No line is that long in a trade export; refusing it keeps memory bounded on any file.
        if (i - pos_ > kMaxLine) throw Error(QStringLiteral("Line too long in file \"%1\"").arg(file_.fileName()));
        scan_ = i - pos_;  // fill() drops what lies before pos_
        fill();
    }
}

}  // namespace bm::imp
