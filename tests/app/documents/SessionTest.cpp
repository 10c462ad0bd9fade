// A column's open documents written to the settings file and read back into a fresh column, hot-exit
// copies included.

#include "tests/app/documents/DocumentFixture.h"

#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.IniFile.h"

#include <QLabel>
#include <QRandomGenerator>

using namespace documents;

namespace {

// Each test starts with the settings file switched on and no file on disk, so anything it reads
// back was written by the test itself. A restart is played by WriteIniFile, then FreshColumn, then
// ReadIniOpenFiles on the new column.
class Session : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        AppParams.UseIni = true;
        QFile::remove(GetSettingsFileName(2));
    }

    void TearDown() override
    {
        // The hook is static and outlives a test, while the lambda a test puts there holds
        // references to that test's locals. It has to be cleared before another test can trigger
        // it.
        TEditor::OnSessionProgressShown = nullptr;
        TDocumentFixture::TearDown();
    }

    // The column is freed and a new one made over a new page control, as at the next start.
    void FreshColumn()
    {
        // The old column goes first because it was built over the old page control, which the next
        // assignment frees. Every TsTabSheet and TWrenpad pointer taken before this call is dead
        // afterwards, so tests keep plain values across it.
        Editor.reset();
        Pages = MakeColumnPages();
        Pages->resize(640, 480);
        Pages->show();
        MakeEditor();
    }

    static QString Value(const QString &ASection, const QString &AKey)
    {
        TIniFile ini(GetSettingsFileName(2));
        return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
    }

    // The key names of one section, which for the tab sections are page indexes. An empty list
    // means that no entry is left in the section.
    static QStringList Keys(const QString &ASection)
    {
        TIniFile ini(GetSettingsFileName(2));
        QStringList keys;
        ini.ReadSection(ASection, keys);
        return keys;
    }

    // Replaces the whole settings file, so a test can start from entries the column would not
    // write itself. The text is on disk on return because QFile closes when it goes out of scope.
    // A failed open only leaves this helper; the calling test runs on.
    static void WriteIni(const QString &AText)
    {
        QFile file(GetSettingsFileName(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText.toUtf8());
    }

    // Numbers the lines from 0 and adds no line break after the last: a count of 3 gives "line0",
    // "line1" and "line2" joined by two breaks.
    QString Lines(int ACount, const QString &APrefix = QStringLiteral("line"))
    {
        QStringList lines;
        for (int i = 0; i < ACount; ++i)
            lines << APrefix + QString::number(i);
        return lines.join(QLatin1Char('\n'));
    }
};

void ExpectPosition(const TWrenpadTextPosition &AActual, const TWrenpadTextPosition &AExpected,
                    const char *AWhat)
{
    EXPECT_EQ(AActual.Char, AExpected.Char) << AWhat;
    EXPECT_EQ(AActual.Line, AExpected.Line) << AWhat;
}

