// The document manager's text transforms: single editor commands, the control's own transforms,
// and the splits, joins, line-break conversion and hard wrapping that are computed here.

#include "app/documents/Quillmate.Editor.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.InputQuery.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "editor/model/Wrenpad.Undo.List.h"

#include <QApplication>

#include <algorithm>
#include <limits>

namespace {

// Changes the text of an open editor. Simple edits are handed on as a key command or a call to
// TWrenpad, while converting between tabs and spaces goes through its replace-all. Splitting,
// joining, line-break conversion and wrapping share one path: settle the separator or width, open
// a TTransformReplacement, read the selection, compute the new text and write it back as one undo
// step. Questions to the user come before that object is made, so a cancelled dialog leaves
// nothing in the undo list. Wait cursors and undo blocks are closed by destructors, which also
// covers early returns and exceptions.
struct TTransformWaitCursor
{
    TTransformWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TTransformWaitCursor() { QApplication::restoreOverrideCursor(); }
    TTransformWaitCursor(const TTransformWaitCursor &) = delete;
    TTransformWaitCursor &operator=(const TTransformWaitCursor &) = delete;
};

// One update and one undo block around a replacement of the selection (or of the whole text when
// nothing is selected); the caret comes back with the undo. Closed on every way out.
class TTransformReplacement
{
public:
    explicit TTransformReplacement(TWrenpad *AEditor) : FEditor(AEditor)
    {
        FEditor->BeginUpdate();
        FEditor->BeginUndoBlock();
        const TWrenpadTextPosition caret = FEditor->TextPosition();
        // The caret is recorded before SelectAll below gets a chance to move it, so the undo step
        // holds the place where the user stood.
        FEditor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                       FEditor->Selection().ActiveMode());
        // After this the callers can read SelectedText() and write SetSelectedText() without
        // asking whether the user had selected anything.
        if (!FEditor->SelectionAvailable())
            FEditor->SelectAll();
    }
    ~TTransformReplacement()
    {
        // Closed in the reverse order of the constructor, so the undo block ends while the update
        // is still open.
        FEditor->EndUndoBlock();
        FEditor->EndUpdate();
    }
    TTransformReplacement(const TTransformReplacement &) = delete;
    TTransformReplacement &operator=(const TTransformReplacement &) = delete;

private:
    TWrenpad *FEditor;
};

// The trimming of QString::trimmed, with every control character counted as blank.
QString TransformTrimBlanksAndControls(const QString &AText)
{
    qsizetype start = 0, end = AText.size();
    // Blank means a code unit from U+0000 to U+0020, so line breaks and tabs go too, while a
    // no-break space (U+00A0) stays. For "\t ab \r" start stops at 2 and end at 4, which leaves
    // "ab"; a text of blanks alone ends with start equal to end and gives an empty string.
    while (start < end && AText.at(start) <= QChar(u' '))
        ++start;
    while (end > start && AText.at(end - 1) <= QChar(u' '))
        --end;
    return AText.mid(start, end - start);
}

