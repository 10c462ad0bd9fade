/*
 * Exercises document tabs from creation to saving and closing, through the editor and page control
 * that the fixture builds anew for each test. Most tests write a file into the private folder,
 * open it with TEditorOpenParams, type or save, and compare tabs, captions and the bytes on disk.
 * Message boxes take their answers from Log.Answers, so a test queues an answer before the call
 * that asks. Progress dialogs are reached by zero-delay timers that fire while a load is running.
 * Throughout, the "+" sheet has to stay the last page.
 */
#include "tests/app/documents/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include "editor/model/Wrenpad.KeyCommands.h"

#include <QProcess>
#include "app/framework/Vimbrel.Dialog.Progress.h"

#include <QAction>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTimer>

#include <unistd.h>

using namespace documents;
using testsupport::Hex;

namespace {

class DocumentTabs : public TDocumentFixture
{
};

// Needs no fixture, since only the name is examined and no file exists. Case is ignored and the
// last extension decides: archive.jpg.txt is not an image, and neither is "jpg", which has no dot.
TEST(DocumentNames, FileKindsAndDisplayNames)
{
    struct Case
    {
        const char *Name;
        bool Image;
        bool Pdf;
    } cases[] = {{"photo.JPG", true, false},  {"scan.TIFF", true, false}, {"doc.PDF", false, true},
                 {"archive.jpg.txt", false, false}, {"a.webp", true, false}, {"jpg", false, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(TEditor::IsImageFile(c.Name), c.Image) << c.Name;
        EXPECT_EQ(TEditor::IsPDFFile(c.Name), c.Pdf) << c.Name;
    }
}

TEST_F(DocumentTabs, OnlyTheNewTabSheet)
{
    EXPECT_EQ(Editor->GetActivePage(), nullptr);
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
    EXPECT_FALSE(Editor->BookmarkListVisible());
    EXPECT_FALSE(Editor->XMLTreeVisible());
    // With no document open, closing reports 0 and saving everything counts as success.
    EXPECT_EQ(Editor->Close(-1), 0);
    EXPECT_TRUE(Editor->SaveAll());
    EXPECT_EQ(Editor->ActiveFullFilename(), QString());
    // New tabs go before the new-tab sheet.
    // A second new document does not take over the first once that is modified.
    TsTabSheet *first = Editor->CreateNewDocumentTab();
    // An untouched new document is handed out again instead of a second one being added.
    EXPECT_EQ(Editor->CreateNewDocumentTab(), first);
    Editor->SetEditorModified(first->FEditor);
    TsTabSheet *second = Editor->CreateNewDocumentTab();
    ASSERT_EQ(Pages->count(), 3);
    EXPECT_EQ(Pages->widget(0), first);
    EXPECT_EQ(Pages->widget(1), second);
    EXPECT_EQ(Pages->widget(2), Editor->TabSheetNew());
    EXPECT_EQ(Editor->GetActivePage(), second);
    // The call that reused the tab drew a number as well, so the first document went from
    // Untitled1 to Untitled2 and the next one is Untitled3.
    EXPECT_EQ(first->Caption(), QStringLiteral("Untitled2~"));
    EXPECT_EQ(second->Caption(), QStringLiteral("Untitled3"));
}

TEST_F(DocumentTabs, OpenParamsDefaultsAndCaptions)
{
    // New() reads these two options, so they are set first. Opposite values show that each field
    // follows its own option.
    OptionsContainer()->SetBookmarkListVisible(true);
    OptionsContainer()->SetMinimapVisible(false);
    const TEditorOpenParams p = TEditorOpenParams::New();
    EXPECT_TRUE(p.CanClose && p.CreateFileReopenList && p.SetActivePage && p.TabVisible);
    EXPECT_FALSE(p.Image || p.PDFium || p.ReadOnly || p.StartUp);
    EXPECT_EQ(p.Line, -1);
    EXPECT_EQ(p.SelectionStartLine, -1);
    EXPECT_EQ(p.SelectionEndLine, -1);
    EXPECT_EQ(p.Char, 0);
    EXPECT_TRUE(p.ShowBookmarkList);
    EXPECT_FALSE(p.ShowMinimap);
    EXPECT_TRUE(p.Filename.isEmpty() && p.Caption.isEmpty() && p.HotFilename.isEmpty() && p.Text.isEmpty());

    EXPECT_EQ(Editor->GetDocumentDisplayName(QStringLiteral("/a/b/c.txt")), QStringLiteral("c.txt"));
    OptionsContainer()->SetDocShowLastFolder(true);
    EXPECT_EQ(Editor->GetDocumentDisplayName(QStringLiteral("/a/b/c.txt")), QStringLiteral("b/c.txt"));

    TEditorOpenParams egg = TEditorOpenParams::New();
    egg.Caption = QStringLiteral("Easter.egg");
    // Hiding the extension also shortens a caption given without any file: "Easter.egg" becomes
    // "Easter".
    OptionsContainer()->SetDocShowFileExtension(false);
    EXPECT_EQ(Editor->CreateDocumentTab(egg)->Caption(), QStringLiteral("Easter"));
    OptionsContainer()->SetDocShowFileExtension(true);
    EXPECT_EQ(Editor->CreateDocumentTab(egg)->Caption(), QStringLiteral("Easter.egg"));
}

TEST_F(DocumentTabs, TakeOverOfTheOnlyEmptyTab)
{
    const QString text = Write(QStringLiteral("a.txt"), "alpha\r\n");
    const QString image = Write(QStringLiteral("b.png"), "not really");
    struct Case
    {
        const char *What;
        bool Modify;
        bool Image;
        bool Pdf;
        bool SameTab;
    } cases[] = {{"text file", false, false, false, true},
                 {"image", false, true, false, false},
                 {"pdf", false, false, true, false},
                 {"modified unnamed", true, false, false, false}};
    for (const Case &c : cases) {
        // The editor goes before the pages it works on, and both are rebuilt so that each case
        // starts with a single empty tab.
        Editor.reset();
        Pages = MakeColumnPages();
        MakeEditor();
        TsTabSheet *empty = Editor->CreateNewDocumentTab();
        // Modified asks for a new document and gets the same empty tab back, so it is the tab in
        // "empty" that receives the text and the modified mark.
        if (c.Modify)
            Modified(QString(), QStringLiteral("typed"));
        const int before = Pages->count();
        TEditorOpenParams params = TEditorOpenParams::New();
        params.Filename = c.Image ? image : text;
        params.Image = c.Image;
        // The pdf case still names a.txt, so the flag alone is what prevents the take-over.
        params.PDFium = c.Pdf;
        TsTabSheet *tab = Editor->CreateDocumentTab(params);
        ASSERT_NE(tab, nullptr) << c.What;
        EXPECT_EQ(tab == empty, c.SameTab) << c.What;
        // After a take-over there are two pages, the document and the "+" sheet. Otherwise one
        // page is added to the count taken before, giving three.
        EXPECT_EQ(Pages->count(), c.SameTab ? 2 : before + 1) << c.What;
        EXPECT_EQ(Pages->widget(Pages->count() - 1), Editor->TabSheetNew()) << c.What;
        if (c.SameTab) {
            EXPECT_EQ(tab->FEditor->FullFilename(), text);
            EXPECT_EQ(tab->FEditor->Lines()->GetStrings(0), QStringLiteral("alpha"));
            EXPECT_EQ(tab->Caption(), QStringLiteral("a.txt"));
        }
    }
}

TEST_F(DocumentTabs, SvgKindAndSimpleModeThresholds)
{
    const QString svg = Write(QStringLiteral("pic.xml"), "<svg width='1'></svg>");
    const QString quoted = Write(QStringLiteral("q.xml"), "<a b='c'><svg ></svg></a>");
    const QString plain = Write(QStringLiteral("p.xml"), "<a/>");
    Editor->CreateNewDocumentTab(); // no take-over: each file gets its own tab
    EXPECT_EQ(OpenText(svg)->FEditor->Tag(), 7);
    // An svg element inside another root is not enough: this file gets the same tag as the plain
    // XML file below.
    EXPECT_EQ(OpenText(quoted)->FEditor->Tag(), 2);
    EXPECT_EQ(OpenText(plain)->FEditor->Tag(), 2);

    // With its line feed each line is 1024 bytes, so 4096 lines give exactly 4194304 bytes and the
    // truncate below only guards that size.
    const QByteArray line(1023, 'a');
    QByteArray big;
    while (big.size() < 4194304)
        big += line + '\n';
    big.truncate(4194304);
    const QString normal = Write(QStringLiteral("normal.txt"), big);
    // One byte past the limit. A file of 4194304 bytes still opens normally, and one of 4194305
    // opens in simple mode.
    const QString simple = Write(QStringLiteral("simple.txt"), big + 'b');
    EXPECT_FALSE(OpenText(normal)->FEditor->SimpleMode());
    EXPECT_TRUE(OpenText(simple)->FEditor->SimpleMode());
    OptionsContainer()->SetFileSimpleModeEnabled(false);
    EXPECT_FALSE(OpenText(simple)->FEditor->SimpleMode());
}

TEST_F(DocumentTabs, InternationalCharactersBeforeSave)
{
    OptionsContainer()->SetCheckInternationalCharacters(true);
    OptionsContainer()->SetAutoChangeEncoding(true);
    // The byte E9 is valid in the ANSI encoding but not as UTF-8 in this place, so the file is
    // loaded as ANSI.
    const QByteArray original = "first\r\nsecond \xE9\r\n";
    struct Case
    {
        int Answer;
        bool Written;
    } cases[] = {{mrYes, true}, {mrNo, false}};
    for (const Case &c : cases) {
        const QString name = Write(QStringLiteral("ansi%1.txt").arg(c.Answer), original);
        TsTabSheet *tab = OpenText(name);
        TWrenpad *editor = tab->FEditor;
        ASSERT_EQ(editor->Lines()->Encoding(), TEncoding::ANSI());
        // Characters count from 1 and lines from 0, so this lands after "se" in the second line.
        // U+012C has no place in the ANSI encoding, which is what raises the question.
        Type(editor, {3, 1}, QString(QChar(0x012C)));
        // The caret is moved away so that the later check proves the save put it back on the
        // offending character at {3, 1}, whichever answer is given.
        editor->SetTextPosition({1, 0});
        Log.Messages.clear();
        Log.Answers = {c.Answer};
        EXPECT_EQ(editor->SaveToFile(name), c.Written);
        ASSERT_EQ(Log.Messages.size(), 1);
        EXPECT_EQ(Log.Messages.first(),
                  QStringLiteral("File \"%1\" contains international characters.\r\n\r\nChange the encoding to keep "
                                 "the characters.\r\n\r\nSave anyway?")
                      .arg(name));
        EXPECT_EQ(editor->TextPosition(), (TWrenpadTextPosition{3, 1}));
        const QByteArray bytes = Read(name);
        if (!c.Written) {
            EXPECT_EQ(bytes, original);
            continue;
        }
        // After Yes the encoding has changed to UTF-8 with a byte order mark, so both the typed
        // character and the old E9 survive.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(bytes);
        EXPECT_FALSE(decoder.hasError());
        EXPECT_TRUE(decoded.contains(QStringLiteral("se\u012Ccond \u00E9")));
        // iconv reads the file as UTF-8 too, and to the same text.
        QByteArray utf16;
        ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("iconv"),
                                         {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-16LE"), name},
                                         {}, "libc-bin", utf16));
        QString peer(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
        // iconv carries the byte order mark over as U+FEFF, while QStringDecoder drops it. It has
        // to go before the two texts can be compared.
        if (peer.startsWith(QChar(0xFEFF)))
            peer.remove(0, 1);
        EXPECT_EQ(peer, decoded);
    }
    // An index outside the list keeps the encoding.
    OptionsContainer()->SetCheckInternationalCharacters(false);
    // EncodingAt returns null for 99, so the text stays ANSI. With the check off no question is
    // asked, and the typed character is written as "?".
    OptionsContainer()->SetAutoChangeEncodingIndex(99);
    const QString name = Write(QStringLiteral("kept.txt"), original);
    TWrenpad *editor = OpenText(name)->FEditor;
    Type(editor, {1, 0}, QString(QChar(0x012C)));
    EXPECT_TRUE(editor->SaveToFile(name));
    EXPECT_EQ(Read(name), QByteArray("?first\r\nsecond \xE9\r\n"));
}

// A file large enough for the load to report progress.
QByteArray LargeText()
{
    // Numbered lines make the start of the text recognisable. The loop stops at the first line
    // that reaches 3 MiB, far above the 1024-byte progress threshold used with it.
    QByteArray text;
    for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    return text;
}

TEST_F(DocumentTabs, CancelledLoad)
{
    OptionsContainer()->SetFileMinimumShowProgressSize(1024);
    const QByteArray text = LargeText();
    const QString name = Write(QStringLiteral("large.txt"), text);
    Editor->CreateNewDocumentTab();
    // Shown and hidden again by a load that runs to its end.
    bool shown = false;
    // A zero-delay timer fires only when events are processed, so this runs inside OpenText, while
    // the load is updating its dialog. It must be started before the load.
    QTimer::singleShot(0, [&] { shown = Editor->ProgressDialog() != nullptr; });
    TsTabSheet *whole = OpenText(name);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Editor->ProgressDialog(), nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->FEditor->FileLoadIncomplete());

    const int pages = Pages->count();
    QTimer::singleShot(0, [&] { Editor->ProgressDialog()->ActionCancel->trigger(); });
    // By default a cancelled load gives no tab: the result is null and the page count is
    // unchanged.
    EXPECT_EQ(OpenText(name), nullptr);
    EXPECT_EQ(Pages->count(), pages);
    EXPECT_EQ(Editor->ProgressDialog(), nullptr);

    // With this option off, the lines read before the cancel stay open in a complete tab, and
    // FileLoadIncomplete marks them as a part.
    OptionsContainer()->SetCloseAfterCancelingLoad(false);
    QTimer::singleShot(0, [&] { Editor->ProgressDialog()->ActionCancel->trigger(); });
    TsTabSheet *part = OpenText(name);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->FPanelSearch, nullptr);
    TWrenpad *editor = part->FEditor;
    EXPECT_TRUE(editor->FileLoadIncomplete());
    EXPECT_LT(editor->Lines()->Count(), text.count('\n'));
    // The part is never written over the whole unasked: the question defaults to No.
    Type(editor, {1, 0}, QStringLiteral("x"));
    Log.Messages.clear();
    EXPECT_FALSE(editor->SaveToFile(name));
    EXPECT_EQ(Log.Messages.size(), 1);
    EXPECT_EQ(Read(name), text);
    // Automatic saving is held to the same rule: typing with it on must leave the whole file
    // untouched.
    OptionsContainer()->SetAutoSave(true);
    Type(editor, {1, 0}, QStringLiteral("y"));
    EXPECT_EQ(Read(name), text);
    // Another name takes the part.
    const QString other = Path(QStringLiteral("part.txt"));
    EXPECT_TRUE(editor->SaveToFile(other));
    EXPECT_EQ(QString::fromLatin1(Read(other).left(10)), QStringLiteral("yxline 0\nl"));
}

