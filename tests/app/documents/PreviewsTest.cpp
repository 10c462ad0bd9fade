// The previews beside a text tab: the Markdown view's style sheet, engines, reloads, images beside the
// document and from the web (a loopback server), its links; the Rich Text reader against unrtf; the
// SVG picture.

#include "DocumentFixture.h"

#include "platform/HtmlView.h"
#include "platform/RichText.h"
#include "platform/SvgImage.h"
#include "tools/markdown/Markdown.Processor.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace documents {
namespace {

// Shared by the preview tests below; the web image tests add a server to it.
class PreviewsTest : public TDocumentFixture
{
protected:
    THtmlView *MarkdownView(TsTabSheet *ATab)
    {
        // Null when the tab has no preview or the preview is of another type, so tests check the
        // result before using it.
        return dynamic_cast<THtmlView *>(ATab->FMarkdownPreviewHtmlViewer);
    }
};

TEST_F(PreviewsTest, TheStyleSheetIsTheFixedTextWithTheColoursInPlace)
{
    OptionsContainer()->SetMarkdownPreviewUseEditorColors(false);
    OptionsContainer()->SetMarkdownPreviewCodeForegroundColor(QStringLiteral("clRed"));
    OptionsContainer()->SetMarkdownPreviewCodeBackgroundColor(QStringLiteral("clFuchsia"));
    // The hexadecimal form holds blue, green, red from left to right, so $00010203 comes out as
    // #030201 in the style sheet. The named colours go through the same conversion.
    OptionsContainer()->SetMarkdownPreviewTableBorder(QStringLiteral("$00010203"));
    OptionsContainer()->SetMarkdownPreviewHeading(QStringLiteral("clNavy"));
    OptionsContainer()->SetMarkdownPreviewLine(QStringLiteral("clSilver"));
    TsTabSheet *tab = OpenText(Write(QStringLiteral("doc.md"), "# x\n"));
    ASSERT_TRUE(tab);
    // Compared as a whole, so the order of the rules, the spacing and the closing line break count
    // too. The border colour appears three times, for the table, its head cells and its cells.
    const QString expected = QStringLiteral(
        "<style type=\"text/css\">code{font-size: medium;color:#FF0000;background-color: #FF00FF}"
        "pre{background-color: #FF00FF;overflow: auto;padding: 1em 1.5em;display: block;}"
        "Blockquote{border-left: 3px solid #0d6efd;padding-left: 0.5em;margin-left:1em;font-style: italic;}"
        "Blockquote p{margin-top: 8px;margin-right: 2px;margin-bottom: 8px;margin-left: 2px;}"
        "table{border:1px solid #030201;border-collapse:collapse;}th{padding:5px;border:1px solid #030201;}"
        "td{padding:5px;border:1px solid #030201;}"
        "h1,h2,h3,h4,h5,h6 {font-weight: bold; line-height: 1.25; color: #000080;}"
        "h1 {font-size: 2em; border-bottom: 1px solid #C0C0C0;}h2 {font-size: 1.5em; border-bottom: 1px "
        "solid "
        "#C0C0C0;}h3 {font-size: 1.25em;}h4 {font-size: 1em;}h5 {font-size: .875em;}h6 {font-size: .85em;}"
        "</style>\r\n");
    EXPECT_EQ(Editor->GetMarkdownPreviewCSS(tab), expected);

    // With the editor's colours: a dark background gives the code blocks that background darkened.
    OptionsContainer()->SetMarkdownPreviewUseEditorColors(true);
    // Each channel of 64 comes out as 40, which is hexadecimal 28.
    tab->FEditor->Colors().SetEditorBackground(RGB(64, 64, 64));
    EXPECT_TRUE(Editor->GetMarkdownPreviewCSS(tab).contains(QLatin1String("background-color: #282828}")));
    // White does not go through the darkening: the three channels of #F6F8FA differ, which no even
    // scaling of white would give.
    tab->FEditor->Colors().SetEditorBackground(clWhite);
    EXPECT_TRUE(Editor->GetMarkdownPreviewCSS(tab).contains(QLatin1String("background-color: #F6F8FA}")));
}

TEST_F(PreviewsTest, TheDialectChoosesTheEngineAndEqualHtmlIsNotLoadedAgain)
{
    // Two spaces at a line end, emphasis, raw HTML and an indented code block give the engines
    // several constructs to render in one short text.
    const QString source = QStringLiteral("Text  \nnext *a* <b>x</b>\n\n    code\n");
    const QString file = Write(QStringLiteral("doc.md"), source.toUtf8());
    TsTabSheet *tab = OpenText(file);
    ASSERT_TRUE(tab);
    THtmlView *view = MarkdownView(tab);
    ASSERT_NE(view, nullptr) << "a Markdown document opens with its preview";
    EXPECT_TRUE(tab->FMarkdownPreviewPanel->isVisibleTo(tab));
    EXPECT_NE(tab->FMarkdownToolbarPanel, nullptr);
    // Only 1 selects the Daring Fireball engine; 0 and 2 both end at CommonMark.
    for (int dialect : {0, 1, 2}) {
        OptionsContainer()->SetMarkdownPreviewDialect(dialect);
        Editor->UpdateMarkdownPreview(tab);
        auto processor =
            TMarkdownProcessor::CreateDialect(dialect == 1 ? TMarkdownProcessorDialect::mdDaringFireball
                                                           : TMarkdownProcessorDialect::mdCommonMark);
        // The expected page is built from the same parts, style sheet first and engine output
        // after it, so nothing else may be put between or around them.
        EXPECT_EQ(view->Html(), Editor->GetMarkdownPreviewCSS(tab) + processor->Process(source)) << dialect;
    }
    // Both routes to the view are tried from here, and neither may raise the count while text and
    // options are the same.
    const int loads = view->LoadCount();
    Editor->UpdateMarkdownPreview(tab);
    Editor->SetMarkdownPreviewText(tab);
    EXPECT_EQ(view->LoadCount(), loads) << "the same HTML is not loaded again";
    tab->FEditor->SetText(QStringLiteral("# changed\n"));
    // The change handler is called directly, so the render is checked without waiting for any
    // timer.
    Editor->EditorChange(tab->FEditor);
    EXPECT_EQ(view->LoadCount(), loads + 1) << "a change of the text renders at once";
    EXPECT_TRUE(view->Html().contains(QLatin1String(">changed</h1>")));
}

// The page as Qt reads it whole, with the view's defaults.
QString WholePage(THtmlView *AView)
{
    // The reference for the tests below: one setHtml call on a fresh document, with no piecewise
    // reading involved.
    QTextDocument document;
    // Font and style sheet must be set before setHtml: Qt applies a default style sheet while it
    // reads HTML and leaves content already there as it is.
    document.setDefaultFont(AView->document()->defaultFont());
    document.setDefaultStyleSheet(AView->document()->defaultStyleSheet());
    document.setHtml(AView->Html());
    // Qt's own HTML carries the block and character formats, so comparing it finds wrong margins
    // or fonts as well as wrong text.
    return document.toHtml();
}

TEST_F(PreviewsTest, AChangeReadsOnlyItsBlocksAndTheViewHoldsWhatTheWholePageGives)
{
    // Sections of every kind of block, enough of them for the page to be read in several pieces.
    QString text;
    // Every section has a heading, a paragraph of two lines, a nested list, a quote, a code block,
    // a table and a rule. The number makes headings, code and table cells differ from section to
    // section.
    for (int n = 0; n < 80; ++n)
        text += QStringLiteral("## Section %1\n\nSome *text* with `code` and a [link](x.html).\nA second "
                               "line of the paragraph.\n\n- item\n- item with **strong**\n  1. nested\n\n"
                               "> quoted\n> text\n\n```\ncode %1\n```\n\n| a | b |\n|---|:-:|\n| %1 | "
                               "x |\n\n---\n\n")
                    .arg(n);
    TsTabSheet *tab = OpenText(Write(QStringLiteral("doc.md"), text.toUtf8()));
    ASSERT_TRUE(tab);
    THtmlView *view = MarkdownView(tab);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->document()->toHtml(), WholePage(view)) << "the page as first shown";
    // Goes through the same update as the program, so the view works out for itself what has
    // changed since the last page.
    const auto show = [&](const QString &AText) {
        tab->FEditor->SetText(AText);
        Editor->UpdateMarkdownPreview(tab);
    };
    // The start of a paragraph in the second half of the text, with a blank line before it. The
    // edits below insert, join and remove at this offset.
    const qsizetype middle = text.indexOf(QLatin1String("Some"), text.size() / 2);

