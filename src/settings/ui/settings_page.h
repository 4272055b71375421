#pragma once
// The page "Settings": trade defaults, win and loss colours, colour switches, day-note template.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "settings/settings_form.h"

namespace bm {

class TSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TSettingsPage(QWidget* parent = nullptr);

    void load(const SettingsForm& form);
    // The template notes name the folder the program really reads the template from.
    void setDataFolder(const QString& homePath);
    SettingsForm form() const;

    // The colour box shows its colour as background and holds it as its value.
    TColor colorWin() const { return colorWin_; }
    TColor colorLoose() const { return colorLoose_; }
    void setColorWin(TColor c);
    void setColorLoose(TColor c);

    // "..." beside a box: the picked colour, or nothing when the dialog was cancelled. The dialog
    // starts on the colour last confirmed in it.
    void btnColorWinClick();
    void btnColorLooseClick();
    // "Reset": after a Yes, both boxes show the default colours (nothing written yet).
    void btnResetClick(TColor defaultWin, TColor defaultLoose);

    QLineEdit* editContractScalp = nullptr;
    QLineEdit* editContractRunner = nullptr;
    QLineEdit* editTargetScalp = nullptr;
    QLineEdit* editTargetRunner = nullptr;
    QLineEdit* boxColorWin = nullptr;
    QLineEdit* boxColorLoose = nullptr;
    QToolButton* btnColorWin = nullptr;
    QToolButton* btnColorLoose = nullptr;
    QPushButton* btnReset = nullptr;
    QCheckBox* cbColorTrades = nullptr;
    QCheckBox* cbColorDays = nullptr;
    QCheckBox* cbColorCalendar = nullptr;
    QLineEdit* editTemplate = nullptr;
    QCheckBox* cbAddTemplate = nullptr;
    QCheckBox* cbUpdateCheck = nullptr;
    QComboBox* cbTheme = nullptr;  // "Light", "Dark", "Follow the desktop"
    QLabel* lblTemplateFolder = nullptr;
    QLabel* lblTemplateEditor = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;

private:
    std::optional<TColor> pick();
    TColor colorWin_ = 0, colorLoose_ = 0;
    TColor lastPicked_ = 0;  // black until a colour is confirmed
};

}  // namespace bm
