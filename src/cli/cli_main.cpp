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

void usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  brindlemark-cli init [--data-dir DIR]\n"
                 "      Creates the data folder with an empty journal, the tag lists and a day-note\n"
                 "      template; never overwrites what exists. DIR defaults to the journal's own\n"
                 "      data folder (Documents/Brindlemark).\n"
                 "%s%s%s%s%s",
                 bm::cliExtraUsage(), bm::cliStatsUsage(), bm::cliExportUsage(), bm::importUsage(),
                 bm::importHistoryUsage(), bm::cliAccountRulesUsage());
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
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        usage();
        return args.isEmpty() ? 2 : 0;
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