    // A letter typed in the middle: the blocks at either end are not read again.
    view->document()->firstBlock().setUserState(7);
    // A block state is a mark that lives only as long as the block: a block read anew starts with
    // Qt's default of -1. Finding 7 and 8 after the update proves that both end blocks are still
    // the same ones.
    view->document()->lastBlock().setUserState(8);
    // insert changes text itself, so from here on text contains "Soxme", and the last edit, "all
    // back", returns to that version.
    show(text.insert(middle + 2, QLatin1Char('x')));
    EXPECT_TRUE(view->Html().contains(QLatin1String("Soxme")));
    EXPECT_EQ(view->document()->firstBlock().userState(), 7);
    EXPECT_EQ(view->document()->lastBlock().userState(), 8);
    // The marks must go before the comparison, because Qt writes a block state other than -1 into
    // its HTML and the reference page has none.
    view->document()->firstBlock().setUserState(-1);
    view->document()->lastBlock().setUserState(-1);
    EXPECT_EQ(view->document()->toHtml(), WholePage(view)) << "a letter typed";

    // The rows aim at the places where swapping single blocks is hard: tables at the very start
    // and end, blocks that merge, an open fence that changes how the text after it is read, a page
    // shrunk to one paragraph and then grown back.
    const struct
    {
        const char *What;
        // The lambdas have different captures and so different types; std::function lets them
        // share one array.
        std::function<QString(QString)> Edit;
    } edits[] = {
        {"a paragraph made a table",
         [&](QString t) { return t.insert(middle, QLatin1String("| t |\n|---|\n| u |\n\n")); }},
        {"a paragraph joined to the list above",
         [&](QString t) { return t.replace(middle - 2, 2, QLatin1String("\n- ")); }},
        {"the first blocks removed", [](QString t) { return t.mid(t.indexOf(QLatin1String("- item"))); }},
        {"a table first", [](QString t) { return QStringLiteral("| a |\n|---|\n| b |\n\n") + t; }},
        {"a table last", [](QString t) { return t + QStringLiteral("\n| a |\n|---|\n| b |\n"); }},
        {"text after the last table", [](QString t) { return t + QStringLiteral("\nend\n"); }},
        {"a block in the middle removed",
         [&](QString t) { return t.remove(middle, t.indexOf(QLatin1String("\n\n"), middle) - middle + 2); }},
        {"a code fence left open", [&](QString t) { return t.insert(middle, QLatin1String("```\n")); }},
        {"one paragraph left", [](QString) { return QStringLiteral("just this\n"); }},
        {"all back", [&](QString) { return text; }},
    };
    QString current = text;
    for (const auto &edit : edits) {
        // The edits build on each other: each gets the text the one before left, so the view is
        // tested through a chain of updates. Once text has moved, middle is merely an offset into
        // the page and no longer the start of that paragraph.
        current = edit.Edit(current);
        show(current);
        EXPECT_EQ(view->document()->toHtml(), WholePage(view)) << edit.What;
    }
}

