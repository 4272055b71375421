/*
 * Shows one stored chart at a time. LoadImageFromDB re-queries qryChartImage for the charts list's
 * current row and decodes its bytes into imgDayChart. The chart window (through its reference) and
 * the edit dialog then reuse that same picture. The pane clears itself whenever qryChartImage's
 * owner list qryCharts moves, so a picture never sits beside another day's list.
 */
#include "charts/ui/chart_pane.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include "charts/chart_image.h"
#include "charts/ui/p_DisplayChart.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "store/p_dbmodule.h"
#include "widgets/guard.h"

TChartPane::TChartPane(TdbModule& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("pnlChartImage"));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_TitleBarMaxButton), QStringLiteral("Maximize"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Open"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Open the chart in the image viewer"));
    imgDayChart = new bm::ImageView(bm::ImageView::Fit::FillTopLeft, this);
    imgDayChart->setObjectName(QStringLiteral("imgDayChart"));
    imgDayChart->setMinimumSize(120, 80);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addLayout(buttons);
    v->addWidget(imgDayChart, 1);

    // The window reads imgDayChart at each showing, so it is built only after the view exists.
    frChart_ = std::make_unique<TfrChart>(*imgDayChart, this);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { bm::guard([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { bm::guard([this] { BitBtn2Click(); }); });
    // Any move or re-fetch of the charts list (a new current day too) empties the pane.
    connect(&dm_.qryCharts, &bm::DataSet::dataChanged, this, [this](int field) {
        // Only a negative field, meaning the whole row, clears the pane; a change to one column
        // leaves the picture in place.
        if (field < 0) imgDayChart->clear();
    });
}

TChartPane::~TChartPane() = default;

void TChartPane::LoadImageFromDB() {
    bm::DataSet& charts = dm_.qryCharts;
    if (!charts.isActive() || charts.isEmpty() || !charts.hasCurrent()) return;
    const QVariant id = charts.value(QStringLiteral("IdNoDayChart"));
    bm::DataSet& image = dm_.qryChartImage;
    // The query is shared with other statements, such as the empty-table SELECT the add command
    // uses, so it is closed before its SQL and parameter are replaced.
    image.close();
    image.setSql(QStringLiteral("SELECT * FROM DayCharts WHERE IdNoDayChart = :Id"));
    image.clearParams();
    image.setParam(QStringLiteral("Id"), id);
    image.open();
    // The previous picture goes before the next is decoded: one decoded screenshot at a time.
    imgDayChart->clear();
    // When no stored row matches the id, the pane stays empty.
    if (!image.hasCurrent()) return;
    const QByteArray bytes = image.asBytes(QStringLiteral("DayChart"));
    if (bytes.isEmpty()) return;
    const bm::BusyCursor busy;
    try {
        imgDayChart->setImage(bm::decodeImage(bytes));
    } catch (const bm::Error& e) {
        // The decoder's reason follows a prefix, for example "The chart's image cannot be shown:
        // The image cannot be read".
        throw bm::Error(QStringLiteral("The chart's image cannot be shown: ") + e.text());
    }
}

void TChartPane::BitBtn1Click() {
    // The maximised flag is added at each click, so a window the user had restored opens maximised
    // again.
    frChart_->setWindowState(frChart_->windowState() | Qt::WindowMaximized);
    frChart_->exec();
}

void TChartPane::BitBtn2Click() {
    if (!imgDayChart->hasImage()) {
        bm::messages().information(QStringLiteral("No image loaded."));
        return;
    }
    QString path;
    try {
        const bm::BusyCursor busy;
        // The busy cursor is scoped to the encode and the write, so it is gone before any error
        // message appears.
        path = bm::writeTempImage(imgDayChart->image());
    } catch (const bm::Error& e) {
        bm::messages().error(QStringLiteral("Error saving image: ") + e.text());
        return;
    }
    // The viewer's answer is not awaited or checked: the desktop reports its own failures.
    bm::shellOpen(path);
}
