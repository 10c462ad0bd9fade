// A text tab switched to its hex view and back: what the view loads, how the text's selection becomes
// bytes, the save question on either way, saving in the hex state, and the hex settings.

#include "app/documents/HexEditor.Editor.h"
#include "tests/app/documents/DocumentFixture.h"

#include <QFile>

namespace {

using documents::TDocumentFixture;

// Answers put in Log.Answers before a toggle stand in for the user's reply to the save question.
// Positions passed to the text editor are written {character, line}, with characters counted from
// 1 and lines from 0.
class HexViewToggleTest : public TDocumentFixture
{
protected:
    // Gives null both when the tab has no hex view and when FHexEditor holds some other type, so
    // check the pointer before using it.
    THexEditor *Hex(TsTabSheet *ATab) { return dynamic_cast<THexEditor *>(ATab->FHexEditor); }
    // A null view yields a marker text instead of a crash, so a comparison with real bytes fails
    // with a readable message.
    static QByteArray HexBytes(THexEditor *AHex) { return AHex ? AHex->AsText() : QByteArray("<no view>"); }
};

TEST_F(HexViewToggleTest, UnnamedUtf16ShowsTwoBytesPerColumnWithoutMark)
{
    for (TEncoding *encoding : {TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
        TsTabSheet *tab = Editor->CreateNewDocumentTab();
        tab->FEditor->SetText(QStringLiteral("AB"));
        tab->FEditor->Lines()->SetEncoding(encoding);
        // The answer is No and there is no file to read back, yet the view must still show AB: the
        // bytes come from the text itself.
        Log.Answers = {mrNo};
        Editor->ToggleHexEditor();
        THexEditor *hex = Hex(tab);
        ASSERT_NE(hex, nullptr);
        const bool big = encoding == TEncoding::BigEndianUnicode();
        // The length is given because the data holds zero bytes, at which a plain literal would be
        // cut short. A is 41 and B is 42, so big-endian gives 00 41 00 42 and little-endian 41 00
        // 42 00, with no FF FE or FE FF in front.
        EXPECT_EQ(HexBytes(hex), big ? QByteArray("\0A\0B", 4) : QByteArray("A\0B\0", 4));
        EXPECT_EQ(hex->BytesPerColumn(), 2);
        EXPECT_TRUE(hex->UnicodeChars());
        EXPECT_EQ(hex->UnicodeBigEndian(), big);
        EXPECT_TRUE(tab->FEditor->isHidden());
        Editor->ToggleHexEditor();
        EXPECT_EQ(tab->FHexEditor, nullptr);
        EXPECT_FALSE(tab->FEditor->isHidden());
        EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("AB"));
    }
}

TEST_F(HexViewToggleTest, CodePageDocumentSurvivesRepeatedSwitches)
{
    TEncoding *encoding = TEncoding::GetEncoding(1250);
    ASSERT_NE(encoding, nullptr);
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    tab->FEditor->SetText(QStringLiteral("\u0141\u00f3d\u017a"));
    tab->FEditor->Lines()->SetEncoding(encoding);
    for (int round = 0; round < 3; ++round) {
        // No leaves the text unsaved, so an answer is queued anew for each round.
        Log.Answers = {mrNo};
        Editor->ToggleHexEditor();
        ASSERT_NE(Hex(tab), nullptr);
        // The literal is split before "d" because d is a hex digit and would otherwise be read as
        // part of the \xf3 escape.
        EXPECT_EQ(HexBytes(Hex(tab)), QByteArray("\xa3\xf3" "d\x9f")) << "round " << round;
        Editor->ToggleHexEditor();
        ASSERT_EQ(tab->FHexEditor, nullptr);
        EXPECT_EQ(tab->FEditor->Lines()->Encoding(), encoding);
        // Comparing the pointer alone would not notice an encoding object that no longer works
        // once the view is closed, so it has to convert a character again.
        EXPECT_EQ(encoding->GetBytes(QStringLiteral("\u0141")), QByteArray("\xa3"));
    }
}

TEST_F(HexViewToggleTest, TextSelectionBecomesTheBytesOfItsCharacters)
{
    struct TCase
    {
        TEncoding *Encoding;
        QByteArray Mark;
    };
    const TCase cases[] = {{TEncoding::ANSI(), {}},
                           {TEncoding::UTF8(), QByteArray("\xef\xbb\xbf")},
                           {TEncoding::Unicode(), QByteArray("\xff\xfe")}};
    for (const TCase &c : cases) {
        const QString text = QStringLiteral("h\u00e9llo\r\nw\u00f6rld");
        const QByteArray bytes = c.Mark + c.Encoding->GetBytes(text);
        // The code page goes into the name so that each encoding gets a file of its own.
        const QString name = Write(QStringLiteral("sel%1.txt").arg(c.Encoding->CodePage()), bytes);
        TsTabSheet *tab = OpenText(name);
        ASSERT_NE(tab, nullptr);
        TWrenpad *editor = tab->FEditor;
        // The offsets below are computed with c.Encoding, so they mean nothing if the file was
        // opened in another encoding.
        ASSERT_EQ(editor->Lines()->Encoding()->CodePage(), c.Encoding->CodePage());
        // "wö" on the second line.
        editor->SetTextPositionAndSelection({3, 1}, {1, 1}, {3, 1});
        Editor->ToggleHexEditor();
        THexEditor *hex = Hex(tab);
        ASSERT_NE(hex, nullptr);
        // The mark counts as part of the file, so it shifts the offset. In UTF-8 that is 3 + 8 =
        // 11, since é takes two bytes, and in UTF-16 it is 2 + 14 = 16.
        const qsizetype first = c.Mark.size() + c.Encoding->GetBytes(QStringLiteral("h\u00e9llo\r\n")).size();
        const qsizetype count = c.Encoding->GetBytes(QStringLiteral("w\u00f6")).size();
        EXPECT_EQ(hex->SelectionFirst(), first) << c.Encoding->CodePage();
        // SelectionLast is the last selected byte, not the one after it: in UTF-8 "wö" is 3 bytes,
        // 11 to 13, and in UTF-16 it is 4 bytes, 16 to 19.
        EXPECT_EQ(hex->SelectionLast(), first + count - 1) << c.Encoding->CodePage();
        Editor->ToggleHexEditor();
        // An empty selection selects the one byte at the caret.
        editor->SetTextPositionAndSelection({2, 0}, {2, 0}, {2, 0});
        Editor->ToggleHexEditor();
        EXPECT_EQ(Hex(tab)->SelectionFirst(), c.Mark.size() + c.Encoding->GetBytes(QStringLiteral("h")).size());
        // The caret is before é, which takes two bytes in UTF-8, yet only one is selected there.
        // UTF-16 selects two, a whole column of the view.
        EXPECT_EQ(Hex(tab)->SelectedCount(), c.Encoding == TEncoding::Unicode() ? 2 : 1);
        Editor->ToggleHexEditor();
    }
}

TEST_F(HexViewToggleTest, AnswerNoShowsTheFileAndKeepsTheUnsavedText)
{
    const QString name = Write(QStringLiteral("a.txt"), QByteArray("hello"));
    TsTabSheet *tab = OpenText(name);
    Type(tab->FEditor, {1, 0}, QStringLiteral("abc"));
    Log.Answers = {mrNo};
    Editor->ToggleHexEditor();
    EXPECT_EQ(HexBytes(Hex(tab)), QByteArray("hello")) << "the file as saved";
    Editor->ToggleHexEditor();
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("abchello")) << "the unsaved edits stay";
    EXPECT_TRUE(tab->FEditor->Modified());
    // Neither switch may write to disk after No.
    EXPECT_EQ(Read(name), QByteArray("hello"));

