/*
 * Runs the selected tests under a QCoreApplication, for programs that open no windows.
 */
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testsupport::LowerPriorityWhenAsked();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return testsupport::RunAllTests();
}
