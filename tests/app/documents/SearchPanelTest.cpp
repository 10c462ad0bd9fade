/*
 * Checks searching from a tab's search panel, from the text in the box to the hits, the result
 * label and the stored history. TextTab opens a document with its panel shown; a test then either
 * applies a text through Search, which calls the manager directly, or sets the box text and sends
 * keys with Press, which goes through the box's event handling. Results are read from the tab's
 * editor and label. Options belong to the shared container and are set before the step they
 * influence, and the active page matters because the manager works on it.
 */
#include "tests/app/documents/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include "app/framework/Vimbrel.FileUtils.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

using namespace documents;

namespace {

// A key pressed on the box as the keyboard sends it.
void Press(QWidget *AWidget, int AKey)
{
    // Return and Escape carry the character a keyboard would send; the other keys carry no text.
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier,
                    AKey == Qt::Key_Return ? QStringLiteral("\r") : AKey == Qt::Key_Escape ? QStringLiteral("\x1b") : QString());
    // sendEvent returns only after the event has been handled, so a test can check the result on
    // its next line.
    QCoreApplication::sendEvent(AWidget, &press);
}

class SearchPanel : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        // Counts the update requests that reach the manager's owner; tests that use the count set
        // it to 0 first.
        Editor->OnUpdateActions = [this](QObject *) { ++Updates; };
    }

    TsTabSheet *TextTab(const QString &AText)
    {
        // The counter gives every document of a test its own name: doc1.txt, doc2.txt and so on.
        TsTabSheet *tab = Modified(Path(QStringLiteral("doc%1.txt").arg(++Documents)), AText);
        Editor->SetActivePage(tab);
        // The panel widget and the editor's search flag are separate states, and both have to be
        // on for a search in progress.
        tab->FPanelSearch->show();
        tab->FEditor->Search().SetVisible(true);
        return tab;
    }

    // The cast gives null for a control of another type, and the callers use the result unchecked.
    static QComboBox *Box(TsTabSheet *ATab) { return qobject_cast<QComboBox *>(ATab->FComboBoxSearchText); }
    static QString Label(TsTabSheet *ATab) { return qobject_cast<QLabel *>(ATab->FLabelSearchResult)->text(); }

    // The text typed into the box and applied as Enter would.
    void Search(TsTabSheet *ATab, const QString &AText)
    {
        // Activated first, because a test may have several tabs and the last one opened is the
        // active one.
        Editor->SetActivePage(ATab);
        Box(ATab)->setEditText(AText);
        Editor->DoSearchTextChange(ATab->FEditor, AText.isEmpty(), true, false);
    }

    int Updates = 0;
    int Documents = 0;
};

TEST_F(SearchPanel, ResultLabelTexts)
{
    // Three hits for "a" on the first line and two on the second make five; "b" occurs once, which
    // needs the singular label.
    TsTabSheet *tab = TextTab(QStringLiteral("a b a c a\na a"));
    struct Case
    {
        const char *Text;
        int StepsForward;
        const char *Label;
    } cases[] = {{"", 0, ""},
                 {"zzz", 0, "Phrase not found"},
                 {"b", 0, "1 match found"},
                 {"a", 1, "2 of 5 matches found"}};
    for (const Case &c : cases) {
        Search(tab, QString::fromLatin1(c.Text));
        // The search stands on the first hit, so one step forward gives "2 of 5".
        for (int i = 0; i < c.StepsForward; ++i)
            tab->FEditor->FindNext(false);
        Editor->SetSearchMatchesFound();
        EXPECT_EQ(Label(tab), QString::fromLatin1(c.Label)) << c.Text << " +" << c.StepsForward;
    }
}

TEST_F(SearchPanel, InvalidExpressionShowsTheEngineStatusAndFindsNothing)
{
    // The group in "(a" is never closed, so the expression is invalid. The text does contain "(a",
    // so a plain search would find a hit and the test would notice it.
    TsTabSheet *tab = TextTab(QStringLiteral("(a) [b]"));
    tab->FEditor->Search().SetEngine(TWrenpadSearchEngine::seRegularExpression);
    Search(tab, QStringLiteral("(a"));
    EXPECT_TRUE(tab->FEditor->Search().Items().empty());
    EXPECT_FALSE(Label(tab).isEmpty());
    EXPECT_NE(Label(tab), QStringLiteral("Phrase not found"));
    EXPECT_EQ(Label(tab), tab->FEditor->SearchStatus());
}

