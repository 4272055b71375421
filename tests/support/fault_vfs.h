#pragma once
// A file layer for tests only. It wraps the engine's default one and, while installed, becomes
// the default for every connection of the test program (the journal's own, the sweep's, the
// backup's). Every write, sync and truncate on any file is counted; armed, it either fails the
// N-th such call (once, or from then on) with an error code, or "crashes" after the N-th write: from then on every
// write, sync, truncate and delete is dropped, so the files stay as a kill at that moment would
// leave them, whatever the connections go on to do. Syncs that pass are not passed on: what a kill
// leaves does not depend on them.
#include <QString>

namespace bmtest {

class FaultVfs {
public:
    enum class Mode { Off, Fail, FailOnward, Crash };

    // Makes the layer the default; the destructor gives the engine's own back.
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Counts from zero again. Fail: the n-th write, sync or truncate (1-based) returns `code`.
    // FailOnward: so do all after it (a disk that stays full). Crash: the n-th write is the last
    // one to reach the file (n = 0: none does).
    void arm(Mode mode, int n, int code = 0);
    void disarm() { arm(Mode::Off, 0); }
    int calls() const;   // writes, syncs and truncates since arm()
    bool fired() const;  // the fault was injected (Fail) or a call was dropped (Crash)

    // The engine's own layer, for reading what the files hold.
    static const char* stockName();
};

}  // namespace bmtest