    // Yes saves first, and the view shows the new bytes.
    Log.Answers = {mrYes};
    // Nothing was typed since the last round, but the text is still modified, so the question
    // comes again.
    Editor->ToggleHexEditor();
    EXPECT_EQ(HexBytes(Hex(tab)), QByteArray("abchello"));
    Editor->ToggleHexEditor();
}

TEST_F(HexViewToggleTest, HexEditsAreWrittenOnYesAndDroppedOnNo)
{
    const QString name = Write(QStringLiteral("b.bin"), QByteArray("\x00\x01\x02", 3));
    TsTabSheet *tab = OpenText(name);
    Editor->ToggleHexEditor();
    THexEditor *hex = Hex(tab);
    ASSERT_NE(hex, nullptr);
    // Two hex digits make one byte: 4 and then 1 turn the first byte, 00, into 41.
    hex->TypeChar(QChar(u'4'));
    hex->TypeChar(QChar(u'1'));
    Log.Answers = {mrCancel};
    Editor->ToggleHexEditor();
    // The same pointer is expected, so Cancel must not close the view and build another.
    EXPECT_EQ(Hex(tab), hex) << "Cancel keeps the hex view";
    Log.Answers = {mrNo};
    Editor->ToggleHexEditor();
    EXPECT_EQ(Read(name), QByteArray("\x00\x01\x02", 3));
    EXPECT_FALSE(tab->FEditor->Modified());

    Editor->ToggleHexEditor();
    Hex(tab)->TypeChar(QChar(u'4'));
    Hex(tab)->TypeChar(QChar(u'1'));
    Log.Answers = {mrYes};
    Editor->ToggleHexEditor();
    EXPECT_EQ(Read(name), QByteArray("\x41\x01\x02", 3));
    // Byte 41 is the letter A, so the text side shows the byte typed in the hex view.
    EXPECT_EQ(tab->FEditor->Text().left(1), QStringLiteral("A")) << "the text is read again";
}

