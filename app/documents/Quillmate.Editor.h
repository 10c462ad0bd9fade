#pragma once
// The document manager of one editor column: the tabs of its page control (every page but the last,
// which is the new-tab sheet), the open request that builds them, the wiring of every editor's
// events, and the open, save, hot-exit and close roads.

#include "app/documents/Quillmate.BookmarkListBox.h"
#include "app/framework/Quillmate.Types.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "editor/control/Wrenpad.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QAction;
class QUrl;
class THttpClient;
class QComboBox;
class QDateTime;
class QLocale;
#include <QFileDialog>
class QMenu;
class TProgressDialog;
struct TChangedFileEntry;
class QTimer;
class TEditor;
class TEncoding;
class THexEditor;
class TWrenpadPrint;

// One open request.
struct TEditorOpenParams
{
    bool CanClose = true;
    QString Caption;
    int Char = 0;
    QString Color;
    bool CreateFileReopenList = true;
    QString Filename;
    QString Highlighter;
    QString HotFilename;
    bool Image = false;
    QString InitialDir;
    int Line = -1;
    bool PDFium = false;
    bool ReadOnly = false;
    QString SearchText;
    int SelectionStartChar = 0;
    int SelectionStartLine = -1;
    int SelectionEndChar = 0;
    int SelectionEndLine = -1;
    bool SetActivePage = true;
    bool ShowBookmarkList = false;
    bool ShowMinimap = false;
    bool StartUp = false;
    bool TabVisible = true;
    QString Text;

    // The defaults; the bookmark list and minimap flags come from the settings at the call.
    static TEditorOpenParams New();
};

// The hidden animation: every 50 ms, while its editor has the focus, a shaded rotating torus drawn
// in characters replaces the editor's text. Owned by its tab (a child object); the timer stops with it.
class TEasterEgg : public QObject
{
public:
    explicit TEasterEgg(TWrenpad *AEditor, QObject *AOwner = nullptr);
    ~TEasterEgg() override;

    // One frame; nothing while a frame runs or the editor lacks the focus.
    void EasterEggTimer();
    // One frame whatever the focus (the drawing step of EasterEggTimer).
    void DrawFrame();
    // The picture of the angles AA and AB on a grid of AWidth x AHeight characters, one string per row.
    static QStringList Frame(double AA, double AB, int AWidth, int AHeight);

    double FA = 1.0;
    double FB = 1.0;
    TWrenpad *FEditor = nullptr;
    bool FRunning = false;
    std::unique_ptr<QTimer> FTimer;
};

// A document tab: a text editor (with an optional split editor), or an image view, or a PDF view,
// with its side panels. Every control of the tab has the tab as parent.
class TsTabSheet : public TMyTabSheet
{
    Q_OBJECT

public:
    explicit TsTabSheet(QWidget *AOwner = nullptr);
    ~TsTabSheet() override;

    // Writes the tab's bookmarks to the bookmark store: after each save and when the tab goes.
    void SaveBookmarks();
    // Writes the hot-exit copy of the document; false when no copy was written.
    bool HotSave();
    // The document holds changes its file does not: the text, the bytes of its hex view, or the
    // values typed into the form fields of its PDF view.
    bool Modified() const;

    // The skin section of the tab: the style-sheet class our style sheet gives it.
    QString SkinSection() const { return FSkinSection; }
    void SetSkinSection(const QString &AValue);

    QString FBitmap32Filename;
    QWidget *FBookmarkListBox = nullptr;
    QList<int> FBookmarkListBoxFilter;
    QWidget *FBookmarkListFilterPanel = nullptr;
    // The bookmark list's rows in display order: made on the first fill, kept for the tab's life.
    std::unique_ptr<QList<TBookmarkListItem>> FBookmarkListItems;
    int FBookmarkListMaxLineNumber = 0;
    QWidget *FBookmarkListPanel = nullptr;
    bool FCanClose = true;
    QWidget *FComboBoxBookmarkListFilter = nullptr;
    QWidget *FComboBoxSearchText = nullptr;
    QObject *FEasterEgg = nullptr; // the hidden animation over FEditor, a child of the tab
    TWrenpad *FEditor = nullptr;
    TWrenpad *FFocusedEditor = nullptr;
    QWidget *FHexEditor = nullptr;
    QWidget *FImage32 = nullptr;
    int FImageRotate = 0;
    QWidget *FImageViewComboBoxZoom = nullptr;
    QWidget *FImageViewControlPanel = nullptr;
    QWidget *FImageViewScrollBox = nullptr;
    QWidget *FImageViewSpeedButtonZoomIn = nullptr;
    QWidget *FImageViewSpeedButtonZoomOut = nullptr;
    QWidget *FImageViewSpeedButtonZoomToFit = nullptr;
    QWidget *FImageViewTrackBarZoom = nullptr;
    QWidget *FLabelSearchResult = nullptr;
    QWidget *FMarkdownPreviewHtmlViewer = nullptr;
    QWidget *FMarkdownPreviewPanel = nullptr;
    QWidget *FMarkdownToolbarPanel = nullptr;
    bool FMoveCaretAtTheEndAfterReload = false;
    QWidget *FPDFComboBoxZoom = nullptr;
    QWidget *FPDFControlPanel = nullptr;
    QWidget *FPDFLabelSearchResult = nullptr;
    QWidget *FPDFSearchEdit = nullptr;
    QWidget *FPDFSearchPanel = nullptr;
    QWidget *FPDFSpeedButtonZoomIn = nullptr;
    QWidget *FPDFSpeedButtonZoomOut = nullptr;
    QWidget *FPDFSpinEditPageNumber = nullptr;
    QWidget *FVosspane = nullptr;
    QWidget *FVosspaneThumbnails = nullptr;
    QWidget *FPanelContent = nullptr;
    QWidget *FPanelSearch = nullptr;
    QWidget *FPanelTop = nullptr;
    bool FProcessing = false;
    QWidget *FRTFPreviewPanel = nullptr;
    QWidget *FRTFPreviewRichEdit = nullptr;
    bool FReloadAutomatically = false;
    bool FReloadAutomaticallyOnLastLine = false;
    QString FSFTPPath;
    bool FSFTPStream = false;
    QWidget *FSVGPreviewPanel = nullptr;
    QWidget *FSVGPreviewSVGIconImage = nullptr;
    bool FSaveChanges = true;
    QWidget *FSpeedButtonFindAll = nullptr;
    QWidget *FSpeedButtonInSelection = nullptr;
    QWidget *FSpeedButtonMatchCase = nullptr;
    QWidget *FSpeedButtonPDFHighlightAll = nullptr;
    QWidget *FSpeedButtonPDFMatchCase = nullptr;
    QWidget *FSpeedButtonPDFWholeWords = nullptr;
    QWidget *FSpeedButtonSearchAllFiles = nullptr;
    QWidget *FSpeedButtonWholeWords = nullptr;
    bool FSplit = false;
    QWidget *FSplitBookmarkListBox = nullptr;
    TWrenpad *FSplitEditor = nullptr;
    QWidget *FSplitHexEditor = nullptr;
    QWidget *FSplitterBookmarkListBox = nullptr;
    QWidget *FSplitterMarkdownPreview = nullptr;
    QWidget *FSplitterRTFPreview = nullptr;
    QWidget *FSplitterSVGPreview = nullptr;
    QWidget *FSplitterSplitEditor = nullptr;
    QWidget *FSplitterXMLTree = nullptr;
    bool FTrimTrailingSpaces = false;
    QWidget *FXMLTree = nullptr;