// The unnamed tab sits on page 0 and is not stored, so the two files keep the keys 1 and 2. On
// reading back they become pages 0 and 1, which is why the stored active index 1, written for
// a.txt, then points at b.txt.
TEST_F(Session, RoundTripStoresNamedTabsByPageIndexWithCaretAndSelection)
{
    TsTabSheet *unnamed = Editor->CreateNewDocumentTab();
    // Modified for a moment, so that opening a file does not reuse the empty tab.
    Editor->SetEditorModified(unnamed->FEditor, true);
    const QString a = Write(QStringLiteral("a.txt"), Lines(10).toUtf8());
    const QString b = Write(QStringLiteral("b.txt"), Lines(5).toUtf8());
    TsTabSheet *ta = OpenText(a);
    TsTabSheet *tb = OpenText(b);
    // The mark is taken back before writing because a modified tab would not be the plain empty
    // one that the session leaves out. The keys checked below start at 1 for that reason.
    Editor->SetEditorModified(unnamed->FEditor, false);
    ta->FEditor->SetTextPosition({3, 7});
    ta->FEditor->SetSelectionStartPosition({2, 4});
    ta->FEditor->SetSelectionEndPosition({3, 7});
    tb->FEditor->SetTextPosition({5, 2});
    // ToggleBookmarkList works on the active tab, so b.txt is activated for it. Activating a.txt
    // again before writing gives the stored index 1 and leaves the open list on a tab in the
    // background.
    Editor->SetActivePage(tb);
    ASSERT_TRUE(Editor->ToggleBookmarkList());
    // Read back after the selections are set, so the comparison holds wherever the setters leave
    // the caret. These are copies and stay valid once the column is freed.
    const TWrenpadTextPosition caretA = ta->FEditor->TextPosition(), caretB = tb->FEditor->TextPosition();
    Editor->SetActivePage(ta);
    Editor->WriteIniFile();

    EXPECT_EQ(Keys(QStringLiteral("OpenFiles")), (QStringList{"1", "2"}));
    TWrenpadHighlighter &highlighter = ta->FEditor->HighlighterDefinition();
    EXPECT_FALSE(highlighter.Name().isEmpty());
    // An entry is the file name, the highlighter name and the colour scheme name, each followed by
    // a semicolon. The field after the last semicolon is empty here.
    EXPECT_EQ(Value(QStringLiteral("OpenFiles"), QStringLiteral("1")),
              a + QLatin1Char(';') + highlighter.Name() + QLatin1Char(';') + highlighter.Colors().Name() +
                  QLatin1Char(';'));
    // Y is the line and X the character, both stored just as the editor counts them. The selection
    // start {2, 4} therefore becomes SelectionStartX 2 and SelectionStartY 4.
    EXPECT_EQ(Value(QStringLiteral("CaretY"), QStringLiteral("1")), QString::number(caretA.Line));
    EXPECT_EQ(Value(QStringLiteral("CaretX"), QStringLiteral("1")), QString::number(caretA.Char));
    EXPECT_EQ(Value(QStringLiteral("SelectionStartY"), QStringLiteral("1")), QStringLiteral("4"));
    EXPECT_EQ(Value(QStringLiteral("SelectionStartX"), QStringLiteral("1")), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("CanClose"), QStringLiteral("2")), QStringLiteral("True"));
    // The list of a tab that is not the active one counts as shown.
    EXPECT_EQ(Value(QStringLiteral("BookmarkLists"), QStringLiteral("1")), QStringLiteral("False"));
    EXPECT_EQ(Value(QStringLiteral("BookmarkLists"), QStringLiteral("2")), QStringLiteral("True"));
    EXPECT_EQ(Value(QStringLiteral("Options"), QStringLiteral("ActivePageIndex")), QStringLiteral("1"));

    FreshColumn();
    EXPECT_TRUE(Editor->ReadIniOpenFiles());
    ASSERT_EQ(Editor->DocumentTabCount(), 2);
    TWrenpad *ra = Editor->DocumentTab(0)->FEditor;
    TWrenpad *rb = Editor->DocumentTab(1)->FEditor;
    EXPECT_EQ(ra->FullFilename(), a);
    EXPECT_EQ(rb->FullFilename(), b);
    ExpectPosition(ra->TextPosition(), caretA, "caret a");
    ExpectPosition(ra->SelectionStartPosition(), {2, 4}, "selection start a");
    ExpectPosition(ra->SelectionEndPosition(), {3, 7}, "selection end a");
    ExpectPosition(rb->TextPosition(), caretB, "caret b");
    EXPECT_FALSE(ra->Modified());
    EXPECT_EQ(Editor->DocumentTab(0)->FBookmarkListPanel, nullptr);
    EXPECT_NE(Editor->DocumentTab(1)->FBookmarkListPanel, nullptr);
    // The stored index is a page index: 1 is now the second of the two reopened tabs.
    EXPECT_EQ(Editor->GetActivePage(), Editor->DocumentTab(1));
}

