// The bookmark store: a tab writes its bookmarks when it is saved and when it goes; opening the file
// again reads them back.

#include "tests/app/documents/DocumentFixture.h"

#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.IniFile.h"

#include <QRandomGenerator>

namespace documents {
namespace {

// A bookmark reduced to the four values the store must bring back, so that lists compare with ==.
// The line comes before the character here, while TWrenpadTextPosition takes the character first:
// SetBookmark(1, {3, 9}, 1) is expected as {1, 9, 3, 1}.
struct TPlaced
{
    int Index;
    int Line;
    int Char;
    int Image;
    bool operator==(const TPlaced &) const = default;
};

class BookmarkStore : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that its own set-up cannot undo the two settings below.
        // Both are needed: the tests further down show that nothing is stored with either of them
        // off.
        TDocumentFixture::SetUp();
        AppParams.UseIni = true;
        OptionsContainer()->SetLeftMarginSaveBookmarks(true);
    }

    // The tests open this file themselves through TIniFile, so they check and prepare what is on
    // disk without going through the editor.
    QString Store() const { return GetSettingsFileName(9); }

    QString NumberedLines(const QString &AName, int ACount, const QString &AExtra = QString())
    {
        QByteArray text;
        for (int i = 0; i < ACount; ++i)
            text += "line " + QByteArray::number(i + 1) + AExtra.toUtf8() + "\r\n";
        return Write(AName, text);
    }

    TWrenpad *OpenFile(const QString &APath)
    {
        Editor->Open(APath, true);
        return Editor->GetActiveEditor();
    }

    void CloseActive() { Editor->Close(); }

    // Sorting by index makes the result independent of the order in which the editor holds its
    // bookmarks; comparing vectors would otherwise depend on it.
    static std::vector<TPlaced> Placed(TWrenpad *AEditor)
    {
        std::vector<TPlaced> result;
        for (int i = 0; i < AEditor->Bookmarks().Count(); ++i) {
            const TWrenpadMark *mark = AEditor->Bookmarks()[i];
            result.push_back({mark->Index(), mark->Line(), mark->Char(), mark->ImageIndex()});
        }
        std::sort(result.begin(), result.end(),
                  [](const TPlaced &A, const TPlaced &B) { return A.Index < B.Index; });
        return result;
    }

    // A new TIniFile on each call shows the present state of the file. The section name is built
    // from the path, and a section that is absent gives an empty list, which is how the tests
    // recognise a removed one.
    QStringList Section(const QString &APath)
    {
        TIniFile store(Store());
        QStringList lines;
        store.ReadSectionValues(QStringLiteral("Bookmarks_") + MakeValidFileName(APath, false), lines);
        return lines;
    }
};

TEST_F(BookmarkStore, ClosingWritesTheSectionAndOpeningRestoresIt)
{
    // The semicolon and the equals sign also separate the parts of an entry, so they show that the
    // line text at its end survives whole.
    const QString path = NumberedLines(QStringLiteral("My Files/a.txt"), 30, QStringLiteral(" a;b=c"));
    TWrenpad *editor = OpenFile(path);
    ASSERT_NE(editor, nullptr);
    editor->SetBookmark(1, TWrenpadTextPosition{3, 9}, 1);
    editor->SetBookmark(3, TWrenpadTextPosition{1, 19}, 11);
    CloseActive();

    const QStringList lines = Section(path);
    // One Filename line and one line for each of the two bookmarks.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Filename=") + path);
    EXPECT_EQ(lines.at(1), QStringLiteral("0=1;9;3;1;line 10 a;b=c"));
    EXPECT_EQ(lines.at(2), QStringLiteral("1=3;19;1;11;line 20 a;b=c"));

    editor = OpenFile(path);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Placed(editor), (std::vector<TPlaced>{{1, 9, 3, 1}, {3, 19, 1, 11}}));

    // The last bookmark removed and the file saved: no section is left.
    editor->ClearBookmarks();
    Editor->Save();
    EXPECT_TRUE(Section(path).isEmpty());
}

TEST_F(BookmarkStore, HandEditedEntries)
{
    const QString path = NumberedLines(QStringLiteral("b.txt"), 10);
    {
        // The block ends this object's life before the editor opens the file and reads the same
        // store.
        TIniFile store(Store());
        const QString section = QStringLiteral("Bookmarks_") + MakeValidFileName(path, false);
        store.WriteString(section, QStringLiteral("Filename"), path);
        store.WriteString(section, QStringLiteral("0"), QStringLiteral("2;4;1"));      // no image: 9
        store.WriteString(section, QStringLiteral("1"), QStringLiteral("x;5;1;2;t"));  // skipped
        store.WriteString(section, QStringLiteral("2"), QStringLiteral("5;500;1;2;t")); // past the end
        store.WriteString(section, QStringLiteral("3"), QStringLiteral("6;6;2;abc;t")); // image: 9
    }
    TWrenpad *editor = OpenFile(path);
    ASSERT_NE(editor, nullptr);
    // Two of the four entries survive: a missing or unreadable image falls back to 9, while an
    // unreadable index or a line outside the ten-line file drops the entry without disturbing the
    // ones after it.
    EXPECT_EQ(Placed(editor), (std::vector<TPlaced>{{2, 4, 1, 9}, {6, 6, 2, 9}}));
}

