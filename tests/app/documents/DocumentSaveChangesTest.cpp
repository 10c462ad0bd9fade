/*
 * Drives the save-changes question with real clicks on its list. Modified prepares documents, and
 * Ask hooks TSaveChangesDialog::OnShown, calls ConfirmSaveChanges and returns its modal result.
 * The tests then compare that result, the rows seen and the FSaveChanges mark on each tab. The
 * hook replaces the queue-driven one from SetUp, so answers placed in Log are not consulted here;
 * TearDown clears it.
 */
#include "DocumentFixture.h"

#include <QPushButton>
#include <QTreeWidget>

namespace documents {
namespace {

class SaveChangesQuestion : public TDocumentFixture
{
protected:
    // Runs the question with a hand that looks at the list, unticks rows and presses a button.
    int Ask(const std::function<void(QTreeWidget &)> &AUntick, QPushButton *TSaveChangesDialog::*AButton,
            TEditor *ASecond = nullptr, TEditor *AThird = nullptr)
    {
        // The lambda captures Ask's arguments by reference, so it is good only until Ask returns.
        // Each call installs a fresh one before the question is raised.
        TSaveChangesDialog::OnShown = [&](TSaveChangesDialog &ADialog) {
            Rows.clear();
            for (int i = 0; i < ADialog.VirtualDrawTree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = ADialog.VirtualDrawTree->topLevelItem(i);
                // A row becomes "name|folder". A document without a file has an empty folder, as
                // in "Untitled1|".
                Rows << item->text(0) + QLatin1Char('|') + item->text(1);
            }
            AUntick(*ADialog.VirtualDrawTree);
            (ADialog.*AButton)->click();
        };
        return ConfirmSaveChanges(Editor.get(), ASecond, AThird);
    }

    static void Untick(QTreeWidget &ATree, int ARow)
    {
        ATree.topLevelItem(ARow)->setCheckState(0, Qt::Unchecked);
    }

    QStringList Rows;
};

TEST_F(SaveChangesQuestion, AnswersAndTheMarksTheyLeave)
{
    TsTabSheet *named = Modified(Write(QStringLiteral("a.txt"), "a"), QStringLiteral("changed"));
    TsTabSheet *unnamed = Modified(QString(), QStringLiteral("new"));
    Editor->CreateNewDocumentTab(); // unmodified: not listed
    ASSERT_TRUE(unnamed->Caption().endsWith(QLatin1Char('~')));

    EXPECT_EQ(Ask([](QTreeWidget &) {}, &TSaveChangesDialog::ButtonYes), mrYes);
    EXPECT_EQ(Rows, (QStringList{QStringLiteral("a.txt|") + Dir.path() + QLatin1Char('/'), QStringLiteral("Untitled1|")}));
    EXPECT_TRUE(named->FSaveChanges && unnamed->FSaveChanges);

    // Row 0 is a.txt, as the row order above shows. Its mark goes from true to false while the
    // answer stays mrYes, because one row is still ticked.
    EXPECT_EQ(Ask([](QTreeWidget &ATree) { Untick(ATree, 0); }, &TSaveChangesDialog::ButtonYes), mrYes);
    EXPECT_FALSE(named->FSaveChanges);
    EXPECT_TRUE(unnamed->FSaveChanges);

    // Cancel and No leave the marks as they were, whatever the boxes show.
    EXPECT_EQ(Ask([](QTreeWidget &ATree) { Untick(ATree, 1); }, &TSaveChangesDialog::ButtonCancel), mrCancel);
    EXPECT_EQ(Ask([](QTreeWidget &ATree) { Untick(ATree, 1); }, &TSaveChangesDialog::ButtonNo), mrNo);
    EXPECT_FALSE(named->FSaveChanges);
    EXPECT_TRUE(unnamed->FSaveChanges);

    // Yes with nothing ticked is No.
    EXPECT_EQ(Ask(
                  [](QTreeWidget &ATree) {
                      Untick(ATree, 0);
                      Untick(ATree, 1);
                  },
                  &TSaveChangesDialog::ButtonYes),
              mrNo);
    // Unlike the No button, this path stores the marks: unnamed drops from true to false although
    // the result is mrNo.
    EXPECT_FALSE(named->FSaveChanges || unnamed->FSaveChanges);
}

TEST_F(SaveChangesQuestion, ColumnsInOrder)
{
    // The pages are declared before the editors so that the editors are destroyed first, the same
    // order TearDown follows.
    auto pages2 = MakeColumnPages(), pages3 = MakeColumnPages();
    TEditor second(pages2.get()), third(pages3.get());
    // One counter serves both editors, so the names show which column was filled first: Column1 in
    // the second, Column2 in the third.
    int number = 0;
    for (TEditor *editor : {&second, &third})
        editor->GetNewFilename = [&number] { return QStringLiteral("Column%1").arg(++number); };
    Modified(QString(), QStringLiteral("one"));
    for (TEditor *editor : {&second, &third}) {
        TsTabSheet *tab = editor->CreateNewDocumentTab();
        tab->FEditor->SetText(QStringLiteral("x"));
        editor->SetEditorModified(tab->FEditor, true);
    }
    EXPECT_EQ(Ask([](QTreeWidget &) {}, &TSaveChangesDialog::ButtonYes, &second, &third), mrYes);
    EXPECT_EQ(Rows, (QStringList{QStringLiteral("Untitled1|"), QStringLiteral("Column1|"), QStringLiteral("Column2|")}));
}

// Closing everything asks once: an unticked document closes unsaved, a ticked one is written.
TEST_F(SaveChangesQuestion, CloseAllAsksThroughTheList)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    Modified(a, QStringLiteral("A2"));
    Modified(b, QStringLiteral("B2"));
    // CloseAll raises the question itself, so the hook is set directly instead of through Ask. Row
    // 0 is a.txt, opened first.
    TSaveChangesDialog::OnShown = [](TSaveChangesDialog &ADialog) {
        ADialog.VirtualDrawTree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        ADialog.ButtonYes->click();
    };
    Editor->CloseAll();
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
    EXPECT_EQ(Read(a), QByteArray("a"));
    EXPECT_EQ(Read(b), QByteArray("B2"));
}

} // namespace
} // namespace documents