// The first write leaves an entry behind on purpose: the second, with the option off, has to erase
// it and not merely skip writing. The active index is still stored, and reading returns false
// because there is no file to reopen.
TEST_F(Session, DocSaveTabsOffWritesOnlyTheActiveIndexAndErasesOldEntries)
{
    OpenText(Write(QStringLiteral("a.txt"), "a"));
    Editor->WriteIniFile();
    ASSERT_EQ(Keys(QStringLiteral("OpenFiles")).size(), 1);
    OptionsContainer()->SetDocSaveTabs(false);
    Editor->WriteIniFile();
    for (const char *section : {"OpenFiles", "CaretX", "CaretY", "Minimaps", "CanClose", "ReadOnly"})
        EXPECT_TRUE(Keys(QString::fromLatin1(section)).isEmpty()) << section;
    EXPECT_EQ(Value(QStringLiteral("Options"), QStringLiteral("ActivePageIndex")), QStringLiteral("0"));
    FreshColumn();
    EXPECT_FALSE(Editor->ReadIniOpenFiles());
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
}

// Two columns share one settings file, and the postfix "2" is added to the section names of the
// second. The file b.txt is open in both, so only the sections tell the columns apart. The first
// keeps its two entries although the second writes after it.
TEST_F(Session, EachColumnWritesItsOwnSections)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    OpenText(a);
    OpenText(b);
    Editor->SetActivePage(Editor->DocumentTab(1));
    Editor->WriteIniFile();
    // Declared before the column that uses it, so it is destroyed after that column.
    auto pages2 = MakeColumnPages();
    TEditor second(pages2.get());
    second.SetINIPostFix(QStringLiteral("2"));
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = b;
    second.CreateDocumentTab(params);
    second.WriteIniFile();

    EXPECT_EQ(Value(QStringLiteral("Options"), QStringLiteral("ActivePageIndex")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Options2"), QStringLiteral("ActivePageIndex")), QStringLiteral("0"));
    EXPECT_EQ(Keys(QStringLiteral("OpenFiles")).size(), 2);
    // Takes the text before the first semicolon, which is the whole file name because b.txt has
    // none of its own.
    EXPECT_EQ(Value(QStringLiteral("OpenFiles2"), QStringLiteral("0")).section(QLatin1Char(';'), 0, 0), b);
    // The file types are written anew with descriptions and masks.
    EXPECT_FALSE(Keys(QStringLiteral("FileTypes")).isEmpty());
    const QString type = Keys(QStringLiteral("FileTypes")).first();
    EXPECT_TRUE(Value(QStringLiteral("FileTypes"), type).endsWith(QLatin1Char(')')));
}

// Pins the limit from both sides: 10 entries load without the window, 11 show it once.
TEST_F(Session, MoreThanTenEntriesShowTheProgressWindow)
{
    struct Case
    {
        int Files;
        bool Shown;
    };
    // Each pass writes a new settings file and makes a new column, so the tab count of the second
    // pass does not include tabs of the first.
    for (const Case c : {Case{10, false}, Case{11, true}}) {
        QString ini = QStringLiteral("[OpenFiles]\n");
        for (int i = 0; i < c.Files; ++i)
            ini += QStringLiteral("%1=%2;;;\n").arg(i).arg(Write(QStringLiteral("f%1.txt").arg(i), "x"));
        WriteIni(ini);
        FreshColumn();
        QString message;
        int shown = 0;
        // The lambda refers to locals of this loop pass. The next pass replaces it before reading
        // again, and TearDown clears the last one.
        TEditor::OnSessionProgressShown = [&](TProgressDialog &ADialog) {
            ++shown;
            message = ADialog.ProgressMessage();
        };
        EXPECT_TRUE(Editor->ReadIniOpenFiles());
        EXPECT_EQ(Editor->DocumentTabCount(), c.Files);
        EXPECT_EQ(shown == 1, c.Shown) << c.Files;
        if (c.Shown) {
            EXPECT_EQ(message, QStringLiteral("Loading files..."));
        }
    }
}

// The keys 0, 3 and 7 have gaps and the file of 3 does not exist, so two tabs open. The stored
// index 5 fits neither, and the tab opened last, b.txt, stays active.
TEST_F(Session, StaleActiveIndexLeavesTheActiveTab)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    // All names go into one arg call, which fills the places in a single pass. A percent sign
    // inside a path is then not taken for another place marker.
    WriteIni(QStringLiteral("[Options]\nActivePageIndex=5\n[OpenFiles]\n0=%1;;;\n3=%2;;;\n7=%3;;;\n")
                 .arg(a, Path(QStringLiteral("gone.txt")), b));
    EXPECT_TRUE(Editor->ReadIniOpenFiles());
    ASSERT_EQ(Editor->DocumentTabCount(), 2);
    EXPECT_EQ(Editor->GetActivePage(), Editor->DocumentTab(1));
    // A missing file is dropped silently.
    EXPECT_TRUE(Log.Messages.isEmpty()) << Log.Messages.join(QLatin1Char('|')).toStdString();
}

