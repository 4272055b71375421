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

private:
    bool fill();

    QFile file_;
    QStringDecoder decoder_;
    QString buffer_;
    qsizetype pos_ = 0;   // start of the next line in buffer_
    qsizetype scan_ = 0;  // where the search for its end goes on
    bool eof_ = false;
    bool started_ = false;
    qint64 consumed_ = 0;
    qint64 size_ = 0;
};

}  // namespace bm::imp
