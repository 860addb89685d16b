#include <QApplication>

#include <gtest/gtest.h>

// One QApplication for every test. Listing the tests (CTest's discovery runs
// without the offscreen platform) needs no application.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