// One entry for each kind of trouble: 0 has a semicolon in its name, 1 has unreadable values, 2
// has a folder as its copy and no file, 3 is itself a folder, and 4 has a file but a missing copy.
// Entries 0, 1 and 4 must come back, in that order.
TEST_F(Session, BadEntriesAreReportedAndTheRestRestored)
{
    const QString semicolon = Write(QStringLiteral("a;b.txt"), "semi");
    const QString good = Write(QStringLiteral("good.txt"), "good");
    const QString folder = Path(QStringLiteral("folder"));
    QDir().mkpath(folder);
    const QString copyFolder = GetHotSavesPath() + QStringLiteral("notacopy");
    QDir().mkpath(copyFolder);
    const QString named = Write(QStringLiteral("named.txt"), "on disk");
    WriteIni(QStringLiteral("[OpenFiles]\n0=%1;;;\n1=%2;;;\n2=%3;;;\n3=%4;;;\n4=%5;;;\n"
                            "[HotFiles]\n2=%6\n4=%7\n"
                            "[CaretY]\n1=abc\n[CaretX]\n1=2x\n[CanClose]\n1=maybe\n[ReadOnly]\n1=1\n")
                 .arg(semicolon, good, Path(QStringLiteral("unnamed")), folder, named, copyFolder,
                      GetHotSavesPath() + QStringLiteral("missing")));
    EXPECT_TRUE(Editor->ReadIniOpenFiles());
    QStringList names;
    for (int i = 0; i < Editor->DocumentTabCount(); ++i)
        names << Editor->DocumentTab(i)->FEditor->FullFilename();
    // The name with the semicolon must return whole: in "a;b.txt;;;" only the last three
    // semicolons are separators.
    EXPECT_EQ(names, (QStringList{semicolon, good, named}));
    ASSERT_EQ(Editor->DocumentTabCount(), 3);
    EXPECT_EQ(Editor->DocumentTab(0)->FEditor->Text(), QStringLiteral("semi"));
    // Values that are not numbers read 0; any text but "1" and "True" is false.
    TsTabSheet *second = Editor->DocumentTab(1);
    EXPECT_EQ(second->FEditor->TextPosition().Line, 0);
    EXPECT_FALSE(second->FCanClose);
    EXPECT_TRUE(second->FEditor->ReadOnly());
    // The folder entry, the copy that is a folder and the missing copy are each reported once.
    EXPECT_EQ(Log.Messages.size(), 3) << Log.Messages.join(QLatin1Char('|')).toStdString();
    // The named document whose copy is missing comes back from its file.
    EXPECT_EQ(Editor->DocumentTab(2)->FEditor->Text(), QStringLiteral("on disk"));
    // The copies are deleted after reading, but a folder that an entry names as its copy must
    // survive that.
    EXPECT_TRUE(QFileInfo(copyFolder).isDir());
}

