// The page of one conversation: the rows the messages make, the welcome page, finding a message's
// marker, copying without markers, and how the rows look.

#include "app/services/Quillmate.Frame.AIChat.Chat.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace aichatpagetest {

// Compares the rows with the exact markup. A user's message takes five lines and other kinds take
// six, which gives the indexes used below.
TEST(AIChatPage, AnAnswerMakesSixLines)
{
    TAIChatChatFrame frame;
    frame.NewMessage(QStringLiteral("question"), TMessageKind::mkUser, true);
    frame.NewMessage(QStringLiteral("hi"), TMessageKind::mkAssistant, true);
    const QStringList rows = frame.Content();
    ASSERT_EQ(rows.size(), 5 + 6);
    // The first five entries are the user's row, so the answer starts at index 5.
    const QStringList answer = rows.mid(5);
    EXPECT_EQ(answer, (QStringList{
                          "   <tr class=\"div-table-row\">",
                          "      <td class=\"div-table-col1\">",
                          "        <img src=\"SVG2\" class=\"chat-icon\">",
                          "      </td>",
                          "      <td class=\"div-table-col2\"><span style=\"font-size: 0;user-select: none;\">"
                          "AIChatDocPos=1#!;</span>hi<br>\r\n</td>",
                          "   </tr>",
                      }));
    // The marker carries the message's number, counted from 0, inside a span of font size 0. Find
    // looks for it and CopyToClipboard takes it out again. User text also gets a box of its own.
    EXPECT_EQ(rows[3], QStringLiteral("      <td class=\"div-table-col2\"><span style=\"font-size: 0;user-select: "
                                      "none;\">AIChatDocPos=0#!;</span><div class=\"div-table-col2-user\">"
                                      "question<br>\r\n</div></td>"));
    // The page: the head, the rows, the end.
    const QString page = frame.PageText();
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html>\r\n<style>\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("  width: 32px;\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("  background-color: #EEEEEE;\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("</style>\r\n<body style=\"color: #000; background-color: #fff\">\r\n"
                                             "<table class=\"div-table\">\r\n   <tr class=\"div-table-row\">")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("   </tr>\r\n</table>\r\n</body>\r\n</html>")));
    // System and error rows carry their icons.
    frame.NewMessage(QStringLiteral("s"), TMessageKind::mkSystem, false);
    frame.NewMessage(QStringLiteral("e"), TMessageKind::mkError, false);
    // The system row starts at 5 + 6 = 11 and the error row at 17. The icon is the third line of a
    // row, which gives 13 and 19.
    EXPECT_EQ(frame.Content()[13], QStringLiteral("        <img src=\"SVG4\" class=\"chat-icon\">"));
    EXPECT_EQ(frame.Content()[19], QStringLiteral("        <img src=\"SVG3\" class=\"chat-icon\">"));
}

