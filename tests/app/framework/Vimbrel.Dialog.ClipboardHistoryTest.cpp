/*
 * Tests the clipboard history window with its settings file in a temporary folder. The fixture
 * owns the history and passes its address to the window, so clearing there empties the fixture's
 * list, and later additions show after a refill. Entries chosen for insertion come back through a
 * callback that collects them. One window exists at a time and frees itself after closing, so a
 * test must let the deferred deletion run before it opens a new one.
 */
#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class ClipboardHistoryDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // AppParams is global, so the former values are kept for TearDown to put back.
        FSavedParams = AppParams;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        AppParams.ApplicationIniFilename = QStringLiteral("settings");
        AppParams.UseIni = true;
    }
    void TearDown() override
    {
        // Settings are switched off before the close, the moment at which the window stores its
        // place.
        AppParams.UseIni = false;
        if (FOpen)
            FOpen->close();
        // No event loop is running here, so the deletion is carried out by hand while History and
        // the callback's target still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppParams = FSavedParams;
    }

    TClipboardHistoryDialog *Open()
    {
        TClipboardHistoryDialog *dialog = ClipboardHistoryDialog();
        FOpen = dialog;
        dialog->SetOnInsertInEditor([this](const QString &AText) { Inserted << AText; });
        dialog->Open(&History);
        return dialog;
    }

    // Closes the window as the title bar does and lets its deferred deletion run.
    static void CloseAndFree(TClipboardHistoryDialog *ADialog)
    {
        // A QPointer turns null when its object is destroyed, which makes the deletion visible.
        // The caller's plain pointer is dead after this call.
        QPointer<TClipboardHistoryDialog> watched(ADialog);
        ADialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << "the closed window was not freed";
    }

    QTemporaryDir FDir;
    TAppParams FSavedParams;
    // Null again once a test has closed and freed the window, so TearDown does not touch it twice.
    QPointer<TClipboardHistoryDialog> FOpen;
    QStringList History{QStringLiteral("first"), QStringLiteral("two\nlines"), QStringLiteral("third")};
    QStringList Inserted;
};

TEST_F(ClipboardHistoryDialogTest, ListsTheHistoryWithTheFirstSelectedAndADoubleClickInserts)
{
    TClipboardHistoryDialog *dialog = Open();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Clipboard history");
    EXPECT_EQ(ClipboardHistoryDialog(), dialog) << "one window at a time";
    QTreeView *tree = dialog->VirtualDrawTree;
    ASSERT_EQ(tree->model()->rowCount(), 3);
    EXPECT_EQ(tree->currentIndex().row(), 0);
    for (QAction *action :
         {dialog->ActionCopyToClipboard, dialog->ActionInsertInEditor, dialog->ActionClearAll})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();

    const QModelIndex second = tree->model()->index(1, 0);
    tree->setCurrentIndex(second);
    // The signal is emitted directly, so no mouse position or item geometry matters.
    Q_EMIT tree->doubleClicked(second);
    EXPECT_EQ(Inserted, QStringList{QStringLiteral("two\nlines")}) << "the entry as it was copied";
    // The action works on the current row, still the second, and so adds a second entry to
    // Inserted.
    dialog->ActionInsertInEditor->trigger();
    EXPECT_EQ(Inserted.size(), 2);
}

TEST_F(ClipboardHistoryDialogTest, ClearAllEmptiesTheCallersListAndDisablesTheActions)
{
    TClipboardHistoryDialog *dialog = Open();
    dialog->ActionClearAll->trigger();
    EXPECT_TRUE(History.isEmpty());
    EXPECT_EQ(dialog->VirtualDrawTree->model()->rowCount(), 0);
    for (QAction *action :
         {dialog->ActionCopyToClipboard, dialog->ActionInsertInEditor, dialog->ActionClearAll})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // Triggering a disabled action has no effect, so the callback is not reached with an empty
    // list.
    dialog->ActionInsertInEditor->trigger();
    EXPECT_TRUE(Inserted.isEmpty());

    // A history that grows while the window is open shows once it is refilled.
    History << QStringLiteral("new");
    // Refilling reads the caller's list again and also renews the state of the actions: one entry
    // is enough to enable them.
    dialog->SetDrawTreeData();
    EXPECT_TRUE(dialog->ActionClearAll->isEnabled());
}

TEST_F(ClipboardHistoryDialogTest, PlaceIsKeptOnCloseInTheNormalStateOnly)
{
    TClipboardHistoryDialog *dialog = Open();
    dialog->resize(300, 250);
    dialog->move(120, 130);
    // The place is written on closing, so the file can be checked only after this.
    CloseAndFree(dialog);
    const QString file = GetSettingsFileName(2);
    {
        TIniFile ini(file);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("ClipboardHistorySize"), QStringLiteral("Width"), 0), 300);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("ClipboardHistorySize"), QStringLiteral("Height"), 0), 250);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("ClipboardHistoryPosition"), QStringLiteral("Left"), 0),
                  120);
    }
    // The next window is a new one, in the kept place.
    dialog = Open();
    EXPECT_EQ(dialog->size(), QSize(300, 250));
    EXPECT_EQ(dialog->pos(), QPoint(120, 130));

    // Maximised, the window keeps nothing.
    dialog->showMaximized();
    CloseAndFree(dialog);
    // Still the 300 from the first close; a stored maximised width would have replaced it.
    EXPECT_EQ(TIniFile(file).ReadInteger(QStringLiteral("ClipboardHistorySize"), QStringLiteral("Width"), 0),
              300);

    // A corrupt stored size and a point off every screen: the designed size, centred.
    {
        TIniFile ini(file);
        // Each value spoils a different part: a width of -5 cannot be a size, and a left edge of
        // -40000 lies on no screen.
        ini.WriteInteger(QStringLiteral("ClipboardHistorySize"), QStringLiteral("Width"), -5);
        ini.WriteInteger(QStringLiteral("ClipboardHistoryPosition"), QStringLiteral("Left"), -40000);
        ini.UpdateFile();
    }
    QWidget main;
    main.setGeometry(0, 0, 800, 600);
    SetMainForm(&main);
    dialog = Open();
    EXPECT_EQ(dialog->size(), QSize(471, 458));
    EXPECT_GE(dialog->x(), 0);
    // The main window is a local and dies at the end of this test, before TearDown closes the
    // dialog, so the pointer to it is cleared first.
    SetMainForm(nullptr);
}

} // namespace
