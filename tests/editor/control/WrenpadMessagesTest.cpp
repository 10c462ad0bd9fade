// The control's answers to other programs' text and clipboard requests, and what closes the
// completion list.

#include "editor/control/Wrenpad.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ten runs: five requests, each on a writable and on a read-only editor. A new editor is built for
// each run and the clipboard is filled again, so no run sees what the one before it left behind.
TEST(WindowRequests, TextAndClipboardRequestsHonourReadOnly)
{
    const struct
    {
        const char *Name;
        std::function<void(TCustomWrenpad &)> Request;
        QString Writable, WritableClipboard;
        // There is no column for the read-only text, because it is worked out in the loop: it
        // stays "abc def" except for "set text".
        QString ReadOnlyClipboard;
    } cases[] = {
        {"cut", [](TCustomWrenpad &AEditor) { AEditor.CutMessage(); }, " def", "abc", "XY"},
        {"copy", [](TCustomWrenpad &AEditor) { AEditor.CopyMessage(); }, "abc def", "abc", "abc"},
        {"paste", [](TCustomWrenpad &AEditor) { AEditor.PasteMessage(); }, "XY def", "XY", "XY"},
        {"clear", [](TCustomWrenpad &AEditor) { AEditor.ClearMessage(); }, " def", "XY", "XY"},
        {"set text",
         [](TCustomWrenpad &AEditor) { EXPECT_TRUE(AEditor.SetTextMessage(QStringLiteral("new"))); }, "new",
         "XY", "XY"},
    };
    for (const auto &c : cases) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (readOnly ? " read-only" : ""));
            TWrenpad editor;
            editor.show();
            editor.SetText(QStringLiteral("abc def"));
            // Selects "abc", from the gap before character 1 to the gap before character 4. Cut
            // then leaves " def" with "abc" on the clipboard, and paste leaves "XY def".
            editor.SetTextPositionAndSelection({4, 0}, {1, 0}, {4, 0});
            QApplication::clipboard()->setText(QStringLiteral("XY"));
            // Read-only is switched on after the text and selection are in place, so the request
            // alone meets the lock.
            editor.SetReadOnly(readOnly);
            c.Request(editor);
            // Setting the whole text is the program's own business, not an edit of the user.
            const bool changes = !readOnly || QString::fromLatin1(c.Name) == QLatin1String("set text");
            EXPECT_EQ(editor.Text(), changes ? c.Writable : QStringLiteral("abc def"));
            EXPECT_EQ(QApplication::clipboard()->text(),
                      readOnly ? c.ReadOnlyClipboard : c.WritableClipboard);
        }
    }
}

TEST(WindowRequests, TextIsReadIntoABufferOfTheCallersSize)
{
    TWrenpad editor;
    editor.SetText(QStringLiteral("ab\r\ncd"));
    const int length = editor.GetTextLengthMessage();
    EXPECT_EQ(length, int(editor.Text().size()));
    // Room for the terminator is kept; no room at all gives nothing.
    EXPECT_EQ(editor.GetTextMessage(length + 1), editor.Text());
    // A size of 3 holds two characters and the terminator, so "ab" is returned and the line break
    // is cut off.
    EXPECT_EQ(editor.GetTextMessage(3), QStringLiteral("ab"));
    EXPECT_EQ(editor.GetTextMessage(0), QString());
    EXPECT_EQ(editor.GetTextMessage(-5), QString());

    // Undo reverts the last edit, unless the text is read-only.
    editor.SetTextPositionAndSelection({3, 1}, {1, 1}, {3, 1});
    // The selection is "cd" on the second line, so clearing it leaves the line break and an empty
    // last line.
    editor.ClearMessage();
    ASSERT_EQ(editor.Text(), QStringLiteral("ab\r\n"));
    editor.SetReadOnly(true);
    // A refused undo must also keep its undo step, since the same request has to bring "cd" back
    // once the text is writable again.
    editor.UndoMessage();
    EXPECT_EQ(editor.Text(), QStringLiteral("ab\r\n"));
    editor.SetReadOnly(false);
    editor.UndoMessage();
    EXPECT_EQ(editor.Text(), QStringLiteral("ab\r\ncd"));
}

TEST(WindowRequests, FocusLossScrollingAndPressesCloseTheCompletionList)
{
    TWrenpad editor;
    editor.resize(400, 300);
    editor.show();
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("word%1").arg(i);
    editor.SetText(lines.join(QStringLiteral("\r\n")));
    const struct
    {
        const char *Name;
        std::function<void()> Close;
    } cases[] = {
        {"vertical scroll", [&editor] { editor.VerticalScroll(TCustomWrenpad::TScrollCode::scLineDown); }},
        {"horizontal scroll",
         [&editor] { editor.HorizontalScroll(TCustomWrenpad::TScrollCode::scLineDown); }},
        {"press",
         [&editor] {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 20),
                               editor.viewport()->mapToGlobal(QPointF(200, 20)), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(editor.viewport(), &press);
         }},
        {"focus loss",
         [&editor] {
             // Sent to the editor itself, whereas the press goes to its viewport, where Qt
             // delivers the mouse events of a scroll area.
             QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
             QApplication::sendEvent(&editor, &out);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        editor.SetTextPosition({1, 2});
        editor.DoExecuteCompletionProposal(false);
        // The list is opened anew for each way of closing it. Without this check a list that
        // failed to open would pass as closed.
        ASSERT_NE(editor.CompletionProposalPopupWindow(), nullptr);
        c.Close();
        EXPECT_EQ(editor.CompletionProposalPopupWindow(), nullptr);
    }
}

} // namespace
