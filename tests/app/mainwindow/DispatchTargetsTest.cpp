// The dispatcher's table against the real main window and document manager: every command whose
// target the classes do not have (a missing or misnamed member) is listed, and the list below says
// which ones are still known to be missing. A command that loses its target fails here, and so does a
// listed one that gained it: the list only shrinks, until it is empty and the table can call its
// targets directly.

#include "app/documents/Quillmate.Editor.h"
#include "app/mainwindow/Quillmate.Form.Main.Dispatch.h"
#include "app/mainwindow/Quillmate.Form.Main.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using enum TEditorCommand;

struct TMissingTarget
{
    TEditorCommand Command;
    const char *Call;
};

// The targets still missing, each as the table writes its call. Remove an entry once its member
// exists; never add one.
const TMissingTarget StillMissing[] = {
    {ecCheckForUpdates, "AForm->CheckForNewVersion(CodeOf(AData))"},
};

QString Entry(int ACommand, const QString &ACall)
{
    return QStringLiteral("%1 %2").arg(ACommand).arg(ACall);
}

TEST(DispatchTargets, MissingTargetsAreExactlyTheListedOnes)
{
    QSet<QString> missing;
    for (int value = 0; value < EditorCommandCount; ++value) {
        QStringList calls;
        dispatch::ProbeMissingTargets = &calls;
        TMainForm::CommandEnding(static_cast<TEditorCommand>(value));
        dispatch::ProbeMissingTargets = nullptr;
        for (const QString &call : calls)
            missing << Entry(value, call);
    }
    QSet<QString> listed;
    for (const TMissingTarget &entry : StillMissing)
        listed << Entry(int(entry.Command), QString::fromLatin1(entry.Call));

    for (const QString &entry : missing)
        EXPECT_TRUE(listed.contains(entry)) << "a command lost its target: " << entry.toStdString();
    for (const QString &entry : listed)
        EXPECT_TRUE(missing.contains(entry))
            << "a listed target exists now, take it off the list: " << entry.toStdString();
}

// The listing itself: a table entry whose target is missing in a stand-in is reported with its call.
struct TBareDocuments
{
    void Undo() {}
};
// Only what the table needs of every window.
struct TBareForm
{
    void SetActionChecked(const QString &, bool) {}
    QString DirectorySelectedPath() const { return QString(); }
    void OpenInBrowser(const QString &) {}
    void CompareFiles(const QString &) {}
    void ToggleTitleBarItem(TEditorCommand) {}
    void close() {}
};

TEST(DispatchTargets, ProbeReportsTheCallOfAMissingTarget)
{
    QStringList calls;
    dispatch::ProbeMissingTargets = &calls;
    const auto undo = dispatch::RunCommand(static_cast<TBareForm *>(nullptr),
                                           static_cast<TBareDocuments *>(nullptr), ecUndo, TCommandData(), true);
    const auto redo = dispatch::RunCommand(static_cast<TBareForm *>(nullptr),
                                           static_cast<TBareDocuments *>(nullptr), ecRedo, TCommandData(), true);
    dispatch::ProbeMissingTargets = nullptr;
    EXPECT_TRUE(undo.has_value());
    EXPECT_FALSE(redo.has_value());
    EXPECT_EQ(calls, QStringList{QStringLiteral("ADoc->Redo()")});
}

} // namespace
