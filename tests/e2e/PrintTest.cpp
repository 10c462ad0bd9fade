// Printing with no printer installed: the print dialog offers the PDF printer, and taking it writes
// the document's pages into a PDF file.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class PrintTest : public e2e::ProgramFixture
{
};

TEST_F(PrintTest, PrintsToAPdfFileWithoutAPrinter)
{
    // The print dialog proposes its file in the home folder.
    FExtraEnvironment.insert(QStringLiteral("HOME"), QFileInfo(FHome.path()).canonicalFilePath());
    const QString folder = QFileInfo(FilesDir()).canonicalFilePath();
    const QString file = folder + QStringLiteral("/page.txt");
    WriteFile(file, QByteArrayLiteral("a page to print\n"));
    Start({QStringLiteral("-noini"), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+p")});
    QElapsedTimer timer;
    timer.start();
    QString dialog;
    while (dialog.isEmpty() && timer.elapsed() < WaitMs) {
        dialog = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          QStringLiteral("^Print")});
        QThread::msleep(100);
    }
    ASSERT_FALSE(dialog.isEmpty()) << "no print dialog";
    QThread::msleep(500);
    XDoTool({QStringLiteral("key"), QStringLiteral("Return")});

    // A PDF file with the text appears in the home folder (or the start folder).
    timer.restart();
    QStringList pdfs;
    while (pdfs.isEmpty() && timer.elapsed() < WaitMs) {
        for (const QString &place : {FHome.path(), FilesDir()})
            for (const QString &name : QDir(place).entryList({QStringLiteral("*.pdf")}, QDir::Files))
                pdfs << QDir(place).filePath(name);
        QThread::msleep(200);
    }
    ASSERT_FALSE(pdfs.isEmpty()) << "no PDF file written";
    QThread::msleep(500);
    QFile pdf(pdfs.first());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

} // namespace
