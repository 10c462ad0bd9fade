// The states of the window's actions as a function of one refresh's facts.

#include "app/mainwindow/Quillmate.Form.Main.ActionState.h"

#include <initializer_list>

namespace {

// Writes the rows of the table into the caller's hash. Each setter touches one property of one
// action and leaves the other two as they were, so a property without a row stays empty and the
// refresh does not change it. Setting the same property twice keeps the later value, which makes
// the order of the rows matter.
class TStates
{
public:
    explicit TStates(QHash<QString, TActionState> &AStates) : FStates(AStates) {}
    void Enabled(std::initializer_list<const char *> ANames, bool AValue)
    {
        // The index operator makes an empty entry for a name seen for the first time, so actions
        // need no registration beforehand.
        for (const char *name : ANames)
            FStates[QLatin1String(name)].Enabled = AValue;
    }
    void Enabled(const char *AName, bool AValue) { FStates[QLatin1String(AName)].Enabled = AValue; }
    void Checked(const char *AName, bool AValue) { FStates[QLatin1String(AName)].Checked = AValue; }
    void Visible(const char *AName, bool AValue) { FStates[QLatin1String(AName)].Visible = AValue; }
    // Reads back what earlier rows have set, so a row that depends on another must stand below it.
    // A property not set so far counts as true, here as in IsVisible.
    bool IsEnabled(const char *AName) const { return FStates.value(QLatin1String(AName)).Enabled.value_or(true); }
    bool IsVisible(const char *AName) const { return FStates.value(QLatin1String(AName)).Visible.value_or(true); }

private:
    // A reference to the hash, not a copy: the hash must outlive this object.
    QHash<QString, TActionState> &FStates;
};

} // namespace

