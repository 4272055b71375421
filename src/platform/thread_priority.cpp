/*
 * Lowers the calling thread's priority on Linux and Windows only.
 */
#include "platform/thread_priority.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace bm {

void lowerThisThreadPriority() {
#if defined(Q_OS_LINUX)
    // On Linux, a thread id passed as the process id reaches only that thread, and 19 is the
    // weakest nice level.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);  // this thread only
#elif defined(Q_OS_WIN)
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
#endif
}

}  // namespace bm
