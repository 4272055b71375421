/*
 * Builds a journal whose day sums are awkward binary fractions, opens the main window over it, and
 * compares the text of the day grid's P & L column with two-decimal strings. It covers a sum a
 * hair below zero, half-cent cases rounding away from zero, and a plain value padded to cents.
 */
#include <gtest/gtest.h>

#include "app/frMain.h"
#include "platform/clock.h"
#include "store/p_dbmodule.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/scoped_overrides.h"
#include "support/temp_dir.h"
#include "widgets/dbgrid.h"

namespace {

// The "P & L" column shows the day's sum in cents as the trade dialogs round them.
TEST(DayListGrid, ShowsTheDaySumRoundedToCentsWithoutANegativeZero) {
    bmtest::ScopedToday today(QDate(2025, 3, 12));
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bm::Database db;
    db.setPath(bmtest::makeJournal(docs));
    const struct {
        const char* description;
        double sum;
        const char* shown;
    } cases[] = {
        {"break-even", 0.3 - 0.1 - 0.2, "0.00"},  // trades +0.30, -0.10, -0.20: a hair below zero
        {"half cent up", 2.675, "2.68"},          // stored in binary as 2.67499...
        {"half cent down", -11.245, "-11.25"},
        {"plain", 1234.5, "1234.50"},
    };
    // Each case gets its own March 2025 date.
    int day = 1;
    for (const auto& c : cases) bmtest::addDay(db, QDate(2025, 3, day++), c.description, c.sum);
    // The writing connection is closed before the form opens the file.
    db.close();

    TdbModule dm;
    TFormMain w(dm);
    w.FormCreate();
    ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    const bm::DataSetModel* model = w.DBGrid1->dataModel();
    ASSERT_EQ(model->rowCount(), int(std::size(cases)));
    QHash<QString, QString> shown;
    // Column 1 text (the description) is mapped to column 2 text (the P & L), so the grid's row
    // order does not matter.
    for (int r = 0; r < model->rowCount(); ++r)
        shown.insert(model->data(model->index(r, 1), Qt::DisplayRole).toString(),
                     model->data(model->index(r, 2), Qt::DisplayRole).toString());
    for (const auto& c : cases) EXPECT_EQ(shown.value(c.description), QString(c.shown)) << c.description;
    w.FormClose();
}

}  // namespace
