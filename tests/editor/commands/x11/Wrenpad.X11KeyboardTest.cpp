// Keys from a real X keyboard with a German layout: AltGr picks a key's third level and is never
// taken for Ctrl+Alt, while a real Ctrl+Alt chord still reaches its binding.

#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

#include <algorithm>

namespace {

namespace K = TKeyCommands;

TEST(X11Keyboard, AltGrTypesTheThirdLevelAndRunsNoCtrlAltBinding)
{
    QUILLMATE_REQUIRE_XVFB();
    // The layout is a setting of the X server, not of this window, so it is chosen before a key is
    // sent and set to "us" again at the end.
    ASSERT_TRUE(testsupport::RunX11Tool(QStringLiteral("setxkbmap"),
                                        {QStringLiteral("-layout"), QStringLiteral("de")}));
    TWrenpad editor;
    editor.resize(400, 200);
    editor.move(0, 0);
    editor.show();
    QElapsedTimer timer;
    timer.start();
    // The native window may not exist at first, so its handle is tested before isExposed(). The
    // loop gives up after 5 s.
    while ((!editor.windowHandle() || !editor.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        testsupport::TurnEventLoop(10);
    editor.activateWindow();
    editor.setFocus();
    testsupport::TurnEventLoopFor(200);

    std::vector<TWrenpadCommand> commands;
    // Records each processed command, so that runs of SelectAll can be counted apart from the
    // typing.
    editor.OnCommandProcessed = [&commands](TCustomWrenpad *, TWrenpadCommand &ACommand, QChar, void *) {
        commands.push_back(ACommand);
    };
    // Ctrl+Alt+Q is what AltGr+Q would be, were AltGr read as Ctrl and Alt.
    editor.AddKeyCommand(K::SelectAll, ssCtrlAlt, 'Q');
    const QPoint centre = editor.mapToGlobal(editor.rect().center());
    // The level-three key is held down around "q" and released before "z", so both keys are tested
    // in one run of the tool.
    ASSERT_TRUE(testsupport::RunX11Tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
         QStringLiteral("keydown"), QStringLiteral("ISO_Level3_Shift"), QStringLiteral("key"),
         QStringLiteral("q"), QStringLiteral("keyup"), QStringLiteral("ISO_Level3_Shift"),
         QStringLiteral("key"), QStringLiteral("z")}));
    // The exact text rules out a plain "q" too. Had SelectAll run first, the next typed character
    // would have replaced the selection.
    EXPECT_EQ(editor.Text(), QStringLiteral("@z"))
        << "AltGr+Q types \"@\" in this layout; typing goes on after AltGr is released";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), K::SelectAll), 0);

    ASSERT_TRUE(testsupport::RunX11Tool(QStringLiteral("xdotool"),
                                        {QStringLiteral("key"), QStringLiteral("ctrl+alt+q")}));
    // Shows that the binding works, so the count of 0 above is not due to a binding that never
    // fires. The chord also types nothing.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), K::SelectAll), 1);
    EXPECT_EQ(editor.Text(), QStringLiteral("@z"));
    ASSERT_TRUE(testsupport::RunX11Tool(QStringLiteral("setxkbmap"),
                                        {QStringLiteral("-layout"), QStringLiteral("us")}));
}

} // namespace
