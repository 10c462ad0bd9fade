#pragma once
// The modal options window: a tree of the 84 option pages on the left, the page of the selected node
// on the right, a search box under the tree, "OK", "Cancel", "Open..." and "Save as...". The window
// edits the settings object in memory through its pages; it is made for one run of Execute and
// frees itself (and its pages) at the end of it.

#include "app/framework/Vimbrel.Types.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeView;
class TMyOptionsBaseFrame;
class TMyScrollBox;
class TOptionsContainer;
class TOptionsForm;
class TOptionsSearchForm;
class TOptionsTreeModel;
class TSQLFormatterOptionsContainer;

inline constexpr int OptionsPageCount = 84;

// A page of the tree: its action's name, caption, image index, Tag and its level in the tree.
struct TOptionsPage
{
    const char *ActionName;
    const char *Caption;
    int ImageIndex;
    int Tag;
    int Level;
};
// The pages in tree order ("Special chars" before "Sort", "Image view" before "HTML export",
// "Capitalization" before "Formatting"; the Tags follow the order of the actions).
const QList<TOptionsPage> &OptionsPagesInTreeOrder();
// The component name of the page of ATag ("OptionsEditorCaretFrame"); empty outside 0 to 83.
QString OptionsFrameName(int ATag);

// The page of a Tag is reached through one getter; the option pages fill in the table, a Tag
// without a getter shows an empty page.
using TOptionsFrameGetter = std::function<TMyOptionsBaseFrame *(TOptionsForm *AForm)>;
TOptionsFrameGetter OptionsFrameGetter(int ATag);
// Replaces the getter of ATag; returns the one it replaced.
TOptionsFrameGetter SetOptionsFrameGetter(int ATag, TOptionsFrameGetter AGetter);

class TOptionsForm : public TMyForm
{
    Q_OBJECT

public:
    // Node data of the tree.
    struct TTreeDataRec
    {
        QString Caption;
        int ImageIndex = -1;
        int Index = -1;
        bool Visible = true;
    };

    explicit TOptionsForm(QWidget *AParent = nullptr);
    ~TOptionsForm() override;

    // Runs the dialog over the main window's actions (with their images) and 16-pixel images; true
    // when it was closed with OK. The window frees itself before it returns, in every case; the caller
    // keeps both arguments.
    bool Execute(const QList<QAction *> &AActionList, QObject *AImageList16);

    // What the pages of the bar editors receive.
    const QList<QAction *> &ActionListOfMain() const { return FActionList; }
    QObject *ImageList16() const { return FImageList16; }

    // Shows the page of ATag; AFromTree tells that the tree has selected it already; AControlName, when
    // given, is focused on the page.
    void ChangeFrame(int ATag, bool AFromTree, const QString &AControlName = QString());
    // The result buttons of the search popup hand their Tag and control name in here.
    void SearchResultClick(QObject *ASender);
    // "Open..." and "Save as..." of a chosen file.
    void OpenSettingsFile(const QString &AFilename);
    void SaveSettingsFile(const QString &AFilename);

    // The page actions, Tag = position.
    const QList<QAction *> &PageActions() const { return FPageActions; }
    // The pages made so far, in the order they were made.
    QList<TMyOptionsBaseFrame *> Frames() const;
    int FrameIndex() const { return FFrameIndex; }
    // The Tag of the selected node, -1 without one.
    int SelectedIndex() const;
    TOptionsSearchForm *SearchForm() const;
    // Runs the search over the box's text now, as the search timer does.
    void RunSearch();

    // The file names the two file dialogs answer; empty: cancelled. Tests put their answers in.
    std::function<QString(TOptionsForm *AForm)> OnChooseOpenFile;
    std::function<QString(TOptionsForm *AForm)> OnChooseSaveFile;

    // The window's controls (named as in the language files).
    QTreeView *VirtualDrawTreeOptions;
    QLineEdit *EditSearch;
    QSplitter *Splitter;
    TMyScrollBox *ScrollBox;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QPushButton *ButtonOpen;
    QPushButton *ButtonSaveAs;
    QAction *ActionOpen;
    QAction *ActionSaveAs;
    QAction *ActionCloseSearch;
    QTimer *TimerSearch;

    // Whether the spell-check page and the Tidy branch are offered.
    bool SpellCheckFound() const { return FSpellCheckDLLFound; }
    bool TidyFound() const { return FTidyDLLFound; }

public:
    void done(int AResult) override;

protected:
    void PlaceBeforeShow() override;
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void CreatePageActions();
    void CreateTree();
    void ReadIniSizePosition();
    void WriteIniSizePosition();
    void WriteSelectedIndex();
    void UpdateCaption();
    void TreeClicked(const QModelIndex &AIndex);
    void ActionOpenExecute();
    void ActionSaveAsExecute();
    void ActionCloseSearchExecute();
    void TimerSearchTimer();
    void RestoreSettingsAfterCancel();
    void WriteSQLFormatterSettings();

    QList<QAction *> FActionList;    // not owned
    QObject *FImageList16 = nullptr; // not owned
    QList<QAction *> FPageActions;
    TOptionsTreeModel *FTreeModel = nullptr;
    QPointer<TOptionsSearchForm> FSearchForm;
    QString FCaption;
    bool FChangingFrame = false;
    int FFrameIndex = -1;
    bool FSearching = false;
    bool FSpellCheckDLLFound = false;
    bool FTidyDLLFound = false;
    bool FShown = false;
    // The settings and the SQL formatter's settings as they were when the dialog opened: Cancel
    // without a settings file restores the first, OK writes the second's section only when it changed.
    std::unique_ptr<TOptionsContainer> FSettingsAtStart;
    std::unique_ptr<TSQLFormatterOptionsContainer> FSQLFormatterAtStart;
};

// The one options window of a run, made when asked for and gone again after Execute.
TOptionsForm *OptionsForm();