// A document drawn at a fixed width.
QImage Drawn(const QTextDocument &ADocument)
{
    // Laying out at another width would disturb the document the view is showing, so a copy is
    // drawn.
    std::unique_ptr<QTextDocument> document(ADocument.clone());
    // Set before the image is made, because the height depends on where the lines wrap.
    document->setTextWidth(400);
    // The conversion to int cuts off a fraction of the height; the extra row makes up for it.
    QImage image(400, int(document->size().height()) + 1, QImage::Format_RGB32);
    // A new QImage has undefined pixels, which would make two equal drawings differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    document->drawContents(&painter);
    return image;
}

TEST_F(PreviewsTest, ALongListIsReadInRunsThatDrawAsTheOneList)
{
    // The paragraphs around the list show whether its first and last run join the rest of the page
    // correctly.
    QString text = QStringLiteral("before\n\n");
    // Items 0, 90, 180 and so on up to 630 carry a nested item, so eight of the 700 are more than
    // one line and may fall near the edge of a run.
    for (int n = 0; n < 700; ++n)
        text += n % 90 == 0 ? QStringLiteral("- item %1\n  - nested\n").arg(n)
                            : QStringLiteral("- item %1\n").arg(n);
    text += QStringLiteral("\nafter\n");
    TsTabSheet *tab = OpenText(Write(QStringLiteral("list.md"), text.toUtf8()));
    ASSERT_TRUE(tab);
    THtmlView *view = MarkdownView(tab);
    ASSERT_NE(view, nullptr);
    // Built like WholePage, but kept as a document, since its text and its drawing are needed and
    // not only its HTML.
    QTextDocument whole;
    whole.setDefaultFont(view->document()->defaultFont());
    whole.setDefaultStyleSheet(view->document()->defaultStyleSheet());
    whole.setHtml(view->Html());
    EXPECT_EQ(view->document()->toPlainText(), whole.toPlainText());
    // The HTML cannot be equal here: a list read in runs has more list elements than the single
    // one. That is why text and pixels are compared instead.
    EXPECT_GT(view->document()->toHtml().count(QLatin1String("<ul")),
              whole.toHtml().count(QLatin1String("<ul")))
        << "the list is read in runs";
    // QImage compares pixel by pixel, so a gap or a shifted bullet between two runs would show.
    EXPECT_EQ(Drawn(*view->document()), Drawn(whole));
}

