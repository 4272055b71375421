// The day-note template the setup step writes as daynotetemplate.rtf.
#pragma once

#include <QByteArray>

namespace bm {

// RTF in WordPad's form: the headings Plan, Execution and Lessons in bold, each with bulleted
// prompts to fill in.
QByteArray defaultDayNoteTemplate();

}  // namespace bm
