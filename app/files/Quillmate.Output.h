#pragma once
// The output pane: a page control of result trees (search hits), text output tabs (read-only editors
// that tools write to), one bookmarks tab and the find-in-files button tab that always stays last.
// Every operation runs on the user-interface thread.
//
// A search run and the pane's own fills are kept apart: hits of a search are accepted for the tree of
// the tab that the run fills while the run is alive and not cancelled; the bookmarks tab and the
// results file fill their trees on their own, so that running beside a search they neither drop its
// hits nor end its run.

#include "app/framework/Quillmate.Types.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "editor/model/Wrenpad.Types.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class TMyPanel;
class TWrenpad;
class TsSkinProvider;

// The length from which a hit's shown text is cut.
inline constexpr int OutputHitTextLimit = 256;
// The positions in the pane's 16-pixel image list of the pictures of its tab kinds: a result tab (and
// the find-in-files button), a text-output tab, the bookmarks tab.
inline constexpr int OutputImageResults = 36;
inline constexpr int OutputImageTextOutput = 186;
inline constexpr int OutputImageBookmarks = 42;
// How much of a hit's line, from its start, OutputHitText can show for a hit at ACharacter: the rest
// of the line may be left out of AText without changing what it gives.
qsizetype OutputHitTextEnd(int ACharacter);
// The shown text of a hit: with a search string and a hit at character 256 or more, the line from ten
// characters before the hit (the match then at 11); any text of 256 characters or more is cut to 251
// and "...". A bookmark (no search string) keeps its text and gets TextCharacter 0.
QString OutputHitText(const QString &AText, int ACharacter, const QString &ASearchString,
                      quint32 &ATextCharacter);

// The nodes of one tree: top-level file nodes, hits and message lines, hits of grouped trees under
// their file node. Top-level nodes other than message lines may carry a check box.
class TOutputTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int RecordRole = Qt::UserRole + 1;

    struct TNode
    {
        TOutputRec Data;
        TNode *Parent = nullptr;
        int Row = 0;
        bool HasCheckBox = false;
        Qt::CheckState CheckState = Qt::Unchecked;
        std::vector<std::unique_ptr<TNode>> Children;
    };

    explicit TOutputTreeModel(QObject *AParent = nullptr);
    ~TOutputTreeModel() override;

    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &AIndex) const override;
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

    TNode *Root() { return &FRoot; }
    const TNode *Root() const { return &FRoot; }
    TNode *NodeOf(const QModelIndex &AIndex) const;
    QModelIndex IndexOf(const TNode *ANode) const;
    TNode *AddNode(TNode *AParent, TOutputRec ARecord);
    void Clear();
    // Every top-level node that is not a message line gets a ticked check box when AShow is on, none else.
    void InitTopLevelCheckBoxes(bool AShow);
    void SetCheckStateAll(Qt::CheckState AState);
    // The caption of a node as it is drawn, the parts before, in and after the match.
    struct TCaption
    {
        QString Prefix;
        QString Match;
        QString Rest;
        QString Whole() const { return Prefix + Match + Rest; }
    };
    TCaption Caption(const TNode *ANode) const;
    // Grouped trees put hits under file nodes; the caption shows the name only then.
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool AValue) { FGrouped = AValue; }

private:
    TNode FRoot;
    bool FGrouped = true;
    bool FShowCheckBoxes = true;
};

// A result or bookmarks tree.
class TVirtualDrawTree : public QTreeView
{
    Q_OBJECT
public:
    explicit TVirtualDrawTree(QWidget *AParent = nullptr);
    ~TVirtualDrawTree() override;

    TOutputTreeModel *Model() const { return FModel; }
    // Large fills run inside one update: the view lets go of the model and takes it back at the end,
    // so that nothing is laid out or painted per node.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }
    void Clear();
    int TopLevelCount() const { return FModel->rowCount(); }
    // Dotted lines join the nodes to their parents and siblings.
    bool ShowTreeLines() const { return FShowTreeLines; }
    void SetShowTreeLines(bool AValue);

