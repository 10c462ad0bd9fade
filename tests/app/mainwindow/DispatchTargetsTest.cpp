// The dispatcher's table against the real main window and document manager. Its targets are plain
// calls, so a missing or misnamed member fails to compile; what is left to check at run time is that a
// probe (which asks only whether a command has a target) calls nothing: it runs without a window or a
// manager, and answers for the commands that were the last to get their targets.

#include "app/documents/Quillmate.Editor.h"
#include "app/mainwindow/Quillmate.Form.Main.Dispatch.h"
#include "app/mainwindow/Quillmate.Form.Main.h"

#include <gtest/gtest.h>

namespace {

using enum TEditorCommand;

TEST(DispatchTargets, AProbeNeedsNoWindowAndFindsEveryTarget)
{
    int withCase = 0;
    for (int value = 0; value < EditorCommandCount; ++value)
        withCase += TMainForm::CommandEnding(static_cast<TEditorCommand>(value)).has_value();
    EXPECT_GT(withCase, EditorCommandCount / 2);
    for (TEditorCommand command : {ecUndo, ecCheckForUpdates, ecOpenClipboardHistory, ecTranslate})
        EXPECT_TRUE(TMainForm::CommandEnding(command).has_value()) << int(command);
}

} // namespace
