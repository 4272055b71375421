// Field instructions of RTF ({\field{\*\fldinst ...}{\fldrslt ...}}) that change what a note shows.
#pragma once

#include <QString>

namespace bm::rtf {

// The address of a HYPERLINK field instruction, or empty for other fields.
QString hyperlinkTarget(const QString& instruction);

// A SYMBOL field: one character given by its code and font; Word leaves the result empty.
struct SymbolField {
    bool valid = false;
    unsigned code = 0;
    QString font;          // \f "Wingdings"
    bool unicode = false;  // \u: code is a Unicode character
};
SymbolField symbolField(const QString& instruction);

}  // namespace bm::rtf