TEST_F(PreviewsTest, ImagesResolveBesideTheDocumentAndScriptsNeverRun)
{
    // A plain red square, so that one inner pixel is enough to tell that the right picture was
    // decoded.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(Path(QStringLiteral("logo.png"))));
    QDir().mkpath(Path(QStringLiteral("img")));
    ASSERT_TRUE(red.save(Path(QStringLiteral("img/sub.png"))));
    TsTabSheet *tab = OpenText(Write(QStringLiteral("doc.md"), "![a](logo.png)\n"));
    ASSERT_TRUE(tab);
    THtmlView *view = MarkdownView(tab);
    ASSERT_NE(view, nullptr);
    // No tab is handed over; the relative name is completed with the folder of the document just
    // opened.
    EXPECT_EQ(Editor->MarkdownPreviewExpandName(QStringLiteral("logo.png")),
              Path(QStringLiteral("logo.png")));
    for (const char *name : {"logo.png", "img/sub.png"}) {
        // The view is asked directly, as Qt asks it while laying out a page, so the result does
        // not depend on what the Markdown text refers to.
        const QVariant image =
            view->loadResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(name)));
        ASSERT_TRUE(image.canConvert<QImage>()) << name;
        EXPECT_EQ(image.value<QImage>().pixelColor(1, 1), QColor(Qt::red)) << name;
    }
    // Nothing but images is loaded, and nothing from another scheme.
    EXPECT_FALSE(
        view->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("logo.png"))).isValid());
    EXPECT_FALSE(
        view->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("ftp://h/logo.png"))).isValid());

    // A local link is opened as a document only when the user agrees; other schemes are not followed.
    const QString other = Write(QStringLiteral("other.md"), "other\n");
    // The single No goes to the first question. The second link, given as a full file address, is
    // asked about as well, and its document opens.
    Log.Answers = {mrNo};
    const int tabs = Editor->DocumentTabCount();
    Editor->MarkdownPreviewLinkClick(QUrl(QStringLiteral("other.md")));
    EXPECT_EQ(Editor->DocumentTabCount(), tabs);
    Editor->MarkdownPreviewLinkClick(QUrl::fromLocalFile(other));
    EXPECT_EQ(Editor->DocumentTabCount(), tabs + 1);
    ASSERT_EQ(Log.Messages.size(), 2);
    EXPECT_TRUE(Log.Messages.at(0).contains(QLatin1String("other.md")));
    // Emptied so that the count below covers the refused scheme alone.
    Log.Messages.clear();
    Editor->MarkdownPreviewLinkClick(QUrl(QStringLiteral("javascript:alert(1)")));
    EXPECT_EQ(Editor->DocumentTabCount(), tabs + 1);
    // One message tells the user that the link was not opened; no tab may appear.
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(Log.Messages.at(0).contains(QLatin1String("not opened")));
}

