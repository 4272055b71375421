#include "cli/cli_commands.h"

#include <cstdio>

#include "cli/journal_setup.h"
#include "platform/paths.h"

namespace bm {

QString takeOption(QStringList& args, const QString& flag, const QString& def) {
    const int i = args.indexOf(flag);
    if (i < 0) return def;
    if (i + 1 >= args.size()) {
        args.removeAt(i);
        return QString();
    }
    const QString v = args.at(i + 1);
    args.remove(i, 2);
    return v;
}

const char* cliExtraUsage() { return ""; }

int runCliCommand(const QStringList& argsIn) {
    QStringList args = argsIn;
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("init")) {
        const QString dir = takeOption(args, QStringLiteral("--data-dir"), dataFolder());
        if (dir.isEmpty() || !args.isEmpty()) return 2;
        const QStringList created = initDataFolder(dir);
        if (created.isEmpty())
            std::printf("Nothing to do: %s already holds a journal, its tag lists and its template.\n", qPrintable(dir));
        for (const QString& p : created) std::printf("created %s\n", qPrintable(p));
        return 0;
    }
    return 2;
}

}  // namespace bm
