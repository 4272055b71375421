/*
 * Starts the main window on a temporary journal and checks two things: the background update check
 * it launches at start-up, and the settings and about dialogs it opens. Each test seeds the
 * journal through the fixture. It then points the check at a local server, a refused address or a
 * proxy, and builds the data module and window with start(). settle() waits for the check to end
 * before the update line is read. Tests that loop over cases close and reset the window and module
 * at the end of each case, so the next start builds fresh ones. The fixture's destructor does the
 * same for the last window.
 */
#include <QElapsedTimer>
#include <QTest>

#include "../local_version_server.h"
#include "app/frMain.h"
#include "journal/ui/p_daynotes.h"
#include "platform/clock.h"
#include "settings/ui/accounts_page.h"
#include "settings/ui/maintenance_page.h"
#include "settings/ui/p_about.h"
#include "settings/ui/p_settings.h"
#include "settings/ui/settings_page.h"
#include "settings/update_check.h"
#include "support/journal_fixture.h"
#include "support/scoped_overrides.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

using namespace bmtest;

// Every proxy setting of the environment pointed at one address for the test's length, so that
// any request the program sends, to whatever host, reaches it.
class ScopedProxyEnvironment {
public:
    // Saves each variable's old value, or the fact that it was unset, in kNames order before
    // overwriting it. no_proxy is saved last, so saved_ holds one entry per name followed by
    // no_proxy's entry.
    explicit ScopedProxyEnvironment(const QByteArray& proxy) {
        for (const char* name : kNames) {
            saved_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, proxy);
        }
        saved_.push_back(qEnvironmentVariableIsSet("no_proxy") ? std::optional(qgetenv("no_proxy")) : std::nullopt);
        // Removing no_proxy keeps an inherited exemption list from letting any host, loopback
        // included, bypass the proxy.
        qunsetenv("no_proxy");
    }
    ~ScopedProxyEnvironment() {
        // Restores by index, which relies on saved_ matching kNames entry for entry with no_proxy
        // at the back.
        for (size_t i = 0; i < std::size(kNames); ++i) put(kNames[i], saved_[i]);
        put("no_proxy", saved_.back());
    }
    ScopedProxyEnvironment(const ScopedProxyEnvironment&) = delete;
    ScopedProxyEnvironment& operator=(const ScopedProxyEnvironment&) = delete;

private:
    // A variable that was unset before the test is unset again afterwards, rather than left
    // holding an empty value.
    static void put(const char* name, const std::optional<QByteArray>& v) {
        if (v)
            qputenv(name, *v);
        else
            qunsetenv(name);
    }
    static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "all_proxy"};
    std::vector<std::optional<QByteArray>> saved_;
};

