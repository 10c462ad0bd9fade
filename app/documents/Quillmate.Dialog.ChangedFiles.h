#pragma once
// The question which changed files to reload. While it is open the watched files are looked at
// again every second, so files changed meanwhile join the list.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QList>
#include <QString>

#include <functional>

class QPushButton;
class QTimer;
class QTreeWidget;

// The modification time of a file in nanoseconds since the epoch (links followed); 0 when the file
// cannot be found. Two saves within one millisecond still differ.
qint64 FileTimeStamp(const QString &AFilename);

// What the manager knows of a watched document's file.
struct TChangedFileEntry
{
    int TabIndex = -1;
    bool Changed = false;          // the file exists and its time stamp is not the one loaded
    qint64 TimeStamp = 0;          // the time stamp last seen (FileTimeStamp)
    bool ReloadAutomatically = false;
    bool Modified = false;         // the document has unsaved changes
};

struct TWatchedFile
{
    QString Filename;
    TChangedFileEntry *Entry = nullptr;
};

class TChangedFilesDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TChangedFilesDialog(QWidget *AOwner = nullptr);
    // True when the ticked files are to be reloaded; without a question when asking is off, every
    // file reloads silently, or no changed file needs a decision.
    bool Execute(const QList<TWatchedFile> &AFilenames);
    // Looks at every watched file again; a changed one refills the list.
    void TimerTimer();
    // The tab indexes of the ticked rows, hidden ones included.
    QList<int> CheckedTabIndexes() const;

    QTreeWidget *VirtualDrawTree;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;
    QTimer *Timer;

    // Called with the dialog once it is shown; tests answer through it.
    static std::function<void(TChangedFilesDialog &)> OnShown;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void FillTree();
    static bool NeedsDecision(const TChangedFileEntry &AEntry);

    QList<TWatchedFile> FFilenames;
    bool FProcessing = false;
};