// A loopback server with an image, a missing image and an SVG; it counts the requests per path.
class MarkdownWebImagesTest : public PreviewsTest
{
protected:
    void SetUp() override
    {
        PreviewsTest::SetUp();
        QImage blue(3, 3, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        // FPng is filled before the server runs and not changed afterwards, so the handlers can
        // read it from their threads without the lock.
        QBuffer buffer(&FPng);
        buffer.open(QIODevice::WriteOnly);
        blue.save(&buffer, "PNG");
        // The handlers run on the server's threads while the test reads the counts, hence the
        // lock. Each handler keeps its own copy of this lambda, which brings the fixture's pointer
        // along.
        const auto count = [this](const httplib::Request &ARequest) {
            std::lock_guard<std::mutex> lock(FMutex);
            ++FHits[ARequest.path];
        };
        FServer.Get("/a.png", [this, count](const httplib::Request &ARequest, httplib::Response &AResponse) {
            count(ARequest);
            AResponse.set_content(FPng.constData(), size_t(FPng.size()), "image/png");
        });
        FServer.Get("/missing.png", [count](const httplib::Request &ARequest, httplib::Response &AResponse) {
            count(ARequest);
            AResponse.status = 404;
        });
        FServer.Get("/b.svg", [count](const httplib::Request &ARequest, httplib::Response &AResponse) {
            count(ARequest);
            AResponse.set_content("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml");
        });
        // Binding comes before the thread starts, so the port is already known when Document
        // builds its addresses. Any free port will do, which avoids clashes with other programs.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        ASSERT_GT(FPort, 0);
        // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        // Waits at most 200 times 10 ms, two seconds, for the server to be up, so that neither the
        // first request nor stop comes too early.
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        // stop makes listen_after_bind return; joining before that would wait for ever.
        FServer.stop();
        // Not joinable when SetUp ended at the port check, before the thread was made. A thread
        // still joinable when destroyed would end the whole program.
        if (FThread.joinable())
            FThread.join();
        PreviewsTest::TearDown();
    }
    int Hits(const std::string &APath)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Looking up a path that was never requested adds it with 0, which is the answer wanted.
        return FHits[APath];
    }
    QByteArray Document() const
    {
        // One arg call fills all three places marked %1 with the port.
        return QStringLiteral("![a](http://127.0.0.1:%1/a.png) ![m](http://127.0.0.1:%1/missing.png) "
                              "![s](http://127.0.0.1:%1/b.svg)\n")
            .arg(FPort)
            .toUtf8();
    }

    QByteArray FPng;
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    // Guards FHits, which the server's threads write and the test reads.
    std::mutex FMutex;
    std::map<std::string, int> FHits;
};