TEST_F(DocumentTabs, HotExitCopyLoadsInsteadOfTheFile)
{
    const QString file = Write(QStringLiteral("doc.txt"), "from the file");
    const QString copy = Write(QStringLiteral("hot/doc.txt"), "from the copy");
    const QString link = Path(QStringLiteral("copy-link"));
    ASSERT_TRUE(QFile::link(copy, link));
    Editor->CreateNewDocumentTab();
    struct Case
    {
        QString Hot;
        // A copy reached through a link counts as well as the copy itself. When the copy does not
        // exist, the document's own file is loaded.
        const char *Expected;
    } cases[] = {{copy, "from the copy"}, {link, "from the copy"}, {Path(QStringLiteral("gone")), "from the file"}};
    for (const Case &c : cases) {
        TEditorOpenParams params = TEditorOpenParams::New();
        params.Filename = file;
        params.HotFilename = c.Hot;
        TsTabSheet *tab = Editor->CreateDocumentTab(params);
        EXPECT_EQ(tab->FEditor->Lines()->GetStrings(0), QString::fromLatin1(c.Expected)) << c.Hot.toStdString();
        // Whichever source supplied the text, the editor keeps the document's own name, not that
        // of the copy.
        EXPECT_EQ(tab->FEditor->FullFilename(), file);
    }
}