TEST_F(HexViewToggleTest, SavingInTheHexStateWritesTheBytesWithoutBackup)
{
    // With backups switched on, a missing copy shows that saving in the hex state skips the backup
    // by itself.
    OptionsContainer()->SetBackupActive(true);
    const QString name = Write(QStringLiteral("c.bin"), QByteArray("xyz"));
    TsTabSheet *tab = OpenText(name);
    Editor->ToggleHexEditor();
    // In overwrite mode the typed byte 41 takes the place of "x" and the file keeps its three
    // bytes.
    Hex(tab)->SetInsertMode(false);
    Hex(tab)->TypeChar(QChar(u'4'));
    Hex(tab)->TypeChar(QChar(u'1'));
    EXPECT_TRUE(Editor->ModifiedEditors());
    Editor->Save();
    EXPECT_EQ(Read(name), QByteArray("Ayz"));
    EXPECT_FALSE(Hex(tab)->Modified());
    // The pattern matches any file whose name starts with "c", so a copy under another extension
    // would be listed too.
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("c*")}, QDir::Files), QStringList{QStringLiteral("c.bin")})
        << "no backup copy";
    OptionsContainer()->SetBackupActive(false);
}

TEST_F(HexViewToggleTest, UnreadableFileGivesTheErrorAndAnEmptyView)
{
    const QString name = Write(QStringLiteral("gone.txt"), QByteArray("text"));
    TsTabSheet *tab = OpenText(name);
    // The file goes away only after the tab has read it, so the failure happens when the hex view
    // loads.
    QFile::remove(name);
    // Cleared so that the last message can only come from the switch below.
    Log.Messages.clear();
    Editor->ToggleHexEditor();
    ASSERT_NE(Hex(tab), nullptr);
    EXPECT_EQ(Hex(tab)->DataSize(), 0);
    ASSERT_FALSE(Log.Messages.isEmpty());
    EXPECT_TRUE(Log.Messages.last().contains(QStringLiteral("gone.txt"))) << Log.Messages.last().toStdString();
}

TEST_F(HexViewToggleTest, HexSettingsReachTheView)
{
    struct TCase
    {
        int CaretStyle;
        THexEditorCaretKind Kind;
    };
    // Style 7 lies outside the three known values and must end up as ckFull, the same as 2.
    for (const TCase c : {TCase{0, THexEditorCaretKind::ckLeft}, TCase{1, THexEditorCaretKind::ckBottom},
                          TCase{2, THexEditorCaretKind::ckFull}, TCase{7, THexEditorCaretKind::ckFull}}) {
        OptionsContainer()->SetHexEditorCaretStyle(c.CaretStyle);
        OptionsContainer()->SetHexEditorHexLowerCase(true);
        OptionsContainer()->SetHexEditorShowRuler(true);
        OptionsContainer()->SetHexEditorAutosize(false);
        OptionsContainer()->SetHexEditorInsertMode(true);
        // A view without a tab is enough, and a new one on each pass keeps no setting from the
        // pass before.
        THexEditor hex;
        Editor->SetHexEditorOptions(&hex);
        EXPECT_EQ(hex.CaretKind(), c.Kind);
        EXPECT_TRUE(hex.HexLowerCase());
        EXPECT_TRUE(hex.ShowRuler());
        EXPECT_FALSE(hex.AutoBytesPerRow());
        EXPECT_TRUE(hex.InsertMode());
    }
    OptionsContainer()->NoIni();
}

} // namespace