TEST_F(MarkdownWebImagesTest, ImagesAreFetchedOnlyWhenAskedAndOncePerManager)
{
    TsTabSheet *tab = OpenText(Write(QStringLiteral("web.md"), Document()));
    ASSERT_TRUE(tab && MarkdownView(tab));
    // With the option off nothing is under way, so the wait succeeds without any request.
    EXPECT_TRUE(Editor->WaitForMarkdownImages(3000));
    EXPECT_EQ(Hits("/a.png"), 0) << "web images stay off by default";

    OptionsContainer()->SetMarkdownPreviewShowURLImages(true);
    // The option does not by itself touch a page already shown; the reload makes the view ask for
    // its images again.
    MarkdownView(tab)->Reload();
    ASSERT_TRUE(Editor->WaitForMarkdownImages(10000));
    EXPECT_EQ(Hits("/a.png"), 1);
    // Kept as a starting value and not compared with 1, since a failed image may be asked for more
    // than once.
    const int missing = Hits("/missing.png");
    EXPECT_GE(missing, 1);
    const QString url = QStringLiteral("http://127.0.0.1:%1/a.png").arg(FPort);
    ASSERT_EQ(Editor->MarkdownURLList().count(url), 1u);
    // The list keeps the bytes as they were served, under the full address.
    EXPECT_EQ(Editor->MarkdownURLList().at(url), FPng);
    // Asked for again, the address now yields the picture fetched before.
    const QVariant image = MarkdownView(tab)->loadResource(QTextDocument::ImageResource, QUrl(url));
    ASSERT_TRUE(image.canConvert<QImage>());
    EXPECT_EQ(image.value<QImage>().pixelColor(1, 1), QColor(Qt::blue));

    // A second document and another render: the image comes from the cache; the missing one is asked again.
    TsTabSheet *second = OpenText(Write(QStringLiteral("web2.md"), Document()));
    ASSERT_TRUE(second && MarkdownView(second));
    ASSERT_TRUE(Editor->WaitForMarkdownImages(10000));
    EXPECT_EQ(Hits("/a.png"), 1);
    EXPECT_GT(Hits("/missing.png"), missing) << "a failed image is asked for again at the next render";
    EXPECT_EQ(Hits("/b.svg"), 0) << "an SVG address is never fetched";
    // Neither the failed image nor the SVG leaves an entry, and the second document adds none for
    // the same address.
    EXPECT_EQ(Editor->MarkdownURLList().size(), 1u);
}

// The text a Rich Text file shows, by unrtf: its HTML output as plain text.
QString UnrtfPlainText(const QString &AFile)
{
    // An independent program supplies the expected text. Going through HTML and Qt's plain text
    // drops the formats, so only wording and line breaks are compared.
    QProcess process;
    // Pictures would be written to the working folder: they are not asked for.
    process.setWorkingDirectory(QFileInfo(AFile).absolutePath());
    process.start(QStringLiteral("unrtf"), {QStringLiteral("--nopict"), QStringLiteral("--html"), AFile});
    // Should the program fail or take too long, the output is empty or cut short, and the
    // comparison in the test fails instead of passing unnoticed.
    process.waitForFinished(20000);
    QTextDocument document;
    document.setHtml(QString::fromUtf8(process.readAllStandardOutput()));
    // Trimmed because the two readers may end with different blank lines; the caller trims its
    // side too.
    return document.toPlainText().trimmed();
}

