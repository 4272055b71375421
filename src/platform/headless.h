#pragma once

namespace bm {

// For the programs that render without a screen (setup, screenshots, benchmark, tests): the
// offscreen platform unless another is asked for, and a private runtime folder when the session
// has none, so Qt neither needs a display nor warns about the missing folder.
void prepareHeadless();

}  // namespace bm
