// The magnifier on a real X display: Esc closes it only while it is shown, a scaling picked while it
// is hidden applies at its next showing, and what lies under the pointer fills the middle of its
// picture, enlarged.

#include "platform/Magnifier.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the magnifier of a real main window on an X display and checks it by its actions, its
// widget and the pixels it paints. Each fixture test gets a fresh form over settings in a
// temporary directory, shown, exposed and activated before the body runs. The bodies trigger
// actions by name and then read the widget, which hangs on the form and goes with it at the end of
// the test. The last test opens no window: it computes the action states from a bare context.
class MagnifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLMATE_REQUIRE_XVFB();
        ASSERT_TRUE(FDir.isValid());
        UsePrivateSettings(FDir);
        FForm = std::make_unique<TMainForm>(QStringList{});
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
        FForm->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        FForm.reset();
        // AppParams is global to the process, so it goes back to its defaults once the form is
        // gone; otherwise the next test would start with this one's values.
        AppParams = TAppParams();
    }
    QAction *A(const char *AName) const { return FForm->Action(QLatin1String(AName)); }
    TWrenpad *Text() const { return FForm->ActiveEditor()->GetActiveEditor(); }
    // The null check counts a form that has no magnifier yet as not shown, so the helper can be
    // asked at any point of a test.
    bool Shown() const { return FForm->Magnifier() && FForm->Magnifier()->isVisible(); }
    void PressEsc()
    {
        // Shortcuts reach an active window only: on a loaded display the activation may lag.
        FForm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
        // The key goes to the editor and not to the magnifier, so closing it depends on the
        // shortcut of the window's action.
        QTest::keyClick(Text(), Qt::Key_Escape);
        QApplication::processEvents();
    }

    QTemporaryDir FDir;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(MagnifierTest, EscClosesItOnlyWhileItIsShown)
{
    ASSERT_TRUE(A("ActionToolsMagnifier")->isVisible());
    // Nothing has been shown yet, so there is nothing to close.
    EXPECT_FALSE(A("ActionToolsMagnifierClose")->isEnabled());
    A("ActionToolsMagnifier")->trigger();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(A("ActionToolsMagnifier")->isChecked());
    EXPECT_TRUE(A("ActionToolsMagnifierClose")->isEnabled());
    // Esc belongs to the toggle action only while the magnifier is up. Line by line below, the
    // shortcut must be empty again after each way of closing, which leaves Esc free for the rest
    // of the window.
    EXPECT_EQ(A("ActionToolsMagnifier")->shortcut(), QKeySequence(Qt::Key_Escape));
    PressEsc();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(A("ActionToolsMagnifier")->shortcut().isEmpty());
    EXPECT_FALSE(A("ActionToolsMagnifier")->isChecked());

    // Closed by a double click, a later Esc leaves it closed.
    A("ActionToolsMagnifier")->trigger();
    ASSERT_TRUE(Shown());
    QTest::mouseDClick(FForm->Magnifier(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QApplication::processEvents();
    EXPECT_FALSE(Shown());
    // The action that carries Esc is also the one that shows the magnifier. A shortcut left behind
    // by the double click would open it again here.
    PressEsc();
    EXPECT_FALSE(Shown());

    // The close action as well.
    A("ActionToolsMagnifier")->trigger();
    ASSERT_TRUE(Shown());
    A("ActionToolsMagnifierClose")->trigger();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(A("ActionToolsMagnifier")->shortcut().isEmpty());
}

TEST_F(MagnifierTest, ChoicesAreRadioGroupsAndAScalingPickedWhileHiddenAppliesAtTheNextShowing)
{
    A("ActionToolsMagnifierScaling4x")->trigger();
    EXPECT_TRUE(A("ActionToolsMagnifierScaling4x")->isChecked());
    EXPECT_FALSE(A("ActionToolsMagnifierScaling2x")->isChecked());
    // Picked again, it stays the choice.
    A("ActionToolsMagnifierScaling4x")->trigger();
    EXPECT_TRUE(A("ActionToolsMagnifierScaling4x")->isChecked());
    A("ActionToolsMagnifier")->trigger();
    ASSERT_TRUE(Shown());
    // The 4 was picked before the first showing, so the widget must take it from the stored choice
    // and not from a change made while it is up.
    EXPECT_EQ(FForm->Magnifier()->Scaling(), 4);

    A("ActionToolsMagnifierStyleLens")->trigger();
    EXPECT_EQ(FForm->Magnifier()->Style(), 1);
    EXPECT_FALSE(A("ActionToolsMagnifierStyleRectangle")->isChecked());
    A("ActionToolsMagnifierBorderStyleNone")->trigger();
    EXPECT_EQ(FForm->Magnifier()->BorderStyle(), 2);
    EXPECT_FALSE(A("ActionToolsMagnifierBorderStyleDefault")->isChecked());
    ASSERT_NE(FForm->PopupMenuMagnifier, nullptr);
    EXPECT_EQ(FForm->Magnifier()->PopupMenu(), FForm->PopupMenuMagnifier);

    A("ActionToolsMagnifierClose")->trigger();
    // Picked between closing and showing again: the widget last ran with 4 and must come back with
    // 16.
    A("ActionToolsMagnifierScaling16x")->trigger();
    A("ActionToolsMagnifier")->trigger();
    EXPECT_EQ(FForm->Magnifier()->Scaling(), 16);
}

TEST_F(MagnifierTest, TheAreaUnderThePointerFillsTheMiddleEnlarged)
{
    // A white window with a red square of 10 x 10 pixels in its middle.
    QWidget target(nullptr, Qt::FramelessWindowHint);
    target.setAutoFillBackground(true);
    QPalette palette = target.palette();
    palette.setColor(QPalette::Window, Qt::white);
    target.setPalette(palette);
    auto *square = new QWidget(&target);
    square->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, Qt::red);
    square->setPalette(palette);
    // The square covers 45 to 54 in a window placed at 100, so 145 to 154 on the screen. The
    // pointer at 150 has five of its pixels before it and five from it onwards.
    square->setGeometry(45, 45, 10, 10);
    target.setGeometry(100, 100, 100, 100);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    A("ActionToolsMagnifierScaling4x")->trigger();
    A("ActionToolsMagnifier")->trigger();
    TMagnifier *magnifier = FForm->Magnifier();
    ASSERT_TRUE(Shown());
    // The target covers 100 to 199 in both directions. Moved to 500, 300, the magnifier cannot lie
    // over the pixels it is to read.
    magnifier->move(500, 300);
    // The main window may cover the same place, and the picture shows whatever is on top.
    target.raise();
    QCursor::setPos(150, 150);
    QElapsedTimer timer;
    timer.start();
    // The X server moves the pointer in its own time, so the loop waits until the new position
    // reads back, for 3 seconds at most.
    while (QCursor::pos() != QPoint(150, 150) && timer.elapsed() < 3000)
        testsupport::TurnEventLoop(20);
    QTest::qWait(200);
    // Taken anew after the waits, so that the picture checked below is not one from before the
    // pointer and the target had settled.
    magnifier->Refresh();

    const QImage image = magnifier->Image();
    ASSERT_EQ(image.size(), magnifier->size());
    const QPoint centre(image.width() / 2, image.height() / 2);
    // Ten pixels at 4x make 40. With the centre at c the red must run from c - 20 to c + 19, both
    // included.
    const QRect red(centre - QPoint(20, 20), QSize(40, 40));
    int redPixels = 0;
    // QRect's bottom() and right() are the last pixels inside, hence <= in both loops: 40 rows of
    // 40 pixels.
    for (int y = red.top(); y <= red.bottom(); ++y)
        for (int x = red.left(); x <= red.right(); ++x)
            redPixels += QColor(image.pixel(x, y)) == QColor(Qt::red);
    EXPECT_EQ(redPixels, 40 * 40);
    // Around it the white of the window.
    for (const QPoint &outside : {red.topLeft() - QPoint(1, 1), red.bottomRight() + QPoint(1, 1),
                                  QPoint(red.left() - 1, centre.y()), QPoint(red.right() + 1, centre.y())})
        EXPECT_EQ(QColor(image.pixel(outside)), QColor(Qt::white)) << outside.x() << "," << outside.y();
}

TEST(MagnifierStates, TheActionsAreHiddenWhereTheScreenCannotBeRead)
{
    for (const bool offered : {true, false}) {
        TActionContext context;
        context.MagnifierAvailable = offered;
        const QHash<QString, TActionState> states = ComputeActionStates(context);
        // A state without a Visible value counts as shown. Where the magnifier is not offered,
        // each of these names therefore needs an explicit false.
        for (const char *name : {"ActionToolsMagnifier", "ActionToolsMagnifierScaling",
                                 "ActionToolsMagnifierClose", "ActionViewTitleBarMagnifier"})
            EXPECT_EQ(states.value(QLatin1String(name)).Visible.value_or(true), offered) << name;
    }
    // An X display is one where it can.
    EXPECT_TRUE(TMagnifier::Offered());
    EXPECT_TRUE(TMagnifier::CaptureAvailable());
}

} // namespace