TEST_F(DocumentTabs, FilesThatCannotBeLoaded)
{
    Editor->CreateNewDocumentTab();
    const QString gone = Path(QStringLiteral("gone.txt"));
    TsTabSheet *tab = OpenText(gone);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Log.Messages.size(), 1);
    EXPECT_EQ(tab->Caption(), QStringLiteral("gone.txt"));
    EXPECT_TRUE(tab->FEditor->IsEmpty());
    // A missing file leaves nothing on disk to protect, so the empty tab is not marked incomplete.
    // The unreadable file below is marked, because its contents exist but were not read.
    EXPECT_FALSE(tab->FEditor->FileLoadIncomplete());

    // An unreadable file needs a user the permissions bind: as root, the test runs again as nobody.
    if (geteuid() == 0) {
        // Root may read a file whatever its permission bits say, so the rest would not fail as
        // intended. The outcome of the unprivileged run stands for this one.
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    const QString locked = Write(QStringLiteral("locked.txt"), "secret");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    Log.Messages.clear();
    tab = OpenText(locked);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Log.Messages.size(), 1);
    EXPECT_TRUE(tab->FEditor->FileLoadIncomplete());
    // The permissions come back first, because Read answers "<missing>" for a file it cannot open.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Read(locked), QByteArray("secret"));
}

