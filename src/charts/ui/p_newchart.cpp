/*
 * A dialog that fills the qryChartImage row prepared by the chart commands, with the name edit
 * bound to its Description column. Each inserted image, whether from the clipboard, the file
 * chooser, a dropped file or a file queued by insertOnShow, is encoded to PNG and posted into
 * DayChart at once. Save posts the row again and closes as accepted; Cancel, Escape and the close
 * button cancel the row. Every close passes through done(), which empties the preview and tells
 * the host that the charts changed.
 */
#include "charts/ui/p_newchart.h"

#include <QClipboard>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <utility>

#include "charts/chart_image.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "store/p_dbmodule.h"
#include "widgets/field_links.h"
#include "widgets/file_drop.h"
#include "widgets/guard.h"
#include "widgets/journal_host.h"

TfrAddNewChart::TfrAddNewChart(TdbModule& dm, bm::JournalHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      dm_(dm),
      host_(host) {
    setObjectName(QStringLiteral("frAddNewChart"));
    setWindowTitle(QStringLiteral("Add a chart"));
    setModal(true);

    dbeditChartName = new QLineEdit(this);
    dbeditChartName->setObjectName(QStringLiteral("dbeditChartName"));
    dbeditChartName->setMaxLength(50);
    dbeditChartName->setMinimumWidth(380);
    new bm::EditLink(dbeditChartName, dm_.qryChartImage, QStringLiteral("Description"));

    spBtnClipBoard = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     QStringLiteral("Insert from Clipboard"), this);
    spBtnClipBoard->setObjectName(QStringLiteral("spBtnClipBoard"));
    spBtnFile = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Insert from file"), this);
    spBtnFile->setObjectName(QStringLiteral("spBtnFile"));
    // These buttons are not auto-default, so Enter in the name field presses Save (the default
    // button) rather than an insert button.
    for (QPushButton* b : {spBtnClipBoard, spBtnFile}) b->setAutoDefault(false);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    // The fixed frame keeps the preview at 420 by 250 whatever the image, and the view fills it
    // minus the 2-pixel margins.
    frame->setFixedSize(420, 250);
    imgPreview = new bm::ImageView(bm::ImageView::Fit::FitCentred, frame);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(2, 2, 2, 2);
    fl->addWidget(imgPreview);

    spBrtnSave = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"), this);
    spBrtnSave->setObjectName(QStringLiteral("spBrtnSave"));
    spBtnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    spBtnCancel->setObjectName(QStringLiteral("spBtnCancel"));
    spBtnCancel->setAutoDefault(false);
    spBrtnSave->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Chart name"), dbeditChartName);
    auto* inserts = new QHBoxLayout;
    inserts->addWidget(spBtnClipBoard);
    inserts->addWidget(spBtnFile);
    inserts->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spBrtnSave);
    buttons->addWidget(spBtnCancel);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);
    outer->addLayout(form);
    outer->addLayout(inserts);
    outer->addWidget(new QLabel(QStringLiteral("Small preview"), this));
    outer->addWidget(frame, 0, Qt::AlignHCenter);
    outer->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(spBtnClipBoard, &QPushButton::clicked, this, [this] { bm::guard([this] { spBtnClipBoardClick(); }); });
    connect(spBtnFile, &QPushButton::clicked, this, [this] { bm::guard([this] { spBtnFileClick(); }); });
    new bm::FileDrop(this, bm::isImageFileName, [this](const QString& path) { insertFromFile(path); });
    connect(spBrtnSave, &QPushButton::clicked, this, [this] { bm::guard([this] { spBrtnSaveClick(); }); });
    connect(spBtnCancel, &QPushButton::clicked, this, [this] { bm::guard([this] { spBtnCancelClick(); }); });
}

void TfrAddNewChart::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // The dialog is centred over the host's window at each showing; adjustSize runs first so that
    // rect() is already the final size.
    if (QWidget* owner = host_.dialogParent()) {
        adjustSize();
        move(owner->frameGeometry().center() - rect().center());
    }
    dbeditChartName->setFocus(Qt::OtherFocusReason);
    if (!pendingFile_.isEmpty()) {
        // The queued path is taken and cleared before the insert, so a failing file is not tried
        // again at the next showing.
        const QString path = std::exchange(pendingFile_, QString());
        bm::guard([&] { insertFromFile(path); });
    }
}

void TfrAddNewChart::spBtnClipBoardClick() {
    const QClipboard* clip = QGuiApplication::clipboard();
    const QMimeData* data = clip ? clip->mimeData() : nullptr;
    // Only an image counts; text or anything else leaves the chart as it is.
    if (!data || !data->hasImage()) return;
    bm::allowLargeImages();  // the clipboard decodes what another program offered
    const bm::BusyCursor busy;
    const QImage image = clip->image();
    // Offered but not decodable (damaged, or beyond what can be held): say so rather than seem dead.
    if (image.isNull()) throw bm::Error(QStringLiteral("The image on the clipboard cannot be read."));
    storeImage(image);
}

void TfrAddNewChart::spBtnFileClick() {
    const auto path = bm::messages().openFileName(QStringLiteral("Open"), {}, bm::imageFileFilter());
    // An empty optional or an empty name means the chooser was cancelled, and nothing changes.
    if (!path || path->isEmpty()) return;
    insertFromFile(*path);
}

void TfrAddNewChart::insertFromFile(const QString& path) {
    const bm::BusyCursor busy;
    storeImage(bm::readImageFile(path));  // an unreadable file throws before anything changes
}

void TfrAddNewChart::storeImage(const QImage& image) {
    // The image is encoded first, so if the encoder throws, neither the preview nor the row
    // changes.
    const QByteArray png = bm::encodePng(image);
    imgPreview->setImage(image);
    bm::DataSet& row = dm_.qryChartImage;
    row.edit();  // a new row stays in insert mode
    row.setValue(QStringLiteral("DayChart"), png);
    // The image is posted at once, so each later insert replaces the previous image's bytes in
    // DayChart.
    row.post();
}

void TfrAddNewChart::spBrtnSaveClick() {
    bm::DataSet& row = dm_.qryChartImage;
    row.edit();
    row.post();  // a failing write leaves the dialog open with the row as typed
    // The page switch and the close come after the post, so neither happens when the post throws.
    host_.showTradesPage();
    done(QDialog::Accepted);
}

void TfrAddNewChart::spBtnCancelClick() {
    dm_.qryChartImage.cancel();
    done(QDialog::Rejected);
}

// Escape and the title-bar close button arrive here; the cancel is guarded so that the dialog
// still closes afterwards.
void TfrAddNewChart::reject() {
    bm::guard([this] { dm_.qryChartImage.cancel(); });
    done(QDialog::Rejected);
}

void TfrAddNewChart::done(int result) {
    QDialog::done(result);
    // Each opening sets its own preview; a screenshot kept here would double what the pane holds.
    imgPreview->clear();
    // This runs for every result, so the host refreshes after a cancel as well as after a save.
    bm::guard([this] { host_.chartsChanged(); });
}
