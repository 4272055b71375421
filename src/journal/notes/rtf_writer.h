// Writes a day note as RTF in the form RichEdit writes, so WordPad and other readers open it.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace bm {

// ASCII-only RTF carrying what the notes toolbar can set: character styles, font family and
// size, colour, alignment, bullets and links. Text without an own font gets the document's
// default font.
QByteArray writeRtf(const QTextDocument& doc);

}  // namespace bm
