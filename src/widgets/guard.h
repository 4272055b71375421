#pragma once
#include <functional>

namespace bm {

// Runs one user action. Whatever it throws (bm::Error, any std::exception, anything else) is
// shown once through the messages seam and the window goes on; no exception crosses the event
// loop. Returns false when the action threw.
bool guard(const std::function<void()>& action);

}  // namespace bm
