// The command dispatcher: one table from command to its target and its ending, so that every
// caller (actions, the command language, menus) reaches a command the same way.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Form.Compare.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <array>

TCommandData TCommandData::OfInteger(qint64 AValue)
{
    TCommandData data;
    data.Kind = TKind::Integer;
    data.Integer = AValue;
    return data;
}

TCommandData TCommandData::OfText(const QString &AValue)
{
    TCommandData data;
    data.Kind = TKind::Text;
    data.Text = AValue;
    return data;
}

TCommandData TCommandData::OfObject(QObject *AValue)
{
    TCommandData data;
    data.Kind = TKind::Object;
    data.Object = AValue;
    return data;
}

namespace {

using TTarget = void (*)(TMainForm &AForm, TEditor &AEditor, const TCommandData &AData);

struct TCommandEntry
{
    TEditorCommand Command;
    TCommandEnding Ending;
    TTarget Target;
};

// The table spells commands and endings unqualified; the names stay inside this namespace.
namespace dispatchtable {
using enum TEditorCommand;
using enum TCommandEnding;

// The directory pane's selected path stands in for a missing file name or folder; without the pane
// there is none.
QString SelectedDirectoryPath()
{
    return QString();
}

void OpenInBrowser(TEditor &AEditor)
{
    // The document's own full name: the caption form drops extensions and marks and would name
    // another file, or none.
    const QString filename = AEditor.ActiveFullFilename();
    if (filename.isEmpty())
        return;
    const QString browser = OptionsContainer()->DefaultBrowser();
    if (!browser.isEmpty())
        QProcess::startDetached(browser, {filename});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(filename));
}

// The coding ordinal of an encode or decode command; nil is the first coding.
TWrenpadCoding CodingOf(const TCommandData &AData)
{
    const qint64 value = AData.Kind == TCommandData::TKind::Integer ? AData.Integer : 0;
    return value >= 0 && value <= static_cast<qint64>(TWrenpadCoding::eNone) ? static_cast<TWrenpadCoding>(value)
                                                                             : TWrenpadCoding::eNone;
}

const std::array CommandTable{
    TCommandEntry{ecExit, Hint, [](TMainForm &AForm, TEditor &, const TCommandData &) { AForm.close(); }},
    TCommandEntry{ecFileClose, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Close(-1); }},
    TCommandEntry{ecFileCloseAll, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseAll(); }},
    TCommandEntry{ecFileCloseAllOther, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseAllOtherPages(); }},
    TCommandEntry{ecFileCloseModified, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseModified(); }},
    TCommandEntry{ecFileCloseUnmodified, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseUnmodified(); }},
    TCommandEntry{ecFileCloseSelected, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseSelected(); }},
    TCommandEntry{ecFileNew, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.New(); }},
    TCommandEntry{ecFileNext, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.NextPage(); }},
    TCommandEntry{ecFileOpen, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      AEditor.Open(AData.Kind == TCommandData::TKind::Text ? AData.Text : SelectedDirectoryPath(),
                                   true);
                  }},
    TCommandEntry{ecFileOpenInBrowser, Hint,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { OpenInBrowser(AEditor); }},
    TCommandEntry{ecFilePrevious, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.PreviousPage(); }},
    TCommandEntry{ecFileReload, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Reload(); }},
    TCommandEntry{ecFileSave, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Save(); }},
    TCommandEntry{ecFileSaveAll, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SaveAll(false); }},
    TCommandEntry{ecFileSaveAs, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      AEditor.SaveAs(AData.Kind == TCommandData::TKind::Text ? AData.Text : SelectedDirectoryPath());
                  }},
    TCommandEntry{ecTextCompare, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &) {
                      TCompareForm::Execute(std::make_unique<QStringList>(AForm.GetOpenTabFiles()), QString());
                  }},
    TCommandEntry{ecSelectActiveFileForTextCompare, Hint,
                  [](TMainForm &AForm, TEditor &AEditor, const TCommandData &) {
                      TCompareForm::Execute(std::make_unique<QStringList>(AForm.GetOpenTabFiles()),
                                            AEditor.ActiveFullFilename());
                  }},
    TCommandEntry{ecFindInFiles, Hint, [](TMainForm &AForm, TEditor &, const TCommandData &) { AForm.FindInFiles(); }},
    TCommandEntry{ecDirectoryFindInFiles, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &) { AForm.StartFindInFiles(SelectedDirectoryPath()); }},
    // The output pane's commands.
    TCommandEntry{ecOutputClose, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputClose, AData); }},
    TCommandEntry{ecOutputCloseAll, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputCloseAll, AData); }},
    TCommandEntry{ecOutputCloseAllOther, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputCloseAllOther, AData); }},
    TCommandEntry{ecOutputCloseSelected, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputCloseSelected, AData); }},
    TCommandEntry{ecOutputCollapseAll, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputCollapseAll, AData); }},
    TCommandEntry{ecOutputExpandAll, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputExpandAll, AData); }},
    TCommandEntry{ecOutputCopyToClipboard, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputCopyToClipboard, AData); }},
    TCommandEntry{ecOutputCopySelectedToClipboard, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputCopySelectedToClipboard, AData); }},
    TCommandEntry{ecOutputOpenFiles, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputOpenFiles, AData); }},
    TCommandEntry{ecOutputOpenSelectedFiles, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputOpenSelectedFiles, AData); }},
    TCommandEntry{ecOutputRefresh, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputRefresh, AData); }},
    TCommandEntry{ecOutputSelection, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputSelection, AData); }},
    TCommandEntry{ecOutputBookmarks, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &AData) { AForm.RunOutputCommand(ecOutputBookmarks, AData); }},
    // Search, find, bookmarks and the edit commands of the document manager.
    TCommandEntry{ecUndo, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Undo(); }},
    TCommandEntry{ecRedo, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Redo(); }},
    TCommandEntry{ecCut, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Cut(); }},
    TCommandEntry{ecCopy, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Copy(false); }},
    TCommandEntry{ecCopyWithLineNumbers, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Copy(true); }},
    TCommandEntry{ecPaste, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Paste(); }},
    TCommandEntry{ecSelectAll, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectAll(); }},
    TCommandEntry{ecCollapseLine, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CollapseLine(); }},
    TCommandEntry{ecFindNext, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.FindNext(); }},
    TCommandEntry{ecFindPrevious, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.FindPrevious(); }},
    TCommandEntry{ecFindAll, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.FindAll(); }},
    TCommandEntry{ecToggleSpellCheck, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ToggleSpellCheck(); }},
    TCommandEntry{ecSpellCheckFindNextError, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SpellCheckFindNextError(); }},
    TCommandEntry{ecSpellCheckFindPreviousError, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SpellCheckFindPreviousError(); }},
    TCommandEntry{ecDecryptAES, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.DecryptAES(); }},
    TCommandEntry{ecToggleWordWrap, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ToggleWordWrap(); }},
    TCommandEntry{ecToggleLineNumbers, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ToggleLineNumbers(); }},
    TCommandEntry{ecToggleSelectionMode, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ToggleSelectionMode(); }},
    TCommandEntry{ecFileToggleCanClose, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ToggleCanClose(); }},
    TCommandEntry{ecInsertTab, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.InsertTab(); }},
    TCommandEntry{ecInsertBackspace, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.InsertBackspace(); }},
    TCommandEntry{ecOverwriteMode, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.OverwriteMode(); }},
    TCommandEntry{ecIncreaseIndent, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.IncreaseIndent(); }},
    TCommandEntry{ecDecreaseIndent, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.DecreaseIndent(); }},
    TCommandEntry{ecMoveLinesUp, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveLinesUp(); }},
    TCommandEntry{ecMoveLinesDown, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveLinesDown(); }},
    TCommandEntry{ecMoveNextWord, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveNextWord(); }},
    TCommandEntry{ecMovePreviousWord, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MovePreviousWord(); }},
    TCommandEntry{ecMoveCaretBottom, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretBottom(); }},
    TCommandEntry{ecMoveCaretDown, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretDown(); }},
    TCommandEntry{ecMoveCaretLeft, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretLeft(); }},
    TCommandEntry{ecMoveCaretLineBegin, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretLineBegin(); }},
    TCommandEntry{ecMoveCaretLineEnd, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretLineEnd(); }},
    TCommandEntry{ecMoveCaretPageBottom, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretPageBottom(); }},
    TCommandEntry{ecMoveCaretPageDown, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretPageDown(); }},
    TCommandEntry{ecMoveCaretPageLeft, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretPageLeft(); }},
    TCommandEntry{ecMoveCaretPageRight, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretPageRight(); }},
    TCommandEntry{ecMoveCaretPageTop, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretPageTop(); }},
    TCommandEntry{ecMoveCaretPageUp, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretPageUp(); }},
    TCommandEntry{ecMoveCaretRight, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretRight(); }},
    TCommandEntry{ecMoveCaretTop, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretTop(); }},
    TCommandEntry{ecMoveCaretUp, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.MoveCaretUp(); }},
    TCommandEntry{ecSelectionDown, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionDown(); }},
    TCommandEntry{ecSelectionEditorBottom, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionEditorBottom(); }},
    TCommandEntry{ecSelectionEditorTop, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionEditorTop(); }},
    TCommandEntry{ecSelectionLeft, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionLeft(); }},
    TCommandEntry{ecSelectionLineBegin, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionLineBegin(); }},
    TCommandEntry{ecSelectionLineEnd, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionLineEnd(); }},
    TCommandEntry{ecSelectionPageBottom, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionPageBottom(); }},
    TCommandEntry{ecSelectionPageDown, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionPageDown(); }},
    TCommandEntry{ecSelectionPageLeft, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionPageLeft(); }},
    TCommandEntry{ecSelectionPageRight, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionPageRight(); }},
    TCommandEntry{ecSelectionPageTop, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionPageTop(); }},
    TCommandEntry{ecSelectionPageUp, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionPageUp(); }},
    TCommandEntry{ecSelectionRight, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionRight(); }},
    TCommandEntry{ecSelectionUp, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionUp(); }},
    TCommandEntry{ecSelectionWord, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionWord(); }},
    TCommandEntry{ecSelectionWordLeft, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionWordLeft(); }},
    TCommandEntry{ecSelectionWordRight, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SelectionWordRight(); }},
    TCommandEntry{ecScrollDown, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ScrollDown(); }},
    TCommandEntry{ecScrollLeft, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ScrollLeft(); }},
    TCommandEntry{ecScrollRight, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ScrollRight(); }},
    TCommandEntry{ecScrollUp, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.ScrollUp(); }},
    TCommandEntry{ecReplace, Hint, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Replace(); }},
    TCommandEntry{ecGoToLine, Hint, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.GoToLine(); }},
    TCommandEntry{ecGoToMatchingPair, Hint, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.GoToMatchingPair(); }},
    TCommandEntry{ecGoToNextBookmark, Hint, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.GoToNextBookmark(); }},
    TCommandEntry{ecGoToPreviousBookmark, Hint, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.GoToPreviousBookmark(); }},
    TCommandEntry{ecFileSearchClose, Hint, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SearchClose(); }},
    TCommandEntry{ecEncryptAES, Hint, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.EncryptAES(); }},
    TCommandEntry{ecGoToBookmark, Hint,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      AEditor.GoToBookmarks(AData.Kind == TCommandData::TKind::Integer ? int(AData.Integer) : 0);
                  }},
    TCommandEntry{ecToggleBookmark, Hint,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      if (AData.Kind == TCommandData::TKind::Integer)
                          AEditor.ToggleBookmark(int(AData.Integer) - 1);
                      else
                          AEditor.ToggleBookmark();
                  }},
    TCommandEntry{ecEncode, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      AEditor.Encode(CodingOf(AData));
                  }},
    TCommandEntry{ecDecode, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      AEditor.Decode(CodingOf(AData));
                  }},
    TCommandEntry{ecFileToggleSearch, Hint,
                  [](TMainForm &AForm, TEditor &AEditor, const TCommandData &) {
                      const bool shown = AEditor.ToggleSearch(false);
                      if (QAction *action = AForm.Action(QStringLiteral("ActionSearchSearchButton")))
                          action->setChecked(shown);
                  }},
    TCommandEntry{ecToggleSpecialChars, Refresh,
                  [](TMainForm &AForm, TEditor &AEditor, const TCommandData &) {
                      const bool shown = AEditor.ToggleSpecialChars();
                      if (QAction *action = AForm.Action(QStringLiteral("ActionViewSpecialChars")))
                          action->setChecked(shown);
                  }},
};

} // namespace dispatchtable