// A character a long line may be broken after: a space, line or paragraph separator (not the tab).
bool TransformIsWrapSeparator(QChar AChar)
{
    // Going by Unicode category also accepts wide blanks such as U+3000. The tab is a control
    // character and falls to the default.
    switch (AChar.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QStringList TransformSplitAtAnyLineBreak(const QString &AText)
{
    QString text = AText;
    // The pairs must go first: with lone CRs replaced before them, each CRLF would turn into two
    // breaks. "a\r\nb\rc" gives the three pieces a, b and c, and an empty text gives one empty
    // piece.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

} // namespace

// A replaceable function, so the question can be answered without the dialog. It returns true only
// when the user confirms, with the answer in AValue.
TEditor::TTextQuery TEditor::TextQuery = [](QWidget *AOwner, const QString &ACaption, QString &AValue) {
    return TInputQueryDialog::ClassShowModal(AOwner, ACaption, AValue, 186, false) == mrOk;
};

// Single editor commands

#define QUILLMATE_TRANSFORM_FORWARD(Name, Command, Char)                                                     \
    void TEditor::Name()                                                                                     \
    {                                                                                                        \
        ExecuteEditorCommand(TKeyCommands::Command, QChar(Char));                                            \
    }
// The first argument becomes the method's name and the second the TKeyCommands member, and the two
// can differ, as in DeleteCharForward and DeleteChar. These methods drop the result of
// ExecuteEditorCommand; InsertLine needs it and is written out.
QUILLMATE_TRANSFORM_FORWARD(ToggleBlockComment, BlockComment, 0)
QUILLMATE_TRANSFORM_FORWARD(ToggleLineComment, LineComment, 0)
QUILLMATE_TRANSFORM_FORWARD(Clear, Clear, 0)
QUILLMATE_TRANSFORM_FORWARD(InsertLineBreak, LineBreak, 0)
QUILLMATE_TRANSFORM_FORWARD(InsertMode, InsertMode, 0)
QUILLMATE_TRANSFORM_FORWARD(DeleteWord, DeleteWord, u'W')
QUILLMATE_TRANSFORM_FORWARD(DeleteWhitespaceBackward, DeleteWhitespaceBackward, 8)
QUILLMATE_TRANSFORM_FORWARD(DeleteWhitespaceForward, DeleteWhitespaceForward, 127)
QUILLMATE_TRANSFORM_FORWARD(DeleteWordBackward, DeleteWordBackward, 8)
QUILLMATE_TRANSFORM_FORWARD(DeleteWordForward, DeleteWordForward, 127)
QUILLMATE_TRANSFORM_FORWARD(DeleteLine, DeleteLine, u'Y')
QUILLMATE_TRANSFORM_FORWARD(DeleteCharForward, DeleteChar, 0)
QUILLMATE_TRANSFORM_FORWARD(DeleteBeginningOfLine, DeleteBeginningOfLine, u'T')
QUILLMATE_TRANSFORM_FORWARD(DeleteEndOfLine, DeleteEndOfLine, u'Y')
#undef QUILLMATE_TRANSFORM_FORWARD

void TEditor::InsertLine()
{
    if (!ExecuteEditorCommand(TKeyCommands::InsertLine, QChar(u'N')))
        return;
    if (TWrenpad *editor = GetFocusedEditor())
        SetActivePageCaptionModified(editor->Modified());
}

// The control's transforms

void TEditor::ToggleCase(int ACase)
{
    if (TWrenpad *editor = GetFocusedEditor()) {
        TTransformWaitCursor cursor;
        editor->ToggleSelectedCase(ACase);
    }
}

void TEditor::DeleteEmptyLines()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->DeleteEmptyLines();
}

void TEditor::DeleteWhitespace()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->DeleteWhitespace();
}

void TEditor::DeleteComments()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->DeleteComments();
}

void TEditor::Sort(TWrenpadSortOptions AOptions)
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->Sort(AOptions);
}

void TEditor::Trim(int ATrimStyle)
{
    TWrenpad *editor = GetFocusedEditor();
    if (!editor)
        return;
    // 0 trims both sides, 1 the left and 2 the right; another value leaves the text alone.
    switch (ATrimStyle) {
    case 0:
        editor->TrimText(TWrenpadTrimStyle::tsBoth);
        break;
    case 1:
        editor->TrimText(TWrenpadTrimStyle::tsLeft);
        break;
    case 2:
        editor->TrimText(TWrenpadTrimStyle::tsRight);
        break;
    default:
        break;
    }
}

void TEditor::MoveSelection(TWrenpadMoveDirection ADirection)
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->MoveSelection(ADirection);
}

void TEditor::ToggleSyncEdit()
{
    // Asks for the active editor, where the neighbouring transforms take the focused one.
    if (TWrenpad *editor = GetActiveEditor())
        editor->SyncEdit().SetVisible(!editor->SyncEdit().Visible());
}

// Replace-alls through the editor's replace settings

