#pragma once
#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "store/p_dbmodule.h"
#include "support/fake_host.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace tagstest {

// A temporary data folder with a journal and the three tag lists, each in another encoding:
// pos.tag in the ANSI code page, neu.tag in UTF-16 with its mark, neg.tag in UTF-8 with its mark.
class TagsUiTest : public ::testing::Test {
protected:
    TagsUiTest() {
        db.setPath(bmtest::makeJournal(docs));
        host.home = docs.home();
        docs.write("pos.tag", "Good entry\r\nPatient\r\n\r\nDon't chase\r\nCaf\xE9\r\n");
        const QString neu = QStringLiteral("News\r\nÜberzeugt\r\nB\r\n");
        docs.write("neu.tag", QByteArray("\xFF\xFE", 2) +
                                  QByteArray(reinterpret_cast<const char*>(neu.utf16()), neu.size() * 2));
        docs.write("neg.tag", "\xEF\xBB\xBF" "FOMO\r\nLate\r\nsay \"no\"\r\n");
    }
    ~TagsUiTest() override { dm.reset(); }

    // Opens the day list on every day of the journal, in date order, on the given day.
    void openDays(int currentDayId = 0) {
        dm = std::make_unique<TdbModule>();
        dm->conBrindlemark.open();
        dm->qryDays.setSql(QStringLiteral("SELECT * FROM days"));
        dm->qryDays.setIndexName(QStringLiteral("DateAsc"));
        dm->qryDays.open();
        if (currentDayId) selectDay(currentDayId);
    }
    void selectDay(int id) {
        bm::DataSet& days = dm->qryDays;
        for (int r = 0; r < days.recordCount(); ++r)
            if (days.valueAt(r, days.fieldIndex(QStringLiteral("IdNoDays"))).toInt() == id) days.moveTo(r);
    }
    // Read through a connection of its own, as another program would.
    QVariant storedTags(int dayId) {
        bm::Database own;
        own.setPath(docs.file(QStringLiteral("SQBrindlemark.db")));
        bm::DataSet q(own, QStringLiteral("check"));
        q.setSql(QStringLiteral("SELECT Tags FROM days WHERE IdNoDays = :Id"));
        q.setParam(QStringLiteral("Id"), dayId);
        q.open();
        return q.value(0);
    }

    // Shows `dlg` modally (by `open`, a command that shows it, or directly) and runs `act` inside
    // it; whatever is still open afterwards is cancelled, so a failing check cannot hang the run.
    // Returns whether the dialog opened.
    static bool runModal(QDialog& dlg, const std::function<void()>& act, const std::function<void()>& open = {}) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = dlg.isVisible();
            if (opened) act();
            if (dlg.isVisible()) dlg.reject();
        });
        if (open)
            open();
        else
            dlg.exec();
        return opened;
    }
    // A Ctrl+click on an entry, as a user picks several tags.
    static void ctrlClick(QListWidget* box, int row) {
        ASSERT_LT(row, box->count());
        box->scrollToItem(box->item(row));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          box->visualItemRect(box->item(row)).center());
    }
    static QStringList entries(const QListWidget* box) {
        QStringList out;
        for (int r = 0; r < box->count(); ++r) out << box->item(r)->text();
        return out;
    }

    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bmtest::FakeHost host;
    bm::Database db;
    std::unique_ptr<TdbModule> dm;
};

}  // namespace tagstest
