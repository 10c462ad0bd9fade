// The snippets page and the snippet dialog inside the options window: sorting and grouping, the
// dialog's keyword rule, its exclusive "Active" boxes and "Set selection", edits on a copy until OK.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/options/Quillmate.Dialog.Snippet.Edit.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.Editor.CompletionProposal.Snippets.h"
#include "editor/control/Wrenpad.h"
#include "platform/Keys.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <random>

namespace {

class OptionsSnippetsPageTest : public optionstest::OptionsFixture
{
protected:
    // Only the getter for tag 14 is registered again, since these tests use no page but the
    // snippets page.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        SetOptionsFrameGetter(14, FSavedGetters[14]);
    }
    // Opens the snippets page, hands it to AEdit, then closes the options window with OK or, if
    // AOk is false, with Cancel. The result is Run's: true after OK. An ASSERT that fails inside
    // AEdit leaves AEdit only, so the window is still closed.
    bool OnSnippets(const std::function<void(TOptionsEditorCompletionProposalSnippetsFrame *)> &AEdit,
                    bool AOk = true)
    {
        return Run([&](TOptionsForm *AForm) {
            AForm->ChangeFrame(14, false);
            auto *page = qobject_cast<TOptionsEditorCompletionProposalSnippetsFrame *>(OptionsFrameGetter(14)(AForm));
            ASSERT_NE(page, nullptr);
            AEdit(page);
            if (AOk)
                AForm->accept();
            else
                AForm->reject();
        });
    }
    // The text is derived from the keyword, "one" giving "line of one", so a copied snippet shows
    // which one it came from.
    static TSnippetRecord Snippet(const char *AGroup, const char *AKeyword)
    {
        TSnippetRecord record;
        record.GroupName = QLatin1String(AGroup);
        record.Keyword = QLatin1String(AKeyword);
        record.Snippet = {QStringLiteral("line of ") + record.Keyword};
        return record;
    }
    // Lists the tree from top to bottom, with two spaces before rows that have a parent. A snippet
    // "sig" in the group "mail" gives "mail" and "  sig".
    static QStringList Rows(QTreeWidget *ATree)
    {
        QStringList rows;
        for (QTreeWidgetItemIterator it(ATree); *it; ++it)
            rows << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0);
        return rows;
    }
};

// Answers the snippet dialog the next action opens.
void AnswerSnippetDialog(const std::function<void(TSnippetEditDialog *)> &AFill)
{
    // This has to be called before the action, because the action blocks in the dialog's own event
    // loop and the timer fires inside that loop. The function is captured by copy, as the caller's
    // temporary is gone by then.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<TSnippetEditDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        AFill(dialog);
        // A dialog that the callback left open is cancelled, otherwise the action would not
        // return. Tests also use this to try out Cancel.
        if (dialog->isVisible())
            dialog->ButtonCancel->click();
    });
}