// ConvertMessageText is static, so these cases need no frame. They cover escaping of typed tags,
// the small set of markup it knows, and line ends.
TEST(AIChatPage, ThePassesMakeTheMarkup)
{
    // Some results look odd but are fixed here: an unclosed fence leaves its block open, a lone
    // backtick opens a span that is not closed, and a single "#" is no heading. "\r\n", "\r" and
    // "\n" each end one line, and a final one adds no empty line.
    const std::pair<const char *, const char *> cases[] = {
        // A fence with a language: the code in a block, no "<br>" beside it.
        {"text\n```cpp\nint a;\n```\nmore", "text\r\n<pre>\r\nint a;\r\n</pre>\r\nmore\r\n"},
        {"```\nopen", "<pre>\r\nopen\r\n"},
        {"a `w` b", "a <span>w</span> b<br>\r\n"},
        {"``", "<br>\r\n"},
        {"odd ` tick", "odd <span> tick<br>\r\n"},
        {"**a** **b**", "<b>a</b> <b>b</b><br>\r\n"},
        {"---", "<hr><br>\r\n"},
        {"----", "<hr><br>\r\n"},
        {"## x", "<b> x</b><br>\r\n"},
        {"### x", "<b> x</b><br>\r\n"},
        {"# x", "# x<br>\r\n"},
        {"a < b && c > d", "a &lt; b &amp;&amp; c &gt; d<br>\r\n"},
        {"<b>not bold</b>", "&lt;b&gt;not bold&lt;/b&gt;<br>\r\n"},
        {"one\r\ntwo\rthree\n", "one<br>\r\ntwo<br>\r\nthree<br>\r\n"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TAIChatChatFrame::ConvertMessageText(QString::fromUtf8(in)).toStdString(), out) << in;
}

// Covers the page before the conversation has any text, and the images the page asks the frame for
// by name.
TEST(AIChatPage, ANewConversationWelcomes)
{
    TAIChatChatFrame frame;
    EXPECT_TRUE(frame.PageText().contains(QStringLiteral("<table class=\"div-table-welcome\">\r\n  <tr class=\"div-table-row\">\r\n"
                                                         "    <td class=\"div-table-welcome\">\r\n      <img src=\"SVG0\"><br><br>\r\n"
                                                         "How can I help you today?\r\n    </td>\r\n  </tr>\r\n</table>")));
    EXPECT_TRUE(frame.HtmlViewer()->toPlainText().contains(QStringLiteral("How can I help you today?")));
    // An empty message alone still leaves the welcome page.
    frame.NewMessage(QString(), TMessageKind::mkAssistant, true);
    EXPECT_TRUE(frame.PageText().contains(QStringLiteral("div-table-welcome")));
    // The four images, each made once; no other name is answered.
    for (const char *name : {"SVG0", "SVG2", "SVG3", "SVG4"}) {
        const QByteArray image = frame.HtmlViewerImageRequest(QString::fromLatin1(name));
        EXPECT_FALSE(QImage::fromData(image).isNull()) << name;
        // Both sides are char pointers, so this compares addresses, not contents: the second
        // request must return the same buffer as the first, not a new drawing.
        EXPECT_EQ(image.constData(), frame.HtmlViewerImageRequest(QString::fromLatin1(name)).constData());
    }
    EXPECT_EQ(QImage::fromData(frame.HtmlViewerImageRequest(QStringLiteral("SVG0"))).size(), QSize(48, 48));
    EXPECT_EQ(QImage::fromData(frame.HtmlViewerImageRequest(QStringLiteral("SVG3"))).size(), QSize(24, 24));
    // An unknown name, even a web address, gets an empty array, so an address in a message loads
    // no picture this way.
    EXPECT_TRUE(frame.HtmlViewerImageRequest(QStringLiteral("SVG1")).isEmpty());
    EXPECT_TRUE(frame.HtmlViewerImageRequest(QStringLiteral("http://example.com/a.png")).isEmpty());
}

// The markers have to be searchable in the document yet absent from copied text; this test checks
// both on one conversation of 14 messages.
TEST(AIChatPage, FindingAMarkerReachesItsRowAndCopyingDropsTheMarkers)
{
    TAIChatChatFrame frame;
    frame.resize(500, 300);
    for (int i = 0; i < 14; ++i)
        frame.NewMessage(QStringLiteral("message number %1").arg(i),
                         i % 2 ? TMessageKind::mkAssistant : TMessageKind::mkUser, true);
    ASSERT_TRUE(frame.Find(QStringLiteral("AIChatDocPos=11#!;")));
    QTextCursor cursor = frame.HtmlViewer()->textCursor();
    // Find leaves its match selected in the viewer, which is how the caller learns where the row
    // is.
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("AIChatDocPos=11#!;"));
    // The row the marker stands in: its message follows it.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // KeepAnchor holds the start at the marker and stretches the selection to the end of the
    // block, which brings in the text that follows it.
    EXPECT_TRUE(cursor.selectedText().startsWith(QStringLiteral("AIChatDocPos=11#!;message number 11")))
        << cursor.selectedText().toStdString();
    // The search respects case, so the marker in small letters is not found.
    EXPECT_FALSE(frame.Find(QStringLiteral("aichatdocpos=11#!;")));

    // A selection over three rows.
    ASSERT_TRUE(frame.Find(QStringLiteral("number 3")));
    QTextCursor selection = frame.HtmlViewer()->textCursor();
    const QTextDocument *document = frame.HtmlViewer()->document();
    const int end = document->find(QStringLiteral("message number 5")).selectionEnd();
    // Without KeepAnchor this drops the old selection and puts both ends at its start; the next
    // call then moves just the far end to message 5.
    selection.setPosition(selection.selectionStart());
    selection.setPosition(end, QTextCursor::KeepAnchor);
    frame.HtmlViewer()->setTextCursor(selection);
    // Emptied first, so text left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    frame.CopyToClipboard();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_FALSE(copied.contains(QStringLiteral("AIChatDocPos")));
    // A selection over several rows takes their cells whole.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("message number 3\r\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.endsWith(QStringLiteral("\r\nmessage number 5"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\nmessage number 4\r\n"))) << copied.toStdString();
    // Three line breaks in a row would mean two empty lines between messages, left behind by
    // removed markers or icons.
    EXPECT_FALSE(copied.contains(QStringLiteral("\r\n\r\n\r\n"))) << copied.toStdString();
    // Qt keeps a picture in a document as this character, so the rows' icons would otherwise come
    // along in the copied text.
    EXPECT_FALSE(copied.contains(QChar(QChar::ObjectReplacementCharacter)));

    // Without a selection nothing is copied.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    // The clipboard must keep "kept": copying with nothing selected may not overwrite or empty it.
    selection.clearSelection();
    frame.HtmlViewer()->setTextCursor(selection);
    frame.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

namespace {

// Whether the image has a pixel of the colour in the rectangle.
bool HasColour(const QImage &AImage, const QRect &ARect, QRgb AColour, int ATolerance = 8)
{
    // Clipped to the image, as pixel() must not be called outside it. A rectangle wholly outside
    // becomes empty, the loops do not run and the answer is false.
    const QRect rect = ARect.intersected(AImage.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = AImage.pixel(x, y);
            // The tolerance applies to each channel alone: red (255, 0, 0) with 40 accepts reds
            // from 215 up and greens and blues up to 40, which lets smoothed edges count.
            if (qAbs(qRed(p) - qRed(AColour)) <= ATolerance && qAbs(qGreen(p) - qGreen(AColour)) <= ATolerance &&
                qAbs(qBlue(p) - qBlue(AColour)) <= ATolerance)
                return true;
        }
    return false;
}

// The longest horizontal run of pixels of the colour: a block, not text, when it is long.
int LongestRun(const QImage &AImage, QRgb AColour)
{
    int longest = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0, run = 0; x < AImage.width(); ++x) {
            // The mask leaves alpha out and compares the colour exactly. run starts at 0 on each
            // line, so runs do not join across lines.
            run = (AImage.pixel(x, y) & 0xFFFFFF) == (AColour & 0xFFFFFF) ? run + 1 : 0;
            longest = qMax(longest, run);
        }
    return longest;
}

} // namespace

