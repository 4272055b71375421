#pragma once
#include <QStringList>

namespace bm {

// Runs one command line (without the program name). 0 done, 1 failed, 2 bad usage.
int runCliCommand(const QStringList& args);
const char* cliExtraUsage();
const char* cliStatsUsage();
const char* cliAccountRulesUsage();
const char* cliExportUsage();

// The value after `flag`, or `def`; removes both from args.
QString takeOption(QStringList& args, const QString& flag, const QString& def = {});

}  // namespace bm
