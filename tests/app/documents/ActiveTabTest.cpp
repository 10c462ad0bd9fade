// What the main window asks of the active tab, tab navigation, closing chosen tabs and saving on
// every change.

#include "tests/app/documents/DocumentFixture.h"

#include "app/documents/Quillmate.Dialog.Select.h"

#include <QTreeWidget>

using namespace documents;

namespace {

class ActiveTab : public TDocumentFixture
{
protected:
    void TearDown() override
    {
        // The hook is static and would outlive the test, while the handler set below captures that
        // test's local variables by reference.
        TCheckListSelectDialog::OnShown = nullptr;
        TDocumentFixture::TearDown();
    }
};

// With tabs a and b, one step forward from b wraps to a and one step back from a wraps to b. Two
// steps forward therefore end on b again, and the page for new tabs is not a stop on the way.
TEST_F(ActiveTab, NextAndPreviousPageWrapAroundTheDocumentTabs)
{
    TsTabSheet *a = OpenText(Write(QStringLiteral("a.txt"), "a"));
    TsTabSheet *b = OpenText(Write(QStringLiteral("b.txt"), "b"));
    Editor->SetActivePage(b);
    Editor->NextPage();
    EXPECT_EQ(Editor->GetActivePage(), a);
    Editor->PreviousPage();
    EXPECT_EQ(Editor->GetActivePage(), b);
    Editor->NextPage();
    Editor->NextPage();
    EXPECT_EQ(Editor->GetActivePage(), b);
    EXPECT_NE(Pages->ActivePage(), Editor->TabSheetNew());
}

// An editor losing the focus because another tab became active stays its own tab's focused editor:
// the commands and action states of the new tab must see the new tab's document.
TEST_F(ActiveTab, AnEditorLeftForAnotherTabStaysWithItsOwnTab)
{
    TsTabSheet *a = OpenText(Write(QStringLiteral("a.txt"), "a"));
    TsTabSheet *b = OpenText(Write(QStringLiteral("b.txt"), "b"));
    Editor->SetActivePage(b);
    Editor->NextPage();
    ASSERT_EQ(Editor->GetActivePage(), a);
    ASSERT_TRUE(b->FEditor->OnExit);
    // Calls b's exit handler by hand once a is already active, the order in which a late loss of
    // focus arrives. The handler must record the editor in its own tab, not in whichever tab is
    // active now.
    b->FEditor->OnExit(b->FEditor);
    EXPECT_NE(a->FFocusedEditor, b->FEditor);
    EXPECT_EQ(b->FFocusedEditor, b->FEditor);
}

TEST_F(ActiveTab, FileNameQueries)
{
    EXPECT_TRUE(Editor->GetActivePageFilename().isEmpty());
    const QString a = Write(QStringLiteral("a.txt"), "a");
    TsTabSheet *tab = OpenText(a);
    EXPECT_EQ(Editor->GetActivePageFilename(), a);
    EXPECT_EQ(Editor->GetActiveFilename(), QStringLiteral("a.txt"));
    // The edit makes the document modified, which adds "~" to the two names queried next.
    Type(tab->FEditor, {1, 0}, QStringLiteral("x"));
    EXPECT_EQ(Editor->GetActivePageFilename(), a + QLatin1Char('~'));
    EXPECT_EQ(Editor->GetActiveFullFilename(), a + QLatin1Char('~'));
    // The plain path stays what commands open and select.
    EXPECT_EQ(Editor->ActiveFullFilename(), a);
    EXPECT_EQ(Editor->GetModifiedInfo(tab->FEditor), QStringLiteral("Modified"));
    // The same modified editor is now described by the setting instead, which is switched off
    // again before the next steps.
    OptionsContainer()->SetAutoSave(true);
    EXPECT_EQ(Editor->GetModifiedInfo(tab->FEditor), QStringLiteral("Auto save"));
    OptionsContainer()->SetAutoSave(false);
    // A new document has no file yet, so its names are empty; it also has neither a split editor
    // nor a Vosspane.
    Editor->CreateNewDocumentTab();
    EXPECT_TRUE(Editor->GetActivePageFilename().isEmpty());
    EXPECT_TRUE(Editor->GetActiveFullFilename().isEmpty());
    EXPECT_EQ(Editor->GetFocusedEditor(), Editor->GetActiveEditor());
    EXPECT_EQ(Editor->GetActiveSplitEditor(), nullptr);
    EXPECT_EQ(Editor->GetVosspane(), nullptr);
}

TEST_F(ActiveTab, ModifiedAndClosableState)
{
    TsTabSheet *a = OpenText(Write(QStringLiteral("a.txt"), "a"));
    TsTabSheet *b = OpenText(Write(QStringLiteral("b.txt"), "b"));
    Editor->SetActivePage(a);
    EXPECT_FALSE(Editor->AnyModified(true));
    Type(a->FEditor, {1, 0}, QStringLiteral("x"));
    // With only the active tab a modified, true counts it and false leaves it out. Once b is
    // modified too, false also finds a change.
    EXPECT_TRUE(Editor->AnyModified(true));
    EXPECT_FALSE(Editor->AnyModified(false));
    Type(b->FEditor, {1, 0}, QStringLiteral("y"));
    EXPECT_TRUE(Editor->AnyModified(false));
    EXPECT_TRUE(Editor->CanClosePages());
    // Both tabs have to refuse here; the check before it ran with their flags untouched.
    a->FCanClose = b->FCanClose = false;
    EXPECT_FALSE(Editor->CanClosePages());
}

TEST_F(ActiveTab, CloseSelectedClosesExactlyTheTickedTabs)
{
    QStringList names;
    for (const char *name : {"1.txt", "2.txt", "3.txt", "4.txt"})
        names << OpenText(Write(QString::fromLatin1(name), name))->FEditor->FullFilename();
    QStringList offered;
    // Plays the user while the dialog is shown. Everything is unticked first so that only the two
    // ticks set here count, and the offered rows are recorded. Ticking rows 1 and 3 closes 2.txt
    // and 4.txt, which leaves names[0] and names[2].
    TCheckListSelectDialog::OnShown = [&](TCheckListSelectDialog &ADialog) {
        ADialog.ActionUnselectAllExecute();
        for (int row = 0; row < ADialog.VirtualDrawTree->topLevelItemCount(); ++row)
            offered << ADialog.VirtualDrawTree->topLevelItem(row)->text(0);
        ADialog.VirtualDrawTree->topLevelItem(1)->setCheckState(0, Qt::Checked);
        ADialog.VirtualDrawTree->topLevelItem(3)->setCheckState(0, Qt::Checked);
        ADialog.done(mrOk);
    };
    Editor->CloseSelected();
    EXPECT_EQ(offered.size(), 4);
    QStringList left;
    for (int i = 0; i < Editor->DocumentTabCount(); ++i)
        left << Editor->DocumentTab(i)->FEditor->FullFilename();
    EXPECT_EQ(left, (QStringList{names[0], names[2]}));
}

TEST_F(ActiveTab, AutoSaveWritesTheTabOfTheChangedEditor)
{
    OptionsContainer()->SetAutoSave(true);
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    TsTabSheet *ta = OpenText(a);
    TsTabSheet *tb = OpenText(b);
    TsTabSheet *unnamed = Editor->CreateNewDocumentTab();
    Editor->SetActivePage(tb);
    // A change in a tab that is not the active one.
    Type(ta->FEditor, {2, 0}, QStringLiteral("!"));
    EXPECT_EQ(Read(a), QByteArray("a!"));
    EXPECT_EQ(Read(b), QByteArray("b"));
    EXPECT_FALSE(ta->FEditor->Modified());
    // An unnamed document is never asked for a name on the way.
    Type(unnamed->FEditor, {1, 0}, QStringLiteral("u"));
    EXPECT_EQ(SaveDialog.Shown, 0);
    // Neither automatic save may bring its own tab to the front.
    EXPECT_EQ(Editor->GetActivePage(), tb);
}

} // namespace