// Judges the drawn page and not its markup: rows are grabbed as an image and searched for the
// colours of the user's box, the error icon and the code block.
TEST(AIChatPage, UsersStandRightInTheirBoxOthersLeftWithTheirIcon)
{
    TAIChatChatFrame frame;
    frame.resize(600, 500);
    frame.show();
    frame.NewMessage(QStringLiteral("hi"), TMessageKind::mkUser, true);
    frame.NewMessage(QStringLiteral("Failed"), TMessageKind::mkError, true);
    frame.NewMessage(QStringLiteral("text\n```\ncode line\n```"), TMessageKind::mkAssistant, true);
    // Lets the layout and any pending scrolling happen before the picture is taken.
    QApplication::processEvents();
    QWidget *viewport = frame.HtmlViewer()->viewport();
    // Back to the top, because the rectangles below count from the first row.
    frame.HtmlViewer()->verticalScrollBar()->setValue(0);
    const QImage image = viewport->grab().toImage();
    const int w = image.width();
    // The checks use halves and tenths of the width, which mean little on a very narrow page.
    ASSERT_GT(w, 300);
    // The user's short message: a #EEEEEE box in the right half, none in the left 30 %.
    EXPECT_TRUE(HasColour(image, QRect(w / 2, 0, w / 2, 60), qRgb(0xEE, 0xEE, 0xEE), 2));
    // For a viewport 580 wide this looks at the first 580 * 3 / 10 - 5 = 169 pixels. The tolerance
    // is just 2 because white is only 17 steps away from #EE.
    EXPECT_FALSE(HasColour(image, QRect(0, 0, w * 3 / 10 - 5, 60), qRgb(0xEE, 0xEE, 0xEE), 2));
    // The error's red icon at the left, the code block in black, no marker to be seen.
    EXPECT_TRUE(HasColour(image, QRect(0, 30, 50, 120), qRgb(0xFF, 0, 0), 40));
    EXPECT_FALSE(HasColour(image, QRect(w / 2, 30, w / 2, 120), qRgb(0xFF, 0, 0), 40));
    // A letter gives black runs of a few pixels; one longer than half the page can only be the
    // filled ground of the code block.
    EXPECT_GT(LongestRun(image, qRgb(0, 0, 0)), w / 2);
}

} // namespace aichatpagetest

