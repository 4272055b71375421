/*
 * Keeps the process-wide Messages instance, which starts as a fallback that prints each message to
 * standard error and gives every question its refusing answer. setMessages swaps the pointer, and
 * messages() returns whatever is current.
 */
#include "platform/messages.h"

#include <cstdio>

namespace bm {
namespace {

// Used until a window layer installs its own: a headless program still reports its errors.
class StderrMessages final : public Messages {
public:
    void error(const QString& t) override { say("Error", t); }
    void information(const QString& t) override { say("Information", t); }
    void warning(const QString& t) override { say("Warning", t); }
    void plain(const QString& t) override { say("Message", t); }
    // With no one to ask, each question takes the refusing answer, so callers such as claimJournal
    // stop rather than act.
    bool confirmYesNo(const QString& t) override { say("Question (answered No)", t); return false; }
    bool confirmOkCancel(const QString& t) override { say("Question (answered Cancel)", t); return false; }
    bool warningOkCancel(const QString& t) override {
        say("Question (answered Cancel)", t);
        return false;
    }
    std::optional<bool> confirmYesNoCancel(const QString& t) override {
        say("Question (answered Cancel)", t);
        return std::nullopt;
    }
    bool taskDialogYesNo(const TaskDialogSpec& s) override { say("Question (answered No)", s.content); return false; }
    // The input, file, colour and font pickers return nothing, as if cancelled, and print nothing.
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> pickColor(const QColor&) override { return {}; }
    std::optional<QFont> pickFont(const QFont&) override { return {}; }

private:
    static void say(const char* kind, const QString& t) {
        std::fprintf(stderr, "%s: %s\n", kind, qPrintable(t));
    }
};

StderrMessages g_stderr;
Messages* g_current = &g_stderr;

}  // namespace

Messages& messages() { return *g_current; }
Messages* setMessages(Messages* m) {
    // The fallback is reported as nullptr, so handing the returned value back to setMessages
    // restores it as well.
    Messages* previous = g_current == &g_stderr ? nullptr : g_current;
    g_current = m ? m : &g_stderr;
    return previous;
}

}  // namespace bm