    // The file whose content the editor was loaded from (empty for a new document): a document
    // whose load ended early is never written over it unasked.
    QString FLoadedFrom;

    // Replaces the bookmark store's writer; tests and the store hand in theirs.

    // The modification time of the document's file in nanoseconds (FileTimeStamp) when it was last
    // loaded, saved or refreshed; 0 for a document without a file on disk. Polling compares it exactly.
    qint64 FFileTimeStamp = 0;

    // The image scale kept within 10 % .. 800 %.
    static double ValidateImageScale(double AValue);
    // Fits the image to the tab: by height when it is at least as tall as wide, else by width.
    void ScaleImage();
    // Centres the image and the zoom controls, and shows the scale in them.
    void AlignImageViewControls();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void TabSheetResize();
    QString FSkinSection;
};

using TEditorNotifyEvent = std::function<void(QObject *ASender)>;
using TBookmarkListUpdateForAllBookmarkLists = std::function<void()>;
using TEditorCreateFileReopenList = std::function<void()>;
using TEditorGetActionList = std::function<QList<QAction *>()>;
// Runs the options dialog over the window's actions and 16-pixel images; true after OK.
using TEditorExecuteOptions = std::function<bool(const QList<QAction *> &AActions, QObject *AImageList16)>;
using TEditorNewFilename = std::function<QString()>;
using TEditorSetBookmarks = std::function<void()>;
using TEditorSetTitleBarMenuCaptions = std::function<void()>;
// The encoding object of an entry of the global encoding list; nullptr outside the list.
using TEditorEncodingAt = std::function<TEncoding *(int AIndex)>;
// The save-changes question over the column's modified documents: sets each listed tab's
// SaveChanges and returns 6 (Yes), 7 (No) or 2 (Cancel).
using TEditorConfirmSaveChanges = std::function<int(TEditor *AEditor)>;

enum class TEditorProgressType { ptNone, ptProcessing, ptLoading };

#define QUILLMATE_EDITOR_ACTIONS(X)                                                                          \
    X(ActionImageViewRotateClockwise)                                                                        \
    X(ActionImageViewRotateCounterClockwise)                                                                 \
    X(ActionImageViewZoomIn)                                                                                 \
    X(ActionImageViewZoomOut)                                                                                \
    X(ActionImageViewZoomToFit)                                                                              \
    X(ActionMarkdownToolbarBlockquote)                                                                       \
    X(ActionMarkdownToolbarBold)                                                                             \
    X(ActionMarkdownToolbarBulletList)                                                                       \
    X(ActionMarkdownToolbarCodeBlock)                                                                        \
    X(ActionMarkdownToolbarExport)                                                                           \
    X(ActionMarkdownToolbarHeading)                                                                          \
    X(ActionMarkdownToolbarHorizontalRule)                                                                   \
    X(ActionMarkdownToolbarImage)                                                                            \
    X(ActionMarkdownToolbarIndentDecrease)                                                                   \
    X(ActionMarkdownToolbarIndentIncrease)                                                                   \
    X(ActionMarkdownToolbarInlineCode)                                                                       \
    X(ActionMarkdownToolbarItalic)                                                                           \
    X(ActionMarkdownToolbarLink)                                                                             \
    X(ActionMarkdownToolbarNumberList)                                                                       \
    X(ActionMarkdownToolbarStrikethrough)                                                                    \
    X(ActionMarkdownToolbarTable)                                                                            \
    X(ActionMarkdownToolbarTaskList)                                                                         \
    X(ActionPDFFindNext)                                                                                     \
    X(ActionPDFFindPrevious)                                                                                 \
    X(ActionPDFNextPage)                                                                                     \
    X(ActionPDFPreviousPage)                                                                                 \
    X(ActionPDFRotatePageClockwise)                                                                          \
    X(ActionPDFRotatePageCounterClockwise)                                                                   \
    X(ActionPDFSearchClose)                                                                                  \
    X(ActionPDFSearchHighlightAll)                                                                           \
    X(ActionPDFSearchMatchCase)                                                                              \
    X(ActionPDFSearchWholeWords)                                                                             \
    X(ActionPDFZoomIn)                                                                                       \
    X(ActionPDFZoomOut)                                                                                      \
    X(ActionSearchClose)                                                                                     \
    X(ActionSearchEngine)                                                                                    \
    X(ActionSearchFindAll)                                                                                   \
    X(ActionSearchFindNext)                                                                                  \
    X(ActionSearchFindPrevious)                                                                              \
    X(ActionSearchInSelection)                                                                               \
    X(ActionSearchMatchCase)                                                                                 \
    X(ActionSearchSearchAllFiles)                                                                            \
    X(ActionSearchTextItems)                                                                                 \
    X(ActionSearchWholeWords)

// A file dialog made the first time it is used, by the maker it was given (building a file dialog
// reads the folder, its icons and the style's, which a start need not wait for), or one given made.
// It tests true once a dialog or a maker is set, without making it; a dialog that goes away is gone
// for good.
class TLazyFileDialog
{
public:
    TLazyFileDialog &operator=(QFileDialog *ADialog)
    {
        FDialog = ADialog;
        FMake = nullptr;
        return *this;
    }
    void SetMaker(std::function<QFileDialog *()> AMake)
    {
        FDialog = nullptr;
        FMake = std::move(AMake);
    }
    // The dialog, made now if it has not been yet.
    QFileDialog *Get() const
    {
        if (!FDialog && FMake) {
            FDialog = FMake();
            FMake = nullptr;
        }
        return FDialog;
    }
    bool Made() const { return FDialog; }
    explicit operator bool() const { return FDialog || FMake; }
    operator QFileDialog *() const { return Get(); }
    QFileDialog *operator->() const { return Get(); }

private:
    mutable QPointer<QFileDialog> FDialog;
    mutable std::function<QFileDialog *()> FMake;
};

class TEditor
{
public:
    TEditor(TMyPageControl *AOwner, QObject *ASkinProvider = nullptr);
    ~TEditor();
    TEditor(const TEditor &) = delete;
    TEditor &operator=(const TEditor &) = delete;

    // Actions the main window assigns; the buttons built into tabs run them.
#define QUILLMATE_DECLARE_ACTION(Name) QAction *Name = nullptr;
    QUILLMATE_EDITOR_ACTIONS(QUILLMATE_DECLARE_ACTION)
#undef QUILLMATE_DECLARE_ACTION

    // Pages
    TsTabSheet *GetActivePage() const;
    void SetActivePage(TsTabSheet *ATabSheet);
    // The document tabs, in page order (the new-tab sheet excluded).
    int DocumentTabCount() const;
    TsTabSheet *DocumentTab(int AIndex) const;
    TWrenpad *GetActiveEditor() const;
    TMyPageControl *PageControl() const
    {
        return FPageControl;
    }
    TMyTabSheet *TabSheetNew() const
    {
        return FTabSheetNew;
    }