TEST_F(OptionsSnippetsPageTest, SnippetsAreSortedAndGroupedByCharacterCodes)
{
    OptionsContainer()->SnippetList() = {Snippet("b", "b"), Snippet("a", "b"), Snippet("", "b"),
                                         Snippet("b", "B"), Snippet("", "a"), Snippet("a", "a")};
    EXPECT_FALSE(OnSnippets([&](TOptionsEditorCompletionProposalSnippetsFrame *APage) {
        // Snippets without a group come first, then each group's row followed by its snippets. In
        // group b, "B" (code 66) stands before "b" (code 98).
        EXPECT_EQ(Rows(APage->VirtualDrawTree).join(QLatin1Char('|')).toStdString(), "a|b|a|  a|  b|b|  B|  b");
        EXPECT_EQ(APage->GetGroupNames(), (QStringList{"a", "b"}));
        // The first snippet is selected; a group row leaves Edit, Clone and Delete disabled.
        EXPECT_TRUE(APage->ActionEdit->isEnabled());
        // The two snippets without a group take the top-level places 0 and 1, so place 2 is group
        // a.
        APage->VirtualDrawTree->setCurrentItem(APage->VirtualDrawTree->topLevelItem(2));
        EXPECT_FALSE(APage->ActionEdit->isEnabled());
        EXPECT_FALSE(APage->ActionDelete->isEnabled());
        // Deleting group a's two snippets takes the group row away and renumbers the rest.
        for (int i = 0; i < 2; ++i) {
            // The row is looked up anew for each deletion. Group a stays at place 2 until its last
            // snippet has gone.
            APage->VirtualDrawTree->setCurrentItem(APage->VirtualDrawTree->topLevelItem(2)->child(0));
            APage->ActionDeleteExecute();
        }
        EXPECT_EQ(Rows(APage->VirtualDrawTree).join(QLatin1Char('|')).toStdString(), "a|b|b|  B|  b");
        // Rows without children are the snippets, as an emptied group does not stay in the tree.
        // Their indexes must run without a gap, since they point into the page's list.
        QList<int> indexes;
        for (QTreeWidgetItemIterator it(APage->VirtualDrawTree); *it; ++it)
            if ((*it)->childCount() == 0)
                indexes << APage->NodeData(*it).Index;
        EXPECT_EQ(indexes, (QList<int>{0, 1, 2, 3}));
        QStringList keywords;
        for (const TSnippetRecord &record : APage->FSnippetList)
            keywords << record.Keyword;
        // The page's list has the same order as the tree: the two without a group, then group b.
        EXPECT_EQ(keywords, (QStringList{"a", "b", "B", "b"}));
    }, false));
    // Cancel: the settings object's snippets as they were.
    EXPECT_EQ(OptionsContainer()->SnippetList().size(), 6);
}

TEST_F(OptionsSnippetsPageTest, DialogAddsASnippetAndOkHandsItBack)
{
    QStringList errors;
    ASSERT_TRUE(OnSnippets([&](TOptionsEditorCompletionProposalSnippetsFrame *APage) {
        AnswerSnippetDialog([&](TSnippetEditDialog *ADialog) {
            // An empty keyword keeps the dialog open.
            ADialog->EditKeyword->setText(QStringLiteral("  "));
            // A keyword of blanks counts as empty, so this OK is refused with an error.
            ADialog->ButtonOK->click();
            errors = Errors;
            EXPECT_TRUE(ADialog->isVisible());
            ADialog->EditKeyword->setText(QStringLiteral("sig"));
            // No such group exists yet. Typing the name is enough to create one, as the tree shows
            // afterwards.
            ADialog->ComboBoxGroupName->setEditText(QStringLiteral("mail"));
            ADialog->ComboBoxExecuteWith->setCurrentIndex(1);
            ADialog->ComboBoxShortcut->setCurrentIndex(ADialog->ComboBoxShortcut->findText(QStringLiteral("Ctrl+J")));
            // The text goes in before the selection is set, because the selection spans both of
            // its lines.
            ADialog->Editor->SetText(QStringLiteral("Best regards\nMe"));
            EXPECT_FALSE(ADialog->SpinEditSelectionFromRow->isEnabled());
            ADialog->CheckBoxCursorPositionActive->setChecked(true);
            EXPECT_TRUE(ADialog->SpinEditCursorPositionRow->isEnabled());
            // Line 1 character 3 to line 2 character 1.
            ADialog->Editor->SetSelectionStartPosition({3, 0});
            // Editor positions hold the character first and then the line counted from 0, while
            // the record's rows count from 1. So {3, 0} is stored as row 1, column 3, and {1, 1}
            // as row 2, column 1.
            ADialog->Editor->SetSelectionEndPosition({1, 1});
            // Taking over the selection ticks its "Active" box, and that unticks the cursor
            // position's box and disables its fields.
            ADialog->ActionSetSelection->trigger();
            EXPECT_FALSE(ADialog->CheckBoxCursorPositionActive->isChecked());
            EXPECT_TRUE(ADialog->SpinEditSelectionFromRow->isEnabled());
            EXPECT_FALSE(ADialog->SpinEditCursorPositionRow->isEnabled());
            ADialog->ButtonOK->click();
        });
        // Returns only after the prepared answer has closed the dialog, so the tree can be checked
        // on the next line.
        APage->ActionAddExecute();
        EXPECT_EQ(Rows(APage->VirtualDrawTree), (QStringList{"mail", "  sig"}));
        // The new snippet's row is selected after adding, otherwise Clone would be disabled.
        EXPECT_TRUE(APage->ActionClone->isEnabled());
    }));
    // Exactly one error: the second OK, with a keyword filled in, raised none.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Enter keyword.")});
    ASSERT_EQ(OptionsContainer()->SnippetList().size(), 1);
    const TSnippetRecord &snippet = OptionsContainer()->SnippetList().first();
    EXPECT_EQ(snippet.Keyword, QStringLiteral("sig"));
    EXPECT_EQ(snippet.GroupName, QStringLiteral("mail"));
    EXPECT_EQ(snippet.ExecuteWith, 1);
    EXPECT_EQ(snippet.ShortCut, TextToShortCut(QStringLiteral("Ctrl+J")));
    EXPECT_EQ(snippet.Snippet, (QStringList{"Best regards", "Me"}));
    EXPECT_TRUE(snippet.SelectionActive);
    EXPECT_FALSE(snippet.PositionActive);
    EXPECT_EQ(snippet.SelectionFrom.Row, 1);
    EXPECT_EQ(snippet.SelectionFrom.Column, 3);
    EXPECT_EQ(snippet.SelectionTo.Row, 2);
    EXPECT_EQ(snippet.SelectionTo.Column, 1);
}

