// The command dispatcher's table run against a recording window and document manager: which target
// every command reaches with which argument, and how it ends.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.Dispatch.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSet>
#include <QWidget>

namespace {

using enum TEditorCommand;

// A code argument reaches a target as the enumeration it takes.
enum class TTestCaseKind { Upper, Lower, Alternating };

// The commands that act on the document manager's method of their own name, as the dispatcher's users
// know them: those that refresh the bars afterwards, and those that only empty the hint.
// clang-format off
#define DISPATCH_TEST_REFRESHING(X) \
    X(Clear) X(ClearBookmarks) X(CollapseAll) X(CollapseAllDownFromSelectedLine)                                 \
    X(CollapseAllUpFromSelectedLine) X(CollapseLine) X(DecreaseIndent) X(DecryptAES) X(DeleteBeginningOfLine)    \
    X(DeleteCharForward) X(DeleteComments) X(DeleteDuplicateLines) X(DeleteEmptyLines) X(DeleteEndOfLine)        \
    X(DeleteLine) X(DeleteWhitespace) X(DeleteWhitespaceBackward) X(DeleteWhitespaceForward) X(DeleteWord)       \
    X(DeleteWordBackward) X(DeleteWordForward) X(EasterEgg) X(ExpandAll) X(ExpandAllDownFromSelectedLine)        \
    X(ExpandAllUpFromSelectedLine) X(ExpandLine) X(FindAll) X(FindNext) X(FindPrevious) X(FoldingNext)           \
    X(FoldingPrevious) X(ImageViewZoomIn) X(ImageViewZoomOut) X(ImageViewZoomToFit) X(IncreaseIndent)            \
    X(InsertBackspace) X(InsertDateTime) X(InsertGUID) X(InsertHexColor) X(InsertLine) X(InsertLineBreak)        \
    X(InsertMode) X(InsertNull) X(InsertTab) X(InsertTag) X(MoveCaretBottom) X(MoveCaretDown) X(MoveCaretLeft)   \
    X(MoveCaretLineBegin) X(MoveCaretLineEnd) X(MoveCaretPageBottom) X(MoveCaretPageDown) X(MoveCaretPageLeft)   \
    X(MoveCaretPageRight) X(MoveCaretPageTop) X(MoveCaretPageUp) X(MoveCaretRight) X(MoveCaretTop)               \
    X(MoveCaretUp) X(MoveLinesDown) X(MoveLinesUp) X(MoveNextWord) X(MovePreviousWord) X(OverwriteMode)          \
    X(PDFFindNext) X(PDFFindPrevious) X(PDFNextPage) X(PDFPreviousPage) X(PDFSearchClose) X(PDFZoomIn)           \
    X(PDFZoomOut) X(Redo) X(ScrollDown) X(ScrollLeft) X(ScrollRight) X(ScrollUp) X(SelectAll) X(SelectionDown)   \
    X(SelectionEditorBottom) X(SelectionEditorTop) X(SelectionLeft) X(SelectionLineBegin) X(SelectionLineEnd)    \
    X(SelectionPageBottom) X(SelectionPageDown) X(SelectionPageLeft) X(SelectionPageRight) X(SelectionPageTop)   \
    X(SelectionPageUp) X(SelectionRight) X(SelectionUp) X(SelectionWord) X(SelectionWordLeft)                    \
    X(SelectionWordRight) X(SpacesToTabs) X(SpellCheckFindNextError) X(SpellCheckFindPreviousError)              \
    X(TabsToSpaces) X(ToggleBlockComment) X(ToggleHexEditor) X(ToggleLineComment) X(ToggleLineNumbers)           \
    X(ToggleMoveCaretAtTheEndAfterReload) X(ToggleReloadAutomatically) X(ToggleRuler) X(ToggleSelectionMode)     \
    X(ToggleSimpleMode) X(ToggleSpellCheck) X(ToggleSyncEdit) X(ToggleTrimTrailingSpaces) X(ToggleWordWrap)      \
    X(Undo)
// clang-format on

// clang-format off
#define DISPATCH_TEST_HINTING(X) \
    X(EncryptAES) X(FileProperties) X(GoToLine) X(GoToMatchingPair) X(GoToNextBookmark) X(GoToPreviousBookmark)  \
    X(ImageViewRotateClockwise) X(ImageViewRotateCounterClockwise) X(JSONToBSON) X(MarkdownBlockquote)           \
    X(MarkdownBold) X(MarkdownBulletList) X(MarkdownCodeBlock) X(MarkdownExport) X(MarkdownHorizontalRule)       \
    X(MarkdownImage) X(MarkdownIndentDecrease) X(MarkdownIndentIncrease) X(MarkdownInlineCode) X(MarkdownItalic) \
    X(MarkdownLink) X(MarkdownNumberList) X(MarkdownStrikethrough) X(MarkdownTable) X(MarkdownTaskList)          \
    X(PDFRotatePageClockwise) X(PDFRotatePageCounterClockwise) X(PrintPreview) X(RefreshXMLTree) X(Replace)      \
    X(ValidateXML)
// clang-format on

struct TRecordingDocuments
{
    // The names of the called targets in order, with their arguments in brackets where they take
    // any.
    QStringList Calls;
    // Makes the methods stamped out by the macro below throw. The methods written by hand ignore
    // it.
    bool Raise = false;
// Defines one recording method for each name of the two lists. The call is noted before the
// exception, so a test can tell a target that failed from one that was not reached.
#define DISPATCH_TEST_METHOD(Name)                                                                           \
    void Name()                                                                                              \
    {                                                                                                        \
        Calls << QStringLiteral(#Name);                                                                      \
        if (Raise)                                                                                           \
            throw Exception(QStringLiteral("failed"));                                                       \
    }
    // The same lists build these methods and, in the first test, the expected calls. A new command
    // of this naming rule is therefore added in one list only, and the list decides which ending
    // it is expected to have.
    DISPATCH_TEST_REFRESHING(DISPATCH_TEST_METHOD)
    DISPATCH_TEST_HINTING(DISPATCH_TEST_METHOD)
#undef DISPATCH_TEST_METHOD

    void ToggleBookmark()
    {
        Calls << QStringLiteral("ToggleBookmark()");
    }
    // The overload with an index is recorded with its number in brackets. This shows whether the
    // dispatcher recognised a usable number or fell back to the call without one.
    void ToggleBookmark(int AIndex)
    {
        Calls << QStringLiteral("ToggleBookmark(%1)").arg(AIndex);
    }
    void Sort(TSet<TWrenpadSortOption> AOptions)
    {
        QStringList names;
        // The names are found by casting their index to the option, so they must stay in the order
        // of the enumeration. The recorded text follows this order too, whatever order the options
        // were put into the set.
        const char *all[] = {"soAsc", "soDesc", "soIgnoreCase", "soNatural", "soRandom"};
        for (int i = 0; i < 5; ++i)
            if (AOptions.Contains(static_cast<TWrenpadSortOption>(i)))
                names << QString::fromLatin1(all[i]);
        Calls << QStringLiteral("Sort(%1)").arg(names.join(QLatin1Char(',')));
    }
    void Trim(int AMode)
    {
        Calls << QStringLiteral("Trim(%1)").arg(AMode);
    }
    void InsertChar(QChar AChar)
    {
        Calls << QStringLiteral("InsertChar(%1)").arg(AChar);
    }
    void InsertText(const QString &AText)
    {
        Calls << QStringLiteral("InsertText(%1)").arg(AText);
    }
    void JoinText(const QString &AText)
    {
        Calls << QStringLiteral("JoinText(%1)").arg(AText);
    }
    void SplitText(const QString &AText)
    {
        Calls << QStringLiteral("SplitText(%1)").arg(AText);
    }
    void HTMLExport(const QString &AText)
    {
        Calls << QStringLiteral("HTMLExport(%1)").arg(AText);
    }
    void LoadMacro(const QString &AText)
    {
        Calls << QStringLiteral("LoadMacro(%1)").arg(AText);
    }
    void SaveMacro(const QString &AText)
    {
        Calls << QStringLiteral("SaveMacro(%1)").arg(AText);
    }
    // The flag is recorded as 1 or 0, so an opening with a visible tab reads "Open(/a/b.txt,1)".
    void Open(const QString &AName, bool ATabVisible)
    {
        Calls << QStringLiteral("Open(%1,%2)").arg(AName).arg(ATabVisible);
    }
    QString SaveAs(const QString &AFolder)
    {
        Calls << QStringLiteral("SaveAs(%1)").arg(AFolder);
        return QString();
    }
    void Zoom(int APercent)
    {
        Calls << QStringLiteral("Zoom(%1)").arg(APercent);
    }
    // Takes an enumeration of this test and not a number, so the dispatcher has to convert the
    // code to whatever type its target declares. The recorded number 2 is Alternating.
    void ToggleCase(TTestCaseKind AKind)
    {
        Calls << QStringLiteral("ToggleCase(%1)").arg(int(AKind));
    }
};

// Takes the place of the main window for the dispatcher, which accepts any type with the right
// members. A member that the table calls has to exist here as well, or the test does not compile.
struct TRecordingForm
{
    QStringList Calls;
    // Answers that the command was not handled and records nothing, so what the tests see comes
    // from the table alone.
    bool RunUnlistedCommand(TEditorCommand, const TCommandData &) { return false; }
    void ClearStatusBarHint() { Calls << QStringLiteral("ClearHint"); }
    void RedrawTitleBar() { Calls << QStringLiteral("RedrawTitleBar"); }
    void SetStatusBarOptions() { Calls << QStringLiteral("SetStatusBarOptions"); }
    void AssignMenuImageLists() { Calls << QStringLiteral("AssignMenuImageLists"); }
    void UpdateFavouriteItemHint() { Calls << QStringLiteral("UpdateFavouriteItemHint"); }
    void SetActionChecked(const QString &AName, bool AChecked)
    {
        Calls << QStringLiteral("Checked(%1,%2)").arg(AName).arg(AChecked);
    }
    // A fixed path that is easy to recognise in the calls. It shows up in Open and SaveAs when the
    // datum gives no file name. Asking for it is not recorded.
    QString DirectorySelectedPath() const { return QStringLiteral("/selected/path"); }
    void OpenInBrowser(const QString &AName) { Calls << QStringLiteral("OpenInBrowser(%1)").arg(AName); }
    void CompareFiles(const QString &AName) { Calls << QStringLiteral("CompareFiles(%1)").arg(AName); }
    void ToggleTitleBarItem(TEditorCommand ACommand)
    {
        Calls << QStringLiteral("ToggleTitleBarItem(%1)").arg(int(ACommand));
    }
    void close() { Calls << QStringLiteral("close"); }
    // Reads the item's text and so needs a real item. ObjectsOfTheWrongClassCountAsNil checks that
    // an object of another class does not get here.
    void OpenReopenFile(QAction *AItem) { Calls << QStringLiteral("OpenReopenFile(%1)").arg(AItem->text()); }
    void ActivateMenuPage(QWidget *APage)
    {
        Calls << QStringLiteral("ActivateMenuPage(%1)").arg(APage->objectName());
    }
};

// The order is part of the expectation, as whole lists are compared. The sequence holds no
// ClearHint: a command ends either with the refresh or with emptying the hint.
const QStringList RefreshSequence{QStringLiteral("SetStatusBarOptions"),
                                  QStringLiteral("AssignMenuImageLists"),
                                  QStringLiteral("UpdateFavouriteItemHint")};
const QStringList HintOnly{QStringLiteral("ClearHint")};

TEST(Dispatcher, EveryCommandValueReachesItsTargetAndEnding)
{
    // From a command's value to the method it must reach. The entries are made by joining "ec" and
    // the listed name, so a name without a command of that name does not compile.
    QHash<int, QString> refreshing, hinting;
#define DISPATCH_TEST_ENTRY_REFRESH(Name) refreshing.insert(int(ec##Name), QStringLiteral(#Name));
#define DISPATCH_TEST_ENTRY_HINT(Name) hinting.insert(int(ec##Name), QStringLiteral(#Name));
    DISPATCH_TEST_REFRESHING(DISPATCH_TEST_ENTRY_REFRESH)
    DISPATCH_TEST_HINTING(DISPATCH_TEST_ENTRY_HINT)
    QSet<QString> namedTargets;
    for (const QString &name : refreshing)
        namedTargets << name;
    for (const QString &name : hinting)
        namedTargets << name;
    // Values that reach no document method and only empty the hint: three commands and the two
    // numbers just outside the range.
    const QSet<int> onlyHint{int(ecFavourite), int(ecPDFPrint), int(ecPDFSaveAs), EditorCommandCount, -1};

    // Runs from one below the first command to one above the last, so values that are no command
    // go through the dispatcher too.
    for (int value = -1; value <= EditorCommandCount; ++value) {
        SCOPED_TRACE(value);
        // New recorders for each value, so the lists hold only what this one command did.
        TRecordingForm form;
        TRecordingDocuments documents;
        // All commands run without a datum here; ArgumentsFromTheDatum covers what a datum
        // changes.
        dispatch::ProcessCommand(form, &documents, static_cast<TEditorCommand>(value), TCommandData());
        if (refreshing.contains(value)) {
            EXPECT_EQ(documents.Calls, QStringList{refreshing[value]});
            EXPECT_EQ(form.Calls, RefreshSequence);
        } else if (hinting.contains(value)) {
            EXPECT_EQ(documents.Calls, QStringList{hinting[value]});
            EXPECT_EQ(form.Calls, HintOnly);
        } else if (onlyHint.contains(value)) {
            EXPECT_TRUE(documents.Calls.isEmpty()) << documents.Calls.join(' ').toStdString();
            EXPECT_EQ(form.Calls, HintOnly);
        } else {
            // No other command reaches a method of the naming rule.
            for (const QString &call : documents.Calls)
                EXPECT_FALSE(namedTargets.contains(call)) << call.toStdString();
        }

        // Without a document manager nothing at all happens.
        TRecordingForm idle;
        // The cast gives the null pointer the recorder's type, which a bare nullptr does not have.
        dispatch::ProcessCommand(idle, static_cast<TRecordingDocuments *>(nullptr),
                                 static_cast<TEditorCommand>(value), TCommandData());
        EXPECT_TRUE(idle.Calls.isEmpty());
    }
}

TEST(Dispatcher, ArgumentsFromTheDatum)
{
    OptionsContainer()->NoIni();
    // The expected sort rows rest on these two settings. Not being case-sensitive adds
    // soIgnoreCase, and the natural order adds soNatural.
    OptionsContainer()->SetSortCaseSensitive(false);
    OptionsContainer()->SetSortNaturalSortOrder(true);
    QObject notAMenuItem;
    struct TCase
    {
        TEditorCommand Command;
        TCommandData Data;
        QString Call;
    };
    // Bookmark numbers count from 1 in the datum and from 0 at the target, so 3 becomes 2. A
    // random sort takes neither of the two additional options. Where a text is wanted, a missing
    // datum or a number gives the empty text, but opening and saving fall back to the selected
    // folder. For the last row, 0x102 is 258, and its low byte is 2.
    const TCase cases[] = {
        {ecToggleBookmark, TCommandData::OfInteger(3), "ToggleBookmark(2)"},
        {ecToggleBookmark, TCommandData(), "ToggleBookmark()"},
        // A datum of the wrong kind counts as none.
        {ecToggleBookmark, TCommandData::OfText("3"), "ToggleBookmark()"},
        {ecToggleBookmark, TCommandData::OfObject(&notAMenuItem), "ToggleBookmark()"},
        {ecSortAsc, TCommandData(), "Sort(soAsc,soIgnoreCase,soNatural)"},
        {ecSortDesc, TCommandData(), "Sort(soDesc,soIgnoreCase,soNatural)"},
        {ecSortRandom, TCommandData(), "Sort(soRandom)"},
        {ecTrimBoth, TCommandData(), "Trim(0)"},
        {ecTrimLeft, TCommandData(), "Trim(1)"},
        {ecTrimRight, TCommandData(), "Trim(2)"},
        {ecInsertChar, TCommandData::OfText("xY"), "InsertChar(Y)"},
        {ecInsertText, TCommandData(), "InsertText()"},
        {ecInsertText, TCommandData::OfText("abc"), "InsertText(abc)"},
        {ecJoinText, TCommandData(), "JoinText()"},
        {ecSplitText, TCommandData(), "SplitText()"},
        {ecSplitText, TCommandData::OfInteger(7), "SplitText()"},
        {ecHTMLExport, TCommandData(), "HTMLExport()"},
        {ecMacroOpen, TCommandData(), "LoadMacro()"},
        {ecMacroSave, TCommandData(), "SaveMacro()"},
        {ecFileOpen, TCommandData(), "Open(/selected/path,1)"},
        {ecFileOpen, TCommandData::OfText("/a/b.txt"), "Open(/a/b.txt,1)"},
        {ecFileSaveAs, TCommandData(), "SaveAs(/selected/path)"},
        {ecFileSaveAs, TCommandData::OfInteger(5), "SaveAs(/selected/path)"},
        {ecEditorZoom, TCommandData::OfInteger(150), "Zoom(150)"},
        // A code is the datum's low byte.
        {ecToggleCase, TCommandData::OfInteger(0x102), "ToggleCase(2)"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Call.toStdString());
        TRecordingForm form;
        TRecordingDocuments documents;
        dispatch::ProcessCommand(form, &documents, c.Command, c.Data);
        // Exactly one call of the document manager is expected for each row. The window's calls
        // are left to the other tests.
        EXPECT_EQ(documents.Calls, QStringList{c.Call});
    }
    OptionsContainer()->NoIni();
}

TEST(Dispatcher, WindowStepsOfTheTable)
{
    struct TCase
    {
        TEditorCommand Command;
        QStringList FormCalls;
    };
    // Each row holds the window's calls in order, the command's own step first and the ending
    // after it. The title bar command passes its own value on, redraws the bar and then refreshes,
    // while closing and comparing end by emptying the hint. Without a datum the comparison
    // receives an empty name.
    const TCase cases[] = {
        {ecToggleTitleBarFilename,
         QStringList{QStringLiteral("ToggleTitleBarItem(%1)").arg(int(ecToggleTitleBarFilename)),
                     QStringLiteral("RedrawTitleBar")} +
             RefreshSequence},
        {ecExit, {"close", "ClearHint"}},
        {ecTextCompare, {"CompareFiles()", "ClearHint"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Command));
        TRecordingForm form;
        TRecordingDocuments documents;
        dispatch::ProcessCommand(form, &documents, c.Command, TCommandData());
        EXPECT_EQ(form.Calls, c.FormCalls);
    }
}

// A target that raises leaves the bars and the hint as they were; the caller sees the failure.
TEST(Dispatcher, FailingTargetEndsNothing)
{
    // One command from each list, so both kinds of ending are covered: ecClear would refresh the
    // bars and ecReplace would empty the hint.
    for (TEditorCommand command : {ecClear, ecReplace}) {
        TRecordingForm form;
        TRecordingDocuments documents;
        documents.Raise = true;
        EXPECT_THROW(dispatch::ProcessCommand(form, &documents, command, TCommandData()), Exception);
        // The target was reached once, so the exception comes from it and not from an earlier
        // step.
        EXPECT_EQ(documents.Calls.size(), 1);
        EXPECT_TRUE(form.Calls.isEmpty());
    }
}

// An object of the wrong class counts as no datum: the menu-item and page commands then do nothing.
TEST(Dispatcher, ObjectsOfTheWrongClassCountAsNil)
{
    // Neither an action nor a widget, so it fits neither of the two commands.
    QObject plain;
    QAction item(QStringLiteral("1 /a/b.txt"));
    QWidget page;
    // The recording window notes a page by this name.
    page.setObjectName(QStringLiteral("TabSheetFile"));
    struct TCase
    {
        TEditorCommand Command;
        QObject *Object;
        QStringList FormCalls;
    };
    // The wrong object only removes the command's own step. The ending still takes place:
    // reopening a file refreshes the bars with either object, and choosing a page empties the hint
    // with either object.
    const TCase cases[] = {
        {ecReopenFile, &plain, RefreshSequence},
        {ecReopenFile, &item, QStringList{"OpenReopenFile(1 /a/b.txt)"} + RefreshSequence},
        {ecActivePage, &plain, HintOnly},
        {ecActivePage, &page, {"ActivateMenuPage(TabSheetFile)", "ClearHint"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.FormCalls.join(' ').toStdString());
        TRecordingForm form;
        TRecordingDocuments documents;
        dispatch::ProcessCommand(form, &documents, c.Command, TCommandData::OfObject(c.Object));
        EXPECT_EQ(form.Calls, c.FormCalls);
    }
}

} // namespace

#undef DISPATCH_TEST_REFRESHING
#undef DISPATCH_TEST_HINTING
#undef DISPATCH_TEST_ENTRY_REFRESH
#undef DISPATCH_TEST_ENTRY_HINT