    // Files and names
    static bool IsImageFile(const QString &AFilename);
    static bool IsPDFFile(const QString &AFilename);
    QString GetDocumentDisplayName(const QString &AFilename) const;
    // The caption rule of a tab: trimmed, one trailing "~" removed, the extension removed unless
    // DocShowFileExtension is on; a modified document gets the "~" mark.
    static QString GetTabCaption(const QString &ACaption, bool AModified = false);
    QString ActiveFilename() const;
    QString ActiveFullFilename() const;
    QString ActivePageFilename() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool BookmarkListVisible() const;
    bool GetBookmarkListVisible() const
    {
        return BookmarkListVisible();
    }
    // Creates or removes the active tab's bookmark list; its new visibility.
    bool ToggleBookmarkList();
    // Refills the tab's bookmark list (when it has one) from its editor's bookmarks, applying the filter.
    void UpdateBookmarkList(TsTabSheet *ATabSheet);
    bool XMLTreeVisible() const;

    // Redraw brackets around building or freeing side panels.
    static void BeginRedraw(QWidget *AControl);
    static void EndRedraw(QWidget *AControl);
    bool WantsMarkdownPreview(TsTabSheet *ATabSheet) const;
    bool WantsRTFPreview(TsTabSheet *ATabSheet) const;
    bool WantsSVGPreview(TsTabSheet *ATabSheet) const;
    void HexEditorBookmarkChanged();

    // Tab creation
    TsTabSheet *CreateDocumentTab(const TEditorOpenParams &AParams);
    TsTabSheet *CreateNewDocumentTab();
    // One tab takes the settings; without AFull (a tab being made) its skin, the editors' margins and
    // options, the trimming and the previews are left as they are.
    void ApplyTabOptions(TsTabSheet *ATabSheet, bool AFull);
    // The column's page control and every tab take the settings (after start-up and the options).
    void SetOptions();
    // The tab sizes of a column's page control (DocTabHeight, DocTabMargin, DocTabSpacing, scaled)
    // with its page margins.
    static void ApplyDocumentTabSizes(TMyPageControl *APageControl);
    // The active tab's editors take the editor settings; its previews are shown as the settings say.
    void SetActivePageOptions();
    // Lays out the active tab's image-view controls and PDF control panel.
    void SetControlPanels();
    // The panes below, above and beside a document, styled by HighlightActiveTabFiles.
    void StyleSearchBar(QWidget *APanel, int AAlign);
    void StyleControlPanel(QWidget *APanel, int AAlign);
    void StyleMarkdownPreview(TsTabSheet *ATabSheet);
    void StyleRTFPreview(TsTabSheet *ATabSheet);
    void StyleSVGPreview(TsTabSheet *ATabSheet);
    void StyleBookmarkList(TsTabSheet *ATabSheet);
    void StyleXMLTree(TsTabSheet *ATabSheet);
    // The [AdditionalKeywords] lines of the settings file by highlighter; at start-up always, later
    // only after the options dialog marked them changed, and then the affected editors reload.
    void AddAdditionalKeywords(bool AStartup);
    // The change mark the options dialog leaves: read and erased once per OK, so that every column
    // can then reload the keywords (ReloadAdditionalKeywords) from the one answer.
    static bool TakeAdditionalKeywordsChanged();
    // Reads the lines again and reloads the highlighter of every editor they concern.
    void ReloadAdditionalKeywords();
    // Whether the last OK of the options dialog run from this column changed the keywords.
    bool OptionsChangedKeywords() const
    {
        return FOptionsChangedKeywords;
    }
    // The stored name of the rows for every highlighter ("All highlighters", whatever the language),
    // and every text that means it: the English one, the current language's and every installed
    // language file's, as older settings files may hold any of them.
    static QString AllHighlightersName();
    static QStringList AllHighlightersTexts();
    // The shared bookmark images for a display density, from the prepared list of the nearest
    // density at or below it; nothing is rebuilt for the height already there.
    void SetBookmarkImageList(int APixelsPerInch);
    // The Options command: the settings file is written before the dialog; after OK the settings are
    // written again and applied to the column's documents. True after OK.
    bool Options();
    void HighlightActiveTabSheet();
    void SetActivePageCaptionModified(bool AModified);
    void SetEditorModified(TWrenpad *AEditor, bool AModified = true);
    // Hands an editor's events to this manager (a split editor, and a tab dragged in from another column).
    void AssignEvents(TWrenpad *AEditor);

    // Opening
    TsTabSheet *New();
    void Open(const QString &AFilename, bool ASetActivePage, bool ACreateFileReopenList, bool ATabVisible);
    void Open(const QString &AFilename, int ALine, int AChar, const QString &AText);
    void Open(const QString &AFilename, bool ATabVisible = true);
    void Open(TEditorOpenParams AParams);
    void CombineFiles(const QString &AFilename, const QStringList &AFiles);
    void AddFileToReopenList(const QString &AFilename);
    void AddFileToMacroReopenList(const QString &AFilename);
    void LoadBookmarks(TWrenpad *AEditor, const QString &AHotFilename);
    TWrenpad *FindTextTab(const QString &AFilename);
    QWidget *FindImageTab(const QString &AFilename);
    QWidget *FindPDFTab(const QString &AFilename);

    // Saving
    QString SaveDocument(TsTabSheet *ATabSheet, bool AShowDialog = false,
                         const QString &AInitialDir = QString());
    // The same; ASaved tells whether the document was written.
    QString SaveDocument(TsTabSheet *ATabSheet, bool AShowDialog, const QString &AInitialDir, bool &ASaved);
    void Save();
    QString SaveAs(const QString &AInitialDirectory = QString());
    // Runs the save dialog for a document, starting in AFolder (when not empty) with AProposed as the
    // name; the chosen file, empty when cancelled.
    QString ExecDocumentSaveDialog(const QString &AFolder, const QString &AProposed);
    // False when a document could not be written (its copy, with hot exit).
    bool SaveAll(bool AHotExit = false);
    void Backup(const QString &AFilename);
    // The backup copy's name for a file by the backup settings (the folder must exist).
    static QString BackupFileName(const QString &AFolder, const QString &ABaseName);
    static int GetLatestBackupNumber(const QString &AFolder, const QString &ABaseName,
                                     const QString &ASeparator);
    static void DeleteOldFiles(const QString &AFolder, const QString &ABaseName, int AKeepCount,
                               const QString &AOwnFile = QString());

    // Closing; Close gives 0 (nothing asked), 6, 7, or 2 (not closed).
    int Close(int ATabIndex = -1);
    void CloseAll();
    // Asks which documents of the column to close (select files) and closes the ticked ones, the
    // last first.
    void CloseSelected();
    // The active document's file information and counts.
    void ShowInfo();
    void CloseAllOtherPages();
    void CloseModified();
    void CloseUnmodified();
    void UpdateModifiedEditors();

