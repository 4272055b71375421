// Test entry: a Qt application on the offscreen platform and a pinned English/US locale, so
// texts like 1,234.50 are exact whatever machine runs the tests.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "settings/update_check.h"

#include <QLocale>
#include <QTimeZone>
#ifdef BM_TEST_WIDGETS
#include <QApplication>
using App = QApplication;
#else
#include <QGuiApplication>
using App = QGuiApplication;
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bm::prepareHeadless();
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    App app(argc, argv);
    // No test reaches the maker's server: the start-up update check meets a refused loopback port.
    bm::setVersionFileUrlOverride(QUrl(QStringLiteral("http://127.0.0.1:9/brindlemark/version.txt")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