namespace {

// Sets up the editor's own replace settings for a literal replacement over the whole text, without
// prompting and regardless of a selection. Options not named here keep their values, and the
// changed ones remain set on the editor after the call.
void TransformReplaceAllPlain(TWrenpad *AEditor, const QString &ASearch, const QString &AReplacement)
{
    TWrenpadReplace &replace = AEditor->Replace();
    replace.SetEngine(TWrenpadSearchEngine::seNormal);
    TWrenpadReplaceOptions options = replace.Options();
    options.Exclude(TWrenpadReplaceOption::roPrompt);
    options.Exclude(TWrenpadReplaceOption::roSelectedOnly);
    options.Exclude(TWrenpadReplaceOption::roWholeWordsOnly);
    options.Include(TWrenpadReplaceOption::roReplaceAll);
    options.Include(TWrenpadReplaceOption::roEntireScope);
    replace.SetOptions(options);
    replace.SetAction(TWrenpadReplaceTextAction::rtaReplace);
    AEditor->ReplaceText(ASearch, AReplacement, true, -1);
}

QString TransformTabWidthBlanks()
{
    // At least one blank, because SpacesToTabs searches for this string and an empty one would
    // give it nothing to find. A tab width of 4 gives four blanks, a width of 0 gives one.
    return QString(std::max(1, OptionsContainer()->TabWidth()), QLatin1Char(' '));
}

} // namespace

void TEditor::SpacesToTabs()
{
    // Columns play no part: with a tab width of 4, a run of six spaces becomes one tab and two
    // spaces.
    if (TWrenpad *editor = GetFocusedEditor())
        TransformReplaceAllPlain(editor, TransformTabWidthBlanks(), QStringLiteral("\t"));
}

void TEditor::TabsToSpaces()
{
    // Each tab becomes the full width wherever it stands, so with a width of 4 the tab in "ab\tc"
    // turns into four spaces, not two.
    if (TWrenpad *editor = GetFocusedEditor())
        TransformReplaceAllPlain(editor, QStringLiteral("\t"), TransformTabWidthBlanks());
}

void TEditor::DeleteDuplicateLines()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->DeleteDuplicateLines();
}

// Splitting, joining, line breaks and wrapping

namespace {

// The separator: as given, or asked for until a non-empty one is confirmed; empty when cancelled.
QString TransformSeparatorOrAsk(const QString &ASeparator, QWidget *AOwner)
{
    if (!ASeparator.isEmpty())
        return ASeparator;
    QString value;
    // Confirming an empty answer asks again, so an empty return value can only mean that the
    // question was cancelled or that no query function is set. Callers rely on this and stop on an
    // empty separator.
    while (value.isEmpty())
        if (!TEditor::TextQuery ||
            !TEditor::TextQuery(AOwner, LanguageDataModule->GetConstant(QStringLiteral("Separator")), value))
            return QString();
    return value;
}

} // namespace

void TEditor::SplitText(const QString &ASeparator)
{
    TWrenpad *editor = GetFocusedEditor();
    if (!editor)
        return;
    // The editor was fetched before this call, since a dialog may take the focus away from it.
    const QString separator = TransformSeparatorOrAsk(ASeparator, MainWindow);
    if (separator.isEmpty())
        return;
    {
        TTransformReplacement frame(editor);
        QStringList pieces = editor->SelectedText().split(separator);
        // Splitting "a, b ,c" at "," gives the lines a, b and c. The trimming also removes line
        // breaks that stood next to a separator.
        for (QString &piece : pieces)
            piece = TransformTrimBlanksAndControls(piece);
        editor->SetSelectedText(pieces.join(editor->Lines()->DefaultLineBreak()));
    }
    // Runs after the inner scope has ended, so Modified() is read once the undo block and the
    // update are closed.
    SetActivePageCaptionModified(editor->Modified());
}

void TEditor::JoinText(const QString &ASeparator)
{
    TWrenpad *editor = GetFocusedEditor();
    if (!editor)
        return;
    const QString separator = TransformSeparatorOrAsk(ASeparator, MainWindow);
    if (separator.isEmpty())
        return;
    {
        TTransformReplacement frame(editor);
        const TWrenpadTextPosition start =
            std::min(editor->SelectionStartPosition(), editor->SelectionEndPosition());
        const TWrenpadTextPosition end =
            std::max(editor->SelectionStartPosition(), editor->SelectionEndPosition());
        TWrenpadLines *lines = editor->Lines();
        // Whole lines are joined, so whole lines are replaced: a selection that starts or ends inside
        // a line would otherwise repeat the unselected parts. A selection that ends at the start of a
        // line leaves that line out.
        const int first = start.Line;
        // Keeps the index within the existing lines. Without any lines last becomes -1, the loop
        // collects nothing and the selection is left as it is.
        int last = std::min(end.Line, lines->Count() - 1);
        if (last > first && end.Char <= 1)
            --last;
        QStringList texts;
        for (int line = first; line <= last; ++line)
            texts << lines->Strings(line);
        if (last >= first) {
            editor->SetSelectionStartPosition(TWrenpadTextPosition{1, first});
            // The end lies one past the last character: for a last line "abc" it is character 4.
            editor->SetSelectionEndPosition(TWrenpadTextPosition{int(lines->Strings(last).size()) + 1, last});
        }
        editor->SetSelectedText(texts.join(separator));
    }
    SetActivePageCaptionModified(editor->Modified());
}

