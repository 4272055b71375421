/*
 * Builds the default day-note template as one fixed RTF byte string with three bold headings, each
 * followed by a bulleted list of prompts. Its font table holds a text font and a symbol font for
 * the bullet marks.
 */
#include "journal/notes/template.h"

namespace bm {

// Returns the same bytes on every call. Each list's first item carries the list definition and
// indentation, and later items inherit it because only the next \pard resets paragraph formatting.
// Each item repeats its marker in a \pntext group for readers that skip the list definition.
QByteArray defaultDayNoteTemplate() {
    // Written the way WordPad saves a bulleted list, so WordPad and Word open it as a list
    // rather than as lines starting with a dot.
    return QByteArrayLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
        "{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\*\\generator Brindlemark;}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa60\\b\\f0\\fs24 Plan\\b0\\fs20\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-360\\li720\\sa60 Market bias and key levels:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}News and economic calendar:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}Setups I am looking for:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}Max loss for the day:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}Max number of trades:\\par\r\n"
        "\\pard\\sb240\\sa60\\b\\fs24 Execution\\b0\\fs20\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-360\\li720\\sa60 Setups taken:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}Rules followed:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}Rules broken:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}State of mind:\\par\r\n"
        "\\pard\\sb240\\sa60\\b\\fs24 Lessons\\b0\\fs20\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-360\\li720\\sa60 What to repeat:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}What to avoid:\\par\r\n"
        "{\\pntext\\f1\\'B7\\tab}One thing to do better tomorrow:\\par\r\n"
        "}\r\n");
}

}  // namespace bm
