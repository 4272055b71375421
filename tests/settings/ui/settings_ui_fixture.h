#pragma once
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "settings/ui/p_settings.h"
#include "store/p_dbmodule.h"
#include "support/fake_host.h"
#include "support/journal_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace settingstest {

// A temporary journal, the data module on it and the settings dialog over a fake main window.
class SettingsUiTest : public ::testing::Test {
protected:
    SettingsUiTest() {
        seed.setPath(bmtest::makeJournal(docs));
        host.home = docs.home();
        for (const char* f : {"pos.tag", "neu.tag", "neg.tag"}) docs.write(f, {});
    }
    ~SettingsUiTest() override {
        dlg.reset();
        if (dm) dm->closeAll();
        dm.reset();
    }

    void start() {
        seed.close();
        dm = std::make_unique<TdbModule>();
        for (bm::DataSet* d : {&dm->qryMarket, &dm->qrySetups, &dm->qryAccounts}) d->open();
        dlg = std::make_unique<TFrSettings>(*dm, host);
    }

    // Opens the dialog as the main window does and runs `act` inside it; whatever `act` leaves
    // open is closed, so a failing check cannot hang the run. Returns whether it opened.
    bool open(const std::function<void()>& act) {
        bool opened = false;
        QTimer::singleShot(0, dlg.get(), [&] {
            opened = dlg->isVisible();
            if (opened) act();
            if (dlg->isVisible()) dlg->reject();
        });
        dlg->Execute();
        return opened;
    }

    bmtest::TempDocuments docs;
    bmtest::ScriptedMessages msgs;
    bmtest::FakeHost host;
    bm::Database seed;  // builds the journal before start()
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFrSettings> dlg;
};

}  // namespace settingstest
