/*
 * Builds the Settings page and moves its values to and from a SettingsForm: load fills the widgets
 * and form reads them back. The trade-default boxes hold plain text filtered by a digits
 * validator. The two colours live in colorWin_ and colorLoose_, and the read-only boxes only show
 * them as background. The constructor makes no signal connections, so the colour and reset click
 * methods change the page only when something calls them.
 */
#include "settings/ui/settings_page.h"

#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "platform/messages.h"
#include "store/int_text.h"

namespace bm {
namespace {

// Digits only (no sign, no separator, empty allowed), and no more than a trade leg holds: every
// new trade starts from these numbers.
class LegDigitsValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Any character outside ASCII 0-9, a sign included, makes the text Invalid, so the keystroke
    // is refused rather than kept as intermediate. Empty text is Acceptable, so form() can return
    // empty strings. Non-empty text must also pass readInt32.
    State validate(QString& text, int&) const override {
        for (const QChar c : text)
            if (c < u'0' || c > u'9') return Invalid;
        return text.isEmpty() || readInt32(text) ? Acceptable : Invalid;
    }
};

QLineEdit* digitsBox(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // The validator is parented to the box, so it is deleted along with it.
    e->setValidator(new LegDigitsValidator(e));
    e->setMaximumWidth(80);
    return e;
}

QLineEdit* colorBox(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // The box is read-only and never takes focus because it only shows a colour swatch; the value
    // itself sits in the page's colour fields.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMaximumWidth(80);
    return e;
}

void paintBox(QLineEdit* box, TColor c) {
    // QColor::name gives the #rrggbb form, which the style sheet takes as the background.
    box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(toQColor(c).name()));
}

}  // namespace

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Default settings"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.2);
    heading->setFont(hf);
    v->addWidget(heading);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    int row = 0;
    // Each call puts the caption in column 0, the widget in column 1 and an optional extra (the
    // "..." buttons) in column 2, then advances the row counter, which is captured by reference.
    auto addRow = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row, 1);
        if (extra) grid->addWidget(extra, row, 2, Qt::AlignLeft);
        ++row;
    };
    editContractScalp = digitsBox(this);
    editContractRunner = digitsBox(this);
    editTargetScalp = digitsBox(this);
    editTargetRunner = digitsBox(this);
    addRow(QStringLiteral("Contracts scalp"), editContractScalp);
    addRow(QStringLiteral("Contracts runner"), editContractRunner);
    addRow(QStringLiteral("Target scalp"), editTargetScalp);
    addRow(QStringLiteral("Target runner"), editTargetRunner);

    boxColorWin = colorBox(this);
    boxColorLoose = colorBox(this);
    btnColorWin = new QToolButton(this);
    btnColorWin->setText(QStringLiteral("..."));
    btnColorLoose = new QToolButton(this);
    btnColorLoose->setText(QStringLiteral("..."));
    addRow(QStringLiteral("Color win"), boxColorWin, btnColorWin);
    addRow(QStringLiteral("Color loose"), boxColorLoose, btnColorLoose);
    btnReset = new QPushButton(QStringLiteral("Reset"), this);
    // Reset has no caption and sits under the colour rows in the widget column; row++ keeps the
    // counter in step with addRow.
    grid->addWidget(btnReset, row++, 1, Qt::AlignLeft);

    cbColorTrades = new QCheckBox(QStringLiteral("Color trades"), this);
    cbColorDays = new QCheckBox(QStringLiteral("Color days"), this);
    cbColorCalendar = new QCheckBox(QStringLiteral("Color calendar"), this);
    for (QCheckBox* c : {cbColorTrades, cbColorDays, cbColorCalendar})
        grid->addWidget(c, row++, 1, 1, 2, Qt::AlignLeft);
    cbTheme = new QComboBox(this);
    cbTheme->setObjectName(QStringLiteral("cbTheme"));
    // The item order must match the Theme values, because load and form convert between index and
    // enum by plain casts.
    cbTheme->addItems(themeCaptions());
    addRow(QStringLiteral("Theme"), cbTheme);
    // The empty fourth column takes all the extra width, which keeps the fields packed to the
    // left.
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);

    v->addSpacing(8);
    v->addWidget(new QLabel(QStringLiteral("Daynote template"), this));
    editTemplate = new QLineEdit(this);
    editTemplate->setMaximumWidth(320);
    v->addWidget(editTemplate);
    lblTemplateFolder = new QLabel(this);
    lblTemplateEditor = new QLabel(
        QStringLiteral("Use a word processor that saves RTF (LibreOffice Writer, for example) to edit or create a new "
                       "template"),
        this);
    for (QLabel* l : {lblTemplateFolder, lblTemplateEditor}) {
        QFont f = l->font();
        f.setItalic(true);
        l->setFont(f);
        l->setWordWrap(true);
        // Both notes wrap and can be selected with the mouse, so the folder path can be copied.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(l);
    }
    cbAddTemplate = new QCheckBox(QStringLiteral("Add template when creating a new day"), this);
    cbUpdateCheck = new QCheckBox(QStringLiteral("Check for update at startup"), this);
    v->addWidget(cbAddTemplate);
    v->addWidget(cbUpdateCheck);
    v->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    v->addLayout(buttons);
}

