// A demo journal: the one a newcomer tries the program on, the screenshots show and the
// benchmark loads. Everything is drawn from the seed, so a seed always gives the same journal.
#pragma once
#include <QString>
#include <cstdint>

namespace bm {

struct DemoOptions {
    int years = 1;          // trading days go back this many years from today
    int accounts = 2;       // all active
    int tradesPerDay = 4;   // per day and account, varied around this number
    int chartsEvery = 0;    // every Nth day row gets a chart; 0: no charts
    uint64_t seed = 1;
};

struct DemoSummary {
    int days = 0;    // rows in days
    int trades = 0;
    int charts = 0;
    double seconds = 0;
};

// Limits of the options; outside them makeDemoJournal refuses.
inline constexpr int kDemoMaxYears = 50;
inline constexpr int kDemoMaxAccounts = 20;
inline constexpr int kDemoMaxTradesPerDay = 100;

// Prepares dataDir as the setup step does and fills its journal in one transaction. Refuses
// (throws Error, touching nothing) when the folder's journal already holds trading days, so a
// trader's journal is never changed. Needs a QGuiApplication: the notes and charts use fonts.
DemoSummary makeDemoJournal(const QString& dataDir, const DemoOptions& options);

}  // namespace bm