    std::function<void(TVirtualDrawTree *)> OnDblClick;
    std::function<void(TVirtualDrawTree *, int AKey)> OnKeyUp;

protected:
    void keyReleaseEvent(QKeyEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void drawBranches(QPainter *APainter, const QRect &ARect, const QModelIndex &AIndex) const override;

private:
    TOutputTreeModel *FModel;
    int FUpdateCount = 0;
    bool FShowTreeLines = false;
};

// A tab of the pane. It owns its file list, its editor, its tree and its highlight strip.
class TOutputTabSheet : public TMyTabSheet
{
    Q_OBJECT
public:
    explicit TOutputTabSheet(QWidget *AParent = nullptr);
    ~TOutputTabSheet() override;

    bool FBookmarks = false;
    QString FDirectories;
    QString FFileType;
    QString FFindWhat;
    bool FIncludeSubdirectories = false;
    TMyPanel *FPanelHighlight = nullptr;
    bool FSearchCaseSensitive = false;
    TWrenpadSearchEngine FSearchEngine = TWrenpadSearchEngine::seNormal;
    QStringList FSearchFiles;
    bool FSearchIgnoreComments = false;
    bool FSearchInCurrentFile = false;
    bool FShowOnlyResult = false;
    TWrenpad *FWrenpad = nullptr;
    bool FTextOutput = false;
    TVirtualDrawTree *FVirtualDrawTree = nullptr;
    bool FWholeWordsOnly = false;

    // Told before the tab frees its editor (the directory pane may hold it as a log view).
    static std::function<void(TWrenpad *)> OnRemoveWrenpad;
    bool IsResultTab() const { return !FTextOutput && !FBookmarks; }
};

using TOutputRefreshEvent = std::function<void(
    TVirtualDrawTree *AOutputTreeView, const QString &AFindWhat, const QString &AFileType,
    const QString &ADirectories, bool AIgnoreComments, bool ASearchCaseSensitive, bool AWholeWordsOnly,
    bool AIncludeSubdirectories, bool AShowOnlyResult, bool ASearchInCurrentFile,
    TWrenpadSearchEngine ASearchEngine, const QStringList &AFiles)>;

class TOutput
{
public:
    // The page control's page 0 becomes the find-in-files tab; a control without pages gets one.
    TOutput(TMyPageControl *AOwner, TsSkinProvider *ASkinProvider);
    ~TOutput();
    TOutput(const TOutput &) = delete;
    TOutput &operator=(const TOutput &) = delete;

    TVirtualDrawTree *AddTreeView(const QString &AFindWhat, const QString &AFileType,
                                  const QString &ADirectories, bool ASearchIgnoreComments,
                                  bool ASearchCaseSensitive, bool AWholeWordsOnly,
                                  bool AIncludeSubdirectories, bool AShowOnlyResult,
                                  const QString &ASearchEngineName, const QStringList *AFiles,
                                  bool ASearchInCurrentFile);
    // One hit, or with ALine -1 one message line of text AText. Taken only for the tree of the running
    // search (while it is not cancelled) or the tree the pane itself is filling.
    void AddTreeViewLine(TVirtualDrawTree *AOutputTreeView, const QString &AFilename, int ALine,
                         int ACharacter, const QString &AText, const QString &ASearchString, int ALength);
    // The same for a hit whose shown text is made already (OutputHitText's text of its line, the match
    // at ATextCharacter of it), or a message line with ALine -1. ATextCharacter 0: AShownText is the
    // hit's line, as AddTreeViewLine takes it.
    void AddTreeViewHit(TVirtualDrawTree *AOutputTreeView, const QString &AFilename, int ALine,
                        int ACharacter, const QString &AShownText, quint32 ATextCharacter,
                        const QString &ASearchString, int ALength);
    void AddOutput(const QString &ACaption, TWrenpad *&AEditor);
    void ShowBookmarks();
    // The selected hit: its file, 0-based line, character, and the text of its line when the row
    // shows the whole line (empty when it was cut, shifted or only the match is shown); ALength, when
    // given, receives the match's length.
    bool SelectedLine(QString &AFilename, int &ALine, int &ACharacter, QString &AText,
                      int *ALength = nullptr);
    bool IsActiveTextOutput() const;
    void CopyToClipboard(bool AOnlySelected);
    void OpenFiles(bool AOnlySelected);
    bool Close(int ATabIndex = -1);
    void CloseAll();
    void CloseAllOther();
    void CloseSelected();
    void ExpandAll(bool AValue);
    void AutoExpand();
    void SetCheckedState(Qt::CheckState AValue);
    void Refresh();
    void SetOptions();
    void HighlightActiveTabSheet();
    void ReadOutputFile();
    void WriteOutputFile();