TEST_F(DocumentTabs, EventWiring)
{
    int first = 0, second = 0;
    // A tab keeps the caret handler that was set when it was created. Replacing the handler
    // afterwards does not reach it, so entering the editor raises first and leaves second at 0.
    Editor->SetOnCaretChanged([&](QObject *) { ++first; });
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    Editor->SetOnCaretChanged([&](QObject *) { ++second; });
    TWrenpad *editor = tab->FEditor;
    EXPECT_TRUE(editor->OnAdditionalKeywords && editor->OnAfterBookmarkPlaced && editor->OnAfterDeleteBookmark &&
                editor->OnAfterDeleteLine && editor->OnAfterDeleteSelection && editor->OnAfterLineBreak &&
                editor->OnAfterLoadFromStream && editor->OnBeforeSaveToFile && editor->OnCaretChanged &&
                editor->OnChange && editor->OnChangeScale && editor->OnCreateHighlighterStream && editor->OnEnter &&
                editor->OnExit && editor->OnLoadingProgress && editor->OnShowProgressDialog &&
                editor->OnHideProgressDialog && editor->OnMultiCaretChanged && editor->OnReplaceSearchCount &&
                editor->OnReplaceText && editor->OnSearchEngineChanged);
    editor->OnEnter(editor);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    // A split tab: a bookmark set in either editor appears once in the other.
    editor->SetText(QStringLiteral("one\ntwo\nthree"));
    auto *split = new TWrenpad(tab);
    split->SetText(editor->Text());
    Editor->AssignEvents(split);
    // This link joins the two editors of the tab, and it is set before the first bookmark so that
    // the mirroring below can work.
    tab->FSplitEditor = split;
    int bookmarkMenus = 0;
    Editor->SetBookmarks = [&] { ++bookmarkMenus; };
    editor->SetBookmark(1, {1, 2});
    ASSERT_EQ(split->Lines()->Count(), 3);
    // Two editors now hold the bookmark, yet the menus were refreshed once: the mirrored placement
    // must not notify again or bounce back.
    EXPECT_EQ(bookmarkMenus, 1);
    EXPECT_EQ(split->Bookmarks().Count(), 1);
    EXPECT_EQ(editor->Bookmarks().Count(), 1);
    split->SetBookmark(2, {1, 0});
    EXPECT_EQ(bookmarkMenus, 2);
    EXPECT_EQ(editor->Bookmarks().Count(), 2);
    // Deleting is mirrored too, taking the other editor from two bookmarks to one.
    EXPECT_TRUE(split->DeleteBookmark(2, 1));
    EXPECT_EQ(editor->Bookmarks().Count(), 1);

    // Extra keywords: the highlighter's own list, then the one for every highlighter.
    Editor->AdditionalKeywords()[QStringLiteral("SQL")] = {QStringLiteral("merge")};
    Editor->AdditionalKeywords()[QStringLiteral("All highlighters")] = {QStringLiteral("todo")};
    QStringList keywords;
    editor->OnAdditionalKeywords(editor, QStringLiteral("SQL"), keywords);
    EXPECT_EQ(keywords, (QStringList{QStringLiteral("merge"), QStringLiteral("todo")}));

    // The modified mark follows the editor.
    Type(editor, {1, 0}, QStringLiteral("x"));
    EXPECT_TRUE(tab->Caption().endsWith(QLatin1Char('~')));
    EXPECT_TRUE(Editor->ModifiedEditors());
}

