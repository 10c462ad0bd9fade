#pragma once
// The search-for-files window: every file below a folder in one flat list, narrowed by typing a part
// of a file name, a file opened by a double click. The listing runs on the user-interface thread and
// keeps the window answering; closing the window stops it after the current file.

#include "app/framework/Vimbrel.Types.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QStatusBar;
class QToolButton;
class QTreeView;
class TMyEdit;
class TMyProgressBar;
class TTaskbarProgress;

// The node data of the list.
struct TTreeDataRec
{
    QString Filename; // without folder
    QString FilePath; // the folder, without trailing delimiter
    int ImageIndex = -1;
};

using TOpenFileEvent = std::function<void(QString &AFilename)>;

// The nodes of the list and the ones the filter lets through; filtering changes which rows show, never
// the nodes themselves.
class TSearchForFilesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum TRole { FilePathRole = Qt::UserRole + 1, ImageIndexRole };

    explicit TSearchForFilesModel(QObject *AParent = nullptr);

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;

    void Clear();
    void BeginUpdate();
    void EndUpdate();
    // Appends a node; while updating it shows at the end of the bracket.
    void AddNode(TTreeDataRec ANode);
    // Whether a node's file name holds AFilter, in upper case (every node for an empty filter).
    static bool NodeVisible(const TTreeDataRec &ANode, const QString &AUpperFilter);
    void SetFilter(const QString &AFilter);
    // Sorts the nodes by file name, case-insensitively by the locale's rules.
    void Sort();

    int NodeCount() const { return int(FNodes.size()); }
    const TTreeDataRec &Node(int AIndex) const { return FNodes[std::size_t(AIndex)]; }
    // The node of a shown row; nullptr outside the rows.
    const TTreeDataRec *VisibleNode(int ARow) const;

private:
    void Refilter();

    std::vector<TTreeDataRec> FNodes;
    std::vector<int> FVisible;
    QString FUpperFilter;
    int FUpdateCount = 0;
};

class TSearchForFilesForm : public TMyForm
{
    Q_OBJECT
public:
    explicit TSearchForFilesForm(QWidget *AOwner = nullptr);
    ~TSearchForFilesForm() override;

    // Lists every file below the folder; nothing happens for an empty name.
    void Open(const QString &ARootDirectory);

    TOpenFileEvent OnOpenFile() const { return FOpenFile; }
    void SetOnOpenFile(TOpenFileEvent AValue) { FOpenFile = std::move(AValue); }

    // "12.345 s", or "1 min 15.000 s" from a minute on.
    static QString ElapsedText(qint64 AMilliseconds);
    // Whether the listing shows its progress on the window's own gauge.
    TMyProgressBar *ProgressBar() const { return FProgressBar; }
    TSearchForFilesModel *Model() const { return FModel; }
    bool FormClosing() const { return FFormClosing; }
    bool Listing() const { return FListing; }
    // Opens the file of the first selected node through OnOpenFile.
    void VirtualDrawTreeSearchDblClick();

    TMyEdit *EditSearchFor = nullptr;
    QToolButton *ButtonClear = nullptr;
    QTreeView *VirtualDrawTreeSearch = nullptr;
    QStatusBar *StatusBar = nullptr;
    std::unique_ptr<TTaskbarProgress> Taskbar;

    // Raised after each listed file (tests close the window from it).
    std::function<void(const QString &APath)> OnFileListed;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    // Esc closes the window as its close button does.
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    void ListFolder(const QString &ARootDirectory);
    void FilterChanged();
    void PlaceProgressBar();
    void WritePlacement();
    void SetStatusText(const QString &AText);

    bool FFormClosing = false;
    bool FListing = false;
    TOpenFileEvent FOpenFile;
    TMyProgressBar *FProgressBar = nullptr;
    QElapsedTimer FStopWatch;
    TSearchForFilesModel *FModel = nullptr;
    QString FOrigCaption;
    bool FPlaced = false;
};

// The one window, made at its first use with AOwner; each call applies the language files again.
TSearchForFilesForm *SearchForFilesForm(QWidget *AOwner);
// The window while it exists, else nullptr.
TSearchForFilesForm *SearchForFilesFormInstance();