namespace aichatpagetest {

namespace {

// The weights add up to 1000, so the result runs from 0 for black to 255 for white. #202020 gives
// 32 and #F0F0F0 gives 240.
int Luminance(QRgb APixel)
{
    return (qRed(APixel) * 299 + qGreen(APixel) * 587 + qBlue(APixel) * 114) / 1000;
}

// Whether the glyphs of the first occurrence of AText on the page stand out from the ground they
// are drawn on: within the text's rectangle, some pixels differ from the most common one (the
// ground) by at least half the range of brightness.
bool TextReadable(TAIChatChatFrame &AFrame, const QString &AText, std::string &AWhy)
{
    QTextBrowser *view = AFrame.HtmlViewer();
    const QTextCursor found = view->document()->find(AText, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull()) {
        AWhy = "not on the page";
        return false;
    }
    // A cursor with no selection, since the highlight of a selected text would change the very
    // colours being measured.
    QTextCursor start(view->document());
    start.setPosition(found.selectionStart());
    view->setTextCursor(start);
    view->ensureCursorVisible();
    QApplication::processEvents();
    // Taken after scrolling, because the rectangle is in viewport coordinates and has to match the
    // image grabbed next.
    const QRect caret = view->cursorRect(start);
    const QImage image = view->viewport()->grab().toImage();
    // Starts one pixel right of the caret so that the caret is not measured. The width is an
    // estimate of 8 pixels a character, cut off at the image's edge.
    const QRect rect = QRect(caret.left() + 1, caret.top(), 8 * int(AText.size()), caret.height()).intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb ground = 0;
    // Starting below zero makes the first colour win at once. With an empty rectangle there are no
    // colours, contrast stays 0 and the text counts as unreadable.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    int contrast = 0;
    // One strongly different colour is enough, so the paler pixels at the edges of smoothed
    // letters do no harm.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        contrast = qMax(contrast, qAbs(Luminance(it.key()) - Luminance(ground)));
    // Filled in on success too, but callers print it just when the check fails.
    AWhy = "contrast " + std::to_string(contrast) + " on ground " + QColor(ground).name().toStdString();
    return contrast >= 128;
}

} // namespace

// Adds the whole conversation before checking any row, so a later message that spoils the look of
// an earlier one is noticed. Both palettes go through the same steps.
TEST(AIChatPage, EveryRowIsReadableAsTheConversationGoesOnInALightAndADarkPalette)
{
    for (const bool dark : {false, true}) {
        TAIChatChatFrame frame;
        if (dark) {
            // Changes a copy of the frame's palette, so roles not named here keep their values. It
            // is set before the first message is added.
            QPalette palette = frame.palette();
            palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
            palette.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
            frame.setPalette(palette);
        }
        frame.resize(600, 500);
        frame.show();
        // No text is contained in another, so the search in TextReadable, which takes the first
        // match, lands on the row that is meant.
        const std::pair<const char *, TMessageKind> messages[] = {
            {"Question one", TMessageKind::mkUser},   {"Answer one", TMessageKind::mkAssistant},
            {"Question two", TMessageKind::mkUser},   {"Answer two", TMessageKind::mkAssistant},
            {"Error: three", TMessageKind::mkError},  {"Question four", TMessageKind::mkUser},
            {"Answer four", TMessageKind::mkAssistant},
        };
        for (const auto &[text, kind] : messages)
            frame.NewMessage(QString::fromLatin1(text), kind, true);
        QApplication::processEvents();
        for (const auto &[text, kind] : messages) {
            std::string why;
            EXPECT_TRUE(TextReadable(frame, QString::fromLatin1(text), why)) << text << (dark ? " (dark)" : "") << ": " << why;
        }
        // Select all on the page and copy: every message's text.
        frame.HtmlViewer()->setFocus();
        frame.SelectAll();
        // The clipboard outlasts the loop's frame: without this the light round's copy could
        // satisfy the dark round.
        QApplication::clipboard()->clear();
        frame.CopyToClipboard();
        const QString copied = QApplication::clipboard()->text();
        for (const auto &[text, kind] : messages)
            EXPECT_TRUE(copied.contains(QString::fromLatin1(text))) << text << " not in " << copied.toStdString();
    }
}

} // namespace aichatpagetest