TEST_F(DocumentTabs, TypedCharacterRoundTrip)
{
    struct Case
    {
        const char *What;
        // The samples must come back byte for byte apart from the typed character. That includes
        // 81 and 9D, which Windows-1252 leaves undefined, and the different line breaks within one
        // file.
        QByteArray Bytes;
        // Length of the byte order mark, and so the offset at which the typed character is
        // expected.
        int Bom;
    } cases[] = {
        {"UTF-8 without BOM", "h\xC3\xA9llo\nw\xC3\xB6rld\n", 0},
        {"UTF-16 LE with BOM", Hex("FF FE 68 00 E9 00 0D 00 0A 00 6F 00"), 2},
        {"Windows-1252", "caf\xE9 \x80\x81\x9D\r\nend", 0},
        {"mixed line breaks", "a\rb\nc\r\nd", 0},
        {"NUL", QByteArray("a\0b\nc", 5), 0},
    };
    Editor->CreateNewDocumentTab();
    int n = 0;
    for (const Case &c : cases) {
        const QString name = Write(QStringLiteral("round%1.txt").arg(n++), c.Bytes);
        TsTabSheet *tab = OpenText(name);
        ASSERT_NE(tab, nullptr) << c.What;
        // No position is set, so this relies on the caret standing at the start of a freshly
        // loaded text.
        tab->FEditor->CommandProcessor(TKeyCommands::Char, QLatin1Char('x'), nullptr);
        EXPECT_TRUE(tab->FEditor->Modified()) << c.What;
        // A file holding NUL bytes is binary: saving over it asks first.
        const bool binary = c.Bytes.contains('\0');
        if (binary)
            Log.Answers = {mrYes};
        EXPECT_TRUE(tab->FEditor->SaveToFile(name)) << c.What;
        QByteArray expected = c.Bytes;
        if (c.Bom == 2)
            expected.insert(c.Bom, QByteArray("x\0", 2));
        else
            expected.insert(c.Bom, 'x');
        EXPECT_EQ(Read(name), expected) << c.What;
    }
}