TEST_F(OptionsSnippetsPageTest, CloneAndEditGoThroughTheDialog)
{
    OptionsContainer()->SnippetList() = {Snippet("", "one")};
    ASSERT_TRUE(OnSnippets([&](TOptionsEditorCompletionProposalSnippetsFrame *APage) {
        AnswerSnippetDialog([](TSnippetEditDialog *ADialog) {
            EXPECT_EQ(ADialog->EditKeyword->text(), QStringLiteral("one"));
            ADialog->EditKeyword->setText(QStringLiteral("two"));
            ADialog->ButtonOK->click();
        });
        APage->ActionCloneExecute();
        // The clone is the current row after it has been added, so Edit opens "two" and not "one".
        AnswerSnippetDialog([](TSnippetEditDialog *ADialog) {
            EXPECT_EQ(ADialog->EditKeyword->text(), QStringLiteral("two"));
            ADialog->EditDescription->setText(QStringLiteral("second"));
            ADialog->ButtonOK->click();
        });
        APage->ActionEditExecute();
        // This answer presses no button, so the helper cancels the dialog and the keyword "x" must
        // not reach the list.
        AnswerSnippetDialog([](TSnippetEditDialog *ADialog) { ADialog->EditKeyword->setText(QStringLiteral("x")); });
        APage->ActionEditExecute();
        EXPECT_EQ(Rows(APage->VirtualDrawTree), (QStringList{"one", "two"}));
    }));
    const QList<TSnippetRecord> &list = OptionsContainer()->SnippetList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].Keyword, QStringLiteral("two"));
    EXPECT_EQ(list[1].Description, QStringLiteral("second"));
    // The clone took the original's text, although only its keyword was changed in the dialog.
    EXPECT_EQ(list[1].Snippet, QStringList{QStringLiteral("line of one")});
    // Editing the clone left the original's description empty, so the two records are separate.
    EXPECT_EQ(list[0].Description, QString());
}

