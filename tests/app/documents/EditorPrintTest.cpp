/*
 * Checks how the active document becomes a print job, a preview and an HTML file.
 * InitializeEditorPrint copies the print options, the editor's font and text and the document's
 * title into a print object; options set later do not reach an object already filled, so the tests
 * set them first. Document supplies the active page, Items turns a header or footer into
 * comparable strings, and SetWrenpadPrinter chooses the printer for the whole program.
 */
#include "tests/app/documents/DocumentFixture.h"

#include "editor/commands/Vimbrel.Form.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.PrinterInfo.h"
#include "editor/commands/Wrenpad.Print.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>

using namespace documents;

namespace {

class EditorPrint : public TDocumentFixture
{
protected:
    void TearDown() override
    {
        // The printers registered here are locals of the test bodies and already gone by now, so
        // the shared pointer is cleared before anything else.
        SetWrenpadPrinter(nullptr);
        TDocumentFixture::TearDown();
    }

    TWrenpad *Document(const QString &AName, const QString &AText)
    {
        // AName is a full path, but Write gets only its file name. An empty AName writes no file
        // and leaves the document unnamed.
        if (!AName.isEmpty())
            Write(QFileInfo(AName).fileName(), QByteArray());
        TsTabSheet *tab = Modified(AName, AText);
        Editor->SetActivePage(tab);
        return tab->FEditor;
    }

    // The items of a section as "alignment:line:text", L or R.
    static QStringList Items(TWrenpadSection &ASection)
    {
        QStringList result;
        for (int i = 0; i < ASection.Count(); ++i) {
            const TWrenpadSectionItem &item = ASection.Get(i);
            // Any alignment other than left reads as R, so a centred item would not be told apart
            // from a right one.
            result << QStringLiteral("%1:%2:%3")
                          .arg(item.Alignment() == TWrenpadAlignment::taLeftJustify ? QStringLiteral("L")
                                                                                    : QStringLiteral("R"))
                          .arg(item.LineNumber())
                          .arg(item.Text());
        }
        return result;
    }

