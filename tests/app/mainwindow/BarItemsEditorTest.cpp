// The bars' item editors against the window that builds the bars: random edits in the options
// dialog, OK, and the window's menu bar, roll-out menu and toolbar hold exactly the editors' rows.

#include "app/framework/Quillmate.BarItems.Defaults.h"
#include "app/framework/Quorrel.Control.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/options/Quillmate.Dialog.MenuBarItems.Options.h"
#include "app/options/Quillmate.Form.Options.h"
#include "app/options/Quillmate.Frame.Options.MenuBar.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plays three rounds against one window: a zero timer edits three editor pages inside the options
// dialog and accepts it, and the test then reads the bars from the window. Editor rows and live
// bars are both reduced to plain lists of action names with "-" for a divider, so a single list
// comparison covers content and order together. The fixture replaces process-wide state (the
// message factory, the picker's exec hook and AppParams) and puts it back only once the window is
// gone.
class BarItemsEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and the test body is then skipped.
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // The replacement ignores text, kind and buttons and gives every message the same TAnswer;
        // the previous factory is kept for TearDown.
        OldFactory = SetMessageDialogFactory(
            [](const QString &, TMsgDlgType, TMsgDlgButtons,
               TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> { return std::make_unique<TAnswer>(); });
        SavedExec = OptionsItemsDialogExec();
        AppParams.UseIni = true;
        QFile file(GetSettingsFileName(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // All three bars are switched on in the file before the window is constructed, so the
        // window finds them when it starts. 81 is also the tag under which the test edits the
        // toolbar page.
        file.write("[Options]\nToolbarVisible=True\nMenuBarVisible=True\nRollOutMenuVisible=True\nOptionsSelectedIndex=81\n");
        file.close();
        Form = std::make_unique<TMainForm>(QStringList{});
        Form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, while the replaced factory and exec hook are still in place for
        // whatever its destruction may raise.
        Form.reset();
        OptionsItemsDialogExec() = SavedExec;
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    // The items of a bar as the window built it: action names, "-" for a divider.
    static QStringList Items(TQuorrel *ABar)
    {
        // A null bar gives an empty list, which equals the editor's side for a page without rows.
        // A button without an action becomes "?", so it shows up as a mismatch instead of
        // vanishing from the list.
        QStringList items;
        if (!ABar)
            return items;
        for (int i = 0; i < ABar->Items().Count(); ++i) {
            TQuorrelCollectionItem *item = ABar->Items()[i];
            if (item->Style() != TQuorrelItemStyle::stButton)
                items << QStringLiteral("-");
            else
                items << (item->Action() ? item->Action()->objectName() : QStringLiteral("?"));
        }
        return items;
    }
    // The toolbar's buttons and dividers, in order.
    static QStringList Items(QWidget *APanel)
    {
        QStringList items;
        if (!APanel)
            return items;
        // Only direct children count, because a button's own inner widgets would otherwise be
        // listed as dividers. The order is that of the panel's child list, not of screen
        // positions.
        for (QWidget *child : APanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (auto *button = qobject_cast<QToolButton *>(child))
                items << (button->defaultAction() ? button->defaultAction()->objectName()
                                                  : QStringLiteral("?"));
            else
                items << QStringLiteral("-");
        return items;
    }
    // The editor's rows of one page, without the page name.
    static QStringList PageItems(const QStringList &AStored, const QString &APage)
    {
        QStringList items;
        // With APage "TabSheetFile", the row "TabSheetFile:ActionFileOpen" passes and mid(13)
        // leaves "ActionFileOpen". The colon in the test keeps out a page whose name merely begins
        // with APage.
        for (const QString &item : AStored)
            if (item.startsWith(APage + QLatin1Char(':')))
                items << item.mid(APage.size() + 1);
        return items;
    }

    void RandomEdits(TOptionsMenuBarFrame *APage, QRandomGenerator &ARandom)
    {
        // Takes the place of the item picker's modal exec, so adding a button needs no user. Each
        // name is ticked with a chance of one in three and none is ever unticked; the dialog is
        // accepted even when nothing was ticked. The hook holds ARandom by reference and stays
        // installed after this method returns.
        OptionsItemsDialogExec() = [&ARandom](QDialog *ADialog) {
            auto *picker = static_cast<TOptionsMenuBarItemsDialog *>(ADialog);
            for (const char *name :
                 {"ActionFileOpen", "ActionEditCut", "ActionToolsOptions", "ActionHelpShortcuts",
                  "ActionViewWordWrap", "ActionSearchReplace", "ActionFileExit", "ActionFileReopen"})
                if (ARandom.bounded(3) == 0)
                    picker->SetChecked(QString::fromLatin1(name), true);
            return int(QDialog::Accepted);
        };
        for (int step = 0; step < 40; ++step) {
            // Counted afresh in each step, since earlier edits add and remove rows and may leave
            // the model empty.
            const int tops = APage->Model->rowCount();
            if (tops > 0) {
                const QModelIndex top = APage->Model->index(int(ARandom.bounded(tops)), 0);
                const int children = APage->Model->rowCount(top);
                // Three times in four a child is selected if the top row has any, otherwise the
                // top row itself, so edits reach both levels of the tree.
                APage->VirtualDrawTree->setCurrentIndex(
                    children > 0 && ARandom.bounded(4) > 0
                        ? APage->Model->index(int(ARandom.bounded(children)), 0, top)
                        : top);
            }
            const QModelIndex selected = APage->VirtualDrawTree->currentIndex();
            // Deletion takes two of the eight values, the other edits one each. The last value
            // resets only one time in five, a chance of 1 in 40 per step, so a run of 40 steps
            // averages one reset and edits usually survive.
            switch (ARandom.bounded(8)) {
            case 0:
                APage->ActionAddButton->trigger();
                break;
            case 1:
                APage->ActionAddDivider->trigger();
                break;
            case 2:
            case 3:
                APage->ActionDelete->trigger();
                break;
            case 4:
                APage->ActionMoveUp->trigger();
                break;
            case 5:
                APage->ActionMoveDown->trigger();
                break;
            case 6:
                // The target is picked among the selected row's siblings and may be the row
                // itself. An invalid selection has the root as parent, so the count alone would
                // not stop the drop.
                if (const int count = APage->Model->rowCount(selected.parent());
                    selected.isValid() && count > 0)
                    APage->DropRow(selected,
                                   APage->Model->index(int(ARandom.bounded(count)), 0, selected.parent()));
                break;
            default:
                if (ARandom.bounded(5) == 0)
                    APage->ActionResetExecute();
                break;
            }
        }
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    std::function<int(QDialog *)> SavedExec;
};

TEST_F(BarItemsEditorTest, TheWindowBuildsItsBarsFromTheEditorsRowsAfterOk)
{
    // A fixed seed repeats the same edits in each run, so a failing round can be reproduced.
    QRandomGenerator random(1216);
    const QStringList pages = {QStringLiteral("File"), QStringLiteral("Edit"),  QStringLiteral("Search"),
                               QStringLiteral("View"), QStringLiteral("Tools"), QStringLiteral("Help")};
    bool edited = false;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QStringList toolbar, menuBar, rollOut;
        // Queued before ShowOptions, because the edits have to run while that call has the dialog
        // open. The captured locals are filled by the time it returns.
        QTimer::singleShot(0, Form.get(), [&] {
            TOptionsForm *options = OptionsForm();
            // Switches to the page before fetching its frame; a frame of another type comes back
            // as null and fails the assertion below.
            const auto page = [options](int ATag) {
                options->ChangeFrame(ATag, false);
                return dynamic_cast<TOptionsMenuBarFrame *>(OptionsFrameGetter(ATag)(options));
            };
            // 81 is the toolbar, 47 the menu bar and 55 the roll-out menu. The rows are copied out
            // before accept, so the comparison does not depend on the editors outliving the
            // dialog.
            for (int tag : {81, 47, 55}) {
                TOptionsMenuBarFrame *editor = page(tag);
                ASSERT_TRUE(editor);
                RandomEdits(editor, random);
                (tag == 81 ? toolbar : tag == 47 ? menuBar : rollOut) = editor->StoredItems();
            }
            options->accept();
        });
        Form->ShowOptions();
        // Widgets released with deleteLater remain children of their panel until this event is
        // delivered, and the toolbar listing would count them next to the new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        edited = edited || toolbar != ToolbarDefaultItems() || menuBar != MenuBarDefaultItems();
        EXPECT_EQ(Items(Form->PanelToolbar), toolbar);
        for (const QString &name : pages) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(Items(Form->ButtonBar(QStringLiteral("TabSheet") + name)),
                      PageItems(menuBar, QStringLiteral("TabSheet") + name));
            QStringList shown;
            // The roll-out menu leaves out what is hidden at the moment of its build.
            for (const QString &item : PageItems(rollOut, QStringLiteral("RollOutPanel") + name))
                if (item == QLatin1String("-") || Form->Action(item)->isVisible())
                    shown << item;
            EXPECT_EQ(Items(Form->ButtonBar(QStringLiteral("RollOutPanel") + name)), shown);
        }
    }
    // Without this, rounds that left toolbar and menu bar at their defaults could pass without
    // proving anything.
    EXPECT_TRUE(edited);
}

} // namespace
