// Text dragged between editors with the real X drag-and-drop protocol: xdotool presses in the
// selection, moves past the drag distance and releases over the target, while the event loop runs.

#include "editor/control/Wrenpad.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

namespace {

class X11DragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dragging has to be on in both editors, since each of them serves as a drop target.
        for (TWrenpad *editor : {&A, &B}) {
            editor->resize(400, 200);
            editor->SetOption(TWrenpadOption::eoDragDropEditing, true);
        }
        // A is 400 wide and B starts at 450, so the windows don't overlap and a screen point
        // belongs to one of them.
        A.move(0, 0);
        B.move(450, 0);
        A.show();
        B.show();
        QElapsedTimer timer;
        timer.start();
        // The pointer can only hit windows that are on the screen, so this waits for both to be
        // exposed. After 5 seconds the test goes on regardless.
        while ((!A.windowHandle() || !A.windowHandle()->isExposed() || !B.windowHandle() ||
                !B.windowHandle()->isExposed()) &&
               timer.elapsed() < 5000)
            testsupport::TurnEventLoop(10);
        testsupport::TurnEventLoopFor(100);
    }
    // The screen point of the gap before character AChar of the first row of AEditor.
    static QPoint At(TWrenpad &AEditor, int AChar, int ARow = 1)
    {
        // AChar and ARow count from 1. With a character width of 8, character 3 lies 16 pixels
        // behind the margin; 2 more keep the point just inside it, nearest to the gap before it.
        // This holds for an unscrolled view.
        const int ruler = AEditor.Ruler().Visible() ? AEditor.Ruler().Height() : 0;
        const QPoint point(AEditor.LeftMarginWidth() + (AChar - 1) * AEditor.CharWidth() + 2,
                           ruler + (ARow - 1) * AEditor.LineHeight() + AEditor.LineHeight() / 2);
        return AEditor.viewport()->mapToGlobal(point);
    }
    // Press at AFrom, move past the drag distance in small steps, then on to ATo and release there,
    // holding AKey (a modifier name of xdotool) from before the release.
    static void Drag(QPoint AFrom, QPoint ATo, const QString &AKey = QString())
    {
        // All steps go into one xdotool call, so press, moves and release follow each other in a
        // fixed order, with pauses for the editors to react.
        QStringList args{QStringLiteral("mousemove"), QString::number(AFrom.x()), QString::number(AFrom.y()),
                         QStringLiteral("sleep"),     QStringLiteral("0.2"),      QStringLiteral("mousedown"),
                         QStringLiteral("1")};
        const auto moveTo = [&args](QPoint APoint) {
            args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                 << QString::number(APoint.x()) << QString::number(APoint.y());
        };
        // Four steps of 5 pixels, 20 in all, start the drag before the pointer heads for the
        // target.
        for (int i = 1; i <= 4; ++i)
            moveTo(AFrom + QPoint(0, 0) + QPoint(i * 5, 0));
        for (int i = 1; i <= 8; ++i)
            moveTo(AFrom + (ATo - AFrom) * i / 8);
        // Pressed only once the drag is under way, so the key picks the drop action and doesn't
        // alter the initial press.
        if (!AKey.isEmpty())
            args << QStringLiteral("keydown") << AKey;
        // The loop above already ended on ATo, and moving to the same point gives no motion event.
        // One pixel off and back makes the target look at the modifier again.
        moveTo(ATo + QPoint(1, 0));
        moveTo(ATo);
        args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
             << QStringLiteral("1");
        // Let go after the button, so that the key still counts at the drop and isn't left down
        // for the next drag.
        if (!AKey.isEmpty())
            args << QStringLiteral("keyup") << AKey;
        ASSERT_TRUE(testsupport::RunX11Tool(QStringLiteral("xdotool"), args, 200));
    }

    TWrenpad A;
    TWrenpad B;
};

TEST_F(X11DragTest, BetweenTwoWindowsCopiesOrWithShiftMoves)
{
    QUILLMATE_REQUIRE_XVFB();
    A.SetText(QStringLiteral("abc def"));
    B.SetText(QStringLiteral("xyz"));
    A.SetTextPositionAndSelection({4, 0}, {1, 0}, {4, 0});
    // The press before character 2 lies inside the selected "abc"; the drop before character 3
    // puts it between "y" and "z".
    Drag(At(A, 2), At(B, 3));
    EXPECT_EQ(B.Text(), QStringLiteral("xyabcz"));
    EXPECT_EQ(A.Text(), QStringLiteral("abc def"));
    B.DoUndo();
    EXPECT_EQ(B.Text(), QStringLiteral("xyz"));

    A.SetTextPositionAndSelection({4, 0}, {1, 0}, {4, 0});
    Drag(At(A, 2), At(B, 4), QStringLiteral("shift"));
    EXPECT_EQ(B.Text(), QStringLiteral("xyzabc"));
    EXPECT_EQ(A.Text(), QStringLiteral(" def"));
    // The move changed two documents, and each editor takes back its own half.
    A.DoUndo();
    EXPECT_EQ(A.Text(), QStringLiteral("abc def"));
    B.DoUndo();
    EXPECT_EQ(B.Text(), QStringLiteral("xyz"));
}

TEST_F(X11DragTest, WithinOneControlMovesOrWithCtrlCopies)
{
    QUILLMATE_REQUIRE_XVFB();
    A.SetText(QStringLiteral("abc def"));
    A.SetTextPositionAndSelection({4, 0}, {1, 0}, {4, 0});
    // Gap 8 is the end of the 7 characters. One undo has to take back both the removal and the
    // insertion.
    Drag(At(A, 2), At(A, 8));
    EXPECT_EQ(A.Text(), QStringLiteral(" defabc"));
    A.DoUndo();
    EXPECT_EQ(A.Text(), QStringLiteral("abc def"));

    A.SetTextPositionAndSelection({4, 0}, {1, 0}, {4, 0});
    Drag(At(A, 2), At(A, 8), QStringLiteral("ctrl"));
    EXPECT_EQ(A.Text(), QStringLiteral("abc defabc"));
    A.DoUndo();
    EXPECT_EQ(A.Text(), QStringLiteral("abc def"));

    // Into its own selection: nothing.
    A.SetTextPositionAndSelection({4, 0}, {1, 0}, {4, 0});
    // Gap 3 lies between the selection's edges 1 and 4.
    Drag(At(A, 2), At(A, 3));
    EXPECT_EQ(A.Text(), QStringLiteral("abc def"));
}

} // namespace