TEST_F(SearchPanel, SharedTextFollowsTheUserToAnEmptyBox)
{
    OptionsContainer()->SetFileSpecificSearch(false);
    TsTabSheet *first = TextTab(QStringLiteral("abc one"));
    TsTabSheet *second = TextTab(QStringLiteral("two abc abc"));
    Search(first, QStringLiteral("abc"));
    Editor->SetActivePage(second);
    // The second box must start empty, or the shared text could not be seen arriving.
    ASSERT_TRUE(Box(second)->currentText().isEmpty());
    // The second argument is false although the box is empty, unlike in Search, which passes true
    // for an empty text. That lets the shared text fill the box.
    Editor->DoSearchTextChange(second->FEditor, false, true, false);
    EXPECT_EQ(Box(second)->currentText(), QStringLiteral("abc"));
    EXPECT_EQ(second->FEditor->Search().SearchText(), QStringLiteral("abc"));
    EXPECT_EQ(second->FEditor->Search().Items().size(), 2u);
}

TEST_F(SearchPanel, OtherTabsOnAnotherTextLoseTheirSearch)
{
    struct Case
    {
        // With a shared search text, the tab on "xyz" loses both its hits and its box text once
        // another tab searches for "abc"; the tab already on "abc" keeps its own. With
        // file-specific search all tabs keep theirs.
        bool FileSpecific;
        bool XyzKept;
    } cases[] = {{false, false}, {true, true}};
    for (const Case &c : cases) {
        OptionsContainer()->SetFileSpecificSearch(c.FileSpecific);
        TsTabSheet *onXyz = TextTab(QStringLiteral("xyz abc"));
        TsTabSheet *onAbc = TextTab(QStringLiteral("abc xyz"));
        TsTabSheet *typing = TextTab(QStringLiteral("abc"));
        Search(onXyz, QStringLiteral("xyz"));
        Search(onAbc, QStringLiteral("abc"));
        Search(typing, QStringLiteral("abc"));
        EXPECT_EQ(onXyz->FEditor->Search().Items().size(), c.XyzKept ? 1u : 0u) << c.FileSpecific;
        EXPECT_EQ(Box(onXyz)->currentText(), c.XyzKept ? QStringLiteral("xyz") : QString()) << c.FileSpecific;
        EXPECT_EQ(onAbc->FEditor->Search().Items().size(), 1u) << c.FileSpecific;
        EXPECT_EQ(Box(onAbc)->currentText(), QStringLiteral("abc")) << c.FileSpecific;
        // The next case needs a manager without the tabs and searches of this one.
        Editor->CloseAll();
    }
}

TEST_F(SearchPanel, TypingBurstRunsOneSearchAfterTheDelay)
{
    OptionsContainer()->SetSearchSearchOnTyping(true);
    // A delay far longer than the pauses within the burst, so that a busy machine keeps them apart.
    OptionsContainer()->SetSearchSearchOnTypingDelayInterval(1000);
    TsTabSheet *tab = TextTab(QStringLiteral("abcde abcd abc"));
    // Opening the tab may have posted update requests; they are delivered here, so that the count
    // starts clean.
    QCoreApplication::processEvents();
    Updates = 0;
    QElapsedTimer sinceLast;
    for (const char *text : {"a", "ab", "abc", "abcd", "abcde"}) {
        Box(tab)->setEditText(QString::fromLatin1(text));
        // Restarted at each change, so in the end it measures from the last one.
        sinceLast.start();
        testsupport::TurnEventLoopFor(50);
        // Each change restarts the wait: nothing is searched within the burst.
        EXPECT_TRUE(tab->FEditor->Search().SearchText().isEmpty()) << text;
    }
    // Leaves the loop after five seconds at the latest, so a search that never starts fails the
    // test and does not hang it.
    while (tab->FEditor->Search().SearchText().isEmpty() && sinceLast.elapsed() < 5000)
        testsupport::TurnEventLoopFor(5);
    // Less than the 1000 set, because a coarse Qt timer may fire up to five percent early.
    EXPECT_GE(sinceLast.elapsed(), 950);
    EXPECT_EQ(tab->FEditor->Search().SearchText(), QStringLiteral("abcde"));
    // Longer than the delay, so a second search left over from an earlier change would run now and
    // raise the count.
    testsupport::TurnEventLoopFor(1200);
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Label(tab), QStringLiteral("1 match found"));
}

