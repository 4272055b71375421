// brindlemark-cli: the setup step and other work that needs no window.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "cli/cli_commands.h"
#include "cli/cli_history.h"
#include "cli/cli_import.h"
#include "cli/cli_stats.h"
#include "platform/error.h"
#include "platform/headless.h"

namespace {

void usage(FILE* to = stderr) {
    std::fprintf(to,
                 "usage:\n"
                 "  brindlemark-cli init [--data-dir DIR]\n"
                 "      Creates the data folder with an empty journal, the tag lists and a day-note\n"
                 "      template; never overwrites what exists. DIR defaults to the journal's own\n"
                 "      data folder (Documents/Brindlemark).\n"
                 "%s%s%s%s%s%s",
                 bm::cliExtraUsage(), bm::cliStatsUsage(), bm::cliExportUsage(), bm::importUsage(),
                 bm::importHistoryUsage(), bm::cliAccountRulesUsage());
}

// "help", "-h", or "--help" anywhere before a "--" (after which a file may be named so).
bool asksForHelp(const QStringList& args) {
    if (args[0] == QLatin1String("help") || args[0] == QLatin1String("-h")) return true;
    for (const QString& a : args) {
        if (a == QLatin1String("--")) return false;
        if (a == QLatin1String("--help")) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Gui for the note documents (fonts); no window is shown.
    bm::prepareHeadless();
    // The command line is ours: Qt gets the program name only, so that "--platform" or "-style"
    // among our arguments is never taken for one of its own options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    if (asksForHelp(args)) {
        usage(stdout);
        return 0;
    }
    try {
        const int rc = bm::runCliCommand(args);
        if (rc == 2) usage();
        return rc == bm::kExitUnusableJournal ? 2 : rc;
    } catch (const bm::Error& e) {
        std::fprintf(stderr, "brindlemark-cli: %s\n", qPrintable(e.text()));
        return 1;
    }
}