    static QString PrintedBy()
    {
        return QStringLiteral("Printed by ") + QGuiApplication::applicationDisplayName();
    }
};

TEST_F(EditorPrint, HeaderAndFooterFollowThePositionSettings)
{
    const QString file = Path(QStringLiteral("report.txt"));
    Document(file, QStringLiteral("text"));
    const QString page = QStringLiteral("Page: $PAGENUM$ of $PAGECOUNT$");
    const QString date = QStringLiteral("$DATE$ $TIME$");
    struct Case
    {
        const char *Name;
        int PrintedBy, PageNumber, Filename, DateTime;
        bool OnlyPageNumber;
        QStringList Header, Footer;
    };
    const std::vector<Case> cases = {
        {"defaults",
         0,
         3,
         2,
         1,
         false,
         {"R:1:" + page, "L:1:" + file},
         {"L:1:" + PrintedBy(), "R:1:" + date}},
        {"two on one code, one left out",
         4,
         3,
         3,
         0,
         true,
         {"R:1:$PAGENUM$", "R:1:" + file},
         {"L:1:" + date}},
        {"everything left out", 4, 4, 7, -1, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        OptionsContainer()->SetPrintPrintedBy(c.PrintedBy);
        OptionsContainer()->SetPrintPageNumber(c.PageNumber);
        OptionsContainer()->SetPrintFilename(c.Filename);
        OptionsContainer()->SetPrintDateTime(c.DateTime);
        OptionsContainer()->SetPrintShowOnlyPageNumber(c.OnlyPageNumber);
        // A new object for each case, so no header or footer item is carried over from the one
        // before.
        TWrenpadPrint print;
        Editor->InitializeEditorPrint(&print);
        EXPECT_EQ(Items(print.Header()), c.Header);
        EXPECT_EQ(Items(print.Footer()), c.Footer);
        EXPECT_EQ(print.Title(), file);
    }
}

TEST_F(EditorPrint, PrintSettingsReachThePrintComponent)
{
    TWrenpad *editor = Document(Path(QStringLiteral("a.txt")), QStringLiteral("x"));
    // Name and size differ from the fallback checked further down, Courier New at 10, so it is
    // plain which source the print font came from.
    editor->Fonts().Text().SetName(QStringLiteral("Editor Mono"));
    editor->Fonts().Text().SetSize(13);
    {
        TWrenpadPrint print;
        Editor->InitializeEditorPrint(&print);
        EXPECT_EQ(print.Font().Name(), QStringLiteral("Editor Mono"));
        EXPECT_EQ(print.Font().Size(), 13);
        EXPECT_EQ(print.Header().FrameTypes(), TWrenpadFrameTypes{TWrenpadFrameType::ftLine});
        EXPECT_EQ(print.Footer().FrameTypes(), TWrenpadFrameTypes{TWrenpadFrameType::ftLine});
        EXPECT_DOUBLE_EQ(print.Margins().Left(), 20);
        EXPECT_DOUBLE_EQ(print.Margins().Top(), 18);
        EXPECT_DOUBLE_EQ(print.Margins().Right(), 15);
        EXPECT_DOUBLE_EQ(print.Margins().Bottom(), 18);
        EXPECT_FALSE(print.LineNumbers());
        EXPECT_FALSE(print.Wrap());
        EXPECT_TRUE(print.Colors());
        ASSERT_NE(print.Editor(), nullptr);
        // The print component works on an editor of its own that holds the same text, not on the
        // one on screen.
        EXPECT_NE(print.Editor(), editor);
        EXPECT_EQ(print.Editor()->Text(), editor->Text());
    }
    OptionsContainer()->SetPrintUseEditorFont(false);
    OptionsContainer()->SetPrintUseEditorFontSize(false);
    OptionsContainer()->SetPrintShowHeaderLine(false);
    OptionsContainer()->SetPrintShowLineNumbers(true);
    OptionsContainer()->SetPrintWordWrapLine(true);
    OptionsContainer()->SetPrintUseRomanNumbers(true);
    TWrenpadPrint print;
    Editor->InitializeEditorPrint(&print);
    // With both editor font switches off the fallback applies, although the editor itself still
    // has Editor Mono at 13.
    EXPECT_EQ(print.Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(print.Font().Size(), 10);
    EXPECT_EQ(print.Header().FrameTypes(), TWrenpadFrameTypes{});
    EXPECT_TRUE(print.LineNumbers());
    EXPECT_TRUE(print.Wrap());
    EXPECT_TRUE(print.Header().RomanNumbers());
    EXPECT_TRUE(print.Footer().RomanNumbers());
}

TEST_F(EditorPrint, UnnamedDocumentIsTitledWithItsCaption)
{
    Document(QString(), QStringLiteral("draft"));
    // The caption of a modified document ends in a tilde; the print title has to come without it.
    ASSERT_TRUE(Editor->GetActivePage()->Caption().endsWith(QLatin1Char('~')));
    TWrenpadPrint print;
    Editor->InitializeEditorPrint(&print);
    EXPECT_EQ(print.Title(), QStringLiteral("Untitled1"));
}

TEST_F(EditorPrint, PrintedPdfShowsTextHeaderAndFooter)
{
    const QString file = Path(QStringLiteral("letter.txt"));
    Document(file, QStringLiteral("Dear reader,\nthis is printed."));
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = Path(QStringLiteral("out.pdf"));
    // Writing to a PDF file lets the print run without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    SetWrenpadPrinter(&printer);

    TWrenpadPrint print;
    Editor->InitializeEditorPrint(&print);
    print.Print(1, -1);

    QProcess tool;
    // Needs the pdftotext tool on the machine; the last argument sends the text to standard
    // output. If the tool cannot start, waitForFinished returns false and the test fails.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString &expected : {QStringLiteral("Dear reader,"), QStringLiteral("this is printed."),
                                    QStringLiteral("Page: 1 of 1"), file, PrintedBy()})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
}

// The preview opens whether or not a printer is installed: without one the PDF printer stands in.
TEST_F(EditorPrint, PrintPreviewWithOrWithoutAPrinter)
{
    Document(Path(QStringLiteral("p.txt")), QStringLiteral("preview me"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path(QStringLiteral("preview.pdf")));
    // The cast gives both list elements the same type; a bare nullptr beside a QPrinter pointer
    // would not compile here.
    for (QPrinter *installed : {static_cast<QPrinter *>(nullptr), &printer}) {
        SCOPED_TRACE(installed ? "installed printer" : "no printer installed");
        SetWrenpadPrinter(installed);
        Log.Messages.clear();
        Editor->PrintPreview();
        EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join(' ').toStdString();
        TPrintPreviewForm *form = PrintPreviewForm();
        EXPECT_TRUE(form->isVisible());
        TWrenpadPrint *print = form->PrintPreview()->EditorPrint();
        ASSERT_NE(print->Editor(), nullptr);
        EXPECT_TRUE(print->Editor()->Text().contains(QStringLiteral("preview me")));
        EXPECT_EQ(print->Title(), Path(QStringLiteral("p.txt")));
        EXPECT_GE(form->PrintPreview()->PageCount(), 1);
        form->close();
        // No event loop runs in the test, so pending deletions are carried out by hand before the
        // next pass opens its preview.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EditorPrint, HTMLExportWritesTheNamedFileOrAsks)
{
    Document(Path(QStringLiteral("page.txt")), QStringLiteral("<b>bold</b> & more"));
    const QString target = Path(QStringLiteral("page.html"));
    Editor->HTMLExport(target);
    EXPECT_EQ(SaveDialog.Shown, 0);
    const QString html = QString::fromUtf8(Read(target));
    EXPECT_TRUE(html.contains(QStringLiteral("<html"), Qt::CaseInsensitive)) << html.toStdString();
    // The document's own angle brackets have to arrive as entities; otherwise a browser would show
    // bold text instead of the tags.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;"))) << html.toStdString();

    // An empty name asks through the dialog. No answer is queued for this first try, so only the
    // count of dialogs is checked.
    Editor->HTMLExport(QString());
    EXPECT_EQ(SaveDialog.Shown, 1);

    const QString chosen = Path(QStringLiteral("chosen.html"));
    SaveDialog.Answers = {{chosen}};
    Editor->HTMLExport(QString());
    EXPECT_TRUE(QFile::exists(chosen));

    // The folder does not exist, and the failure must reach the caller as an exception.
    EXPECT_ANY_THROW(Editor->HTMLExport(Path(QStringLiteral("no/such/folder/x.html"))));
}

TEST_F(EditorPrint, NothingWithoutATextDocument)
{
    TWrenpadPrint print;
    Editor->InitializeEditorPrint(&print);
    // Without a document the print object gets neither an editor nor header items, and the export
    // ends before its dialog.
    EXPECT_EQ(print.Editor(), nullptr);
    EXPECT_EQ(print.Header().Count(), 0);
    Editor->HTMLExport(QString());
    EXPECT_EQ(SaveDialog.Shown, 0);
}

} // namespace