class MainWindowSettingsTest : public ::testing::Test {
protected:
    MainWindowSettingsTest() {
        // A fixed today keeps every date the window derives from the current day the same on each
        // run.
        bm::setTodayOverride(QDate(2025, 3, 12));
        seed.setPath(makeJournal(docs));
    }
    ~MainWindowSettingsTest() override {
        // The window is closed and destroyed before the module because it was built on *dm. The
        // version address is then set to a fixed loopback address, so no later test inherits this
        // test's server.
        if (main) main->FormClose();
        main.reset();
        dm.reset();
        bm::setTodayOverride(QDate());
        bm::setVersionFileUrlOverride(QUrl("http://127.0.0.1:9/brindlemark/version.txt"));
    }
    void start(const QUrl& versionUrl) {
        // The seed connection is closed first so that the window's module opens the journal alone.
        // The version address is set before FormCreate because the check is already running when
        // start returns.
        seed.close();
        bm::setVersionFileUrlOverride(versionUrl);
        dm = std::make_unique<TdbModule>();
        main = std::make_unique<TFormMain>(*dm);
        main->FormCreate();
        main->waitForIntegrityCheck();
    }
    // Lets the background update check end (bounded).
    void settle() {
        // Polls events in 20 ms slices while the check runs, giving up after 15000 ms. The final
        // pass delivers whatever the end of the check posted.
        QElapsedTimer t;
        t.start();
        while (main->updateCheckRunning() && t.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    QStringList selector() {
        QStringList out;
        // Item texts of the account selector in order, for example {"All", "Eval"}.
        for (int i = 0; i < main->cbAccount->count(); ++i) out << main->cbAccount->itemText(i);
        return out;
    }

    TempDocuments docs;
    ScriptedMessages msgs;
    bm::Database seed;
    std::unique_ptr<TdbModule> dm;
    std::unique_ptr<TFormMain> main;
};

// The update line is still empty and the check still running right after start. This proves the
// window does not wait for the answer, which arrives only after settle().
TEST_F(MainWindowSettingsTest, TheStartUpCheckShowsANewerVersionWithoutHoldingTheWindow) {
    LocalVersionServer server(httpResponse(200, "99.0.0.0\r\n"));
    start(server.url());
    EXPECT_TRUE(main->lblUpdate->text().isEmpty());  // the window is up before the answer
    EXPECT_TRUE(main->updateCheckRunning());
    settle();
    EXPECT_EQ(main->lblUpdate->text(), "A new version (99.0.0.0) is available!");
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(MainWindowSettingsTest, TheStartUpCheckShowsNothingOtherwise) {
    const struct {
        const char* what;
        QByteArray response;
        bool checkOn;
        int requests;
    } cases[] = {
        {"older version", httpResponse(200, "0.9"), true, 1},
        {"error page", httpResponse(500, "<html>Internal Server Error</html>", "Internal Server Error"), true, 1},
        {"switched off", httpResponse(200, "99.0.0.0"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDocuments caseDocs;
        seed.setPath(makeJournal(caseDocs));
        // An empty settings.ini leaves the check on, so the first two cases each expect one
        // request; Updatecheck=0 turns it off and no request is sent.
        caseDocs.write("settings.ini", c.checkOn ? "" : "[Settings]\r\nUpdatecheck=0\r\n");
        LocalVersionServer server(c.response);
        start(server.url());
        settle();
        EXPECT_EQ(main->lblUpdate->text(), "");
        EXPECT_EQ(server.requests.size(), c.requests);
        // Each case closes and drops its window and module so the next case starts from a new
        // journal and a new server.
        main->FormClose();
        main.reset();
        dm.reset();
    }
    // No network at all: nothing shows and nothing stops the start.
    TempDocuments caseDocs;
    seed.setPath(makeJournal(caseDocs));
    start(refusedUrl());
    settle();
    EXPECT_EQ(main->lblUpdate->text(), "");
    // An active day query shows the journal opened even though the version request was refused.
    EXPECT_TRUE(dm->qryDays.isActive());
    EXPECT_TRUE(msgs.shown.empty()) << msgs.all().join("\n").toStdString();
}

TEST_F(MainWindowSettingsTest, ABuildWithoutAnUpdateHostAsksNobody) {
    // A proxy on the loopback address stands between the program and every host.
    LocalVersionServer proxy(httpResponse(200, "99.0.0.0"));
    // The proxy is the local server itself, so any request, whatever host it names, is counted in
    // proxy.requests.
    ScopedProxyEnvironment env(QStringLiteral("http://127.0.0.1:%1").arg(proxy.url().port()).toLatin1());
    const struct {
        const char* host;
        int requests;        // seen by the proxy after the start and one "Check for updates"
        const char* answer;  // of "Check for updates"
    } cases[] = {
        {"", 0, "plain: This build has no update address."},
        // The same start with a host configured does reach the proxy: the test sees requests.
        {"updates.brindlemark.invalid", 2, "plain: Could not check for updates."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        proxy.requests.clear();
        msgs.shown.clear();
        // With an empty host the build has no update address; with a host, requests are made but
        // none can reach a real server.
        ScopedBuildAddresses build({c.host, {}, {}});
        TempDocuments caseDocs;  // no settings.ini: the start-up check is on
        seed.setPath(makeJournal(caseDocs));
        // The window is built here rather than through start(), which would set a version address
        // of its own and bypass the build address.
        seed.close();
        dm = std::make_unique<TdbModule>();
        main = std::make_unique<TFormMain>(*dm);
        main->FormCreate();
        main->waitForIntegrityCheck();
        ASSERT_TRUE(main->settings.updateCheck);
        settle();
        // An extra 200 ms lets a late request reach the proxy before it is counted.
        QTest::qWait(200);
        // Half the total is the start-up share: with a host, 2 / 2 = 1 request from the start and
        // one more from the button; without one, 0 / 2 = 0.
        EXPECT_EQ(proxy.requests.size(), c.requests / 2) << proxy.requests.join("\n").toStdString();
        EXPECT_EQ(main->lblUpdate->text(), "");

        bm::TMaintenancePage page(*dm, *main);
        page.btnCheckUpdate->click();
        EXPECT_EQ(msgs.all(), QStringList({c.answer}));
        EXPECT_EQ(proxy.requests.size(), c.requests) << proxy.requests.join("\n").toStdString();
        // Every request the proxy saw names the configured host; with an empty host the list is
        // empty and nothing is checked.
        for (const QString& r : proxy.requests) EXPECT_TRUE(r.contains(c.host)) << r.toStdString();
        main->FormClose();
        main.reset();
        dm.reset();
    }
}

// The bodies carry markup or a long tail, yet the line holds only the parsed version. Parts after
// the fourth are dropped, and a part holding markup ends the version, so "99.<b>bold</b>" shows as
// 99. Plain-text format keeps any markup from being rendered.
TEST_F(MainWindowSettingsTest, TheUpdateLineShowsTheParsedVersionAsPlainText) {
    const struct {
        const char* what;
        QByteArray body;
        const char* line;
    } cases[] = {
        {"markup after the fourth part", "9.9.9.9.<img src=x width=20000>", "A new version (9.9.9.9) is available!"},
        {"a kilobyte of text", "99.0.0.0." + QByteArray(1000, 'W'), "A new version (99.0.0.0) is available!"},
        {"markup in a part", "99.<b>bold</b>", "A new version (99) is available!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDocuments caseDocs;
        seed.setPath(makeJournal(caseDocs));
        LocalVersionServer server(httpResponse(200, c.body));
        start(server.url());
        settle();
        EXPECT_EQ(main->lblUpdate->text(), c.line);
        EXPECT_EQ(main->lblUpdate->textFormat(), Qt::PlainText);
        // The line keeps to a few words' width, whatever the body holds.
        EXPECT_LT(main->lblUpdate->sizeHint().width(), 400);
        main->FormClose();
        main.reset();
        dm.reset();
    }
}

TEST_F(MainWindowSettingsTest, ClosingTheSettingsDialogAppliesColoursAndAccounts) {
    const int eval = addAccount(seed, "Eval"), funded = addAccount(seed, "Funded");
    addDay(seed, QDate(2025, 3, 3), "eval day", 0, eval);
    addDay(seed, QDate(2025, 3, 4), "funded day", 0, funded);
    // Empty tag lists let the dialog find all three files when it opens.
    for (const char* f : {"pos.tag", "neu.tag", "neg.tag"}) docs.write(f, {});
    start(refusedUrl());
    settle();
    main->cbAccount->setCurrentIndex(main->cbAccount->findText("Funded"));
    main->cbAccountChange();
    ASSERT_EQ(main->SelectedAccountId, funded);
    ASSERT_EQ(dm->qryDays.recordCount(), 1);
    // A note typed on the funded day and not yet stored when its account goes.
    QTest::keyClicks(main->dayNotes->DBRichEdit1, "unsaved thought");
    ASSERT_TRUE(dm->qryDays.isEditing());

    TFrSettings* dlg = main->settingsDialog();
    // The colour picker answers white and the next two questions are answered yes.
    msgs.colors = {QColor(Qt::white)};
    msgs.answers = {true, true};
    bool opened = false;
    // click() returns only after the dialog closes, so the steps run from a zero-delay timer that
    // fires inside the dialog's own event loop. opened records whether the dialog was actually
    // showing.
    QTimer::singleShot(0, dlg, [&] {
        opened = dlg->isVisible();
        if (!opened) return;
        QTest::mouseClick(dlg->pageSettings->btnColorWin, Qt::LeftButton);
        dlg->showPage(TFrSettings::pgAccounts);
        bm::DataSet& acc = dm->qryAccounts;
        // Moves the accounts cursor to the funded row so that the delete applies to it.
        for (acc.first(); !acc.eof() && acc.asInteger("IdNoAccount") != funded; acc.next()) {
        }
        dlg->pageAccounts->DeleteAccountClick();
        dlg->showPage(TFrSettings::pgSettings);
        QTest::mouseClick(dlg->pageSettings->btnSave, Qt::LeftButton);
        // If the save left the dialog open, rejecting it lets click() return so the checks can
        // run.
        if (dlg->isVisible()) dlg->reject();
    });
    ASSERT_TRUE(main->spBtnSettings->isEnabled());
    main->spBtnSettings->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(msgs.texts_of("error"), QStringList());
    // White, as the window stores its colour value.
    EXPECT_EQ(main->settings.colorWin, 0x00FFFFFFu);
    EXPECT_EQ(selector(), QStringList({"All", "Eval"}));
    // The deleted account was selected, so the selection falls back to 0. The day list shows only
    // the remaining eval day, and the funded day's row is gone from the table too.
    EXPECT_EQ(main->SelectedAccountId, 0);
    ASSERT_EQ(dm->qryDays.recordCount(), 1);
    EXPECT_EQ(dm->qryDays.asString("Description"), "eval day");
    EXPECT_EQ(countRows(dm->conBrindlemark, "days"), 1);
}

TEST_F(MainWindowSettingsTest, TheAboutButtonShowsTheVersion) {
    start(refusedUrl());
    settle();
    ASSERT_TRUE(main->spBtnAbout->isEnabled());
    TfrAbout* about = main->aboutDialog();
    QString version;
    QTimer::singleShot(0, about, [&] {
        version = about->lblVersion->text();
        about->reject();
    });
    main->spBtnAbout->click();
    // The about label is "Version : " followed by the window's version string, which must not be
    // empty.
    EXPECT_EQ(version, "Version : " + main->CurrentVersion_);
    EXPECT_FALSE(main->CurrentVersion_.isEmpty());
}

}  // namespace
