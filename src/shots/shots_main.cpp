// brindlemark-shots: renders every window and page of the program offscreen, one PNG each, on a
// demo journal or a copy of the given data folder.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "charts/ui/chart_commands.h"
#include "charts/ui/chart_pane.h"
#include "charts/ui/p_DisplayChart.h"
#include "charts/ui/p_newchart.h"
#include "cli/demo_journal.h"
#include "entry/ui/p_edittrade.h"
#include "entry/ui/p_newtrade.h"
#include "entry/ui/p_newtradeday.h"
#include "entry/ui/trades_page.h"
#include "import/ui/import_history_page.h"
#include "import/ui/p_import.h"
#include "journal/account_rules_store.h"
#include "journal/ui/breakdown_panel.h"
#include "journal/ui/navigation_panel.h"
#include "journal/ui/statistics_page.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "settings/ui/account_rules_dialog.h"
#include "settings/ui/p_about.h"
#include "settings/ui/p_settings.h"
#include "settings/update_check.h"
#include "store/p_dbmodule.h"
#include "store/trade_calc.h"
#include "tags/tag_string.h"
#include "tags/ui/p_selectTag.h"
#include "tags/ui/p_tagselection.h"
#include "widgets/qt_messages.h"
#include "widgets/theme_apply.h"

namespace {


void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // Charts drawn a second time hand their old axes to deleteLater, which processEvents leaves.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Rules under which an account of the journal stands in amber: counted from the day after its
// highest close up to its deepest fall after it, with a maximum loss that the fall has nearly
// used up. Returns the date on which the status is read; invalid when the account never fell.
QDate amberRules(bm::Database& db, int account, bm::AccountRules& r) {
    r = {};
    r.accountId = account;
    r.start = 50000;
    r.from = QDate(1900, 1, 1);
    const std::vector<bm::RuleStep> steps =
        bm::evaluateRules(r, bm::readRuleDays(db, account), QDate(9999, 12, 31)).steps;
    size_t peak = 0, bestPeak = 0, trough = 0;
    double fall = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].balance > steps[peak].balance) peak = i;
        if (steps[peak].balance - steps[i].balance > fall && i > peak) {
            fall = steps[peak].balance - steps[i].balance;
            bestPeak = peak;
            trough = i;
        }
    }
    if (fall <= 0) return {};
    double worst = 0;
    for (size_t i = bestPeak + 1; i <= trough; ++i) worst = std::min(worst, steps[i].result);
    r.from = steps[bestPeak + 1].date;
    r.maxLoss = std::ceil(fall / 0.8 / 100) * 100;  // about a fifth of it left
    if (*r.maxLoss - fall > 0.25 * *r.maxLoss) r.maxLoss = bm::roundMoney(fall / 0.8);
    r.dailyLossLimit = std::max(500.0, std::ceil(-worst * 1.5 / 100) * 100);
    r.target = 3000;
    r.minTradingDays = 10;
    r.consistencyPct = 40;
    return steps[trough].date;
}

