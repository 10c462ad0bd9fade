// The PDF view's copied selection as other programs on the X display see it, read by xclip while the
// view's event loop answers the selection requests.

#include "app/documents/Vosspane.h"
#include "tests/app/documents/PdfFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace documents;

namespace {

// What xclip reads from the clipboard, turning the event loop meanwhile so that the view can serve it.
QByteArray PdfClipboardRead()
{
    QProcess process;
    process.start(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    EXPECT_TRUE(process.waitForStarted(5000)) << "xclip does not start";
    process.closeWriteChannel();
    testsupport::TurnEventLoopUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << "xclip did not finish";
    return process.readAllStandardOutput();
}

void PdfClipboardPressControl(QWidget *AWidget, Qt::Key AKey)
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::ControlModifier);
    QApplication::sendEvent(AWidget, &press);
}

} // namespace

TEST(PdfClipboard, ControlCCopiesTheSelectionToTheXClipboard)
{
    QUILLMATE_REQUIRE_XVFB();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("copy.pdf"));
    WritePdfFixture(file,
                    {{QSizeF(612, 792), Qt::white, {QStringLiteral("first page")}},
                     {QSizeF(612, 792), Qt::white, {QStringLiteral("caf\u00e9 cr\u00e8me second page")}}});
    TVosspane view;
    view.SetPixelsPerInch(96);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    view.LoadFromFile(file);
    view.GoToPage(1, true);

    // Nothing selected: the key leaves the clipboard as another program set it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    PdfClipboardPressControl(&view, Qt::Key_C);
    EXPECT_EQ(PdfClipboardRead(), QByteArray("before"));

    // The whole page text, accents as UTF-8; then a part of it by Ctrl+Insert.
    view.SelectText(0, -1);
    ASSERT_TRUE(view.IsTextSelected());
    PdfClipboardPressControl(&view, Qt::Key_C);
    const QByteArray whole = PdfClipboardRead();
    EXPECT_EQ(whole, view.SelectionText().toUtf8());
    EXPECT_TRUE(whole.contains("caf\xc3\xa9 cr\xc3\xa8me")) << whole.constData();

    view.SelectText(0, 4);
    PdfClipboardPressControl(&view, Qt::Key_Insert);
    EXPECT_EQ(PdfClipboardRead(), QByteArray("caf\xc3\xa9"));
}