    // Editor event handlers
    void EditorAdditionalKeywords(TCustomWrenpad *ASender, const QString &AHighlighterName,
                                  QStringList &AKeywords);
    void EditorAfterBookmarkPlaced(TCustomWrenpad *ASender, int AIndex, int AImageIndex,
                                   const TWrenpadTextPosition &ATextPosition);
    void EditorAfterDeleteBookmark(TCustomWrenpad *ASender, TWrenpadMark *ABookmark);
    void EditorLinesChanged(TCustomWrenpad *ASender);
    void EditorAfterLoadFromStream(TCustomWrenpad *ASender, QIODevice *AStream, TEncoding *AEncoding);
    void EditorBeforeSaveToFile(TCustomWrenpad *ASender, const QString &AFilename, TEncoding *&AEncoding,
                                bool &ACancel);
    void EditorCaretChanged(TCustomWrenpad *ASender);
    void EditorChange(TCustomWrenpad *ASender);
    void EditorChangeScale(TCustomWrenpad *ASender);
    void EditorCreateHighlighterStream(TCustomWrenpad *ASender, const QString &AName,
                                       std::unique_ptr<QIODevice> &AStream);
    void EditorExit(TCustomWrenpad *ASender);
    void EditorLoadingProgress(TCustomWrenpad *ASender, bool &ACancelled);
    void EditorShowProgressDialog(TCustomWrenpad *ASender);
    void EditorHideProgressDialog(TCustomWrenpad *ASender);
    void EditorMultiCaretChanged(TCustomWrenpad *ASender);
    void EditorReplaceSearchCount(TCustomWrenpad *ASender, int ACount, int APageIndex);
    void EditorReplaceText(TCustomWrenpad *ASender, const TWrenpadReplaceTextParams &AParams,
                           TWrenpadReplaceAction &AAction);
    void SearchTextChange(TCustomWrenpad *ASender);

    // Properties
    bool Processing() const
    {
        return FProcessing;
    }
    bool ModifiedEditors() const
    {
        return FModifiedEditors;
    }
    qint64 LoadingTime() const
    {
        return FLoadingTime;
    }
    QString INIPostFix() const
    {
        return FINIPostFix;
    }
    void SetINIPostFix(const QString &AValue)
    {
        FINIPostFix = AValue;
    }
    bool PDFiumDLLFound() const
    {
        return FPDFiumDLLFound;
    }
    void SetPDFiumDLLFound(bool AValue)
    {
        FPDFiumDLLFound = AValue;
    }
    bool TidyDLLFound() const
    {
        return FTidyDLLFound;
    }
    void SetTidyDLLFound(bool AValue)
    {
        FTidyDLLFound = AValue;
    }
    bool Speaking() const
    {
        return FSpeaking;
    }
    bool SpeakingPaused() const
    {
        return FSpeakingPaused;
    }
    QFileDialog *OpenDialog() const
    {
        return FOpenDialog;
    }
    void SetOpenDialog(QFileDialog *AValue)
    {
        FOpenDialog = AValue;
    }
    // The dialogs made by AMake when first used.
    void SetOpenDialogMaker(std::function<QFileDialog *()> AMake)
    {
        FOpenDialog.SetMaker(std::move(AMake));
    }
    QFileDialog *SaveDialog() const
    {
        return FSaveDialog;
    }
    void SetSaveDialog(QFileDialog *AValue)
    {
        FSaveDialog = AValue;
    }
    void SetSaveDialogMaker(std::function<QFileDialog *()> AMake)
    {
        FSaveDialog.SetMaker(std::move(AMake));
    }
    QWidget *ColorDialog() const
    {
        return FColorDialog;
    }
    void SetColorDialog(QWidget *AValue)
    {
        FColorDialog = AValue;
    }
    QMenu *PopupMenuEditor() const
    {
        return FPopupMenuEditor;
    }
    void SetPopupMenuEditor(QMenu *AValue)
    {
        FPopupMenuEditor = AValue;
    }
    QMenu *PopupMenuBookmarkList() const
    {
        return FPopupMenuBookmarkList;
    }
    void SetPopupMenuBookmarkList(QMenu *AValue)
    {
        FPopupMenuBookmarkList = AValue;
    }
    QMenu *PopupMenuSearch() const
    {
        return FPopupMenuSearch;
    }
    void SetPopupMenuSearch(QMenu *AValue)
    {
        FPopupMenuSearch = AValue;
    }
    QMenu *PopupMenuXMLTree() const
    {
        return FPopupMenuXMLTree;
    }
    void SetPopupMenuXMLTree(QMenu *AValue)
    {
        FPopupMenuXMLTree = AValue;
    }
    QObject *ImageList16() const
    {
        return FImageList16;
    }
    void SetImageList16(QObject *AValue)
    {
        FImageList16 = AValue;
    }
    QObject *ImageList32() const
    {
        return FImageList32;
    }
    void SetImageList32(QObject *AValue)
    {
        FImageList32 = AValue;
    }
    QObject *CharImageListMarkdownToolbar() const
    {
        return FCharImageListMarkdownToolbar;
    }
    void SetCharImageListMarkdownToolbar(QObject *AValue)
    {
        FCharImageListMarkdownToolbar = AValue;
    }
    QWidget *ProgressBar() const
    {
        return FProgressBar;
    }
    void SetProgressBar(QWidget *AValue)
    {
        FProgressBar = AValue;
    }
    TWrenpadSpellCheck *SpellCheck() const
    {
        return FSpellCheck;
    }
    void SetSpellCheck(TWrenpadSpellCheck *AValue)
    {
        FSpellCheck = AValue;
    }
    QObject *Voice() const
    {
        return FVoice.get();
    }
    void SetCaretStatusPanel(QObject *AValue)
    {
        FCaretStatusPanel = AValue;
    }
    TProgressDialog *ProgressDialog() const
    {
        return FProgressDialog;
    }
    // Extra keywords by highlighter name (the list under AllHighlightersName() serves every one).
    std::map<QString, QStringList> &AdditionalKeywords()
    {
        return FAdditionalKeywords;
    }

    // Events
    TBookmarkListUpdateForAllBookmarkLists BookmarkListUpdateForAllBookmarkLists;
    TEditorNotifyEvent ClearStatusPanelHint;
    TEditorCreateFileReopenList CreateFileReopenList;
    TEditorCreateFileReopenList CreateMacroReopenList;
    TEditorGetActionList GetActionList;
    TEditorExecuteOptions ExecuteOptions;
    TEditorNewFilename GetNewFilename;
    TEditorNotifyEvent OnAllTabsClosed;
    TEditorSetBookmarks SetBookmarks;
    TEditorSetTitleBarMenuCaptions SetTitleBarMenuCaptions;
    void SetOnCaretChanged(TEditorNotifyEvent AValue)
    {
        FOnCaretChanged = std::move(AValue);
    }
    // The global encoding list, handed in by the main window.
    TEditorEncodingAt EncodingAt;
    // The save-changes dialog over the column; without one every modified document is asked about
    // once with Yes, No and Cancel.
    TEditorConfirmSaveChanges ConfirmSaveChanges;
    // The application's end when the last tab closes with ExitWhenLastTabIsClosed on.
    std::function<void()> OnTerminateApplication;
    // The window the progress dialog is shown over.
    QWidget *MainWindow = nullptr;