const TCommandEntry *FindEntry(TEditorCommand ACommand)
{
    using dispatchtable::CommandTable;
    const auto it = std::find_if(CommandTable.begin(), CommandTable.end(),
                                 [ACommand](const TCommandEntry &AEntry) { return AEntry.Command == ACommand; });
    return it == CommandTable.end() ? nullptr : &*it;
}

} // namespace

std::optional<TCommandEnding> TMainForm::CommandEnding(TEditorCommand ACommand)
{
    if (const TCommandEntry *entry = FindEntry(ACommand))
        return entry->Ending;
    return std::nullopt;
}

void TMainForm::ProcessCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    if (!FEditor)
        return;
    const TCommandEntry *entry = FindEntry(ACommand);
    // A target that raises leaves before the ending: the caller sees the failure, the bars stay.
    if (entry)
        entry->Target(*this, *FEditor, AData);
    else if (RunWindowCommand(ACommand, AData))
    {
        // The editor's own commands and the window's arrangements end with a refresh.
        RunRefreshSequence(ACommand);
        return;
    }
    if (entry && entry->Ending == TCommandEnding::Refresh)
        RunRefreshSequence(ACommand);
    else if (LabelStatusBarHint)
        LabelStatusBarHint->clear();
}

void TMainForm::RunRefreshSequence(TEditorCommand ACommand)
{
    const int ordinal = static_cast<int>(ACommand);
    if (ordinal >= static_cast<int>(TEditorCommand::ecToggleTitleBarApplicationName) &&
        ordinal <= static_cast<int>(TEditorCommand::ecToggleTitleBarOptions))
        update();
    SetStatusBarOptions();
    AssignMenuImageLists();
    UpdateFavouriteItemHint();
    if (OnRefreshed)
        OnRefreshed();
}

void TMainForm::AssignMenuImageLists()
{
}