void TEditor::ConvertLineBreaks(TWrenpadLineBreak ALineBreak)
{
    TWrenpad *editor = GetFocusedEditor();
    if (!editor)
        return;
    TTransformReplacement frame(editor);
    QString text = editor->SelectedText();
    // Pairs are reduced to LF first, otherwise the step to CRLF would turn an existing "\r\n" into
    // "\r\r\n". For lbCRLF, "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (ALineBreak == TWrenpadLineBreak::lbCRLF)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    else if (ALineBreak == TWrenpadLineBreak::lbCR)
        text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    editor->Lines()->SetLineBreak(ALineBreak);
    editor->SetSelectedText(text);
    editor->Lines()->SetLineBreakFlags(ALineBreak);
    editor->TrimTrailingSpaces();
    editor->SetTextPosition(TWrenpadTextPosition{1, 0});
}

// Cuts each line into rows of at most AWidth characters, after the last separator that fits. With
// a width of 8, "alpha beta gamma" gives "alpha ", "beta " and "gamma"; the separator stays at the
// end of its row. AWidth must be at least 1, which LineWrap checks before calling.
QString TEditor::WrapLines(const QString &AText, int AWidth, const QString &ALineBreak)
{
    QString result;
    for (QString line : TransformSplitAtAnyLineBreak(AText)) {
        while (line.size() > AWidth) {
            if (!result.isEmpty())
                result += ALineBreak;
            // k is the number of characters to cut off, so the character tested is the one at k -
            // 1, the last of the row.
            int k = AWidth;
            while (k >= 1 && !TransformIsWrapSeparator(line.at(k - 1)))
                --k;
            // No separator within the width: the word itself is cut at exactly AWidth, which also
            // makes sure that the line gets shorter on each pass.
            if (k < 1)
                k = AWidth;
            result += line.left(k);
            line.remove(0, k);
        }
        if (!result.isEmpty())
            result += ALineBreak;
        result += line;
    }
    return result;
}

void TEditor::LineWrap(int AWidth)
{
    TWrenpad *editor = GetFocusedEditor();
    if (!editor)
        return;
    int width = AWidth;
    // Zero means ask the user. The suggested value is the right margin, or the width kept in the
    // settings file when that is in use, and a confirmed answer is written back there. A width
    // passed by the caller skips the question and is not stored.
    if (width == 0) {
        const QString section = QStringLiteral("LineWrap"), key = QStringLiteral("Width");
        width = OptionsContainer()->RightMarginPosition();
        if (AppParams.UseIni)
            width = TIniFile(GetSettingsFileName(2)).ReadInteger(section, key, width);
        if (!IntegerQuery ||
            !IntegerQuery(MainWindow, LanguageDataModule->GetConstant(QStringLiteral("Width")), width, 0, 0))
            return;
        if (AppParams.UseIni)
            TIniFile(GetSettingsFileName(2)).WriteInteger(section, key, width);
    }
    // A width below one would never end the cutting of a line.
    if (width < 1)
        return;
    {
        TTransformReplacement frame(editor);
        editor->SetSelectedText(
            WrapLines(editor->SelectedText(), width, editor->Lines()->DefaultLineBreak()));
        // WrapLines leaves the separator at the end of each row it cuts there, so trimming has to
        // follow the replacement. It runs inside the frame and so belongs to the same undo block.
        editor->TrimTrailingSpaces();
        editor->SetTextPosition(TWrenpadTextPosition{1, 0});
    }
    SetActivePageCaptionModified(editor->Modified());
}