TEST_F(SearchPanel, WithoutSearchOnTypingOnlyEnterSearchesAndKeepsTheHistory)
{
    OptionsContainer()->SetSearchSearchOnTyping(false);
    AppParams.UseIni = true;
    TsTabSheet *tab = TextTab(QStringLiteral("needle hay needle"));
    Box(tab)->setEditText(QStringLiteral("needle"));
    // Time for a delayed search to start, if typing had set one off.
    testsupport::TurnEventLoopFor(400);
    EXPECT_TRUE(tab->FEditor->Search().SearchText().isEmpty());
    Press(Box(tab), Qt::Key_Return);
    EXPECT_EQ(tab->FEditor->Search().SearchText(), QStringLiteral("needle"));
    // Enter puts the text at the top of the box's list.
    EXPECT_EQ(Box(tab)->findText(QStringLiteral("needle")), 0);
    // A second document's box shares the history.
    TsTabSheet *other = TextTab(QStringLiteral("x"));
    EXPECT_EQ(Box(other)->findText(QStringLiteral("needle")), 0);

    const QByteArray bytes = Read(GetSettingsFileName(4));
    // The two bytes skipped below must exist.
    ASSERT_GE(bytes.size(), 2);
    // FF FE is the byte order mark of little-endian UTF-16.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    // The length is counted in units of two bytes after the mark: "0=needle" takes 16 bytes and 8
    // units.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("[SearchItems]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0=needle"))) << text.toStdString();

    // A later entry takes the next free key.
    Editor->SetActivePage(tab);
    Box(tab)->setEditText(QStringLiteral("hay"));
    Press(Box(tab), Qt::Key_Return);
    const QByteArray again = Read(GetSettingsFileName(4));
    const QString text2 = QString::fromUtf16(reinterpret_cast<const char16_t *>(again.constData() + 2), (again.size() - 2) / 2);
    EXPECT_TRUE(text2.contains(QStringLiteral("1=hay"))) << text2.toStdString();
}

TEST_F(SearchPanel, EnterTwiceMovesToTheNextHitWhenTheFocusStays)
{
    OptionsContainer()->SetSearchSearchOnTyping(false);
    // With this on, Enter would hand the focus to the editor, and the second Enter would not
    // belong to the box.
    OptionsContainer()->SetSearchSetFocusIntoEditorWithEnter(false);
    TsTabSheet *tab = TextTab(QStringLiteral("x needle y needle z needle"));
    Box(tab)->setEditText(QStringLiteral("needle"));
    Press(Box(tab), Qt::Key_Return);
    EXPECT_EQ(tab->FEditor->Search().ItemIndex, 0);
    // The text has not changed since the last search, so Enter moves on. The label counts from 1
    // and so shows 2 for index 1.
    Press(Box(tab), Qt::Key_Return);
    EXPECT_EQ(tab->FEditor->Search().ItemIndex, 1);
    EXPECT_EQ(Label(tab), QStringLiteral("2 of 3 matches found"));
}

TEST_F(SearchPanel, ArrowKeysFindInsteadOfBrowsingTheHistory)
{
    TsTabSheet *tab = TextTab(QStringLiteral("k1 k2 k3"));
    // With entries in its list, a combo box would normally replace its text on Down. The unchanged
    // "k" proves that the key was taken for the search.
    Box(tab)->addItems({QStringLiteral("one"), QStringLiteral("two")});
    Search(tab, QStringLiteral("k"));
    ASSERT_EQ(tab->FEditor->Search().ItemIndex, 0);
    Press(Box(tab), Qt::Key_Down);
    EXPECT_EQ(Box(tab)->currentText(), QStringLiteral("k"));
    EXPECT_EQ(tab->FEditor->Search().ItemIndex, 1);
    Press(Box(tab), Qt::Key_Up);
    EXPECT_EQ(Box(tab)->currentText(), QStringLiteral("k"));
    EXPECT_EQ(tab->FEditor->Search().ItemIndex, 0);
}

TEST_F(SearchPanel, EscapeClosesThePanelAndClearsTheSearch)
{
    TsTabSheet *tab = TextTab(QStringLiteral("abc abc"));
    Search(tab, QStringLiteral("abc"));
    Press(Box(tab), Qt::Key_Escape);
    // isHidden tells whether the panel itself was hidden; isVisible would also be false merely
    // because the window is not on screen.
    EXPECT_TRUE(tab->FPanelSearch->isHidden());
    EXPECT_FALSE(tab->FEditor->Search().Visible());
    EXPECT_TRUE(tab->FEditor->Search().SearchText().isEmpty());
}

TEST_F(SearchPanel, UpdateRequestIsPostedNotCalled)
{
    TsTabSheet *tab = TextTab(QStringLiteral("abc"));
    QCoreApplication::processEvents();
    Updates = 0;
    Search(tab, QStringLiteral("abc"));
    // Still 0 straight after the search: the request waits in the event queue until events are
    // processed.
    EXPECT_EQ(Updates, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Updates, 1);
    // A request still pending when its manager goes reaches nobody.
    Search(tab, QStringLiteral("ab"));
    // Qt drops the events posted to an object when it is destroyed, so the pending request goes
    // with the manager and the count stays at 1.
    Editor.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(Updates, 1);
}

} // namespace
