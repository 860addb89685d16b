#include "TempDir.h"

#include <QApplication>
#include <QSettings>

#include <gtest/gtest.h>

// One QApplication for every test, and settings of their own. Listing the tests (CTest's discovery runs
// without the offscreen platform) needs no application.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    // What the host keeps between runs goes here, not into the user's
    // configuration.
    const corvane::testing::TempDir settings("qt-settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(settings.path()));
    return RUN_ALL_TESTS();
}