TEST_F(Session, HotExitCopiesComeBackModifiedInTheirEncodingAndAreDeleted)
{
    OptionsContainer()->SetHotExit(true);
    // The single byte E9 is not valid UTF-8, so the file opens as ANSI, which is asserted below
    // before the encoding is followed through the copy.
    const QString ansi = Write(QStringLiteral("ansi.txt"), "caf\xE9");
    const QString vanishing = Write(QStringLiteral("vanishing.txt"), "old");
    TsTabSheet *unnamed = Modified(QString(), QStringLiteral("xyz"));
    TsTabSheet *a = Modified(ansi, QStringLiteral("cafés"));
    Modified(vanishing, QStringLiteral("kept"));
    ASSERT_EQ(a->FEditor->Lines()->Encoding(), TEncoding::ANSI());
    const QString caption = TEditor::GetTabCaption(unnamed->Caption());
    // With hot exit on, this call stores the changed texts as copies and leaves the documents' own
    // files alone. It comes before WriteIniFile, which records the session that refers to those
    // copies.
    ASSERT_TRUE(Editor->SaveAll(true));
    Editor->WriteIniFile();
    // Removed only after the session is written, so the entry names a file that is gone and "kept"
    // exists in the copy alone.
    QFile::remove(vanishing);

    FreshColumn();
    ASSERT_TRUE(Editor->ReadIniOpenFiles());
    ASSERT_EQ(Editor->DocumentTabCount(), 3);
    TsTabSheet *r0 = Editor->DocumentTab(0);
    EXPECT_TRUE(r0->FEditor->FullFilename().isEmpty());
    EXPECT_EQ(r0->FEditor->Text(), QStringLiteral("xyz"));
    EXPECT_EQ(r0->Caption(), caption + QLatin1Char('~'));
    TsTabSheet *r1 = Editor->DocumentTab(1);
    EXPECT_EQ(r1->FEditor->FullFilename(), ansi);
    EXPECT_EQ(r1->FEditor->Text(), QStringLiteral("cafés"));
    EXPECT_EQ(r1->FEditor->Lines()->Encoding(), TEncoding::ANSI());
    EXPECT_TRUE(r1->FEditor->Modified());
    // Neither making the copy nor reading it back may touch the file itself; it changes only at
    // the Save below.
    EXPECT_EQ(Read(ansi), QByteArray("caf\xE9"));
    // The named document whose file vanished comes back from its copy under its own name.
    TsTabSheet *r2 = Editor->DocumentTab(2);
    EXPECT_EQ(r2->FEditor->FullFilename(), vanishing);
    EXPECT_EQ(r2->FEditor->Text(), QStringLiteral("kept"));
    EXPECT_TRUE(r2->FEditor->Modified());
    EXPECT_EQ(r2->Caption(), QStringLiteral("vanishing.txt~"));
    // The copies are gone, and their folder with them.
    EXPECT_FALSE(QFileInfo::exists(GetHotSavesPath()));
    // Saved as it was: in its own encoding.
    Editor->SetActivePage(r1);
    Editor->Save();
    // The added letter follows the byte E9 directly. The escape ends there because "s" is not a
    // hexadecimal digit.
    EXPECT_EQ(Read(ansi), QByteArray("caf\xE9s"));
}

