// Test entry: a Qt application on the offscreen platform and a pinned English/US locale, so
// texts like 1,234.50 are exact whatever machine runs the tests.
#include <gtest/gtest.h>

#include "platform/headless.h"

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
