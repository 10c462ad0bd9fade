// The clipboard history's copy on a real X display: another program (xclip) reads what it copied.

#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QProcess>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// What xclip reads from the clipboard while this program serves it.
QByteArray ReadClipboardWithXclip()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!xclip.waitForStarted(5000))
        return QByteArrayLiteral("<xclip did not start>");
    testsupport::TurnEventLoopUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
    return xclip.readAllStandardOutput();
}

TEST(ClipboardHistoryDialogX11, CopyPutsTheSelectedEntryOnTheClipboard)
{
    const TAppParams saved = AppParams;
    AppParams.UseIni = false;
    QStringList history{QStringLiteral("older"), QStringLiteral("chosen \u00e9ntry")};
    TClipboardHistoryDialog *dialog = ClipboardHistoryDialog();
    dialog->Open(&history);
    dialog->VirtualDrawTree->setCurrentIndex(dialog->VirtualDrawTree->model()->index(1, 0));
    dialog->ActionCopyToClipboard->trigger();
    EXPECT_EQ(QString::fromUtf8(ReadClipboardWithXclip()), QStringLiteral("chosen \u00e9ntry"));
    dialog->close(); // frees itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppParams = saved;
}

} // namespace
