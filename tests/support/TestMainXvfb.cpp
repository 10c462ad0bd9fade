// The main of test programs that run on an X display of their own: Xvfb starts before the
// application, which then runs on it through xcb. Without Xvfb the program runs offscreen and its
// tests skip with the reason.
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {
void SetXvfb(const QString &ADisplay, const QString &AReason);
}

int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    testsupport::TXvfb xvfb;
    QString reason = QStringLiteral("only the test list was asked for");
    if (!listing && xvfb.Start(&reason)) {
        qputenv("DISPLAY", xvfb.Display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        testsupport::SetXvfb(xvfb.Display(), QString());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testsupport::SetXvfb(QString(), reason);
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = testsupport::RunAllTests();
    }
    xvfb.Stop();
    return result;
}
