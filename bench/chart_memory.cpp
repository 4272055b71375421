// brindlemark-chart-memory: peak memory of adding an 8000 x 5000 screenshot from the clipboard
// and viewing it in the image pane and the chart window. The peak of each step is read from the
// kernel (VmHWM, reset between steps) and set against the size of one decoded copy.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "app/app_setup.h"
#include "app/frMain.h"
#include "charts/ui/chart_commands.h"
#include "charts/ui/chart_pane.h"
#include "charts/ui/p_DisplayChart.h"
#include "charts/ui/p_newchart.h"
#include "cli/demo_journal.h"
#include "entry/ui/trades_page.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "store/p_dbmodule.h"

namespace {

// Reads one "key: value kB" line of /proc/self/status and returns MB, e.g. "VmHWM:   204800 kB"
// gives 204800 / 1024 = 200.0; -1 if the file cannot be opened or the key is absent.
double statusMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Writing "5" starts VmHWM again from the current resident size, so each step's peak is its own;
// where the file cannot be opened nothing is reset and the peak counts from start.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Five rounds of event processing let queued paints and deferred work finish before memory is
// read.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A dark trading screenshot: grid, candles, labels; compresses as real ones do.
QByteArray screenshotPng(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(18, 22, 30));
    QPainter p(&img);
    p.setPen(QColor(40, 46, 58));
    for (int x = 0; x < w; x += 80) p.drawLine(x, 0, x, h);
    for (int y = 0; y < h; y += 60) p.drawLine(0, y, w, y);
    double price = h / 2.0;
    // A fixed seed makes every run draw the same candles, so PNG size and decode cost repeat
    // between runs.
    quint32 s = 7;
    for (int x = 20; x < w - 20; x += 16) {
        s = s * 1664525u + 1013904223u;
        // s >> 16 is below 65536, so the modulo gives 0..60 and the move spans -45..45 pixels.
        const double move = (int(s >> 16) % 61 - 30) * 1.5;
        const double open = price, close = price + move;
        const QColor c = close < open ? QColor(38, 166, 154) : QColor(239, 83, 80);
        p.setPen(c);
        p.drawLine(x + 5, int(std::min(open, close)) - 12, x + 5, int(std::max(open, close)) + 12);
        p.fillRect(QRectF(x, std::min(open, close), 11, std::max(2.0, std::abs(move))), c);
        // Clamping keeps the price at least 200 pixels from the top and bottom edges.
        price = std::clamp(close, 200.0, h - 200.0);
    }
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
    p.drawText(40, 80, QStringLiteral("ES 03-25 1 min"));
    p.end();
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

// What a desktop clipboard offers for another program's screenshot: PNG bytes, decoded only
// when the image is asked for.
class PngOnClipboard : public QMimeData {
public:
    explicit PngOnClipboard(QByteArray png) : png_(std::move(png)) {}
    QStringList formats() const override {
        return {QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
    }
    bool hasFormat(const QString& f) const override { return formats().contains(f); }

protected:
    // Each request for the Qt image format decodes the PNG again, so every reader of the clipboard
    // image gets a fresh decode.
    QVariant retrieveData(const QString& f, QMetaType type) const override {
        if (f == QLatin1String("application/x-qt-image")) return QImage::fromData(png_, "PNG");
        if (f == QLatin1String("image/png")) return png_;
        return QMimeData::retrieveData(f, type);
    }

private:
    QByteArray png_;
};

}  // namespace

int main(int argc, char** argv) {
    bm::prepareHeadless();
    QApplication app(argc, argv);
    QTemporaryDir docs;
    bm::DemoOptions o;
    o.years = 1;
    o.chartsEvery = 0;
    bm::makeDemoJournal(docs.path() + "/Brindlemark", o);
    bm::setDocumentsFolderOverride(docs.path());
    auto windows = createWindows();
    TFormMain& m = *windows->main;
    m.resize(1360, 820);
    m.show();
    m.showTradesPage();
    settle();

    const int w = 8000, h = 5000;
    // Format_RGB32 takes 4 bytes a pixel: 8000 * 5000 * 4 = 160,000,000 bytes, about 152.6 MB per
    // decoded copy.
    const double copyMb = double(w) * h * 4 / (1024.0 * 1024.0);
    // The clipboard offers PNG bytes, as another program's screenshot reaches us on a desktop.
    const QByteArray png = screenshotPng(w, h);
    std::printf("screenshot PNG: %.1f MB\n", png.size() / (1024.0 * 1024.0));
    // QClipboard takes ownership of the mime data, so it is never deleted here.
    QGuiApplication::clipboard()->setMimeData(new PngOnClipboard(png));
    settle();
    // The baseline is taken after the PNG sits on the clipboard, so its bytes are not counted in
    // either step.
    const double base = statusMb("VmRSS:");
    std::printf("one decoded %dx%d copy: %.1f MB; baseline RSS with the window open: %.1f MB\n", w, h, copyMb, base);

    resetPeak();
    QElapsedTimer t;
    t.start();
    TChartCommands& cmd = *m.chartCommands;
    TfrAddNewChart& dlg = *cmd.frAddNewChart();
    TdbModule& dm = *windows->dm;
    dm.qryChartImage.setSql(QStringLiteral("SELECT * FROM DayCharts"));
    dm.qryChartImage.open();
    // The new DayCharts row takes the IdNoDays of the current day-list record.
    dm.qryChartImage.append();
    dm.qryChartImage.setValue(QStringLiteral("IdNoDays"), dm.qryDays.value(QStringLiteral("IdNoDays")));
    dlg.show();
    dm.qryChartImage.setValue(QStringLiteral("Description"), QStringLiteral("Big screenshot"));
    dlg.spBtnClipBoardClick();
    settle();
    dlg.spBrtnSaveClick();
    settle();
    const double addPeak = statusMb("VmHWM:"), addAfter = statusMb("VmRSS:");
    // Copies are the rise over baseline in units of one decoded image, e.g. a 500 MB peak over a
    // 195 MB baseline is 305 / 152.6, about 2.0 copies.
    std::printf("add (clipboard, preview, PNG, save): peak %.1f MB = baseline + %.1f MB (%.2f copies), %.0f ms; "
                "after: %.1f MB\n",
                addPeak, addPeak - base, (addPeak - base) / copyMb, double(t.elapsed()), addAfter);
    // Clearing the clipboard drops its PNG bytes before the view step is measured.
    QGuiApplication::clipboard()->clear();
    settle();

    resetPeak();
    t.restart();
    const double viewBase = statusMb("VmRSS:");
    bm::DataSet& charts = dm.qryCharts;
    // Stops on the row described "Big screenshot"; if none matches, the cursor ends at eof.
    for (charts.first(); !charts.eof(); charts.next())
        if (charts.asString(QStringLiteral("Description")) == QLatin1String("Big screenshot")) break;
    m.tradesPage->chartPane->LoadImageFromDB();
    settle();
    TfrChart& win = *m.tradesPage->chartPane->frChart();
    win.resize(1360, 820);
    win.show();
    settle();
    // Both view figures are set against the baseline from before the add step, not viewBase.
    const double viewPeak = statusMb("VmHWM:"), viewAfter = statusMb("VmRSS:");
    // Equal cacheKey values mean both QImage objects share one pixel buffer, so the chart window
    // added no second decoded copy.
    std::printf("view (pane, chart window): peak %.1f MB = baseline + %.1f MB (%.2f copies), %.0f ms; "
                "RSS before %.1f MB, after %.1f MB; pane and window share one image: %s\n",
                viewPeak, viewPeak - base, (viewPeak - base) / copyMb, double(t.elapsed()), viewBase, viewAfter,
                win.Image1->image().cacheKey() == m.tradesPage->chartPane->imgDayChart->image().cacheKey() ? "yes" : "no");
    win.hide();
    m.close();
    return 0;
}
