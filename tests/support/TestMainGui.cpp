/*
 * Runs the tests under a QApplication, with the offscreen platform set before its construction,
 * when Qt reads it.
 */
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testsupport::LowerPriorityWhenAsked();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::RunAllTests();
}