// Random columns written and read back give the same documents.
TEST_F(Session, RandomTabSetsRoundTrip)
{
    OptionsContainer()->SetHotExit(true);
    // A fixed seed repeats the same columns on each run, so a failing round can be run again.
    QRandomGenerator random(20261215);
    // Semicolons collide with the separator of the entries, leading and double blanks could be
    // lost by trimming, and U+1D11E takes two UTF-16 units.
    const QStringList stems = {QStringLiteral("plain"), QStringLiteral("semi;colon"),
                               QStringLiteral(" two  blanks "), QStringLiteral("clef \U0001D11E"),
                               QStringLiteral("a;b;c")};
    // Holds values and no pointers, because the tabs they are read from are freed before the
    // comparison.
    struct Expected
    {
        QString Filename, Text, Caption;
        bool Modified, ReadOnly, CanClose;
        TWrenpadTextPosition Caret, Start, End;
    };
    for (int round = 0; round < 12; ++round) {
        FreshColumn();
        std::vector<Expected> expected;
        const int tabs = 1 + int(random.bounded(6));
        for (int t = 0; t < tabs; ++t) {
            const bool named = random.bounded(3) != 0;
            const int lines = 1 + int(random.bounded(8));
            // Each tab's text carries its round and tab number, so swapped tabs would be noticed.
            // Round 2, tab 0 starts with "r2t0", an emoji and the line number.
            const QString text = Lines(lines, QStringLiteral("r%1t%2 \U0001F600 ").arg(round).arg(t));
            TsTabSheet *tab = nullptr;
            if (named) {
                // The round is a folder and the tab number leads the name, as in "r3/0
                // semi;colon.txt", so no two tabs share a file even when they draw the same stem.
                const QString name = QStringLiteral("r%1/%2 %3.txt")
                                         .arg(round)
                                         .arg(t)
                                         .arg(stems.at(random.bounded(stems.size())));
                tab = OpenText(Write(name, text.toUtf8()));
                if (random.bounded(2)) {
                    tab->FEditor->SetText(text + QStringLiteral("\nchanged"));
                    Editor->SetEditorModified(tab->FEditor, true);
                }
            } else {
                tab = Editor->CreateNewDocumentTab();
                tab->FEditor->SetText(text);
                Editor->SetEditorModified(tab->FEditor, true);
            }
            // The line lies within the unchanged text, and characters 1 to 4 fall inside the
            // "r0t0" part of it. The caret is thus never placed within the two units of the emoji.
            const int line = int(random.bounded(lines));
            const int ch = 1 + int(random.bounded(4));
            tab->FEditor->SetTextPosition({ch, line});
            if (random.bounded(2)) {
                // The start is at character 1 on the caret's line or above, so it never lies after
                // the end. With character 1 on the same line the two meet and the selection is
                // empty.
                tab->FEditor->SetSelectionStartPosition({1, int(random.bounded(line + 1))});
                tab->FEditor->SetSelectionEndPosition({ch, line});
            }
            tab->FEditor->SetReadOnly(random.bounded(2));
            tab->FCanClose = random.bounded(2);
        }
        // What a session brings back: every named tab and every modified unnamed one.
        for (int i = 0; i < Editor->DocumentTabCount(); ++i) {
            TsTabSheet *tab = Editor->DocumentTab(i);
            TWrenpad *e = tab->FEditor;
            if (e->FullFilename().isEmpty() && !e->Modified())
                continue;
            // Taken from the editors and not from the random numbers, so whatever the setters
            // adjusted is part of the expectation. The order is the page order, which the restored
            // column has to keep.
            expected.push_back({e->FullFilename(), e->Text(),
                                TEditor::GetTabCaption(tab->Caption(), e->Modified()), e->Modified(),
                                e->ReadOnly(), tab->FCanClose, e->TextPosition(), e->SelectionStartPosition(),
                                e->SelectionEndPosition()});
        }
        ASSERT_TRUE(Editor->SaveAll(true));
        Editor->WriteIniFile();
        FreshColumn();
        Editor->ReadIniOpenFiles();
        // Stops the test on a mismatch, because the loop below uses the expected indexes on the
        // restored tabs.
        ASSERT_EQ(Editor->DocumentTabCount(), int(expected.size())) << "round " << round;
        for (int i = 0; i < int(expected.size()); ++i) {
            const Expected &x = expected[i];
            TsTabSheet *tab = Editor->DocumentTab(i);
            TWrenpad *e = tab->FEditor;
            const std::string where = "round " + std::to_string(round) + " tab " + std::to_string(i) + " " +
                                      x.Filename.toStdString();
            EXPECT_EQ(e->FullFilename(), x.Filename) << where;
            EXPECT_EQ(e->Text(), x.Text) << where;
            EXPECT_EQ(e->Modified(), x.Modified) << where;
            EXPECT_EQ(e->ReadOnly(), x.ReadOnly) << where;
            EXPECT_EQ(tab->FCanClose, x.CanClose) << where;
            EXPECT_EQ(tab->Caption(), x.Caption) << where;
            // The joined string is a temporary that lives until the call is finished, so the
            // pointer stays valid while it is used.
            ExpectPosition(e->TextPosition(), x.Caret, (where + " caret").c_str());
            // An empty selection is no selection, wherever it was anchored.
            if (x.Start.Char == x.End.Char && x.Start.Line == x.End.Line) {
                const TWrenpadTextPosition start = e->SelectionStartPosition(),
                                           end = e->SelectionEndPosition();
                EXPECT_TRUE(start.Char == end.Char && start.Line == end.Line) << where;
            } else {
                ExpectPosition(e->SelectionStartPosition(), x.Start, (where + " start").c_str());
                ExpectPosition(e->SelectionEndPosition(), x.End, (where + " end").c_str());
            }
        }
        // Checked in each round, so copies left over from one round cannot feed the next.
        EXPECT_FALSE(QFileInfo::exists(GetHotSavesPath())) << "round " << round;
    }
}

} // namespace
