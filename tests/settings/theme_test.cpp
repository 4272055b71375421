#include <gtest/gtest.h>

#include "journal/canvas.h"
#include "journal/last_view.h"
#include "platform/profile.h"
#include "settings/theme.h"
#include "support/temp_dir.h"

namespace {
QColor color(const char* text) { return bm::toQColor(*bm::textToColor(QString::fromLatin1(text))); }
}  // namespace

TEST(Theme, ContrastRatioFollowsTheWcagFormula) {
    EXPECT_NEAR(bm::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(bm::contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(bm::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);  // the known AA borderline
}

// The grid's text on a winning or losing day's cell, with the default colours, in both themes:
// WCAG AA asks 4.5 for normal text.
TEST(Theme, GridTextOnTheDefaultWinAndLossColoursMeetsAaInBothThemes) {
    for (const bool dark : {false, true}) {
        const QPalette pal = dark ? bm::darkPalette() : bm::lightPalette();
        EXPECT_EQ(bm::isDarkPalette(pal), dark);
        for (const char* chosen : {bm::kDefaultColorWin, bm::kDefaultColorLoose}) {
            SCOPED_TRACE(std::string(dark ? "dark " : "light ") + chosen);
            const QColor cell = bm::resultCellShade(*bm::textToColor(QString::fromLatin1(chosen)), dark);
            EXPECT_GE(bm::contrastRatio(pal.color(QPalette::Text), cell), 4.5);
            // The selected row's text on the highlight too.
            EXPECT_GE(bm::contrastRatio(pal.color(QPalette::HighlightedText), pal.color(QPalette::Highlight)), 4.5);
        }
    }
    // The light theme shows the trader's colours as chosen.
    EXPECT_EQ(bm::resultCellShade(0x00E1FDE2, false), color("$00E1FDE2"));
    // The dark one keeps the hue: green stays green, red stays red.
    EXPECT_GT(bm::resultCellShade(0x00E1FDE2, true).green(), bm::resultCellShade(0x00E1FDE2, true).red());
    EXPECT_GT(bm::resultCellShade(0x00E6E1FD, true).red(), bm::resultCellShade(0x00E6E1FD, true).green());
}

// The dark calendar: the money in green or red on a win or loss cell, the day numbers on the
// empty cells.
TEST(Theme, DarkCalendarTextStaysReadable) {
    const auto ink = [](bm::TColor c) { return bm::toQColor(bm::darkCalendarColor(c)); };
    const QColor win = bm::resultCellShade(0x00E1FDE2, true), loss = bm::resultCellShade(0x00E6E1FD, true);
    EXPECT_GE(bm::contrastRatio(ink(bm::kCalGreen), win), 4.5);
    EXPECT_GE(bm::contrastRatio(ink(bm::kCalRed), loss), 4.5);
    for (bm::TColor cell : {bm::kCalWhite, bm::kCalSilver}) {
        EXPECT_GE(bm::contrastRatio(ink(bm::kCalBlack), ink(cell)), 4.5);
        EXPECT_GE(bm::contrastRatio(ink(bm::kCalGreen), ink(cell)), 4.5);
        EXPECT_GE(bm::contrastRatio(ink(bm::kCalRed), ink(cell)), 4.5);
    }
    EXPECT_EQ(bm::darkCalendarColor(0x123456), 0x123456u);  // a trader's own colour passes
}

TEST(Theme, KeptInASectionOfItsOwn) {
    bmtest::TempDocuments docs;
    const QString home = docs.home();
    EXPECT_EQ(bm::readTheme(home), bm::Theme::Desktop);  // the default
    const struct {
        const char* stored;
        bm::Theme theme;
    } cases[] = {{"Light", bm::Theme::Light},
                 {"dark", bm::Theme::Dark},
                 {"Desktop", bm::Theme::Desktop},
                 {"purple", bm::Theme::Desktop},
                 {"", bm::Theme::Desktop}};
    for (const auto& c : cases) {
        bm::profileWrite(bm::settingsFile(home), "Appearance", "Theme", c.stored);
        EXPECT_EQ(bm::readTheme(home), c.theme) << c.stored;
    }
    bm::writeTheme(home, bm::Theme::Dark);
    EXPECT_EQ(bm::profileRead(bm::settingsFile(home), "Appearance", "Theme", "x"), "Dark");
    EXPECT_EQ(bm::themeCaptions(), QStringList({"Light", "Dark", "Follow the desktop"}));
}

TEST(LastView, RoundTripsAndRefusesValuesOutOfRange) {
    bmtest::TempDocuments docs;
    const QString home = docs.home();
    EXPECT_FALSE(bm::readLastView(home).present);
    bm::LastView v;
    v.accountId = 3;
    v.range = 1;
    v.month = 5;
    v.year = 2024;
    v.sort = 0;
    v.dayId = 42;
    bm::writeLastView(home, v);
    const bm::LastView r = bm::readLastView(home);
    EXPECT_TRUE(r.present);
    EXPECT_EQ(std::tuple(r.accountId, r.range, r.month, r.year, r.sort, r.dayId), std::tuple(3, 1, 5, 2024, 0, 42));
    // The Part's own keys are not touched.
    EXPECT_EQ(bm::profileRead(bm::settingsFile(home), "Settings", "ColorWin", "absent"), "absent");

    const QString ini = bm::settingsFile(home);
    bm::profileWrite(ini, "LastView", "Range", "7");
    bm::profileWrite(ini, "LastView", "Month", "13");
    bm::profileWrite(ini, "LastView", "Sort", "x");
    bm::profileWrite(ini, "LastView", "Day", "-4");
    const bm::LastView bad = bm::readLastView(home);
    EXPECT_EQ(std::tuple(bad.range, bad.month, bad.sort, bad.dayId), std::tuple(0, 0, 1, qint64(0)));
}
