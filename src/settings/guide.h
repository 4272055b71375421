#pragma once
#include <QString>

namespace bm {

// The trader's guide: beside the installed program (share/doc/brindlemark/guide.md), else in
// the source tree the program was built from. Empty when neither is there.
QString guideFile();
// Opens the guide in the desktop's viewer; a missing guide is an error with its place.
void openGuide();

}  // namespace bm
