#pragma once
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/frMain.h"
#include "entry/ui/p_edittrade.h"
#include "entry/ui/p_newtrade.h"
#include "entry/ui/p_newtradeday.h"
#include "entry/ui/trades_page.h"
#include "platform/clock.h"
#include "store/p_dbmodule.h"
#include "support/journal_fixture.h"
#include "support/scoped_overrides.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace entrytest {

// A temporary journal, the main window started on it (today is 12 March 2025, so March 2025 is
// the month shown) and the three entry dialogs wired to it as the program wires them.
class EntryUiTest : public ::testing::Test {
protected:
    EntryUiTest() {
        seed.setPath(bmtest::makeJournal(docs));
    }
    ~EntryUiTest() override {
        newTrade.reset();
        editTrade.reset();
        newDay.reset();
        if (main) main->FormClose();
        main.reset();
        dm.reset();
    }

    void start() {
        seed.close();
        dm = std::make_unique<TdbModule>();
        main = std::make_unique<TFormMain>(*dm);
        main->FormCreate();
        newTrade = std::make_unique<TfrNewTrade>(*dm, *main, main.get());
        newDay = std::make_unique<TfrNewTradeDay>(*dm, *main, main.get());
        editTrade = std::make_unique<TfrEditTrade>(*dm, *main, main.get());
        main->tradesPage->frNewTrade = newTrade.get();
        main->frNewTradeDay = newDay.get();
        main->tradesPage->frEditTrade = editTrade.get();
        ASSERT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
    }

    // Runs `open`, which shows `dlg` modally, and `act` inside it. Whatever `act` leaves open is
    // cancelled, so a failing check cannot hang the run. Returns whether the dialog opened.
    static bool runModal(QDialog& dlg, const std::function<void()>& open, const std::function<void()>& act) {
        bool opened = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            opened = dlg.isVisible();
            if (opened) act();
            if (dlg.isVisible()) dlg.reject();
        });
        timer.start(0);
        open();
        return opened;
    }

    // One column of one row, read through its own connection as another program would.
    QVariant stored(const QString& table, const QString& column, const QString& where) {
        bm::Database db;
        db.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
        bm::DataSet q(db, QStringLiteral("check"));
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, where));
        q.open();
        const QVariant v = q.isEmpty() ? QVariant() : q.value(0);
        q.close();
        return v;
    }
    int count(const QString& table, const QString& where = {}) {
        return bmtest::countRows(dm->conBrindlemark, table, where);
    }
    double daySum(int dayId) { return stored("days", "SumTrades", QStringLiteral("IdNoDays = %1").arg(dayId)).toDouble(); }

    bmtest::ScopedToday today{QDate(2025, 3, 12)};
    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bm::Database seed;  // for building the journal before start()
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TfrNewTrade> newTrade;
    std::unique_ptr<TfrNewTradeDay> newDay;
    std::unique_ptr<TfrEditTrade> editTrade;
};

}  // namespace entrytest
