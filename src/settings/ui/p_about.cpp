/*
 * Builds a modal about box of fixed size. At the top, a framed panel holds the credit and contact
 * lines beside the app icon. Below it, a framed block holds three wrapped paragraphs, and a bottom
 * row holds Close, a button that opens the guide, and the version label. The constructor leaves
 * the version label empty; showEvent fills it from the host each time the box is opened by the
 * program.
 */
#include "settings/ui/p_about.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "settings/build_addresses.h"
#include "settings/guide.h"
#include "widgets/guard.h"
#include "widgets/icons.h"

TfrAbout::TfrAbout(bm::JournalHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setWindowTitle(QStringLiteral("About"));
    // CustomizeWindowHint with only the title and close hints leaves the frame without minimize
    // and maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* credits = new QFrame(this);
    credits->setFrameShape(QFrame::StyledPanel);
    auto* cv = new QVBoxLayout(credits);
    lblCredit = new QLabel(QStringLiteral("Brindlemark trading journal\ndeveloped by the Brindlemark team"), credits);
    QFont big = lblCredit->font();
    // The credit line is 1.4 times the default size, for example 9 pt becomes 12.6 pt, and bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lblCredit->setFont(big);
    lblCredit->setAlignment(Qt::AlignCenter);
    lblContact = new QLabel(bm::contactLine(bm::buildAddresses()), credits);
    // PlainText makes Qt show the contact line as it is and never read it as rich text.
    lblContact->setTextFormat(Qt::PlainText);
    lblContact->setWordWrap(true);
    lblContact->setAlignment(Qt::AlignCenter);
    cv->addWidget(lblCredit);
    cv->addWidget(lblContact);
    top->addWidget(credits, 1);
    imgLogo = new QLabel(this);
    imgLogo->setPixmap(bm::appIcon(bm::IconKind::App).pixmap(96, 96));
    imgLogo->setAlignment(Qt::AlignCenter);
    top->addWidget(imgLogo);
    v->addLayout(top);

    auto* words = new QFrame(this);
    words->setFrameShape(QFrame::StyledPanel);
    auto* wv = new QVBoxLayout(words);
    for (const char* text :
         {"I originally developed this software for my personal use. However, after refining and improving it, I decided "
          "to share it with the community.",
          "Your support is essential to keep this software maintained, updated, and available. If you have not yet "
          "donated, please do so before continuing. Thank you for respecting the work that goes into this project.",
          "Happy trading!"}) {
        // Each paragraph gets its own wrapped label, laid out one under another in the frame.
        auto* l = new QLabel(QString::fromLatin1(text), words);
        l->setWordWrap(true);
        wv->addWidget(l);
    }
    v->addWidget(words);

    auto* bottom = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    lblVersion = new QLabel(this);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnGuide = new QPushButton(QStringLiteral("Brindlemark guide"), this);
    btnGuide->setToolTip(QStringLiteral("Opens the guide in the desktop's viewer"));
    bottom->addWidget(btnClose);
    bottom->addWidget(btnGuide);
    bottom->addStretch(1);
    bottom->addWidget(lblVersion);
    v->addLayout(bottom);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // The guide button needs nothing from the dialog, so its lambda captures nothing; guard
    // catches whatever openGuide throws.
    connect(btnGuide, &QPushButton::clicked, this, [] { bm::guard([] { bm::openGuide(); }); });

    // The width is fixed first, then the height is fixed at the layout's size hint, so the box
    // cannot be resized.
    setFixedWidth(520);
    setFixedHeight(sizeHint().height());
}

void TfrAbout::GetFileInfo() { lblVersion->setText(QStringLiteral("Version : ") + host_.currentVersion()); }

// Spontaneous shows come from the window system, for example a restore; only shows started by the
// program refresh the version line.
void TfrAbout::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) GetFileInfo();
}
