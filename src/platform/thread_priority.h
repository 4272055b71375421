#pragma once

namespace bm {

// Puts the calling thread at the lowest priority, so that its work takes only the time the
// window and the rest of the machine leave over. Where the system offers no such thing, nothing.
void lowerThisThreadPriority();

}  // namespace bm
