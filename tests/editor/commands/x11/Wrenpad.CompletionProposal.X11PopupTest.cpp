// The completion list on a real X display: a click on one of its rows and the wheel over the editor
// act on the list while the editor keeps the keyboard focus and its window stays active.

#include "editor/control/Wrenpad.h"
#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QWindow>

#include <functional>

namespace {

// Returns when the condition holds or the time is up, and does not tell the caller which. Each
// caller therefore asserts the state it needs right after the wait.
void SpinUntil(const std::function<bool()> &ADone, int AMilliseconds = 5000)
{
    testsupport::TurnEventLoopUntil(ADone, AMilliseconds);
}

// AAt is in screen coordinates. The pointer is moved first and rests for 0.1 s before button 1 is
// pressed. A failed ASSERT_TRUE ends just this helper, not the test that called it.
void Click(QPoint AAt)
{
    ASSERT_TRUE(testsupport::RunX11Tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(AAt.x()), QString::number(AAt.y()),
         QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("1")}));
}

TEST(X11CompletionPopup, AClickOnARowAndTheWheelOverTheEditorLeaveTheEditorFocused)
{
    QUILLMATE_REQUIRE_XVFB();
    TWrenpad editor;
    editor.resize(500, 300);
    editor.move(20, 20);
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("word%1 ").arg(i, 2, 10, QChar(u'0'));
    // The words run from "word00" to "word19", all different, so the list can offer exactly twenty
    // of them.
    editor.SetText(text + QStringLiteral("\r\n"));
    editor.SetTextPosition({1, 1});
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    SpinUntil([&] { return editor.isActiveWindow() && QApplication::focusWidget() != nullptr; });
    ASSERT_TRUE(editor.isActiveWindow());
    // The focus may sit on the editor or on a child widget. The pointer is kept so that later
    // checks compare the very same widget.
    QWidget *const focused = QApplication::focusWidget();
    ASSERT_TRUE(focused == &editor || editor.isAncestorOf(focused));

    // The keys go straight to the editor as Qt events; the mouse actions below go through the X
    // server. sendEvent returns after the event is handled, so the popup can be fetched at once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
    QApplication::sendEvent(&editor, &release);
    TWrenpadCompletionProposalPopupWindow *popup = editor.CompletionProposalPopupWindow();
    ASSERT_NE(popup, nullptr);
    // windowHandle() is null until the native window exists, so it is tested before isExposed().
    SpinUntil([&] { return popup->windowHandle() && popup->windowHandle()->isExposed(); });
    ASSERT_TRUE(popup->isVisible());
    ASSERT_EQ(popup->ItemIndexArray().size(), 20u);
    ASSERT_EQ(popup->TopLine(), 0);

    // The third row, clicked.
    const int rowHeight = popup->ItemHeight();
    ASSERT_GT(rowHeight, 0);
    // The middle of the row with index 2: for a row height of 20 this is y = 50, between 40 and
    // 60. It relies on the list starting at row 0, as asserted above.
    Click(popup->mapToGlobal(QPoint(10, 2 * rowHeight + rowHeight / 2)));
    EXPECT_EQ(popup->SelectedLine(), 2);
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_TRUE(editor.isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), &editor);
    // An ASSERT, as popup is used again below and must still be the control's current list.
    ASSERT_EQ(editor.CompletionProposalPopupWindow(), popup);
    EXPECT_TRUE(popup->isVisible());

    // Two notches down over the text scroll the list, not the text.
    const QPoint overText = editor.viewport()->mapToGlobal(QPoint(200, 150));
    // Button 5 is a wheel notch down in X. Two of them take the list's top row from 0 to 2.
    ASSERT_TRUE(testsupport::RunX11Tool(QStringLiteral("xdotool"),
                                        {QStringLiteral("mousemove"), QString::number(overText.x()),
                                         QString::number(overText.y()), QStringLiteral("sleep"),
                                         QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("5"),
                                         QStringLiteral("click"), QStringLiteral("5")}));
    ASSERT_EQ(editor.CompletionProposalPopupWindow(), popup);
    EXPECT_EQ(popup->TopLine(), 2);
    // The editor counts its top line from 1 and the popup from 0, so both values say how far each
    // has scrolled: not at all here, two rows there.
    EXPECT_EQ(editor.TopLine(), 1);
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_TRUE(editor.isActiveWindow());
}

} // namespace
