/*
 * Compares watched files with the disk and lets the user tick which changed ones to reload.
 * Execute takes the list, builds the rows and opens the dialog if a decision is needed; while it
 * is open, a timer refreshes the entries and rebuilds the rows. The caller can then read the
 * ticked tab indexes from the same tree, which is filled even when no question is asked. The
 * entries are reached through the caller's pointers, so they must stay valid while the dialog
 * works and they receive the refreshed state.
 */
#include "app/documents/Quillmate.Dialog.ChangedFiles.h"

#include "app/documents/Quillmate.Dialog.CheckList.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

std::function<void(TChangedFilesDialog &)> TChangedFilesDialog::OnShown;

// Seconds are scaled to nanoseconds before the fraction is added: 5 s and 20 ns give 5000000020.
// An empty name or a failing stat gives 0, which TimerTimer takes as a missing file.
qint64 FileTimeStamp(const QString &AFilename)
{
    struct stat info {};
    if (AFilename.isEmpty() || ::stat(QFile::encodeName(AFilename).constData(), &info) != 0)
        return 0;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

TChangedFilesDialog::TChangedFilesDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ChangedFilesDialog"));
    setWindowTitle(QStringLiteral("Reload changed files"));
    resize(635, 300);
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // 0 and 255 leave the window's opacity alone; 128, for example, gives about 0.5.
    if (alpha > 0 && alpha < 255)
        setWindowOpacity(alpha / 255.0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    VirtualDrawTree = checklist::MakeTree(this, {QStringLiteral("File"), QStringLiteral("Path")}, {294, 325});
    layout->addWidget(VirtualDrawTree, 1);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TChangedFilesDialog::TimerTimer);
    Loaded();
}

// An unmodified document set to reload automatically needs no question; one with unsaved changes
// does, since a reload would replace them.
bool TChangedFilesDialog::NeedsDecision(const TChangedFileEntry &AEntry)
{
    return AEntry.Changed && (!AEntry.ReloadAutomatically || AEntry.Modified);
}

void TChangedFilesDialog::FillTree()
{
    VirtualDrawTree->setUpdatesEnabled(false);
    VirtualDrawTree->clear();
    for (const TWatchedFile &file : std::as_const(FFilenames)) {
        if (!file.Entry || !file.Entry->Changed)
            continue;
        const auto [name, path] = checklist::SplitPath(file.Filename);
        // Files that reload silently stay in the list, hidden and ticked.
        checklist::AddRow(VirtualDrawTree, {name, path}, file.Entry->TabIndex, true, NeedsDecision(*file.Entry));
    }
    VirtualDrawTree->setUpdatesEnabled(true);
}

bool TChangedFilesDialog::Execute(const QList<TWatchedFile> &AFilenames)
{
    FFilenames = AFilenames;
    // Filled before the early return, so CheckedTabIndexes has rows to report when no dialog is
    // shown.
    FillTree();
    const TOptionsContainer &options = *OptionsContainer();
    bool needed = false;
    for (const TWatchedFile &file : std::as_const(FFilenames))
        needed = needed || (file.Entry && NeedsDecision(*file.Entry));
    if (!options.AskToReloadModifiedFiles() || options.ReloadAutomaticallyModifiedFiles() || !needed)
        return true;
    Timer->start();
    const TModalResult result = ShowModal();
    Timer->stop();
    return result == mrOk;
}

void TChangedFilesDialog::TimerTimer()
{
    // Keeps a nested call from rebuilding the tree while a pass is under way.
    if (FProcessing)
        return;
    FProcessing = true;
    bool changed = false;
    for (const TWatchedFile &file : std::as_const(FFilenames)) {
        if (!file.Entry)
            continue;
        const qint64 stamp = FileTimeStamp(file.Filename);
        if (stamp == 0) {
            // A file gone meanwhile has nothing left to reload: it leaves the list.
            if (file.Entry->Changed) {
                file.Entry->Changed = false;
                changed = true;
            }
            continue;
        }
        // Any difference counts, an older time included. Storing the new stamp keeps the next tick
        // from refilling the list for the same change.
        if (stamp != file.Entry->TimeStamp && QFileInfo::exists(file.Filename)) {
            file.Entry->Changed = true;
            file.Entry->TimeStamp = stamp;
            changed = true;
        }
    }
    if (changed)
        FillTree();
    FProcessing = false;
}

QList<int> TChangedFilesDialog::CheckedTabIndexes() const
{
    QList<int> result;
    for (int i = 0; i < VirtualDrawTree->topLevelItemCount(); ++i)
        if (checklist::Checked(VirtualDrawTree, i))
            result << checklist::RowIndex(VirtualDrawTree, i);
    return result;
}

void TChangedFilesDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    // The zero timer defers the hook until control is back in the event loop. The hook is tested
    // again there because it may have been cleared meanwhile.
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown)
                OnShown(*this);
        });
}
