#pragma once
// The three tag list files of the data folder (pos.tag, neu.tag, neg.tag): one tag a line, CR LF,
// read in the encoding of their byte-order mark, as UTF-8 when they hold UTF-8 text without a
// mark, else in the ANSI code page; written back in the encoding they were read in.
#include <QString>
#include <QStringList>

namespace bm {

enum class TagListKind { Positive, Neutral, Negative };

enum class TextEncoding { Ansi, Utf8, Utf8Bom, Utf16LE, Utf16BE };  // Utf8: without a mark

struct TagList {
    QStringList lines;                          // every line, blank ones included, in file order
    TextEncoding encoding = TextEncoding::Ansi;  // the encoding the file was read in
};

// "pos.tag", "neu.tag", "neg.tag".
QString tagListFileName(TagListKind kind);
// The file of a list in the data folder.
QString tagListPath(const QString& homePath, TagListKind kind);

// Reads a list file; throws bm::Error carrying the system's error text when it cannot be read.
TagList readTagList(const QString& path);
// Writes a list file (CR LF after every line, in list.encoding); atomic: a file that cannot be
// written keeps its old content whole. Throws bm::Error with the file error.
void writeTagList(const QString& path, const TagList& list);

}  // namespace bm