    // ---- Search panel, find and replace, bookmarks, spell check and the edit commands ----
    // Applies the active tab's search text to AEditor (every tab's editor while "search all files"
    // is down); true when a new text was applied (or AForceSearch), and when the tab has no box.
    bool DoSearchTextChange(TWrenpad *AEditor, bool AClear, bool ASetMatchesFound, bool AForceSearch);
    // Clears the search of every text tab but the active one.
    void ClearSearch();
    void SetSearchMatchesFound();
    void SetPDFSearchMatchesFound();
    void PDFSearchText();
    void PDFHighlightAll();
    // Every document tab's search box gets a copy of AItems as its history.
    void UpdateSearchItems(const QStringList &AItems);
    // Asks the main window, after the current handler, to refresh its actions.
    void PostUpdateActions();
    QComboBox *GetActiveComboBoxSearchText() const;
    QWidget *GetPDFSearchPanel() const;
    // The refresh the main window runs for a posted update request.
    TEditorNotifyEvent OnUpdateActions;
    QTimer *SearchOnTypingTimer() const
    {
        return FSearchOnTypingTimer.get();
    }
    QTimer *FilterOnTypingTimer() const
    {
        return FFilterOnTypingTimer.get();
    }

    bool ToggleSearch(bool AShowPanel = false);
    void SearchClose();
    bool TogglePDFSearch();
    void PDFSearchClose();
    void FindNext();
    void FindPrevious();
    void FindAll();
    // Shows the replace dialog for the active editor.
    void Replace();
    void ReplaceDialogSearch(QObject *ASender);
    void ReplaceDialogFindNext(QObject *ASender);
    void ReplaceDialogReplace(QObject *ASender);
    void ReplaceDialogReplaceAll(QObject *ASender);
    void SetReplaceDialogMatchesFound();
    void GoToLine();
    void GoToMatchingPair();
    void GoToNextBookmark();
    void GoToPreviousBookmark();
    void GoToBookmarks(int AIndex);
    void ToggleBookmark();
    // AItemIndex 0 to 8, or 99 for the lowest free number.
    void ToggleBookmark(int AItemIndex);
    bool BookmarkListShowFilters() const;
    void ToggleBookmarkListShowFilters();
    void ToggleSpellCheck();
    void SpellCheckFindNextError();
    void SpellCheckFindPreviousError();
    // The whole-number question of Go to line: the value offered in AValue, the range, true on OK.
    using TIntegerQuery =
        std::function<bool(QWidget *AOwner, const QString &ACaption, int &AValue, int AMin, int AMax)>;
    static TIntegerQuery IntegerQuery;

    // The editor that commands at the caret act on: the split editor when it has the focus or is
    // hidden behind the hex view, else the main editor.
    TWrenpad *CommandTargetEditor() const;
    QWidget *CommandTargetHexEditor() const;
    void ShowHexView(TsTabSheet *ATabSheet, TWrenpad *AEditor);
    void HideHexView(TsTabSheet *ATabSheet, TWrenpad *AEditor);
    bool ExecuteEditorCommand(TWrenpadCommand ACommand, QChar AChar = QChar());
    // The hit before the selected one: the step starts at the selection's start, so that a step
    // back right after a step forward leaves the hit the caret ends.
    static bool FindPreviousHit(TWrenpad *AEditor);
    void MoveCaretDown();
    void MoveCaretLeft();
    void MoveCaretLineBegin();
    void MoveCaretLineEnd();
    void MoveCaretPageBottom();
    void MoveCaretPageDown();
    void MoveCaretPageLeft();
    void MoveCaretPageRight();
    void MoveCaretPageTop();
    void MoveCaretPageUp();
    void MoveCaretRight();
    void MoveCaretUp();
    void MoveCaretTop();
    void MoveCaretBottom();
    void SelectionDown();
    void SelectionEditorBottom();
    void SelectionEditorTop();
    void SelectionLeft();
    void SelectionLineBegin();
    void SelectionLineEnd();
    void SelectionPageBottom();
    void SelectionPageDown();
    void SelectionPageLeft();
    void SelectionPageRight();
    void SelectionPageTop();
    void SelectionPageUp();
    void SelectionRight();
    void SelectionUp();
    void SelectionWord();
    void SelectionWordLeft();
    void SelectionWordRight();
    void ScrollDown();
    void ScrollLeft();
    void ScrollRight();
    void ScrollUp();
    void OverwriteMode();
    void InsertTab();
    void InsertBackspace();
    void InsertChar(QChar AChar);
    // A new tab "Easter.egg" with the hidden animation.
    TsTabSheet *EasterEgg();
    // AText at the active editor's caret; an empty text opens the insert-text form for it.
    void InsertText(const QString &AText);
    void IncreaseIndent();
    void DecreaseIndent();
    void MoveLinesUp();
    void MoveLinesDown();
    void MovePreviousWord();
    void MoveNextWord();
    void MoveCaretX(int AValue);
    void MoveCaretY(int AValue);
    void SelectionCaretX(int AValue);
    void SelectionCaretY(int AValue);
    void Undo();
    void Redo();
    void Cut();
    void Copy(bool AWithLineNumbers = false);
    void Paste();
    void SelectAll();
    void CollapseLine();
    void Encode(TWrenpadCoding ACoding);
    void Decode(TWrenpadCoding ACoding);
    void EncryptAES();
    void DecryptAES();
    void ToggleWordWrap();
    bool ToggleSpecialChars();
    void ToggleSelectionMode();
    void ToggleLineNumbers();
    void ToggleCanClose();
    // ---- end of the search and edit commands ----

    // ---- JSON conversions and the XML check ----
    // Writes the selection (or the whole text) of the active editor as a BSON file chosen in the save
    // dialog; bad JSON is reported and leaves no file.
    void JSONToBSON();
    // Replaces the selection (or the whole text) by its XML, as one undo step; the highlighter
    // becomes "XML".
    void JSONToXML();
    // Reports whether the active editor's text is well-formed XML, or puts the caret at the error.
    void ValidateXML();
    // ---- end of the JSON conversions ----

    // ---- Inserts, formatting and colours ----
    // Each acts on the active tab's main editor and does nothing without one.
    void InsertControlCharacter(const QString &AText);
    // Code 26, which the file stores as NUL.
    void InsertNull();
    // Asks for a tag name and inserts its opening and closing tag with the caret between them.
    void InsertTag();
    // The colour of the "#RRGGBB" word at the caret offered in the colour dialog; OK writes the
    // chosen colour in its place (or at the caret), as one undo step.
    void InsertHexColor();
    void InsertDateTime();
    void InsertGUID();
    // The JSON of a BSON file chosen in the open dialog in place of the selection (or the whole
    // text); a file that is not BSON raises and leaves the document as it was.
    void BSONToJSON();
    // The compact JSON of a BSON file; read errors raise.
    static QString ReadBSONFileAsJSON(const QString &AFilename);
    // Formats the selection (or the whole text) as one undo step; bookmarks and marks keep their
    // lines. A formatter's error passes to the caller once the editor is usable again.
    void FormatFile(TFormatType AFileType);
    void XMLToJSON();
    // Every tab's main editor reloads its colour theme and takes the skin colours.
    void UpdateHighlighterColors();
    void SetSkinColors(TWrenpad *AEditor);
    // The hex view's colours from the text editor's; nothing for a missing hex view.
    static void SetHexEditorColors(TWrenpad *AEditor, THexEditor *AHexEditor);
    // The date and time text: the short date, a blank and the long time without its zone; the
    // date alone at midnight.
    static QString DateTimeText(const QDateTime &ADateTime, const QLocale &ALocale);
    // The clock of InsertDateTime (replaceable by tests).
    static std::function<QDateTime()> Now;
    // The colour question: AColor offered (clNone: none) and answered; true on OK.
    using TColorQuery = std::function<bool(QWidget *ADialog, TColor &AColor)>;
    static TColorQuery ColorQuery;
    // ---- end of the inserts and formatting ----