bool save(QWidget* w, const QString& outDir, const QString& name) {
    settle();
    const QString path = outDir + "/" + name + ".png";
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Small exports of the platforms, dated in the demo's last weeks.
void writeDemoExports(const QString& nt8, const QString& tradovate, const QString& european) {
    const QDate d = QDate::currentDate().addDays(-3);
    const QString us = d.toString(QStringLiteral("M/d/yyyy"));
    QByteArray a =
        "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit "
        "time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\r\n";
    const char* const rows[] = {
        "1,MES 03-25,Sim101,,Long,2,5610.25,5612.50,%1 9:31:04 AM,%1 9:35:10 AM,Entry,Exit,$22.50,$22.50,$1.24,$5.00,"
        "$30.00,$7.50,4,",
        "2,MES 03-25,Sim101,,Short,1,5615.00,5616.25,%1 9:52:40 AM,%1 9:58:02 AM,Entry,Exit,($6.25),$16.25,$0.62,"
        "$8.75,$2.50,$8.75,6,",
        "3,MNQ 03-25,Sim101,,Long,3,19870.50,19882.75,%1 10:14:11 AM,%1 10:31:45 AM,Entry,Exit,$73.50,$89.75,$1.86,"
        "$12.00,$90.00,$16.50,17,",
        "4,MES 03-25,Sim101,,Long,1,5620.75,5623.25,%1 11:02:09 AM,%1 11:09:30 AM,Entry,Exit,$12.50,$102.25,$0.62,"
        "$1.25,$15.00,$2.50,7,",
    };
    for (const char* r : rows) a += QString::fromLatin1(r).arg(us).toUtf8() + "\r\n";
    QByteArray t =
        "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
        "boughtTimestamp,soldTimestamp,duration\r\n";
    const QString md = d.addDays(1).toString(QStringLiteral("MM/dd/yyyy"));
    const char* const fills[] = {
        "MESH5,-2,0,0.25,4101,4102,2,5601.25,5603.00,$17.50,%1 09:40:12,%1 09:44:51,4min 39sec",
        "MESH5,-2,0,0.25,4104,4103,1,5599.50,5604.25,$23.75,%1 10:21:33,%1 10:02:18,19min 15sec",
        "MNQH5,-2,0,0.25,4105,4106,1,19850.00,19841.25,$(17.50),%1 13:05:07,%1 13:11:40,6min 33sec",
        "MESH5,-2,0,0.25,4107,4108,4,5588.00,5595.75,\"$1,550.00\",%1 14:30:00,%1 15:02:10,32min 10sec",
    };
    for (const char* f : fills) t += QString::fromLatin1(f).arg(md).toUtf8() + "\r\n";
    // Day and month swapped by a wrong choice: the run stops where a day above 12 shows it.
    QByteArray e =
        "Trade number;Instrument;Account;Strategy;Market pos.;Qty;Entry price;Exit price;Entry time;"
        "Exit time;Entry name;Exit name;Profit;Cum. net profit;Commission\r\n";
    const QDate e1(d.year(), 1, 12), e2(d.year(), 1, 13);
    e += QStringLiteral(
             "1;MES 03-25;Sim101;;Long;1;5600,25;5601,50;%1 09:31:04;%1 09:35:10;E;X;6,25 $;6,25 $;0,62 $\r\n"
             "2;MES 03-25;Sim101;;Short;1;5601,50;5600,25;%2 09:31:04;%2 09:35:10;E;X;6,25 $;12,50 $;0,62 $\r\n")
             .arg(e1.toString(QStringLiteral("dd/MM/yyyy")), e2.toString(QStringLiteral("dd/MM/yyyy")))
             .toUtf8();
    for (const auto& [path, bytes] : {std::pair(nt8, a), std::pair(tradovate, t), std::pair(european, e)}) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bm::prepareHeadless();
    // Our arguments are ours alone: Qt gets the program name only.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    setUpApplication(app);
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    QString dataDir;
    const int i = args.indexOf(QStringLiteral("--data-dir"));
    if (i >= 0 && i + 1 < args.size()) {
        dataDir = args.at(i + 1);
        args.remove(i, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: brindlemark-shots [--data-dir DIR] OUTDIR\n");
        return 2;
    }
    const QString outDir = QFileInfo(args[0]).absoluteFilePath();
    QDir().mkpath(outDir);

    // Work on a copy, so that nothing of a trader's folder is changed by the start-up.
    QTemporaryDir docs;
    const QString home = docs.path() + "/Brindlemark";
    if (!dataDir.isEmpty()) {
        if (!bm::copyFolderFiles(dataDir, home)) {
            std::fprintf(stderr, "brindlemark-shots: cannot copy %s\n", qPrintable(dataDir));
            return 1;
        }
    } else {
        bm::DemoOptions o;
        o.years = 1;
        o.accounts = 2;
        o.tradesPerDay = 4;
        o.chartsEvery = 5;
        bm::makeDemoJournal(home, o);
    }
    bm::setDocumentsFolderOverride(docs.path());
    bm::setVersionFileUrlOverride(QUrl(QStringLiteral("http://127.0.0.1:9/brindlemark/version.txt")));  // no network

    auto windows = createWindows();
    TFormMain& m = *windows->main;
    m.resize(1360, 820);
    m.show();
    bool ok = true;
    // A day with a few tags and a chart, so that the tag plates and the chart windows show; the
    // demo files a chart on every fifth row only, so fewer tags, then no chart, are the fallbacks.
    bm::DataSet& days = windows->dm->qryDays;
    bm::DataSet& dayCharts = windows->dm->qryCharts;
    const auto pick = [&](qsizetype tags, bool withChart) {
        for (days.first(); !days.eof(); days.next())
            if (bm::readTagString(days.asString("Tags"), false).size() >= tags &&
                (!withChart || (dayCharts.isActive() && !dayCharts.isEmpty())))
                return true;
        return false;
    };
    if (!pick(3, true) && !pick(2, true)) pick(3, false);
    if (days.eof()) days.first();
    m.showDayNotesPage();
    ok &= save(&m, outDir, "TFormMain-DayNotes");
    m.showTradesPage();
    // Its first chart selected and its image in the pane.
    bm::DataSet& charts = dayCharts;
    const bool chart = charts.isActive() && !charts.isEmpty();
    if (chart) {
        charts.first();
        m.tradesPage->chartPane->LoadImageFromDB();
    }
    ok &= save(&m, outDir, "TFormMain-TradesAndCharts");
    if (chart) {
        TfrChart* frChart = m.tradesPage->chartPane->frChart();
        frChart->resize(1280, 800);
        frChart->show();
        ok &= save(frChart, outDir, "TfrChart");
        frChart->hide();

        TfrAddNewChart* frChartDlg = m.chartCommands->frAddNewChart();
        frChartDlg->setWindowTitle("Edit a chart - " + m.currentDayDateText());
        frChartDlg->imgPreview->setImage(m.tradesPage->chartPane->imgDayChart->image());
        frChartDlg->show();
        ok &= save(frChartDlg, outDir, "TfrAddNewChart");
        frChartDlg->spBtnCancelClick();
    }
    // The calendars below the day list: last month (complete), then the year; the statistics
    // of that year after "Generate".
    m.navigation->sbMonthPriorClick();
    ok &= save(&m, outDir, "TFormMain-MonthCalendar");
    m.navigation->rbgDisplayRange->setItemIndex(1);
    // The new list empties the image pane; show the day's chart as a click on its name does.
    if (charts.isActive() && !charts.isEmpty()) m.tradesPage->chartPane->LoadImageFromDB();
    ok &= save(&m, outDir, "TFormMain-YearCalendar");
    m.PageControl1->setCurrentWidget(m.tsStatistics);
    m.statistics->GenerateStats();
    ok &= save(&m, outDir, "TFormMain-Statistics");
    m.statistics->breakdown->showKind(TBreakdownPanel::Tag);
    ok &= save(&m, outDir, "TFormMain-Statistics-Breakdown");
    m.statistics->breakdown->showKind(TBreakdownPanel::Setup);
    // Another list: the figures are taken down until "Generate".
    m.navigation->rbgDisplayRange->setItemIndex(0);
    ok &= save(&m, outDir, "TFormMain-Statistics-Stale");
    m.navigation->sbCurrentDayClick();
    // The list narrowed to the days that carry two tags of one of them; the filter shows above it.
    for (days.first(); !days.eof(); days.next()) {
        const QStringList tags = bm::readTagString(days.asString("Tags"), false);
        if (tags.size() < 2) continue;
        m.applyTagFilter(bm::writeTagString(tags.mid(0, 2)));
        m.showDayNotesPage();
        ok &= save(&m, outDir, "TFormMain-TagFilter");
        m.navigation->rbgTags->setItemIndex(1);
        break;
    }
    if (days.isActive() && !days.isEmpty()) days.first();

    TdbModule& dm = *windows->dm;
    // The dialogs as the commands open them, shown without blocking.
    if (!m.currentDayMissing()) {
        dm.qryTrades.append();
        dm.qryTrades.setValue("LongOrShort", true);
        windows->newTrade->setWindowTitle("Add a trade - " + m.currentDayDateText());
        windows->newTrade->show();
        ok &= save(windows->newTrade.get(), outDir, "TfrNewTrade");
        windows->newTrade->SpeedButton2Click();

        dm.qryTrades.first();
        windows->editTrade->setWindowTitle("Edit a trade - " + m.currentDayDateText());
        windows->editTrade->show();
        ok &= save(windows->editTrade.get(), outDir, "TfrEditTrade");
        windows->editTrade->SpeedButton2Click();

        windows->newTradeDay->show();
        ok &= save(windows->newTradeDay.get(), outDir, "TfrNewTradeDay");
        windows->newTradeDay->btnCancelClick();
    }
    // The tag dialogs on the current day; the filter shows a remembered choice.
    m.frSelectTag->show();
    ok &= save(m.frSelectTag, outDir, "TfrSelectTag");
    m.frSelectTag->reject();
    m.frTagSelection->FSQLString = dm.qryDays.asString("Tags");
    m.frTagSelection->show();
    ok &= save(m.frTagSelection, outDir, "TfrTagSelection");
    m.frTagSelection->reject();

    // The settings dialog, page by page, and the about box.
    {
        TFrSettings* s = m.settingsDialog();
        s->show();
        const char* names[] = {"Settings", "Markets", "TradeSetups", "Tags", "Accounts", "Maintenance"};
        for (int p = 0; p < 6; ++p) {
            s->showPage(TFrSettings::Page(p));
            ok &= save(s, outDir, QStringLiteral("TFrSettings-") + QLatin1String(names[p]));
        }
        s->hide();
        TfrAbout* a = m.aboutDialog();
        a->show();
        ok &= save(a, outDir, "TfrAbout");
        a->hide();
    }
    // The import window with a file chosen, on its NinjaTrader page.
    windows->import->show();
    windows->import->editFilePath->setText(QDir(docs.path()).filePath(QStringLiteral("NinjaTrader 8/trades.csv")));
    ok &= save(windows->import.get(), outDir, "TfrImport");

    // Three runs on the page "History": one completed, one with a trade deleted since, one
    // stopped at a wrong date format; then the question a second import of the first file asks.
    const QString nt8 = docs.path() + QStringLiteral("/NinjaTrader Grid.csv");
    const QString tradovate = docs.path() + QStringLiteral("/Performance.csv");
    const QString european = docs.path() + QStringLiteral("/NinjaTrader Grid EU.csv");
    writeDemoExports(nt8, tradovate, european);
    TfrImport& imp = *windows->import;
    imp.cbDateFormat->setCurrentText(QStringLiteral("MM/DD/YYYY"));
    imp.ImportNT8(nt8);
    imp.ImportTradovate(tradovate);
    windows->dm->conBrindlemark.exec(
        QStringLiteral("DELETE FROM trades WHERE IdNoTrade = (SELECT MAX(IdNoTrade) FROM ImportedTrades)"));
    imp.ImportNT8(european);
    imp.PageControl1->setCurrentWidget(imp.pageHistory);
    ok &= save(&imp, outDir, "TfrImport-History");
    {
        bm::QtMessages qtMessages;
        bm::setMessages(&qtMessages);
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            ok &= save(box, outDir, "TfrImport-DuplicatesQuestion");
            box->button(QMessageBox::Cancel)->click();
        });
        imp.ImportNT8(nt8);
        bm::setMessages(nullptr);
    }
    windows->import->SpeedButton1Click();

    // The month picker, open under the month's name.
    m.navigation->lblMonthClick();
    if (TMonthPicker* picker = m.navigation->monthPicker()) {
        ok &= save(picker, outDir, "TMonthPicker");
        picker->close();
    }

    // The dark theme: the day notes and the statistics of last year.
    bm::applyTheme(bm::Theme::Dark);
    m.navigation->rbgDisplayRange->setItemIndex(0);
    m.navigation->sbCurrentDayClick();
    if (!pick(3, false)) days.first();
    m.showDayNotesPage();
    ok &= save(&m, outDir, "TFormMain-DayNotes-dark");
    m.navigation->rbgDisplayRange->setItemIndex(1);
    m.PageControl1->setCurrentWidget(m.tsStatistics);
    m.statistics->GenerateStats();
    ok &= save(&m, outDir, "TFormMain-Statistics-dark");
    m.navigation->rbgDisplayRange->setItemIndex(0);
    bm::applyTheme(bm::Theme::Light);

    // The donation question, shown by the real message layer and answered No once grabbed.
    bm::QtMessages qtMessages;
    bm::setMessages(&qtMessages);
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        ok &= save(box, outDir, "TaskDialog-Donation");
        box->button(QMessageBox::No)->click();
    });
    m.spBtnDonationClick();
    bm::setMessages(nullptr);

    // An evaluation account close to its maximum loss: the rules dialog, then the main window's
    // status line in amber with the month of the fall.
    if (m.cbAccount->count() > 1) {
        const int account = m.cbAccount->itemData(1).toInt();
        bm::AccountRules rules;
        const QDate asOf = amberRules(dm.conBrindlemark, account, rules);
        if (asOf.isValid()) {
            bm::saveAccountRules(dm.conBrindlemark, rules);
            TFrAccountRules dlg(dm, &m);
            dlg.load(account, m.cbAccount->itemText(1));
            dlg.show();
            ok &= save(&dlg, outDir, "TFrAccountRules");
            dlg.hide();
            bm::setTodayOverride(asOf);
            m.cbAccount->setCurrentIndex(1);
            m.cbAccountChange();
            m.navigation->sbCurrentDayClick();
            m.showDayNotesPage();
            ok &= save(&m, outDir, "TFormMain-AccountStatus");
            // The same account once its worst day of the month breaks the daily loss limit: the
            // line in red, the day outlined, the balance chart of the statistics page.
            double worst = 0;
            for (const bm::RuleStep& s :
                 bm::evaluateRules(rules, bm::readRuleDays(dm.conBrindlemark, account), asOf).steps)
                if (s.date.month() == asOf.month() && s.date.year() == asOf.year()) worst = std::min(worst, s.result);
            if (worst < 0) {
                rules.dailyLossLimit = -worst;
                bm::saveAccountRules(dm.conBrindlemark, rules);
                m.RepaintCalendar();
                ok &= save(&m, outDir, "TFormMain-AccountStatus-Broken");
                m.navigation->rbgDisplayRange->setItemIndex(1);
                m.PageControl1->setCurrentWidget(m.tsStatistics);
                m.statistics->GenerateStats();
                ok &= save(&m, outDir, "TFormMain-Statistics-AccountRules");
            }
            bm::setTodayOverride(QDate());
        }
    }

    m.close();
    return ok ? 0 : 1;
}