void TSettingsPage::setColorWin(TColor c) {
    colorWin_ = c;
    paintBox(boxColorWin, c);
}

void TSettingsPage::setColorLoose(TColor c) {
    colorLoose_ = c;
    paintBox(boxColorLoose, c);
}

void TSettingsPage::setDataFolder(const QString& homePath) {
    // Native separators show the path in the platform's own form, for example with backslashes on
    // Windows.
    lblTemplateFolder->setText(
        QStringLiteral("File must be located in the data folder %1").arg(QDir::toNativeSeparators(homePath)));
}

void TSettingsPage::load(const SettingsForm& f) {
    editContractScalp->setText(f.contractScalp);
    editContractRunner->setText(f.contractRunner);
    editTargetScalp->setText(f.targetScalp);
    editTargetRunner->setText(f.targetRunner);
    // The colours go through the setters, so the held values and the swatches change together.
    setColorWin(f.colorWin);
    setColorLoose(f.colorLoose);
    cbColorTrades->setChecked(f.colorTrade);
    cbColorDays->setChecked(f.colorDay);
    cbColorCalendar->setChecked(f.colorCalendar);
    editTemplate->setText(f.fileTemplate);
    cbAddTemplate->setChecked(f.addTemplate);
    cbUpdateCheck->setChecked(f.updateCheck);
    cbTheme->setCurrentIndex(int(f.theme));
}

SettingsForm TSettingsPage::form() const {
    SettingsForm f;
    f.contractScalp = editContractScalp->text();
    f.contractRunner = editContractRunner->text();
    f.targetScalp = editTargetScalp->text();
    f.targetRunner = editTargetRunner->text();
    // The colours come from the held values, because the swatch boxes carry no text.
    f.colorWin = colorWin_;
    f.colorLoose = colorLoose_;
    f.colorTrade = cbColorTrades->isChecked();
    f.colorDay = cbColorDays->isChecked();
    f.colorCalendar = cbColorCalendar->isChecked();
    f.fileTemplate = editTemplate->text();
    f.addTemplate = cbAddTemplate->isChecked();
    f.updateCheck = cbUpdateCheck->isChecked();
    // currentIndex is -1 when nothing is selected; clamping it to 0 yields the first Theme value
    // rather than casting -1.
    f.theme = static_cast<Theme>(std::max(0, cbTheme->currentIndex()));
    return f;
}

std::optional<TColor> TSettingsPage::pick() {
    const std::optional<QColor> c = messages().pickColor(toQColor(lastPicked_));
    // Only a valid, confirmed colour updates lastPicked_. A cancel therefore leaves both the next
    // start colour and the boxes unchanged.
    if (!c || !c->isValid()) return std::nullopt;
    lastPicked_ = fromQColor(*c);
    return lastPicked_;
}

void TSettingsPage::btnColorWinClick() {
    if (const auto c = pick()) setColorWin(*c);
}

void TSettingsPage::btnColorLooseClick() {
    if (const auto c = pick()) setColorLoose(*c);
}

void TSettingsPage::btnResetClick(TColor defaultWin, TColor defaultLoose) {
    // On No nothing changes. On Yes the page shows the defaults the caller passed, and they reach
    // a SettingsForm only through form().
    if (!messages().confirmYesNo(QStringLiteral("Reset color"))) return;
    setColorWin(defaultWin);
    setColorLoose(defaultLoose);
}

}  // namespace bm