    // ---- Text transforms, macros and printing ----
    // The transforms act on the focused editor of the active tab and do nothing without one.
    void ToggleBlockComment();
    void ToggleLineComment();
    void Clear();
    void InsertLine();
    void InsertLineBreak();
    void InsertMode();
    void DeleteWord();
    void DeleteWhitespaceBackward();
    void DeleteWhitespaceForward();
    void DeleteWordBackward();
    void DeleteWordForward();
    void DeleteLine();
    void DeleteCharForward();
    void DeleteBeginningOfLine();
    void DeleteEndOfLine();
    // ACase: the case number of the control, -1 the next one of the cycle.
    void ToggleCase(int ACase = -1);
    void DeleteEmptyLines();
    void DeleteWhitespace();
    void DeleteComments();
    void Sort(TWrenpadSortOptions AOptions);
    // 0 both ends, 1 the left, 2 the right.
    void Trim(int ATrimStyle);
    void MoveSelection(TWrenpadMoveDirection ADirection);
    // Shows or hides the sync edit of the active tab's main editor.
    void ToggleSyncEdit();
    // Replace-alls over the whole document: a run of TabWidth blanks and one tab.
    void SpacesToTabs();
    void TabsToSpaces();
    // Keeps the first of equal lines (case matters).
    void DeleteDuplicateLines();
    // An empty separator is asked for; a cancelled question changes nothing.
    void SplitText(const QString &ASeparator);
    void JoinText(const QString &ASeparator);
    void ConvertLineBreaks(TWrenpadLineBreak ALineBreak);
    // AWidth 0 asks for the width (offering the last one) and keeps the answer.
    void LineWrap(int AWidth);
    // The hard wrap of a text at AWidth characters: after the last separator within the width, or
    // at the width when there is none; the pieces joined with ALineBreak.
    static QString WrapLines(const QString &AText, int AWidth, const QString &ALineBreak);
    // The text question of the separator: the caption, the text offered and answered; true on OK.
    using TTextQuery = std::function<bool(QWidget *AOwner, const QString &ACaption, QString &AValue)>;
    static TTextQuery TextQuery;

    // Macros of the active tab's main editor; the recorder is made on the first record or load.
    void RecordMacro();
    void StopMacro();
    void PlaybackMacro(bool AUntilEndOfFile);
    // An empty name asks for one; write errors pass to the caller.
    void SaveMacro(const QString &AFilename);
    // An empty name asks for one; a read error is reported and the editor stays usable.
    void LoadMacro(const QString &AFilename);
    // The image of the record/pause button: 89 (pause) while recording, else 88 (record).
    int GetMacroRecordPauseImageIndex() const;
    // The active tab's main editor's recorder; nullptr when it has none.
    TWrenpadMacroRecorder *ActiveMacroRecorder() const;

    // Speech of the active tab's text through the manager's voice (kept when tabs close). Start
    // resumes a paused voice; Stop purges and frees the voice, with or without an active tab.
    void StartSpeaking();
    void PauseSpeaking();
    void StopSpeaking();

    // The Markdown toolbar's commands on the active tab's main editor, each one undo step
    // (Quillmate.Editor.Markdown.cpp).
    void MarkdownBold();
    void MarkdownItalic();
    void MarkdownStrikethrough();
    void MarkdownInlineCode();
    void MarkdownCodeBlock();
    // ALevel 1 to 6 makes the caret line a heading of that level, 0 plain text.
    void MarkdownHeading(int ALevel);
    void MarkdownHorizontalRule();
    void MarkdownBlockquote();
    void MarkdownBulletList();
    void MarkdownNumberList();
    void MarkdownTaskList();
    void MarkdownIndentIncrease();
    void MarkdownIndentDecrease();
    void MarkdownLink();
    void MarkdownImage();
    void MarkdownTable();
    // The preview as an HTML file (UTF-8 with byte-order mark, CR LF) or a PDF file, by the filter
    // or the name's extension; a write failure raises and leaves no partial file.
    void MarkdownExport();
    void ExportMarkdownToPDF(const QString &AFilename);

    // Printing of the active text tab.
    // The hidden copy of ASource that is printed: its text, its highlighter and the print colours.
    std::unique_ptr<TWrenpad> CreatePrintEditor(TWrenpad *ASource);
    // Prepares AEditorPrint for the active tab's main editor (nothing for image and PDF tabs).
    void InitializeEditorPrint(TWrenpadPrint *AEditorPrint);
    void PrintPreview();
    // Writes the active text tab as a highlighted HTML page; an empty name asks for one.
    void HTMLExport(const QString &AFilename);
    // ---- end of the transforms, macros and printing ----

    // ---- PDF and image views ----
    void PDFFindNext();
    void PDFFindPrevious();
    void PDFNextPage();
    void PDFPreviousPage();
    void PDFRotatePageClockwise();
    void PDFRotatePageCounterClockwise();
    // Zoom in enlarges and zoom out shrinks, stepping through the zoom box's entries.
    void PDFZoomIn();
    void PDFZoomOut();
    // One step of the zoom list, in or out, in percent mode.
    void PDFZoomStep(bool AIn);
    void ImageViewRotateClockwise();
    void ImageViewRotateCounterClockwise();
    void ImageViewZoomIn();
    void ImageViewZoomOut();
    void ImageViewZoomToFit();
    // The handlers of the PDF and image tabs' controls, on the active tab.
    void PDFViewScroll();
    void PDFViewLoadProtected(QByteArray &APassword);
    void PDFViewClickLink(const QString &AURL);
    void PDFControlPanelResize();
    void PDFSpinEditPageNumberExit();
    void PDFComboBoxZoomChange();
    void ImageViewComboBoxZoomApply();
    void ImageViewTrackBarZoomChange();
    // The PDF branch of the save routine: a copy under a name chosen in the save dialog.
    bool SavePDFDocument(TsTabSheet *ATabSheet);
    // A form field of a tab's PDF view changed: the tab is marked modified.
    void PDFViewChange(TsTabSheet *ATabSheet);
    // The largest character count among a combo box's items (0 for none).
    static int GetLongestItemLength(const QComboBox *AComboBox);
    // The size text of the image information: "1023 bytes", "1.5 KB", "1 MB".
    static QString ImageFileSizeText(qint64 ASize);
    // The password question of a protected PDF: true on OK.
    using TPasswordQuery = std::function<bool(QWidget *AOwner, const QString &ACaption, QString &AValue)>;
    static TPasswordQuery PasswordQuery;
    // Opens a web or mail address; the program's own opener unless replaced (tests).
    static std::function<bool(const QString &AURL)> OpenURL;
    // ---- end of the PDF and image views ----