// Uses nothing but the facts passed in, so equal facts give equal states. Facts read from the text
// editor keep their defaults while it is not shown, and many rows rely on that instead of testing
// Shown again.
QHash<QString, TActionState> ComputeActionStates(const TActionContext &C)
{
    QHash<QString, TActionState> result;
    TStates s(result);
    // SVG (7) is XML too and gets the same commands as kind 2.
    const bool xmlLike = C.Kind == 2 || C.Kind == 7;

    // Window parts and title-bar switches
    s.Checked("ActionViewMainMenu", C.ClassicMenu);
    s.Checked("ActionViewToolbar", C.ToolbarShown);
    s.Checked("ActionViewMenuBar", C.MenuBarShown);
    s.Checked("ActionViewRollOutMenu", C.RollOutMenuShown);
    s.Checked("ActionViewSidebarMenu", C.SidebarShown);
    s.Checked("ActionViewStatusBar", C.StatusBarShown);
    s.Checked("ActionViewOutput", C.OutputShown);
    s.Enabled("ActionViewDirectoryVisibility", C.DirectoryHasTabs);
    s.Checked("ActionViewDirectoryVisibility", C.DirectoryShown);
    s.Checked("ActionViewEncodingSelection", C.ShowEncodingSelection);
    s.Checked("ActionViewHighlighterSelection", C.ShowHighlighterSelection);
    s.Checked("ActionViewEditorThemeSelection", C.ShowHighlighterColorSelection);
    s.Checked("ActionViewTitleBarApplicationName", C.TitleBarApplicationNameVisible);
    s.Checked("ActionViewTitleBarFavourite", C.TitleBarFavouriteVisible);
    s.Checked("ActionViewTitleBarFilename", C.TitleBarFilenameVisible);
    s.Checked("ActionViewTitleBarMagnifier", C.TitleBarMagnifierVisible);
    s.Checked("ActionViewTitleBarOptions", C.TitleBarOptionsVisible);
    // The file list belongs to the file name in the title bar: without the file name it is neither
    // checked nor enabled, even if its own setting is on. The favourite list below depends on the
    // favourite switch in the same way.
    s.Checked("ActionViewTitleBarFileList", C.TitleBarFilenameVisible && C.TitleBarFileListVisible);
    s.Enabled("ActionViewTitleBarFileList", C.TitleBarFilenameVisible);
    s.Visible("ActionViewTitleBarFileList", C.SkinActive);
    s.Checked("ActionViewTitleBarFavouriteList", C.TitleBarFavouriteVisible && C.TitleBarFavouriteListVisible);
    s.Enabled("ActionViewTitleBarFavouriteList", C.TitleBarFavouriteVisible);
    s.Visible("ActionViewTitleBarFavouriteList", C.SkinActive);
    s.Checked("ActionViewFullScreen", C.Maximised);

    // View of the document
    s.Enabled("ActionViewSpecialChars", C.Shown);
    s.Checked("ActionViewSpecialChars", C.HasText && C.SpecialCharsOn);
    s.Enabled("ActionViewLineNumbers", C.Shown);
    s.Checked("ActionViewLineNumbers", C.HasText && C.LineNumbersOn);
    // Simple mode blocks switching the word wrap, while the check mark still shows its present
    // state.
    s.Enabled("ActionViewWordWrap", C.Shown && !C.SimpleMode);
    s.Checked("ActionViewWordWrap", C.HasText && C.WordWrapOn);
    s.Enabled("ActionViewBookmarkList", C.Shown);
    s.Checked("ActionViewBookmarkList", C.Shown && C.BookmarkListShown);
    // The roll-out menu keeps the command in its place and greys it out; the other menus hide it.
    // Just one of the two properties is set per refresh, so the other stays as it was.
    if (C.RollOutMenuShown)
    {
        s.Enabled("ActionViewXMLTree", C.Shown && xmlLike);
    }
    else
        s.Visible("ActionViewXMLTree", C.Shown && xmlLike);
    // Without the roll-out menu no row has set Enabled, so IsEnabled answers true and XMLTreeShown
    // alone decides. With it, a document that is not XML or SVG loses the check mark.
    s.Checked("ActionViewXMLTree", s.IsEnabled("ActionViewXMLTree") && C.XMLTreeShown);
    s.Enabled({"ActionViewSelectionMode", "ActionViewSplit", "ActionViewSplitMenu", "ActionViewMinimap"}, C.Shown);
    s.Checked("ActionViewSelectionMode", C.ColumnMode);
    s.Checked("ActionViewSplit", C.SplitShown);
    s.Checked("ActionViewSplitMenu", C.SplitShown);
    s.Checked("ActionViewMinimap", C.MinimapOn);
    s.Enabled("ActionViewRuler", C.HasText);
    s.Checked("ActionViewRuler", C.HasText && C.RulerOn);
    // A selection is needed to start the mode. While it is on, the command stays enabled without
    // one, so that it can be switched off again.
    s.Enabled("ActionViewSyncEdit", C.Writable && (C.Selection || C.SyncEditOn));
    s.Checked("ActionViewSyncEdit", C.Writable && C.SyncEditOn);
    s.Enabled("ActionViewHexEditor", C.HasText);
    s.Checked("ActionViewHexEditor", C.Hex);
    // PageCount includes the new-tab page: 2 means a single document with nothing to move to, 3
    // means two documents.
    s.Enabled({"ActionViewNextPage", "ActionViewPreviousPage"}, C.PageCount > 2);
    s.Enabled({"ActionViewFolding", "ActionViewFoldingNext", "ActionViewFoldingPrevious", "ActionViewFoldingCollapseAll",
               "ActionViewFoldingCollapseAllDownFromActiveLine", "ActionViewFoldingCollapseAllUpFromActiveLine",
               "ActionViewFoldingExpandAll", "ActionViewFoldingExpandAllDownFromActiveLine",
               "ActionViewFoldingExpandAllUpFromActiveLine"},
              C.FoldingShown && C.FoldsExist);
    // These two need a fold at hand (FoldHere); folds elsewhere in the document, enough for the
    // rows above, do not help here.
    s.Enabled({"ActionViewFoldingCollapseLine", "ActionViewFoldingExpandLine"}, C.FoldingShown && C.FoldHere);

    // File
    const bool titled = !C.TitleText.isEmpty();
    s.Enabled("ActionFileProperties", C.HasText && titled);
    s.Enabled("ActionFileReopen", C.ReopenItems);
    s.Enabled("ActionFileFavourites", C.FavouriteItems);
    // PDF and image tabs can be closed whatever the facts about text documents say. The same value
    // serves the whole group of close commands, and closing the modified ones also needs a
    // modified document in the column.
    const bool close = (C.Tabs && C.CanClosePages) || C.PDF || C.Image;
    s.Enabled("ActionFileClose", close);
    s.Enabled("ActionFileCloseActive", C.TabCanClose || C.PDF || C.Image);
    s.Enabled({"ActionFileCloseAll", "ActionFileCloseAllOther", "ActionFileCloseSelected", "ActionFileCloseUnmodified"},
              close);
    s.Enabled("ActionFileCloseModified", close && C.ColumnModified);
    s.Enabled("ActionFileSaveAs", (C.Tabs && C.HasText) || C.PDF);
    // Stays off for an unmodified text unless the setting SaveUnmodified allows it. A PDF can be
    // saved under another name above, but it has no plain save.
    s.Enabled("ActionFileSave", C.HasText && (C.Modified || C.SaveUnmodified));
    s.Enabled("ActionFileSaveAll", C.ColumnModified);
    s.Enabled("ActionFilePrint", (C.Tabs && C.HasText) || C.PDF || C.Image);
    s.Enabled("ActionFilePrintPreview", C.Tabs && C.HasText);
    // Enabled and visible go together here, so the command disappears unless a text editor is
    // focused and the directory pane is shown with at least one tab.
    const bool selectFromDirectory = C.DirectoryShown && C.HasText && C.DirectoryHasTabs;
    s.Enabled("ActionFileSelectFromDirectory", selectFromDirectory);
    s.Visible("ActionFileSelectFromDirectory", selectFromDirectory);
    s.Enabled({"ActionFileCanClose", "ActionFileReadOnly", "ActionFileReload", "ActionFileReloadAutomatically",
               "ActionFileTrimTrailingSpaces", "ActionFileMoveCaretAtTheEndAfterReload", "ActionFileAddToFavourites"},
              C.HasText);
    // Reloading by hand is hidden while the document reloads by itself; the row above does not
    // change its visibility.
    s.Visible("ActionFileReload", !C.ReloadAutomaticallyChecked);
    s.Visible("ActionFileRenameTab", C.HasText && !titled);
    s.Enabled("ActionFileRenameTab", C.HasText && !titled);
    s.Enabled({"ActionFileInfo", "ActionFileHTMLExport", "ActionFileOpenInBrowser"}, C.Shown);

    // Edit
    s.Enabled("ActionEditUndo", C.Tabs && C.CanUndo && C.HasText);
    s.Enabled("ActionEditRedo", C.Tabs && C.CanRedo && C.HasText);
    // Cutting changes the text and so needs a writable editor. Copying below needs just a shown
    // one, so a read-only text can still be copied. Selected bytes of a hex view are enough for
    // both.
    s.Enabled("ActionEditCut", (C.Writable && C.Selection) || C.HexSelection);
    s.Enabled("ActionEditCopy", (C.Shown && C.Selection) || C.HexSelection);
    s.Enabled("ActionEditCopyWithLineNumbers", C.Shown && C.Selection);
    // ClipboardHasText is gathered just for a writable editor or a hex view, the two cases this
    // row accepts. A new target for pasting would need that gathering extended as well.
    s.Enabled("ActionEditPaste", (C.Writable || C.Hex) && C.ClipboardHasText);
    // The hex view selects all its bytes.
    s.Enabled("ActionEditSelectAll", C.Shown || C.Hex);
    s.Enabled({"ActionEditIndentIncrease", "ActionEditIndentDecrease", "ActionEditToggleCase",
               "ActionEditToggleCaseUpper", "ActionEditToggleCaseLower", "ActionEditToggleCaseAlternating",
               "ActionEditToggleCaseSentence", "ActionEditToggleCaseTitle", "ActionEditToggleCaseKeywords",
               "ActionEditToggleCaseKeywordsUpper", "ActionEditToggleCaseKeywordsLower",
               "ActionEditToggleCaseKeywordsTitle", "ActionMarkdownToolbarCodeBlock"},
              C.Selection);
    s.Enabled("ActionMarkdownToolbarInlineCode", C.InlineSelection);
    s.Enabled("ActionEditInsertNull", C.Writable && C.ShowNullCharacters);
    s.Enabled("ActionEditInsertBlockComment", C.Writable && C.BlockComments);
    s.Enabled("ActionEditInsertLineComment", C.Writable && C.LineComments);
    s.Enabled({"ActionEditMoveLinesDown", "ActionEditMoveLinesUp"}, C.Writable && C.MultipleLines);
    // Moving a block sideways or up and down needs a selection made in column mode; the line moves
    // above work without one.
    s.Enabled({"ActionEditMoveSelectionDown", "ActionEditMoveSelectionRight", "ActionEditMoveSelectionLeft",
               "ActionEditMoveSelectionUp"},
              C.Writable && C.Selection && C.ColumnMode);
    // The formatters are hidden rather than greyed out. Each shows for its own kind of document,
    // or for all kinds when its setting says so: a writable SQL text (3) offers the JSON formatter
    // only with JSONFormatterAlwaysVisible. A read-only text offers none of them.
    s.Visible("ActionEditFormatJSON", C.Writable && (C.JSONFormatterAlwaysVisible || C.Kind == 1));
    s.Visible("ActionEditFormatXML", C.Writable && (C.XMLFormatterAlwaysVisible || xmlLike));
    s.Visible("ActionEditFormatSQL", C.Writable && (C.SQLFormatterAlwaysVisible || C.Kind == 3));
    // Tidy must have been found as well. With its setting off, XML, SVG and HTML texts offer it,
    // while a Markdown text (4) does not.
    s.Visible("ActionEditTidy", C.TidyFound && C.Writable && (C.TidyAlwaysVisible || xmlLike || C.Kind == 5));
    // Its two commands follow it, so that their keys do nothing where the menu offers neither.
    s.Visible("ActionEditTidyAnalyze", C.TidyFound && C.Writable && (C.TidyAlwaysVisible || xmlLike || C.Kind == 5));
    s.Visible("ActionEditTidyRun", C.TidyFound && C.Writable && (C.TidyAlwaysVisible || xmlLike || C.Kind == 5));
    s.Visible("ActionEditValidateXML", C.Writable && xmlLike);
    // Commands whose single condition is a writable editor. One that needs more, such as a
    // selection or several lines, has a row of its own; adding it here too would set the same
    // property twice, and the later row would win.
    s.Enabled({"ActionEditTrim",
               "ActionEditTrimBoth",
               "ActionEditTrimLeft",
               "ActionEditTrimRight",
               "ActionEditInsert",
               "ActionEditInsertHexColor",
               "ActionEditInsertTag",
               "ActionEditInsertDateTime",
               "ActionEditInsertGUID",
               "ActionEditInsertLine",
               "ActionEditInsertText",
               "ActionEditInsertControlCharacter",
               "ActionEditConvert",
               "ActionEditConvertSplit",
               "ActionEditConvertJoin",
               "ActionEditConvertLineBreaks",
               "ActionEditConvertLineBreaksCRLF",
               "ActionEditConvertLineBreaksLF",
               "ActionEditConvertLineBreaksCR",
               "ActionEditConvertLineWrap",
               "ActionEditConvertTabsToSpaces",
               "ActionEditConvertSpacesToTabs",
               "ActionEditConvertXMLToJSON",
               "ActionEditConvertJSONToXML",
               "ActionEditConvertJSONToBSON",
               "ActionEditConvertBSONToJSON",
               "ActionEditDelete",
               "ActionEditDeleteDuplicateLines",
               "ActionEditDeleteWord",
               "ActionEditDeleteWordBackward",
               "ActionEditDeleteWordForward",
               "ActionEditDeleteLine",
               "ActionEditDeleteBeginningOfLine",
               "ActionEditDeleteEndOfLine",
               "ActionEditDeleteComments",
               "ActionEditDeleteWhitespace",
               "ActionEditDeleteWhitespaceBackward",
               "ActionEditDeleteWhitespaceForward",
               "ActionEditDeleteEmptyLines",
               "ActionEditMove",
               "ActionEditSort",
               "ActionEditSortAsc",
               "ActionEditSortDesc",
               "ActionEditSortRandom",
               "ActionEditEncode",
               "ActionEditEncodeBase64WithLineBreaks",
               "ActionEditEncodeHTML",
               "ActionEditEncodeURL",
               "ActionEditDecode",
               "ActionEditDecodeBase64",
               "ActionEditDecodeHTML",
               "ActionEditDecodeURL",
               "ActionEditEncrypt",
               "ActionEditEncryptAES",
               "ActionEditDecrypt",
               "ActionEditDecryptAES",
               "ActionSearchReplace",
               "ActionToolsMacro",
               "ActionToolsMacroRecord",
               "ActionToolsMacroPause",
               "ActionToolsMacroOpen"},
              C.Writable);

    // Search
    s.Enabled("ActionSearchSearchButton", C.Shown || C.Hex || C.PDF);
    s.Checked("ActionSearchSearchButton", C.SearchBarShown);
    s.Enabled({"ActionSearchGoToLine", "ActionSearchGoToMatchingPair", "ActionSearchInSelection"}, C.Shown);
    s.Enabled({"ActionSearchReplaceNext", "ActionSearchReplaceAll"}, C.ReplaceDialogShown);
    s.Enabled("ActionSearchFindInFiles", C.OutputExists && !C.FindInFilesRunning);
    // A result tab is searched again only when no run goes on.
    s.Enabled("ActionOutputRefresh", !C.FindInFilesRunning);
    // Either the active tab has hits of its own, or a search text shared between the tabs can be
    // looked for here. In the second case a tab without hits still offers the search commands.
    const bool searchable = C.SearchHits || C.SharedSearch;
    s.Enabled("ActionSearchFindAll", C.Shown && searchable);
    s.Enabled({"ActionSearchFindNext", "ActionSearchFindPrevious"}, (C.Shown || C.Hex) && searchable);
    s.Enabled("ActionSearchToggleBookmark", C.LeftMarginShowBookmarks && C.Shown);
    // The bookmark rows build on each other and must keep this order. In a hex view without a
    // shown text, ActionSearchToggleBookmark is off, but this row turns on through Hex, going to
    // bookmarks follows it, and clearing them also needs at least one bookmark.
    s.Enabled("ActionSearchToggleBookmarks", s.IsEnabled("ActionSearchToggleBookmark") || C.Hex);
    s.Enabled("ActionSearchGoToBookmarks", s.IsEnabled("ActionSearchToggleBookmarks"));
    s.Enabled("ActionSearchClearBookmarks", s.IsEnabled("ActionSearchToggleBookmarks") && C.Bookmarked);
    // Spell checking needs both the checker and a shown text; the check mark uses the same value,
    // so a disabled command is not shown as checked.
    const bool spell = C.SpellCheckFound && C.Shown;
    s.Enabled("ActionSearchSpellCheck", spell);
    s.Checked("ActionSearchSpellCheck", spell && C.SpellCheckOn);
    s.Enabled({"ActionSearchSpellCheckPreviousError", "ActionSearchSpellCheckNextError"},
              s.IsVisible("ActionSearchSpellCheck") && C.SpellErrors);
    s.Enabled({"ActionGoToNextBookmark", "ActionGoToPreviousBookmark"}, C.Shown && C.HasBookmarks);
    s.Checked("ActionSearchMatchCase", C.MatchCase);
    s.Checked("ActionSearchWholeWords", C.WholeWords);
    s.Checked("ActionSearchSearchAllFiles", C.SearchAllFiles);
    // The PDF view's own search options are read only while no text editor is shown.
    s.Checked("ActionPDFSearchHighlightAll", !C.Shown && C.PDFHighlightAll);
    s.Checked("ActionPDFSearchMatchCase", !C.Shown && C.PDFMatchCase);
    s.Checked("ActionPDFSearchWholeWords", !C.Shown && C.PDFWholeWords);

    // Tools and panes
    s.Enabled("ActionToolsSelectForTextCompare", C.Shown && !C.Modified);
    s.Enabled("ActionToolsMacroStop", C.Writable && C.Recording);
    s.Enabled("ActionToolsMacroPlayback", C.Writable && C.MacroStopped);
    s.Enabled({"ActionToolsMacroPlaybackUntilEndOfFile", "ActionToolsMacroSaveAs"}, C.Writable && C.MacroStopped);
    s.Enabled("ActionToolsMacroReopen", C.MacroReopenItems);
    for (const char *name : {"ActionOutputCopySelectedToClipboard", "ActionOutputOpenSelected", "ActionOutputSelectAll",
                             "ActionOutputUnselectAll"})
        s.Visible(name, C.OutputShowCheckBox);
    s.Checked("ActionToolsMagnifier", C.MagnifierShown);
    s.Enabled("ActionToolsMagnifierClose", C.MagnifierShown);
    s.Enabled("ActionToolsClipboardHistory", C.ClipboardMonitor);
    // The screen cannot be read under Wayland.
    for (const char *name : {"ActionToolsMagnifier", "ActionToolsMagnifierBorderStyle", "ActionToolsMagnifierScaling",
                             "ActionToolsMagnifierStyle", "ActionToolsMagnifierClose", "ActionViewTitleBarMagnifier"})
        s.Visible(name, C.MagnifierAvailable);
    // Start also serves to resume. Idle with a shown text, Start is visible and Pause hidden;
    // while speaking it is the other way round; when paused, Start returns even if no text is
    // shown any more.
    s.Visible("ActionToolsStartSpeaking", (C.Shown && !C.Speaking) || C.SpeakingPaused);
    s.Visible("ActionToolsPauseSpeaking", C.Speaking && !C.SpeakingPaused);
    // The voice may go on reading a closed tab: Stop stays reachable without one.
    s.Enabled("ActionToolsStopSpeaking", C.Speaking || C.SpeakingPaused);
    s.Enabled("ActionToolsAIChat", C.AIKey);
    // These act on a local directory and go off for an SFTP one. The SFTP commands below take the
    // opposite condition, so a directory offers one set or the other.
    s.Enabled({"ActionViewDirectoryEdit", "ActionViewDirectoryClose", "ActionViewFiles"},
              C.DirectoryShown && !C.DirectorySFTP);
    s.Visible("ActionDirectoryContextMenu", !C.DirectorySFTP);
    s.Visible("ActionFileUpload", C.DirectorySFTP);
    s.Visible("ActionViewSFTP", C.SFTPFound);
    s.Enabled({"ActionViewSFTPEdit", "ActionViewSFTPDisconnect"}, C.DirectoryShown && C.SFTPFound && C.DirectorySFTP);

    // The PDF view, last: it overrides the search rows.
    if (C.PDF)
    {
        // Pages count from 1: on page 1 of 5 Next is on and Previous off, on page 5 the reverse.
        // With no pages both are off.
        s.Enabled("ActionPDFNextPage", C.PDFPage < C.PDFPageCount);
        s.Enabled("ActionPDFPreviousPage", C.PDFPage > 1);
        // Zooming in moves towards 400 %, zooming out towards 50 %.
        s.Enabled("ActionPDFZoomIn", C.PDFZoom < 400);
        s.Enabled("ActionPDFZoomOut", C.PDFZoom > 50);
        // The index of a hit counts from 0. With 3 hits, index 2 is the last and Next goes off, as
        // 2 < 2 fails. Without hits the test is 0 < -1, which fails too because the numbers are
        // signed.
        s.Enabled("ActionPDFFindNext", C.PDFSearchIndex < C.PDFSearchCount - 1);
        s.Enabled("ActionPDFFindPrevious", C.PDFSearchIndex > 0);
        // The general search commands get the same conditions as the PDF's own, so both pairs step
        // through the hits alike.
        s.Enabled("ActionSearchFindNext", C.PDFSearchIndex < C.PDFSearchCount - 1);
        s.Enabled("ActionSearchFindPrevious", C.PDFSearchIndex > 0);
    }
    return result;
}

QString KeyStateText(const TActionContext &AContext)
{
    // Read-only is tested first and wins over the typing mode, which has no effect in a text that
    // cannot be changed. Without a focused text editor the status field stays empty.
    if (AContext.ReadOnly)
        return QStringLiteral("Read only");
    if (AContext.HasText)
        return AContext.Overwrite ? QStringLiteral("Overwrite") : QStringLiteral("Insert");
    return QString();
}