// Snippets of every kind of text go through the dialog, the page's OK, the settings file and a fresh
// settings object without a field changed.
TEST_F(OptionsSnippetsPageTest, RandomSnippetsSurviveTheDialogTheFileAndAFreshReading)
{
    // The fixed seed makes the same build produce the same snippets in each run, so a failure can
    // be repeated.
    std::mt19937 random(20261216);
    // Texts that a settings file could mistake for its own syntax (equals sign, semicolon,
    // brackets, quotes), blanks at the start, a tab, an empty string, and characters that need two
    // UTF-16 units.
    const QStringList pieces{QStringLiteral("a=b"),
                             QStringLiteral("; not a comment"),
                             QStringLiteral("[x]"),
                             QStringLiteral("\U0001F600 smile \U00010348"),
                             QString(),
                             QStringLiteral("  indented"),
                             QStringLiteral("tab\there"),
                             QStringLiteral("\"quoted\""),
                             QStringLiteral("{Text}"),
                             QStringLiteral("caf\u00e9 = ;[]"),
                             QStringLiteral("#hash")};
    const auto piece = [&] { return pieces[int(random() % pieces.size())]; };
    const auto word = [&](const char *APrefix) {
        return QString::fromLatin1(APrefix) + QString::number(random() % 1000) + piece().trimmed();
    };
    QList<TSnippetRecord> snippets;
    for (int i = 0; i < 24; ++i) {
        TSnippetRecord record;
        // The running number makes each keyword unique, which finding a row by its keyword depends
        // on. The prefix keeps the keyword from being empty, which the dialog would refuse.
        record.Keyword = word("k") + QString::number(i);
        record.Description = random() % 3 ? piece() : QString();
        record.GroupName =
            random() % 2 ? QString() : QStringLiteral("group ") + QString::number(random() % 3);
        record.HighlighterName = random() % 2 ? QString() : QStringLiteral("XML");
        // Gives -1, 0 or 1.
        record.ExecuteWith = static_cast<std::int8_t>(int(random() % 3) - 1);
        record.PositionActive = random() % 2;
        // At most one of the two is active, because the dialog's boxes exclude each other and a
        // record with both could not come back unchanged.
        record.SelectionActive = !record.PositionActive && random() % 2;
        record.Position = {int(random() % 9) + 1, int(random() % 9) + 1};
        record.SelectionFrom = {int(random() % 9) + 1, int(random() % 9) + 1};
        record.SelectionTo = {int(random() % 9) + 1, int(random() % 9) + 1};
        record.ShortCut = random() % 2 ? TShortCut(0) : TextToShortCut(QStringLiteral("Ctrl+Alt+K"));
        // None, one, or several lines, empty ones among them.
        const int lines = i == 0 ? 0 : int(random() % 5);
        // The first snippet has no lines, so that case is certain to occur. The others have 0 to
        // 4.
        for (int line = 0; line < lines; ++line)
            record.Snippet << piece();
        snippets << record;
    }
    OptionsContainer()->SnippetList() = snippets;

    ASSERT_TRUE(OnSnippets([&](TOptionsEditorCompletionProposalSnippetsFrame *APage) {
        // Every snippet through its dialog's OK, unchanged.
        QList<QTreeWidgetItem *> rows;
        for (QTreeWidgetItemIterator it(APage->VirtualDrawTree); *it; ++it)
            if ((*it)->childCount() == 0)
                rows << *it;
        // Checked first, because a missing row would mean a snippet that is not put through the
        // dialog.
        ASSERT_EQ(rows.size(), snippets.size());
        for (int i = 0; i < rows.size(); ++i) {
            // Each edit rebuilds the view: the row is found again by its keyword.
            QTreeWidgetItem *row = nullptr;
            const QString keyword = rows[i]->text(0);
            for (QTreeWidgetItemIterator it(APage->VirtualDrawTree); *it && !row; ++it)
                if ((*it)->childCount() == 0 && (*it)->text(0) == keyword)
                    row = *it;
            ASSERT_NE(row, nullptr) << keyword.toStdString();
            APage->VirtualDrawTree->setCurrentItem(row);
            AnswerSnippetDialog([](TSnippetEditDialog *ADialog) { ADialog->ButtonOK->click(); });
            APage->ActionEditExecute();
            // The old items may be gone after the view was rebuilt, so the list is filled afresh.
            // The index i still fits, since an unchanged snippet keeps its place in the order.
            rows = {};
            for (QTreeWidgetItemIterator it(APage->VirtualDrawTree); *it; ++it)
                if ((*it)->childCount() == 0)
                    rows << *it;
        }
    }));
    // The fresh settings object below reads the file and not this container, so the snippets have
    // to be written first.
    OptionsContainer()->WriteSnippets();

    // The file is UTF-16 as a whole, for any reader.
    QProcess iconv;
    // iconv must be installed, or the wait below fails and ends the test. It reports malformed
    // input with a nonzero exit code.
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("UTF-16"), QStringLiteral("-t"),
                 QStringLiteral("UTF-8"), GetSettingsFileName(8)});
    ASSERT_TRUE(iconv.waitForFinished(10000));
    EXPECT_EQ(iconv.exitCode(), 0) << iconv.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(iconv.readAllStandardOutput());
    // Characters of two UTF-16 units have to come through whole. This relies on the seed putting
    // that piece into at least one snippet, so another seed would have to do the same.
    EXPECT_TRUE(text.contains(QStringLiteral("\U0001F600 smile \U00010348")));

    TOptionsContainer fresh;
    fresh.ReadIniFile();
    // The separator with code 1 sorts below printable characters, so a group comes before longer
    // names that begin with it, and snippets without a group come first.
    const auto key = [](const TSnippetRecord &ARecord) {
        return ARecord.GroupName + QChar(1) + ARecord.Keyword;
    };
    // The local list is still in the order of creation, while the page handed back a sorted one.
    // Sorting by the same order lets the two be compared index by index.
    std::sort(snippets.begin(), snippets.end(),
              [&](const TSnippetRecord &AA, const TSnippetRecord &AB) { return key(AA) < key(AB); });
    const QList<TSnippetRecord> &read = fresh.SnippetList();
    // A fatal check, because the loop uses one index for both lists.
    ASSERT_EQ(read.size(), snippets.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        const TSnippetRecord &a = snippets[i];
        const TSnippetRecord &b = read[i];
        // Adds the keyword to each failure message in this pass, so the snippet can be identified.
        SCOPED_TRACE(a.Keyword.toStdString());
        EXPECT_EQ(b.Keyword, a.Keyword);
        EXPECT_EQ(b.Description, a.Description);
        EXPECT_EQ(b.GroupName, a.GroupName);
        EXPECT_EQ(b.HighlighterName, a.HighlighterName);
        EXPECT_EQ(b.ExecuteWith, a.ExecuteWith);
        EXPECT_EQ(b.PositionActive, a.PositionActive);
        EXPECT_EQ(b.SelectionActive, a.SelectionActive);
        EXPECT_EQ(b.Position.Column, a.Position.Column);
        EXPECT_EQ(b.Position.Row, a.Position.Row);
        EXPECT_EQ(b.SelectionFrom.Column, a.SelectionFrom.Column);
        EXPECT_EQ(b.SelectionFrom.Row, a.SelectionFrom.Row);
        EXPECT_EQ(b.SelectionTo.Column, a.SelectionTo.Column);
        EXPECT_EQ(b.SelectionTo.Row, a.SelectionTo.Row);
        EXPECT_EQ(b.ShortCut, a.ShortCut);
        // The lists are compared as they are, so a snippet with no lines and one with a single
        // empty line count as different.
        EXPECT_EQ(b.Snippet, a.Snippet);
    }
}

} // namespace
