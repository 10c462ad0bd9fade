// File > Print on a machine without printers offers printing to a PDF file, and accepting the dialog
// writes the document's text into that file.

#include "tests/e2e/ProgramFixture.h"

#include <QPrinterInfo>

namespace {

using e2e::WaitMs;

class PrintToFileTest : public e2e::ProgramFixture
{
};

TEST_F(PrintToFileTest, PrintDialogWritesAPdfWithoutAPrinter)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers: the dialog would offer one of them first";
    const QString folder = QFileInfo(FilesDir()).canonicalFilePath();
    const QString text = folder + QStringLiteral("/letter.txt");
    WriteFile(text, QByteArrayLiteral("hello printer\nsecond line\n"));
    Start({QStringLiteral("-noini"), text}, folder);
    const QString window = WaitForNamedWindow(QStringLiteral("^Quillmate - "));
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("300"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(window, {QStringLiteral("ctrl+p")});
    const QString dialog = WaitForNamedWindow(QStringLiteral("^Print$"));
    ASSERT_FALSE(dialog.isEmpty());
    // The dialog proposes "print.pdf" in the current or the home folder; Enter, sent to the dialog
    // itself (no window manager hands it the focus), accepts it.
    // The dialog's window may be made again while it settles, and a key sent to the one just
    // replaced is lost: the dialog shown is looked up and sent Enter in one step, and again while a
    // Print window stays up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QThread::msleep(500);
        if (WaitForNamedWindow(QStringLiteral("^Print$"), 2000).isEmpty())
            break;
        XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^Print$"), QStringLiteral("key"), QStringLiteral("--window"),
                 QStringLiteral("%1"), QStringLiteral("Return")});
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 3000 && !WaitForNamedWindow(QStringLiteral("^Print$"), 100).isEmpty())
            QThread::msleep(100);
    }
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Print$")));

    const QString home = FHome.filePath(QStringLiteral("print.pdf"));
    const QString here = folder + QStringLiteral("/print.pdf");
    QElapsedTimer timer;
    timer.start();
    QString extracted;
    while (timer.elapsed() < WaitMs) {
        const QString pdf = QFileInfo::exists(here) ? here : home;
        QProcess toText;
        toText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        if (toText.waitForFinished(WaitMs) && toText.exitCode() == 0) {
            extracted = QString::fromUtf8(toText.readAllStandardOutput());
            if (extracted.contains(QStringLiteral("second line")))
                break;
        }
        QThread::msleep(200);
    }
    EXPECT_TRUE(extracted.contains(QStringLiteral("hello printer"))) << extracted.toStdString();
    EXPECT_TRUE(extracted.contains(QStringLiteral("second line"))) << extracted.toStdString();
}

} // namespace