TEST_F(BookmarkStore, PathsSharingASectionNameKeepTheirOwnBookmarks)
{
    // The names differ by a space against an underscore, or by case alone. A bookmark stored for
    // the first file must not turn up in the second.
    const std::pair<const char *, const char *> pairs[] = {{"a b.txt", "a_b.txt"}, {"A.txt", "a.txt"}};
    for (const auto &[first, second] : pairs) {
        const QString a = NumberedLines(QString::fromLatin1(first), 5);
        const QString b = NumberedLines(QString::fromLatin1(second), 5);
        TWrenpad *editor = OpenFile(a);
        ASSERT_NE(editor, nullptr);
        editor->SetBookmark(0, TWrenpadTextPosition{1, 2}, 0);
        CloseActive();
        editor = OpenFile(b);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(Placed(editor).empty()) << second;
        CloseActive();
    }
}

TEST_F(BookmarkStore, WhenNothingIsWrittenOrRead)
{
    const QString path = NumberedLines(QStringLiteral("c.txt"), 5);
    TWrenpad *editor = OpenFile(path);
    editor->SetBookmark(0, TWrenpadTextPosition{1, 1}, 0);
    CloseActive();
    ASSERT_EQ(Section(path).size(), 2);

    // With the setting off, closing leaves the section as it was.
    OptionsContainer()->SetLeftMarginSaveBookmarks(false);
    editor = OpenFile(path);
    // The bookmark is gone from the editor but not from the store, so a write on closing would be
    // noticed as a missing section.
    editor->ClearBookmarks();
    CloseActive();
    EXPECT_EQ(Section(path).size(), 2);

    // Without a settings file: nothing read, nothing written.
    OptionsContainer()->SetLeftMarginSaveBookmarks(true);
    AppParams.UseIni = false;
    editor = OpenFile(path);
    EXPECT_TRUE(Placed(editor).empty());
    editor->SetBookmark(4, TWrenpadTextPosition{1, 3}, 0);
    CloseActive();
    AppParams.UseIni = true;
    EXPECT_EQ(Section(path).value(1), QStringLiteral("0=0;1;1;0;line 2"));

    // An unnamed document writes "Bookmarks_", which the next read of any file erases.
    TsTabSheet *unnamed = Editor->CreateNewDocumentTab();
    unnamed->FEditor->SetText(QStringLiteral("x\r\ny"));
    unnamed->FEditor->SetBookmark(0, TWrenpadTextPosition{1, 1}, 0);
    Editor->SetActivePage(unnamed);
    // The answer must be queued before closing, which asks about the unsaved text.
    Log.Answers.push_back(mrNo);
    CloseActive();
    EXPECT_EQ(Section(QString()), QStringList{QStringLiteral("Filename=")} << QStringLiteral("0=0;1;1;0;y"));
    OpenFile(path);
    EXPECT_TRUE(Section(QString()).isEmpty());
}

TEST_F(BookmarkStore, HotExitCopyKeepsTheBookmarks)
{
    const QString path = NumberedLines(QStringLiteral("d.txt"), 8);
    TWrenpad *editor = OpenFile(path);
    editor->SetBookmark(2, TWrenpadTextPosition{2, 5}, 3);
    // The typing leaves the document with an unsaved change before SaveAll is asked for a hot exit
    // copy.
    Type(editor, TWrenpadTextPosition{1, 0}, QStringLiteral("more"));
    ASSERT_TRUE(Editor->SaveAll(true));
    const QString copy = editor->HotFilename();
    ASSERT_FALSE(copy.isEmpty());
    Log.Answers.push_back(mrNo);
    CloseActive();
    // Closing has stored the bookmarks under the copy's path, which is where the reopening below
    // has to find them.
    ASSERT_FALSE(Section(copy).isEmpty());

    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = path;
    params.HotFilename = copy;
    Editor->Open(params);
    editor = Editor->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Placed(editor), (std::vector<TPlaced>{{2, 5, 2, 3}}));
    // The copy's section is read once, as the copy itself.
    EXPECT_TRUE(Section(copy).isEmpty());
}

TEST_F(BookmarkStore, RandomSetsComeBackUnchanged)
{
    // A fixed seed gives the same sets on each run, so a failing round can be repeated.
    QRandomGenerator random(20261216);
    const QString path = NumberedLines(QStringLiteral("e.txt"), 40, QStringLiteral(";=;"));
    for (int round = 0; round < 20; ++round) {
        TWrenpad *editor = OpenFile(path);
        ASSERT_NE(editor, nullptr);
        // Opening brings back the previous round's bookmarks, which would otherwise mix with the
        // new set.
        editor->ClearBookmarks();
        std::vector<TPlaced> expected;
        for (int index = 0; index < 10; ++index) {
            if (random.bounded(2) == 0)
                continue;
            const int line = random.bounded(40);
            // Lines stay distinct within a round, so no expectation depends on what two bookmarks
            // on one line would do.
            const bool taken = std::any_of(expected.begin(), expected.end(),
                                           [line](const TPlaced &APlaced) { return APlaced.Line == line; });
            if (taken)
                continue;
            const TPlaced placed{index, line, 1 + random.bounded(8), random.bounded(12)};
            editor->SetBookmark(placed.Index, TWrenpadTextPosition{placed.Char, placed.Line}, placed.Image);
            expected.push_back(placed);
        }
        CloseActive();
        editor = OpenFile(path);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Placed(editor), expected) << "round " << round;
        CloseActive();
    }
}

} // namespace
} // namespace documents
