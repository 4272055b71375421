// Reads a day note: RTF as RichEdit, WordPad and this program write it, or plain text.
#pragma once

#include <QByteArray>
#include <QFont>

class QTextDocument;

namespace bm {

// Fills doc (cleared first) from note bytes: RTF when the header is there, plain text otherwise.
// Damaged or truncated RTF gives whatever could be read; it never throws.
void readRtf(const QByteArray& bytes, QTextDocument& doc, const QFont& defaultFont = QFont());

// Whether the bytes start, after optional whitespace and a UTF-8 byte order mark, with {\rtf.
bool looksLikeRtf(const QByteArray& bytes);

}  // namespace bm