TEST_F(PreviewsTest, RichTextReadsAsUnrtfDoes)
{
    // Checked first, so that a missing program is named as the cause and does not look like a
    // reading error.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        << "unrtf is installed by scripts/install-deps";
    const char *const fixtures[] = {
        R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1 Courier New;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;}{\*\generator Writer 1.0;})"
        R"(\viewkind4\uc1\pard\f0\fs20 Caf\'e9 {\b bold {\i both} b}\b0  and \cf1 red\cf0\par )"
        R"(Price \u8364? 10 end\line next\par}
)",
        R"({\rtf1\ansi{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}Hello {\ul u\ulnone  n} {\strike s}\par)"
        R"({\pict\pngblip 89504e47}World\par}
)",
    };
    // Numbers the files f0.rtf, f1.rtf, so that each text has its own.
    int index = 0;
    for (const char *fixture : fixtures) {
        const QString file = Write(QStringLiteral("f%1.rtf").arg(index++), QByteArray(fixture));
        QTextDocument document;
        // The reader gets the same bytes that were written to the file for unrtf.
        ASSERT_TRUE(LoadRichText(QByteArray(fixture), document));
        EXPECT_EQ(document.toPlainText().trimmed(), UnrtfPlainText(file)) << fixture;
    }
    QTextDocument document;
    ASSERT_TRUE(LoadRichText(QByteArray(fixtures[0]), document));
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("Café bold both b and red")));
    EXPECT_TRUE(document.toPlainText().contains(QStringLiteral("€ 10")));
    // The formats: bold, the colour table's red, the font table's font.
    const QTextCursor bold = document.find(QStringLiteral("bold"));
    // find returns the word selected with the cursor at its end, and charFormat describes the
    // character before the cursor, so this is the format of the word's last letter.
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    const QTextCursor red = document.find(QStringLiteral("red"));
    EXPECT_EQ(red.charFormat().foreground().color(), QColor(255, 0, 0));
    // The family comes from \f0, which the font table maps to Arial; the colour change must not
    // lose it.
    EXPECT_EQ(red.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    // Text without the Rich Text opening is refused, which lets a caller fall back to showing it
    // as it is.
    EXPECT_FALSE(LoadRichText(QByteArray("plain text"), document));
}

TEST_F(PreviewsTest, RichTextAndSvgTabsShowTheirPictures)
{
    TsTabSheet *rtf = OpenText(Write(QStringLiteral("doc.rtf"), R"({\rtf1\ansi Hello {\b world}\par})"));
    ASSERT_TRUE(rtf);
    auto *richEdit = qobject_cast<QTextBrowser *>(rtf->FRTFPreviewRichEdit);
    ASSERT_NE(richEdit, nullptr);
    EXPECT_EQ(richEdit->toPlainText().trimmed(), QStringLiteral("Hello world"));
    // Filling the preview must not count as an edit of the document.
    EXPECT_FALSE(rtf->FEditor->Modified());
    rtf->FEditor->SetText(QStringLiteral("not rich text"));
    // Calls the change handler that refreshes the preview, now with content the Rich Text reader
    // refuses.
    Editor->EditorChange(rtf->FEditor);
    EXPECT_EQ(richEdit->toPlainText(), QStringLiteral("not rich text")) << "other text shows as it is";

    TsTabSheet *svg = OpenText(Write(QStringLiteral("pic.svg"),
                                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                     "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>"));
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->FEditor->Tag(), 7);
    auto *image = dynamic_cast<TSVGIconImage *>(svg->FSVGPreviewSVGIconImage);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(svg->FSVGPreviewPanel->isVisibleTo(svg));
    // The picture is 10 by 10 but drawn at 20 by 20, so the middle pixel also shows that it is
    // scaled to the size asked for.
    EXPECT_EQ(image->Render(QSize(20, 20)).pixelColor(10, 10), QColor(Qt::red));
    // A fixed colour takes the place of the picture's own fill, so the red rectangle is drawn
    // blue.
    image->SetFixedColor(Qt::blue);
    EXPECT_EQ(image->Render(QSize(20, 20)).pixelColor(10, 10), QColor(Qt::blue));
    svg->FEditor->SetText(QStringLiteral("<svg broken"));
    Editor->EditorChange(svg->FEditor);
    EXPECT_TRUE(image->Empty()) << "a picture that does not load clears the preview";

    // A shown preview stays when the settings are applied again; freed, the editor has its place back.
    Editor->ApplyTabOptions(svg, true);
    EXPECT_NE(svg->FSVGPreviewPanel, nullptr);
    // Hiding frees the preview, and the tab's pointer must become null with it, because other code
    // can only tell from the pointer whether a preview exists.
    Editor->SetSVGPreviewVisible(svg, false, false);
    EXPECT_EQ(svg->FSVGPreviewPanel, nullptr);
    EXPECT_EQ(svg->FEditor->parentWidget(), svg->FPanelContent);
}

} // namespace
} // namespace documents