TEST_F(DocumentTabs, RandomSequencesKeepTheNewTabSheetLast)
{
    const QString text = Write(QStringLiteral("t.txt"), "text");
    const QString image = Write(QStringLiteral("i.png"), "png");
    const QString pdf = Write(QStringLiteral("d.pdf"), "%PDF");
    const QString large = Write(QStringLiteral("large.txt"), LargeText());
    OptionsContainer()->SetFileMinimumShowProgressSize(1024);
    // The fixed seed repeats the same sequence on each run, and the step printed with a failure
    // tells where it broke.
    QRandomGenerator random(34);
    for (int step = 0; step < 40; ++step) {
        TEditorOpenParams params = TEditorOpenParams::New();
        switch (random.bounded(6)) {
        case 0:
            break;
        case 1:
            params.Filename = text;
            break;
        case 2:
            params.Filename = image;
            params.Image = true;
            break;
        case 3:
            params.Filename = pdf;
            params.PDFium = true;
            break;
        case 4:
            params.Filename = text;
            // A hidden tab is still a page and must also go before the "+" sheet.
            params.TabVisible = false;
            break;
        case 5:
            params.Filename = large;
            QTimer::singleShot(0, [&] {
                // The timer may fire when no progress dialog is up, so the pointer is checked
                // before cancelling.
                if (Editor->ProgressDialog())
                    Editor->ProgressDialog()->ActionCancel->trigger();
            });
            break;
        }
        Editor->CreateDocumentTab(params);
        ASSERT_EQ(Pages->widget(Pages->count() - 1), Editor->TabSheetNew()) << step;
        // About one step in four also closes a document. The count check keeps the random range
        // from being empty, and the index stays below the count: with three documents it is 0 to
        // 2.
        if (random.bounded(4) == 0 && Editor->DocumentTabCount() > 0)
            Editor->Close(int(random.bounded(Editor->DocumentTabCount())));
        ASSERT_EQ(Pages->widget(Pages->count() - 1), Editor->TabSheetNew()) << step;
    }
}

} // namespace