    bool CancelSearch() const { return FCancelSearch; }
    // Asks the running search to stop (the window's close road, answered yes).
    void SetCancelSearch(bool AValue) { FCancelSearch = AValue; }
    bool ProcessingTabSheet() const { return FProcessingTabSheet; }
    // Marks the active tab as the one a search fills (or ends that), and clears CancelSearch.
    void SetProcessingTabSheet(bool AValue);
    TOutputTabSheet *ProcessingPage() const { return FProcessingPage; }

    TMyPageControl *PageControl() const { return FPageControl; }
    TMyTabSheet *TabSheetFindInFiles() const { return FTabSheetFindInFiles; }
    TCustomImageList *ImageList16() const { return FImageList16; }
    void SetImageList16(TCustomImageList *AValue) { FImageList16 = AValue; }
    TOutputTabSheet *ActiveTab() const;
    TOutputTabSheet *Tab(int AIndex) const;
    TVirtualDrawTree *ActiveTree() const;

    std::function<void(QStringList &AFilenames)> OnOpenAll;
    TOutputRefreshEvent OnOutputRefresh;
    std::function<void(QObject *ASender)> OnTabsheetDblClick;
    // The yes/no question before a running search's tab closes; the message box unless replaced.
    std::function<bool(const QString &AText)> OnConfirm;

private:
    TOutputTabSheet *NewTab(const QString &ACaption);
    TVirtualDrawTree *CreateTree(TOutputTabSheet *ATab, bool AResultTree);
    void StoreSearchParameters(TOutputTabSheet *ATab, const QString &AFindWhat, const QString &AFileType,
                               const QString &ADirectories, bool ASearchIgnoreComments,
                               bool ASearchCaseSensitive, bool AWholeWordsOnly, bool AIncludeSubdirectories,
                               bool AShowOnlyResult, const QString &ASearchEngineName,
                               const QStringList *AFiles, bool ASearchInCurrentFile);
    void AddLine(TVirtualDrawTree *ATree, const QString &AFilename, int ALine, int ACharacter,
                 const QString &AText, const QString &ASearchString, int ALength);
    void AddShownLine(TVirtualDrawTree *ATree, const QString &AFilename, int ALine, int ACharacter,
                      const QString &AShownText, quint32 ATextCharacter, const QString &ASearchString,
                      int ALength);
    // Whether a line is taken for ATree now (see AddTreeViewLine).
    bool Filling(TVirtualDrawTree *ATree) const;
    void ApplyTabOptions(TOutputTabSheet *ATab);
    bool MayCloseTab(TOutputTabSheet *ATab);
    void FreeTab(TOutputTabSheet *ATab);
    QString CaptionOf(const QString &AFindWhat) const;

    bool FCancelSearch = false;
    TCustomImageList *FImageList16 = nullptr;
    TMyPageControl *FPageControl;
    QPointer<TOutputTabSheet> FProcessingPage;
    bool FProcessingTabSheet = false;
    // The tree the pane fills on its own (bookmarks, results file); never the search's.
    QPointer<TVirtualDrawTree> FOwnFillTree;
    TsSkinProvider *FSkinProvider;
    QPointer<TMyTabSheet> FTabSheetFindInFiles;
};

// The results file: tabs with their search parameters and hits.
struct TOutputFileHit
{
    QString Filename;
    int Line = 0;
    int Character = 0;
    QString Text;
    QString SearchString;
    int Length = 0;
};
struct TOutputFileTab
{
    QString FindWhat;
    QString FileType;
    QString Directories;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool IncludeSubdirectories = true;
    QString EngineName;
    bool ShowOnlyResult = false;
    bool IgnoreComments = false;
    std::vector<TOutputFileHit> Hits;
};
// The field separator of the results file.
inline constexpr char16_t OutputFileSeparator[] = u"@#/%&";
// The tabs of a results file's bytes (UTF-16 little endian, byte-order mark optional). Whatever cannot
// be read (a short line, a number that is none, a trailing odd byte) is skipped.
std::vector<TOutputFileTab> ParseOutputFile(const QByteArray &ABytes);
// The file's bytes: byte-order mark FF FE, then one "x:" line per tab followed by its hit lines, CR LF.
QByteArray FormatOutputFile(const std::vector<TOutputFileTab> &ATabs);