    // ---- Per-tab toggles and the view commands of text tabs ----
    // The active tab's flags; without a tab each getter gives its neutral value (True for can close).
    bool CanCloseActivePage() const;
    bool ReadOnly() const;
    bool TrimTrailingSpaces() const;
    bool SimpleMode() const;
    bool ReloadAutomatically() const;
    bool MoveCaretAtTheEndAfterReload() const;
    // The tab's "search all files" button is shown (its panel too) and down.
    bool SearchAllFiles() const;
    // Both editors of the tab; the tab is dimmed while inactive when that setting is on.
    void ToggleReadOnly();
    // The main editor only; turning it on trims every line at once, as one undo step.
    void ToggleTrimTrailingSpaces();
    void ToggleSimpleMode();
    void ToggleReloadAutomatically();
    void ToggleMoveCaretAtTheEndAfterReload();
    // AStyle 1 splits horizontally (one editor above the other), any other value vertically. A
    // split of the other orientation than SplitStyle is replaced; one of the same is removed.
    void ToggleSplit(int AStyle);
    void ToggleMiniMap();
    // The text editors that are shown and both hex views.
    void ToggleRuler();
    void Zoom(int APercentage);
    // The fold commands act on the focused editor; line ranges count from 1.
    void FoldingNext();
    void FoldingPrevious();
    void CollapseAll();
    void ExpandAll();
    void CollapseAllDownFromSelectedLine();
    void ExpandAllDownFromSelectedLine();
    void CollapseAllUpFromSelectedLine();
    void ExpandAllUpFromSelectedLine();
    void ExpandLine();
    // The focused editor's bookmarks when it is shown, else the focused hex view's.
    void ClearBookmarks();
    // Opens each file; only the first becomes active and only the last rebuilds the reopen menu.
    // From the sixth file on the column's progress bar shows the steps.
    void DropFiles(QObject *ASender, const QStringList &AFiles);
    // Re-orders the text tabs by SortFilesBy; image and PDF tabs stay among them.
    void SortFileTabs();
    // The file manager's properties of the active document's file; nothing for an unnamed one.
    void FileProperties();
    // The full names of the text documents that have one, in tab order.
    QStringList GetOpenFilesList() const;
    // The bookmarks of the focused editor while it is shown, else nullptr.
    TWrenpadMarkList *GetActiveBookmarkList() const;
    // ---- end of the toggles and view commands ----

private:
    // Tab creation steps
    void InitializeDocumentTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void SetDocumentTabCaption(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void CreateDocumentEditor(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void SetDocumentDefaults(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void LoadDocumentFile(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void FinishDocumentTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void CreateImageViewTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void CreatePDFViewTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams);
    void CreateSearchPanel(TsTabSheet *ATabSheet);
    void CreateBookmarkList(TsTabSheet *ATabSheet, bool ARedraw = true);
    void FreeBookmarkList(TsTabSheet *ATabSheet);
    void RemoveBookmarkList(TsTabSheet *ATabSheet)
    {
        FreeBookmarkList(ATabSheet);
    }
    void BookmarkListDrawItem(TsTabSheet *ATabSheet, TBookmarkListBox *AListBox, int AIndex,
                              const QRect &ARect, bool ASelected, QPainter &ACanvas);
    void BookmarkListClick();
    void BookmarkListFilterButtonExecute(QAction *ASender);
    void BookmarkListSplitterMouseUp();
    void InsertDocumentTab(TsTabSheet *ATabSheet);
    TsTabSheet *TabSheetOf(TCustomWrenpad *AEditor) const;
    bool CancelledLoadCloses() const;
    void FreeTab(TsTabSheet *ATabSheet);
    // What follows every close of tabs: the window's bookmark commands are rebuilt.
    void AfterTabsClosed();
    void AllTabsClosed();
    void ApplyCloseButton(TsTabSheet *ATabSheet);
    QString OpenDialogInitialDir(const QString &AInitialDir) const;
    int AskConfirmSaveChanges();

public:
    // Whether a document marked for saving is still modified (a save that was cancelled or failed).
    bool MarkedDocumentsModified() const;

private:
    void ActivateAfterClose(TsTabSheet *AFormerActive, bool ALast);

    TMyPageControl *FPageControl = nullptr;
    TMyTabSheet *FTabSheetNew = nullptr;
    QObject *FSkinProvider = nullptr;
    std::map<QString, QStringList> FAdditionalKeywords;
    bool FOptionsChangedKeywords = false;
    QObject *FCaretStatusPanel = nullptr;
    QWidget *FChangedFilesDialog = nullptr;
    QObject *FCharImageListMarkdownToolbar = nullptr;
    bool FCloseAfterCancelingLoad = false;
    QWidget *FColorDialog = nullptr;
    std::unique_ptr<QTimer> FFilterOnTypingTimer;
    QString FINIPostFix;
    QObject *FImageList16 = nullptr;
    QObject *FImageList32 = nullptr;
    QObject *FImages = nullptr;
    QString FLatestSearchText;
    qint64 FLoadingTime = 0;
    bool FModifiedEditors = false;
    TEditorNotifyEvent FOnCaretChanged;
    TLazyFileDialog FOpenDialog;
    std::unique_ptr<QTimer> FPDFSearchOnTypingTimer;
    bool FPDFiumDLLFound = false;
    QMenu *FPopupMenuBookmarkList = nullptr;
    QMenu *FPopupMenuEditor = nullptr;
    QMenu *FPopupMenuSearch = nullptr;
    QMenu *FPopupMenuXMLTree = nullptr;
    bool FProcessing = false;
    QWidget *FProgressBar = nullptr;
    TProgressDialog *FProgressDialog = nullptr;
    TEditorProgressType FProgressType = TEditorProgressType::ptNone;
    TLazyFileDialog FSaveDialog;
    std::unique_ptr<QTimer> FSearchOnTypingTimer;
    bool FSpeaking = false;
    bool FSpeakingPaused = false;
    TWrenpadSpellCheck *FSpellCheck = nullptr;
    bool FTidyDLLFound = false;
    // The speech voice (a TSpVoice), or nullptr.
    std::unique_ptr<QObject> FVoice;

public:
    // Command targets of the active tab; nullptr when there is none or the tab lacks that view.
    TWrenpad *GetActiveSplitEditor() const;
    // The split editor when it has the focus or is hidden (the hex view shown), else the main editor.
    TWrenpad *GetFocusedEditor() const;
    QWidget *GetActiveHexEditor() const;
    QWidget *GetActiveSplitHexEditor() const;
    QWidget *GetFocusedHexEditor() const;
    QWidget *GetVosspane() const;
    QWidget *GetImageView() const;
    QWidget *GetActiveSpeedButtonSearchAllFiles() const;
    // The active tab's file for the title bar: a text document's name by the caption rule (with "~"
    // when modified), an image's or a PDF's file name; empty otherwise.
    QString GetActivePageFilename() const
    {
        return ActivePageFilename();
    }
    // The active document's full name by the caption rule (ActiveFullFilename is the plain path).
    QString GetActiveFullFilename() const;
    QString GetActiveFilename() const
    {
        return ActiveFilename();
    }
    // Some shown document tab (other than the active one unless AIncludeActive) is modified.
    bool AnyModified(bool AIncludeActive) const;
    // The status bar's modified text for an editor.
    QString GetModifiedInfo(TWrenpad *AEditor) const;
    // Some document may be closed.
    bool CanClosePages() const;
    void NextPage();
    void PreviousPage();
    // Shows and refreshes a tab's preview (nullptr: the active tab's).
    void SetMarkdownPreviewText(TsTabSheet *ATabSheet = nullptr);
    void SetRTFPreviewText(TsTabSheet *ATabSheet = nullptr);
    void SetSVGPreviewText(TsTabSheet *ATabSheet = nullptr);
    void HexEditorChange(QWidget *ASender);
    // The hex view's settings: digit case, caret, ruler, automatic row width, insert mode.
    void SetHexEditorOptions(THexEditor *AHexEditor);
    // Switches the focused text editor of the active tab to a hex view of its document, or back.
    void ToggleHexEditor();
    // The bytes of an editor's selection in its file: from the first selected byte to the last (the
    // first alone for an empty selection), through the document's encoding and byte-order mark.
    static void TextSelectionToBytes(TWrenpad *AEditor, std::int64_t &AStart, std::int64_t &AEnd);

    // ---- Previews and the XML tree beside the text ----
    // The Markdown toolbar and preview of a tab (the preview and the toolbar built hidden).
    void CreateMarkdownToolbar(TsTabSheet *ATabSheet);
    void FreeMarkdownToolbar(TsTabSheet *ATabSheet);
    void CreateMarkdownPreview(TsTabSheet *ATabSheet);
    // Renders the editor's text; a conversion error is reported and the previous HTML stays.
    void UpdateMarkdownPreview(TsTabSheet *ATabSheet);
    void FreeMarkdownPreview(TsTabSheet *ATabSheet);
    // The style sheet put in front of the rendered HTML.
    QString GetMarkdownPreviewCSS(TsTabSheet *ATabSheet) const;
    // A name without a folder resolved beside the active document.
    QString MarkdownPreviewExpandName(const QString &AName) const;
    // A web image from the cache; a missing one is fetched in the background (the preview renders
    // again once it is there) and false is returned meanwhile.
    bool MarkdownPreviewStreamRequest(const QString &AName, QByteArray &AData);
    // Opens web and mail links with the desktop, scrolls to anchors, asks before opening a local
    // file as a document; nothing is ever run.
    void MarkdownPreviewLinkClick(const QUrl &AURL);
    static std::unique_ptr<THttpClient> CreateHTTPClient();
    void CreateRTFPreview(TsTabSheet *ATabSheet);
    void UpdateRTFPreview(TsTabSheet *ATabSheet);
    void FreeRTFPreview(TsTabSheet *ATabSheet);
    void CreateSVGPreview(TsTabSheet *ATabSheet);
    void UpdateSVGPreview(TsTabSheet *ATabSheet);
    void FreeSVGPreview(TsTabSheet *ATabSheet);
    void CreateXMLTree(TsTabSheet *ATabSheet, bool ARedraw = true);
    void FreeXMLTree(TsTabSheet *ATabSheet, bool ARedraw = true);
    void XMLTreeClick();
    // Builds or frees the active tab's XML tree; whether it exists afterwards.
    bool ToggleXMLTree();
    void RefreshXMLTree();
    bool GetXMLTreeVisible() const
    {
        return XMLTreeVisible();
    }
    // Show (building when missing) or free a preview; ARefreshText also renders it.
    void SetMarkdownPreviewVisible(TsTabSheet *ATabSheet, bool AVisible, bool ARefreshText);
    void SetRTFPreviewVisible(TsTabSheet *ATabSheet, bool AVisible, bool ARefreshText);
    void SetSVGPreviewVisible(TsTabSheet *ATabSheet, bool AVisible, bool ARefreshText);
    void AlignMarkdownPreview(TsTabSheet *ATabSheet);
    void AlignRTFPreview(TsTabSheet *ATabSheet);
    void AlignSVGPreview(TsTabSheet *ATabSheet);
    void AlignXMLTree(TsTabSheet *ATabSheet);
    // For an XML or SVG document: builds the tree when XMLTreeVisible is on, else frees it.
    void UpdateXMLTreeVisibility(TsTabSheet *ATabSheet, bool ARedraw = true);
    // Puts ANew where AOld stands (in a splitter or in a layout); AOld is left without a place.
    static bool PutInPlaceOf(QWidget *AOld, QWidget *ANew);
    // The web images of the column's Markdown previews by address (kept for the manager's life).
    const std::map<QString, QByteArray> &MarkdownURLList() const
    {
        return FMarkdownURLList;
    }
    // Waits (running events) until no web image is being fetched, at most AMilliseconds.
    bool WaitForMarkdownImages(int AMilliseconds);

    // File polling: looks for documents whose file changed or vanished, asks and reloads.
    void CheckFileDateTimes();
    // Re-reads (AReloadFile) or only re-stamps the document of a page.
    void Refresh(int APage, bool AReloadFile);
    void Reload();
    // The caret line after a reload: the same distance from the end when it stood in the lower half.
    static int ReloadCaretLine(int ALineCount, int ALine, int ANewLineCount, bool AToEnd);

    // The column's session in the settings file.
    void WriteIniFile();
    bool ReadIniOpenFiles();
    // Called with the progress window of a long session read once it shows.
    static std::function<void(TProgressDialog &ADialog)> OnSessionProgressShown;

private:
    void ReloadChangedFiles(std::vector<std::pair<QString, TChangedFileEntry>> &AList);
    void RefreshEditor(TsTabSheet *ATabSheet, TWrenpad *AEditor, bool AReloadFile);
    // The encoding a hot-exit copy is read in while the session reopens it (nullptr: detected).
    TEncoding *FHotCopyEncoding = nullptr;
    // ---- search panel internals ----
    void BuildSearchPanel(TsTabSheet *ATabSheet);
    void ConnectSearchTimers();
    void SearchOnTypingTimerTimer();
    void PDFSearchOnTypingTimerTimer();
    void FilterOnTypingTimerTimer();
    void RestartSearchOnTypingTimer();
    // True when the key was taken.
    bool SearchComboKeyPress(QChar AKey);
    bool SearchComboKeyDown(int AKey);
    void StepProgress(int AValue, int AMaximum);
    void FindNextOrPrevious(bool ANext);
    bool FSearchTimersConnected = false;
    // Expires with the manager: a posted request finds it gone.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
    // ---- preview internals ----
    void RenderMarkdownPreviews();
    void SizePreviewPane(TsTabSheet *ATabSheet, QWidget *APanel, QWidget *ASplitter, bool AAutoSize,
                         int ADivisor, int AWidth);
    std::map<QString, QByteArray> FMarkdownURLList;
    qint64 FMarkdownURLListSize = 0;
    std::set<QString> FMarkdownURLRequests;
};
