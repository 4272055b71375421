#pragma once
// Reads an export file line by line without holding it whole: a byte-order mark selects UTF-8,
// UTF-16 LE or UTF-16 BE, otherwise the Windows ANSI code page (windows-1252) applies. Lines end
// at CR LF, LF or a lone CR; an empty text after the last line end is no line.
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <memory>

namespace bm::imp {

class TextLines {
public:
    // Throws Error when the file cannot be opened.
    explicit TextLines(const QString& path);
    // The next line; false at the end of the file. Throws Error on a read failure.
    bool next(QString& line);
    qint64 bytesRead() const { return consumed_; }
    qint64 size() const { return size_; }
    // How many lines next() gives for the whole file, counted once without decoding it: what a
    // progress bar that steps once per line needs to know first. Throws Error on a read failure.
    qint64 lineCount();

private:
    bool fill();
    qint64 countLines() const;

    QFile file_;
    QStringDecoder decoder_;
    QString buffer_;
    qsizetype pos_ = 0;   // start of the next line in buffer_
    qsizetype scan_ = 0;  // where the search for its end goes on
    bool eof_ = false;
    bool started_ = false;
    qint64 consumed_ = 0;
    qint64 size_ = 0;
    qint64 lineCount_ = -1;
};

}  // namespace bm::imp
