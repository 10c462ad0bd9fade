// The encoding list, the status bar, the header strip, the column events, file drops, the window
// settings and the column layout of the main window.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/framework/Quillmate.Dialog.Popup.Highlighter.h"
#include "editor/model/Wrenpad.Encoding.h"
#include "platform/MessageDialog.h"
#include "platform/Rtl.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>

namespace {

// Unlike a fixture with a ready window, this one leaves building to MakeForm, because several
// tests must first write files or change AppParams and options that the window is to start with.
// SetUp prepares the private settings and the queued dialog answers, and TearDown removes the
// window before it restores them. Write, Read and Files let a test compare what is on disk with
// what the tabs hold.
class WindowPartsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
    }

    void TearDown() override
    {
        // The window goes first, while dialogs are still answered from the queue.
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
        // One of the tests switches the naming of the UTF-8 entries, so the names are worked out
        // again after the parameters are reset.
        UpdateUTF8EncodingNames();
    }

    // AParams takes the place of command-line arguments, and the tests pass files to open in it.
    // Saving questions are answered mrNo at once, so a changed document does not hold up closing.
    // Tests that call this in a loop reset Form at the end of each round, so two windows never
    // overlap there.
    void MakeForm(const QStringList &AParams = {})
    {
        Form = std::make_unique<TMainForm>(AParams);
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->show();
    }

    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.filePath(AName);
        // Creates missing folders, so that a name such as "drop/sub/deep.txt" can be written in
        // one call.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    // A file that cannot be opened reads as empty, just like an empty one; the tests therefore
    // compare with content that is not empty.
    static QByteArray Read(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lists the tabs of one column in their order. A tab without an editor or without a file name
    // appears as "<new>", so unnamed documents count in the comparisons as well.
    QStringList Files(TEditor *AEditor) const
    {
        QStringList files;
        for (int i = 0; i < AEditor->DocumentTabCount(); ++i) {
            TsTabSheet *tab = AEditor->DocumentTab(i);
            files << (tab->FEditor && !tab->FEditor->FullFilename().isEmpty()
                          ? QFileInfo(tab->FEditor->FullFilename()).fileName()
                          : QStringLiteral("<new>"));
        }
        return files;
    }

    TWrenpad *Active() const { return Form->ActiveEditor()->GetActiveEditor(); }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    QStringList Asked;
    std::deque<int> Answers;
};

// ---- Encoding list ----

TEST_F(WindowPartsTest, EncodingListNamesAndIdentity)
{
    MakeForm();
    EXPECT_EQ(EncodingListCount(), 49);
    struct TCase
    {
        int Index;
        const char *Short;
    };
    // Each row is checked both ways: the entry at the index has this short name, and looking the
    // entry up gives the index back.
    const TCase cases[] = {
        {0, "ANSI"},      {3, "UTF-8"},         {4, "UTF-8 without BOM"},   {5, "UTF-16 BE"},
        {6, "UTF-16 LE"}, {7, "ISO 8859-6"},    {11, "CP 850, DOS"},        {20, "KOI8-R"},
        {27, "EUC-JP"},   {31, "Windows, DOS"}, {38, "Windows 950, Big 5"}, {48, "Windows 1252"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Index);
        ASSERT_NE(EncodingListEntry(c.Index), nullptr);
        EXPECT_EQ(GetEncodingDisplayName(EncodingListEntry(c.Index)), QString::fromUtf8(c.Short));
        EXPECT_EQ(EncodingListIndexOf(EncodingListEntry(c.Index)), c.Index);
    }
    // Every listed code page is provided here, and each entry holds an object of its own.
    for (int i = 7; i < EncodingListCount(); ++i)
        EXPECT_NE(EncodingListEntry(i), nullptr) << EncodingListName(i).toStdString();
    EXPECT_EQ(EncodingListName(20), QStringLiteral("Cyrillic (KOI8-R)"));
    // 49 entries have the indexes 0 to 48, so 49 is the first one past the end. The name lookup
    // throws for it while the entry lookup answers with null.
    EXPECT_THROW(EncodingListName(49), EListError);
    EXPECT_EQ(EncodingListEntry(49), nullptr);

    // An object made elsewhere for a listed code page is not the list's: it shows as ANSI.
    std::unique_ptr<TEncoding> foreign = TEncoding::Create(20932);
    // The lookup goes by the object and not by its code page, so callers must use the pointers the
    // list hands out.
    ASSERT_TRUE(foreign);
    EXPECT_EQ(GetEncodingDisplayName(foreign.get()), QStringLiteral("ANSI"));
    EXPECT_EQ(GetEncodingDisplayName(UTF8WithoutBOMEncoding()), QStringLiteral("UTF-8 without BOM"));

    OptionsContainer()->SetUseEncodingShortDisplayName(false);
    EXPECT_EQ(GetEncodingDisplayName(TEncoding::Unicode()), QStringLiteral("Unicode (UTF-16 Little Endian)"));
    // Put back, because the checks that follow expect short names again.
    OptionsContainer()->SetUseEncodingShortDisplayName(true);

    // With the setting on, the plain name moves from one entry to the other: "UTF-8" becomes
    // "UTF-8 with BOM", and "UTF-8 without BOM" becomes "UTF-8". The change shows once
    // UpdateUTF8EncodingNames has run.
    OptionsContainer()->SetUseReverseUTF8Naming(true);
    UpdateUTF8EncodingNames();
    EXPECT_EQ(GetEncodingDisplayName(TEncoding::UTF8()), QStringLiteral("UTF-8 with BOM"));
    EXPECT_EQ(GetEncodingDisplayName(UTF8WithoutBOMEncoding()), QStringLiteral("UTF-8"));
    // The names have changed, the objects have not: index 3 still holds the encoding it held
    // before.
    EXPECT_EQ(EncodingListEntry(3), TEncoding::UTF8());
    QComboBox combo;
    FillEncodingComboBox(&combo);
    ASSERT_EQ(combo.count(), 49);
    // The combo shows the long names, and these follow the reversed naming too.
    EXPECT_EQ(combo.itemText(4), QStringLiteral("Unicode (UTF-8)"));
}

// Each code page encodes a text of its script to the bytes a system converter gives, and back.
TEST_F(WindowPartsTest, CodePagesAgreeWithTheSystemConverters)
{
    struct TCase
    {
        int Index;
        const char *Sample;
        const char *Tool;
        const char *Peer;
    };
    // The rows run through the indexes 7 to 48 without a gap, the same range that the test above
    // expects to have objects. Indexes 18 and 43 are compared with the same peer. Index 35 uses
    // uconv, all other rows iconv, which is why the tool is part of the row.
    const TCase cases[] = {
        {7, "سلام عليكم", "iconv", "ISO-8859-6"},
        {8, "سلام عليكم", "iconv", "CP1256"},
        {9, "Ārvalstu ķēde", "iconv", "ISO-8859-4"},
        {10, "Ārvalstu ķēde", "iconv", "CP1257"},
        {11, "Größe Élan", "iconv", "CP850"},
        {12, "Čeština ŕ", "iconv", "ISO-8859-2"},
        {13, "Čeština", "iconv", "MAC-CENTRALEUROPE"},
        {14, "Čeština", "iconv", "CP852"},
        {15, "Čeština", "iconv", "CP1250"},
        {16, "Привет", "iconv", "CP866"},
        {17, "Привет", "iconv", "ISO-8859-5"},
        {18, "Привет", "iconv", "MAC-CYRILLIC"},
        {19, "Привет", "iconv", "CP1251"},
        {20, "Привет", "iconv", "KOI8-R"},
        {21, "Größe ½", "iconv", "CP437"},
        {22, "Ąžuolas ēst", "iconv", "ISO-8859-13"},
        {23, "Καλημέρα", "iconv", "ISO-8859-7"},
        {24, "Καλημέρα", "iconv", "CP1253"},
        {25, "שלום", "iconv", "ISO-8859-8"},
        {26, "שלום", "iconv", "CP1255"},
        {27, "日本語のテキスト", "iconv", "EUC-JP"},
        {28, "日本語のテキスト", "iconv", "CP932"},
        {29, "한국어", "iconv", "ISO-2022-KR"},
        {30, "한국어", "iconv", "EUC-KR"},
        {31, "한국어", "iconv", "CP949"},
        {32, "中文文本", "iconv", "CP936"},
        {33, "中文文本", "iconv", "GB2312"},
        {34, "中文文本", "iconv", "GB18030"},
        {35, "中文文本", "uconv", "HZ-GB-2312"},
        {36, "ภาษาไทย", "iconv", "CP874"},
        {37, "中文", "iconv", "EUC-TW"},
        {38, "中文文本", "iconv", "CP950"},
        {39, "中文文本", "iconv", "ISO-2022-CN"},
        {40, "Türkçe ğış", "iconv", "ISO-8859-9"},
        {41, "Türkçe ğış", "iconv", "CP1254"},
        {42, "Україна їжак", "iconv", "KOI8-U"},
        {43, "Привет", "iconv", "MAC-CYRILLIC"},
        {44, "Ơơ Ưư đ", "iconv", "CP1258"},
        {45, "café", "iconv", "ISO-8859-1"},
        {46, "Ħħ ĉĝ", "iconv", "ISO-8859-3"},
        {47, "€ œ Š", "iconv", "ISO-8859-15"},
        {48, "€ café", "iconv", "CP1252"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(EncodingListName(c.Index).toStdString());
        TEncoding *encoding = EncodingListEntry(c.Index);
        ASSERT_NE(encoding, nullptr);
        const QString sample = QString::fromUtf8(c.Sample);
        QProcess peer;
        const QString tool = QString::fromLatin1(c.Tool);
        // The converter reads UTF-8 from its standard input and writes the peer's encoding to its
        // standard output, so no temporary file is needed.
        peer.start(tool, {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                          QString::fromLatin1(c.Peer)});
        ASSERT_TRUE(peer.waitForStarted());
        peer.write(sample.toUtf8());
        // Closing the channel signals the end of the input; without it the converter would go on
        // waiting and waitForFinished would time out.
        peer.closeWriteChannel();
        ASSERT_TRUE(peer.waitForFinished());
        const QByteArray expected = peer.readAllStandardOutput();
        // Empty output means that the converter is of no use for this row, so the test stops
        // before comparing with nothing.
        ASSERT_FALSE(expected.isEmpty());
        std::unique_ptr<TEncodingEncoder> encoder = encoding->CreateEncoder();
        const QByteArray bytes = encoder->Encode(sample, true);
        // Compared as hexadecimal text, so that a mismatch prints readable bytes.
        EXPECT_EQ(bytes.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        // The way back is checked on the encoder's own bytes, so the sample must survive the full
        // round.
        EXPECT_EQ(encoding->GetString(bytes), sample);
    }
}

// Follows one choice all the way: from the combo to the document's encoding, to the header caption
// and finally to the bytes in the saved file.
TEST_F(WindowPartsTest, EncodingChosenInTheComboIsKeptAndSaved)
{
    const QString file = Write(QStringLiteral("greek.txt"), QByteArrayLiteral("abc"));
    // Has to be set before MakeForm, since the test works with the selector combo, which it
    // requires to be visible in the window built next.
    AppParams.SkinActive = false;
    MakeForm({file});
    ASSERT_TRUE(Form->SelectorComboBoxEncoding->isVisibleTo(Form.get()));
    Form->SelectorComboBoxEncoding->setCurrentIndex(24);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand to run what a real choice would.
    Q_EMIT Form->SelectorComboBoxEncoding->activated(24);
    // The refresh writes the header's captions anew; the combo must still stand at the chosen
    // index afterwards.
    Form->SetTitleBarMenuCaptions();
    EXPECT_EQ(Form->SelectorComboBoxEncoding->currentIndex(), 24);
    EXPECT_EQ(Active()->Lines()->Encoding(), EncodingListEntry(24));
    EXPECT_EQ(Form->FTitleBarItemEncoding->text(), QStringLiteral("Windows 1253"));
    Active()->SetText(QStringLiteral("Καλημέρα"));
    Form->ActiveEditor()->Save();
    // The word has eight letters and takes one byte for each in this encoding, so the first eight
    // bytes are the whole text. Whatever line break the save may add is left out.
    EXPECT_EQ(Read(file).left(8), EncodingListEntry(24)->GetBytes(QStringLiteral("Καλημέρα")));
    EXPECT_EQ(Read(file).left(2), QByteArray("\xCA\xE1"));
}

// A code page chosen in the combo, a text of its script typed and saved: the file holds the bytes the
// system converter gives for that text.
TEST_F(WindowPartsTest, ComboChoiceSavesThePeersBytes)
{
    struct TCase
    {
        int Index;
        const char *Sample;
        const char *Peer;
    };
    // The rows mix encodings of one byte per character with the multi-byte ones at 27 and 38, as
    // the comparison goes by the peer's byte count and not by the text's length.
    const TCase cases[] = {{11, "Größe Élan", "CP850"},        {20, "Привет мир", "KOI8-R"},
                           {27, "日本語のテキスト", "EUC-JP"}, {38, "中文文本", "CP950"},
                           {41, "Türkçe ğış", "CP1254"},       {47, "€ œ Š", "ISO-8859-15"}};
    AppParams.SkinActive = false;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Peer);
        const QString file = Write(QStringLiteral("peer.txt"), QByteArrayLiteral("x"));
        MakeForm({file});
        Form->SelectorComboBoxEncoding->setCurrentIndex(c.Index);
        Q_EMIT Form->SelectorComboBoxEncoding->activated(c.Index);
        ASSERT_EQ(Active()->Lines()->Encoding(), EncodingListEntry(c.Index));
        Active()->SetText(QString::fromUtf8(c.Sample));
        // Marked by hand, so that the save does not depend on SetText having marked the document.
        Active()->SetModified(true);
        Form->ActiveEditor()->Save();
        QProcess peer;
        peer.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                             QStringLiteral("-t"), QString::fromLatin1(c.Peer)});
        ASSERT_TRUE(peer.waitForStarted());
        peer.write(QByteArray(c.Sample));
        peer.closeWriteChannel();
        ASSERT_TRUE(peer.waitForFinished());
        const QByteArray expected = peer.readAllStandardOutput();
        ASSERT_FALSE(expected.isEmpty());
        // The saved file may end with the document's line break.
        EXPECT_EQ(Read(file).left(expected.size()).toHex(' ').toStdString(),
                  expected.toHex(' ').toStdString());
        // Two extra bytes leave room for one CRLF at the end and for nothing more.
        EXPECT_LE(Read(file).size(), expected.size() + 2);
        // The window is gone before the next round writes the same file again and opens it in a
        // new one.
        Form.reset();
    }
}

// Without the styled look the selector combos offer the definitions and themes and apply the chosen
// one to the active document.
TEST_F(WindowPartsTest, HighlighterAndThemeCombosApplyTheirChoice)
{
    AppParams.SkinActive = false;
    // Set before the window is built, so that it starts with the theme selector wanted.
    OptionsContainer()->SetShowHighlighterColorSelection(true);
    MakeForm();
    Form->SetTitleBarMenuCaptions();
    QComboBox *highlighters = Form->SelectorComboBoxHighlighter;
    QComboBox *themes = Form->SelectorComboBoxHighlighterColor;
    ASSERT_TRUE(highlighters->isVisibleTo(Form.get()));
    const int json = highlighters->findText(QStringLiteral("JSON"));
    // findText answers -1 for a missing entry, which must not be passed on as a choice.
    ASSERT_GE(json, 0);
    highlighters->setCurrentIndex(json);
    Q_EMIT highlighters->activated(json);
    EXPECT_EQ(Active()->HighlighterDefinition().Name(), QStringLiteral("JSON"));
    EXPECT_EQ(Form->FTitleBarItemHighlighter->text(), QStringLiteral("JSON"));
    // The next caption refresh keeps the choice shown.
    Form->SetTitleBarMenuCaptions();
    EXPECT_EQ(highlighters->currentText(), QStringLiteral("JSON"));

    ASSERT_GE(themes->count(), 2);
    const QString current = Active()->HighlighterDefinition().Colors().Name();
    // Takes entry 1 if entry 0 is the current theme and entry 0 otherwise. The choice thus always
    // differs from the current theme, and an unchanged document cannot pass.
    const int other = themes->itemText(0) == current ? 1 : 0;
    const QString chosen = themes->itemText(other);
    themes->setCurrentIndex(other);
    Q_EMIT themes->activated(other);
    EXPECT_EQ(Active()->HighlighterDefinition().Colors().Name(), chosen);
    OptionsContainer()->SetShowHighlighterColorSelection(false);

    // The status bar's highlighter picker does the same.
    auto *picker = Form->findChild<TPopupHighlighterDialog *>(QStringLiteral("PopupHighlighterDialog"));
    ASSERT_NE(picker, nullptr);
    picker->OnShow(nullptr);
    // Starts at -1, so a picker without a "Text" row is caught by the assertion instead of
    // choosing a wrong row. The row is searched by its caption because its position is not fixed
    // here.
    int text = -1;
    for (int row = 0; row < picker->RowCount(); ++row)
        if (picker->RowText(row) == QLatin1String("Text"))
            text = row;
    ASSERT_GE(text, 0);
    picker->ChooseRow(text);
    EXPECT_EQ(Active()->HighlighterDefinition().Name(), QStringLiteral("Text"));
}

// Opening a file that is already open brings its tab forward; the picker keeps showing its definition.
TEST_F(WindowPartsTest, ReopenedFileKeepsItsHighlighterShown)
{
    AppParams.SkinActive = false;
    const QString cpp = Write(QStringLiteral("hello.cpp"), QByteArrayLiteral("int main() {}\n"));
    const QString json = Write(QStringLiteral("data.json"), QByteArrayLiteral("{\"a\": 1}\n"));
    MakeForm({cpp, json});
    // Both files are already open from MakeForm, so each Open in this sequence meets an existing
    // tab. Going back to the first file at the end also checks a return to a tab that was left.
    for (const QString &file : {cpp, json, cpp}) {
        Form->ActiveEditor()->Open(file, true);
        QCoreApplication::processEvents();
        Form->SetTitleBarMenuCaptions();
        const QString name = Active()->HighlighterDefinition().Name();
        // "Text" would mean that no definition was found for the file, and the two comparisons
        // below could then agree on the wrong thing.
        EXPECT_NE(name, QStringLiteral("Text")) << file.toStdString();
        EXPECT_EQ(Form->SelectorComboBoxHighlighter->currentText(), name) << file.toStdString();
        EXPECT_EQ(Form->FTitleBarItemHighlighter->text(), name) << file.toStdString();
    }
}

// Choosing an encoding for a file and answering Yes reads the file again in that encoding.
TEST_F(WindowPartsTest, ChosenEncodingReopensTheFile)
{
    // Questions without installed message boxes take their first button: Yes, reopen.
    const QString file = Write(QStringLiteral("bytes.txt"), QByteArrayLiteral("\xCA\xE1"));
    MakeForm({file});
    // Reading a file again needs a file name, so the test makes sure the active document has one.
    ASSERT_FALSE(Form->ActiveEditor()->ActiveFullFilename().isEmpty());
    Form->SelectedEncodingClick(24);
    // The two bytes on disk, CA and E1, are the Greek letters Κ and α in this encoding. Seeing
    // them as text proves that the file was decoded again and not just relabelled.
    EXPECT_EQ(Active()->Lines()->Encoding(), EncodingListEntry(24));
    EXPECT_EQ(Active()->Text().left(2), QStringLiteral("Κα"));
    // Marked modified, so the new encoding can be saved.
    EXPECT_TRUE(Active()->Modified());
}

// A save that would replace characters the chosen encoding cannot hold asks first; No keeps the file.
TEST_F(WindowPartsTest, SaveInAnEncodingThatLosesCharactersAsksFirst)
{
    struct TCase
    {
        int Index;
        const char *Text;
        bool Asked;
    };
    // Index 24 holds Greek and index 20, KOI8-R, cannot hold this word. Index 48, Windows 1252,
    // has é and € but no Japanese, and index 4 is UTF-8, which can hold them all. A question is
    // expected in the two rows that would lose characters.
    const TCase cases[] = {{24, "Καλημέρα", false},
                           {20, "Καλημέρα", true},
                           {48, "café €", false},
                           {48, "日本", true},
                           {4, "日本", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Index);
        const QString file = Write(QStringLiteral("lossy.txt"), QByteArrayLiteral("old"));
        MakeForm({file});
        int asked = 0;
        bool answer = false;
        // The callback refers to the two locals, so setting answer to true later changes the reply
        // without installing another callback. The window must be reset before the locals go out
        // of scope, which the end of the round does.
        Form->ConfirmEncodingLoss = [&](const QString &) {
            ++asked;
            return answer;
        };
        Form->SelectedEncodingClick(c.Index);
        ASSERT_EQ(Active()->Lines()->Encoding(), EncodingListEntry(c.Index));
        Active()->SetText(QString::fromUtf8(c.Text));
        Active()->SetModified(true);
        // The save action has to be enabled for the document that was just marked modified,
        // otherwise trigger() would be ignored.
        Form->UpdateActionStates();
        ASSERT_TRUE(Form->Action(QStringLiteral("ActionFileSave"))->isEnabled());
        Form->Action(QStringLiteral("ActionFileSave"))->trigger();
        EXPECT_EQ(asked, c.Asked ? 1 : 0);
        if (c.Asked) {
            // Refused: nothing written, the document still modified; then saved anyway.
            EXPECT_EQ(Read(file), QByteArray("old"));
            EXPECT_TRUE(Active()->Modified());
            answer = true;
            Form->UpdateActionStates();
            Form->Action(QStringLiteral("ActionFileSave"))->trigger();
            // The second save asks again: a refusal is not remembered, and neither is the earlier
            // question.
            EXPECT_EQ(asked, 2);
        }
        // GetBytes replaces what the encoding cannot hold in the same way as the save, so the
        // lossy rows can be compared too. Just the start is compared, since a line break may
        // follow.
        EXPECT_TRUE(Read(file).startsWith(EncodingListEntry(c.Index)->GetBytes(QString::fromUtf8(c.Text))))
            << Read(file).toHex().toStdString();
        Form.reset();
    }
}

// ---- Status bar ----

TEST_F(WindowPartsTest, StatusBarCaretFormatsAndSelectionSummary)
{
    MakeForm();
    TWrenpad *editor = Active();
    ASSERT_NE(editor, nullptr);
    editor->SetText(QStringLiteral("one\ntwo\nthree four\nab cd"));
    struct TCase
    {
        const char *Format;
        const char *Shown;
    };
    // Both placeholders are filled with numbers counted from 1: the position {5, 2} is character 5
    // on the line with index 2 and shows as row 3, column 5. A format without placeholders is
    // shown as it stands.
    const TCase cases[] = {{"<row>: <column>", "3: 5"}, {"<column>/<row>", "5/3"}, {"Caret", "Caret"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Format);
        OptionsContainer()->SetStatusBarCaretFormat(QString::fromLatin1(c.Format));
        editor->SetTextPosition(TWrenpadTextPosition{5, 2}); // lines count from 0
        Form->UpdateStatusBar(editor);
        EXPECT_EQ(Form->SpeedButtonStatusBarCaretPosition->text(), QString::fromLatin1(c.Shown));
    }

    OptionsContainer()->SetShowSelectionInfo(true);
    // The selection runs from character 1 up to 6 on the last line, "ab cd". That is a length of 5
    // on one line, two words, and 4 characters when the space is not counted.
    editor->SetTextPositionAndSelection(TWrenpadTextPosition{6, 3}, TWrenpadTextPosition{1, 3},
                                        TWrenpadTextPosition{6, 3});
    Form->UpdateStatusBar(editor);
    EXPECT_EQ(Form->LabelStatusBarHint->text(),
              QStringLiteral("Length: 5   Line count: 1   Word count: 2   Character count: 4"));
    editor->ClearSelection();
    Form->UpdateStatusBar(editor);
    EXPECT_TRUE(Form->LabelStatusBarHint->text().isEmpty());

    // Inside an update the bar stays as it was.
    OptionsContainer()->SetStatusBarCaretFormat(QStringLiteral("<row>: <column>"));
    editor->SetTextPosition(TWrenpadTextPosition{1, 0});
    Form->UpdateStatusBar(editor);
    // The lock counts as an update in progress, and each IncPaintLock needs its DecPaintLock. The
    // bar keeps "1: 1" although the caret is already at {2, 1}; the first update after the release
    // shows "2: 2".
    editor->IncPaintLock();
    editor->SetTextPosition(TWrenpadTextPosition{2, 1});
    Form->UpdateStatusBar(editor);
    EXPECT_EQ(Form->SpeedButtonStatusBarCaretPosition->text(), QStringLiteral("1: 1"));
    editor->DecPaintLock();
    Form->UpdateStatusBar(editor);
    EXPECT_EQ(Form->SpeedButtonStatusBarCaretPosition->text(), QStringLiteral("2: 2"));

    // Line break and counts, with the line-break panel as wide as "CRLF" whatever the style.
    OptionsContainer()->SetStatusBarShowFileLineBreak(true);
    OptionsContainer()->SetStatusBarShowLineCount(true);
    editor->Lines()->SetLineBreak(TWrenpadLineBreak::lbLF);
    Form->UpdateStatusBar(editor);
    EXPECT_EQ(Form->SpeedButtonStatusBarLineBreak->text(), QStringLiteral("LF"));
    EXPECT_EQ(Form->LabelStatusBarLineCount->text(), QStringLiteral("Line count: 4"));
    // Measured with the shorter "LF" shown; the same width with "CRLF" means that the panel does
    // not jump when the line break changes.
    const int width = Form->PanelStatusBarLineBreak->width();
    editor->Lines()->SetLineBreak(TWrenpadLineBreak::lbCRLF);
    Form->UpdateStatusBar(editor);
    EXPECT_EQ(Form->PanelStatusBarLineBreak->width(), width);
}

// The status bar's menu switches its fields; it opens on the bar and on its fields.
TEST_F(WindowPartsTest, StatusBarMenuSwitchesTheFields)
{
    MakeForm();
    Active()->SetText(QStringLiteral("one\ntwo"));
    QMenu *menu = Form->PopupMenuStatusBar;
    ASSERT_NE(menu, nullptr);
    // A fixed number, so an entry added to the menu or taken from it has to be followed here.
    EXPECT_EQ(menu->actions().size(), 16);
    struct TCase
    {
        const char *Action;
        // A pointer to the option's getter, which lets one loop read three different settings
        // through the ->* operator.
        bool (TOptionsContainer::*Setting)() const;
    };
    const TCase cases[] = {
        {"ActionStatusBarShowLineCount", &TOptionsContainer::StatusBarShowLineCount},
        {"ActionStatusBarShowCaretPosition", &TOptionsContainer::StatusBarShowCaretPosition},
        {"ActionStatusBarShowSelectionInfo", &TOptionsContainer::ShowSelectionInfo}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Action);
        QAction *action = Form->Action(QString::fromLatin1(c.Action));
        ASSERT_NE(action, nullptr);
        const bool before = (OptionsContainer()->*c.Setting)();
        Form->UpdateActionStates();
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ((OptionsContainer()->*c.Setting)(), !before);
        // Emitted by hand as if the menu were opening, since the marks are read right after it and
        // have to show the new setting.
        Q_EMIT menu->aboutToShow();
        EXPECT_EQ(action->isChecked(), !before);
        // The second trigger switches the setting back, so each row leaves the options as it found
        // them.
        action->trigger();
        EXPECT_EQ((OptionsContainer()->*c.Setting)(), before);
    }
    // Shown with the line count on, the field holds the count.
    Form->Action(QStringLiteral("ActionStatusBarShowLineCount"))->trigger();
    EXPECT_EQ(Form->LabelStatusBarLineCount->text(), QStringLiteral("Line count: 2"));
    Form->Action(QStringLiteral("ActionStatusBarShowLineCount"))->trigger();

    Q_EMIT Form->PanelStatusBar->customContextMenuRequested(QPoint(3, 3));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST_F(WindowPartsTest, LastTabClosedEmptiesTheCaretPanel)
{
    MakeForm();
    Form->UpdateStatusBar(Active());
    // The panel must hold a text first, otherwise finding it empty later would say nothing about
    // the closing.
    ASSERT_FALSE(Form->SpeedButtonStatusBarCaretPosition->text().isEmpty());
    // No UpdateStatusBar follows, so closing the last tab has to clear the panel by itself.
    Form->ActiveEditor()->Close(0);
    ASSERT_EQ(Form->ActiveEditor()->DocumentTabCount(), 0);
    EXPECT_TRUE(Form->SpeedButtonStatusBarCaretPosition->text().isEmpty());
    // With no document left the panel is expected to shrink to a width of one pixel.
    EXPECT_EQ(Form->PanelStatusBarCaretPosition->width(), 1);
}

// ---- Header strip and full screen ----

TEST_F(WindowPartsTest, FavouriteHintAndFullScreen)
{
    MakeForm();
    // The two actions are locals that replace the window's own pointers for a while. Both pointers
    // are set to null again below, so the window does not use the locals after the test.
    QAction add(QStringLiteral("Add to favourites"));
    QAction remove(QStringLiteral("Remove from favourites"));
    Form->ActionFileAddToFavourites = &add;
    Form->ActionFileRemoveFromFavourites = &remove;
    int added = 0;
    QObject::connect(&add, &QAction::triggered, [&added] { ++added; });
    Form->ActivePageChanged();
    // The hint is the action's text followed by a pair of parentheses, which stay empty for this
    // action, made with a text alone.
    EXPECT_EQ(Form->FTitleBarItemFavourite->toolTip(), QStringLiteral("Add to favourites ()"));
    // An add that stores nothing (no file here) leaves the star empty and its hint the add.
    Form->TitleBarItemFavouriteClick();
    // The connected slot just counts, so the click reached the add action although no favourite
    // was stored.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(Form->FTitleBarItemFavourite->toolTip(), QStringLiteral("Add to favourites ()"));
    Form->ActionFileAddToFavourites = nullptr;
    Form->ActionFileRemoveFromFavourites = nullptr;

    // The mark follows the favourites list; an unnamed document cannot be one.
    const QString file = Write(QStringLiteral("fav.txt"), "f");
    Form->ActiveEditor()->Open(file);
    struct TCase
    {
        bool Listed;
        int Image;
    };
    // The order listed, unlisted, listed makes the mark change in both directions. Image 3 goes
    // with a listed file and image 2 with one that is not.
    for (const TCase &c : {TCase{true, 3}, TCase{false, 2}, TCase{true, 3}}) {
        SCOPED_TRACE(c.Listed);
        OptionsContainer()->FavouriteFileStrings().clear();
        if (c.Listed)
            OptionsContainer()->FavouriteFileStrings() << file;
        Form->UpdateActionStates();
        EXPECT_EQ(Form->FTitleBarItemFavourite->property("ImageIndex").toInt(), c.Image);
        EXPECT_TRUE(Form->FTitleBarItemFavourite->isEnabled());
    }
    OptionsContainer()->FavouriteFileStrings().clear();
    Form->ActiveEditor()->New();
    Form->UpdateActionStates();
    EXPECT_FALSE(Form->FTitleBarItemFavourite->isEnabled());

    Form->setGeometry(40, 50, 700, 500);
    QApplication::processEvents();
    // Read back after the events were processed, because the window system may grant another
    // geometry than the one asked for.
    const QRect normal = Form->geometry();
    Form->ToggleFullScreen();
    EXPECT_TRUE(Form->IsFullScreen());
    Form->ToggleFullScreen();
    EXPECT_FALSE(Form->IsFullScreen());
    EXPECT_FALSE(Form->windowFlags() & Qt::FramelessWindowHint);
    // Just the size is compared; the position after leaving full screen is not part of the check.
    EXPECT_EQ(Form->geometry().size(), normal.size());
}

// ---- Column events ----

TEST_F(WindowPartsTest, ColumnStripEvents)
{
    MakeForm();
    // The layout number is one less than the number of columns: 0 is one column, 1 is two and 2 is
    // three.
    Form->SetLayout(1, false);
    ASSERT_NE(Form->FPageControlEditor2, nullptr);
    QTabBar *bar2 = Form->FPageControlEditor2->tabBar();
    const QPoint onFirstTab = bar2->tabRect(0).center();
    // A press, a double click or a tab change on column 2's strip makes column 2 the active one first.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::None}) {
        SCOPED_TRACE(int(type));
        // Each round starts from column 1 again, so the event of that round has to do the
        // switching and cannot profit from the one before.
        Form->SetActiveEditorColumn(1);
        ASSERT_EQ(Form->ActiveEditor(), Form->FEditor1.get());
        // QEvent::None marks the round without a mouse event; the page control's change step is
        // called directly instead.
        if (type == QEvent::None)
            Form->FPageControlEditor2->Change();
        else {
            QMouseEvent event(type, onFirstTab, bar2->mapToGlobal(onFirstTab), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(bar2, &event);
        }
        EXPECT_EQ(Form->ActiveEditor(), Form->FEditor2.get());
        // Making the column active must not add a document to it.
        EXPECT_EQ(Form->FEditor2->DocumentTabCount(), 1);
    }

    // A middle click on "+" closes nothing and makes nothing new; on a real tab it closes it when asked to.
    OptionsContainer()->SetDocCloseTabByMiddleClick(true);
    TEditor *second = Form->FEditor2.get();
    // The "+" is the last page of the strip, so its index is the page count less one.
    const int plus = Form->FPageControlEditor2->PageCount() - 1;
    auto middle = [bar2](int AIndex) {
        const QPoint at = bar2->tabRect(AIndex).center();
        QMouseEvent event(QEvent::MouseButtonPress, at, bar2->mapToGlobal(at), Qt::MiddleButton,
                          Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(bar2, &event);
    };
    // Column 1 is made active again, so the middle click on "+" also has to bring column 2
    // forward.
    Form->SetActiveEditorColumn(1);
    middle(plus);
    EXPECT_EQ(Form->ActiveEditor(), second);
    EXPECT_EQ(second->DocumentTabCount(), 1);
    // The one real tab stands at index 0, and closing it leaves the column without a document.
    middle(0);
    EXPECT_EQ(second->DocumentTabCount(), 0);
}

// Besides the move itself, the test checks that column 2 has really taken over the tab: an edit
// made afterwards must count among that column's modified documents.
TEST_F(WindowPartsTest, TabDraggedToAnotherColumnBelongsToIt)
{
    const QString file = Write(QStringLiteral("moved.txt"), QByteArrayLiteral("moved"));
    MakeForm({file});
    Form->SetLayout(1, false);
    TMyPageControl *first = Form->FPageControlEditor1;
    TMyPageControl *second = Form->FPageControlEditor2;
    first->SetTabDragDrop(true);
    second->SetTabDragDrop(true);
    first->SetActivePageIndex(0);
    // The drag step as the page control carries it out on a drop.
    QMouseEvent press(QEvent::MouseButtonPress, first->tabBar()->tabRect(0).center(),
                      first->tabBar()->mapToGlobal(first->tabBar()->tabRect(0).center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first->tabBar(), &press);
    // The press records the tab to be dragged. DragDrop below is handed the source control and not
    // a tab, so without this record there would be nothing to move.
    ASSERT_NE(first->ActiveDragTabSheet(), nullptr);
    second->DragDrop(first, QPoint(1, 1));
    ASSERT_EQ(Files(Form->FEditor2.get()).count(QStringLiteral("moved.txt")), 1);
    EXPECT_EQ(Form->ActiveEditor(), Form->FEditor2.get());
    TWrenpad *editor = Form->FEditor2->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QFileInfo(editor->FullFilename()).fileName(), QStringLiteral("moved.txt"));
    editor->SetSelectedText(QStringLiteral("x"));
    // The modified state is worked out anew before it is asked for, since the edit was made
    // directly in the editor.
    Form->FEditor2->UpdateModifiedEditors();
    EXPECT_TRUE(Form->FEditor2->ModifiedEditors());
}

// ---- Drops ----

TEST_F(WindowPartsTest, DroppedFoldersAndFiles)
{
    MakeForm();
    const QString a = Write(QStringLiteral("drop/a.txt"), "a");
    Write(QStringLiteral("drop/sub/deep.txt"), "deep");
    const QString single = Write(QStringLiteral("single.txt"), "s");
    QDir().mkpath(Dir.filePath(QStringLiteral("empty")));

    // A drop that opens nothing answers false and leaves the empty document in place.
    EXPECT_FALSE(Form->DropFiles({Dir.filePath(QStringLiteral("empty"))}));
    EXPECT_EQ(Files(Form->ActiveEditor()), QStringList{QStringLiteral("<new>")});

    // A move drop is answered as a copy: the sources stay where they are.
    QMimeData data;
    // The folder also holds "sub/deep.txt", which is missing from the expected list below: the
    // files directly in a dropped folder open, those in its subfolders do not.
    data.setUrls({QUrl::fromLocalFile(Dir.filePath(QStringLiteral("drop"))), QUrl::fromLocalFile(single)});
    EXPECT_TRUE(Form->acceptDrops());
    EXPECT_EQ(Form->DropMimeData(&data), Qt::CopyAction);
    // The untouched empty document gives way to the first opened file.
    EXPECT_EQ(Files(Form->ActiveEditor()),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("single.txt")}));
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(single));

    // An unreadable file is reported once and the others open.
    const QString locked = Write(QStringLiteral("locked.txt"), "l");
    const QString other = Write(QStringLiteral("other.txt"), "o");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // A process with administrator rights can read the file even without permissions, so this part
    // runs just where the lock has an effect.
    if (!QFileInfo(locked).isReadable()) {
        // Earlier questions are dropped, so that the count below belongs to this drop alone.
        Asked.clear();
        EXPECT_TRUE(Form->DropFiles({locked, other}));
        EXPECT_EQ(Asked.size(), 1);
        EXPECT_EQ(Files(Form->ActiveEditor()).count(QStringLiteral("other.txt")), 1);
        EXPECT_EQ(Files(Form->ActiveEditor()).count(QStringLiteral("locked.txt")), 0);
    }
}

// ---- Window settings ----

TEST_F(WindowPartsTest, WindowSettingsAreApplied)
{
    MakeForm();
    struct TCase
    {
        int Alpha;
        bool Opaque;
    };
    // 255 is fully opaque and 254 already is not. Values outside the range count as the nearest
    // end: 900 gives an opaque window, and -5 an opacity that is below 1 but not negative.
    for (const TCase &c : {TCase{254, false}, TCase{255, true}, TCase{900, true}, TCase{-5, false}}) {
        SCOPED_TRACE(c.Alpha);
        OptionsContainer()->SetAlphaBlendValue(c.Alpha);
        Form->ApplyWindowSettings();
        EXPECT_EQ(Form->windowOpacity() == 1.0, c.Opaque);
        EXPECT_GE(Form->windowOpacity(), 0.0);
    }

    // Three entries with a limit of two: the list is cut at its end, so the first two stay.
    Form->ClipboardHistory() = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    OptionsContainer()->SetClipboardHistoryItemsCount(2);
    Form->ApplyWindowSettings();
    // unused
    EXPECT_EQ(Form->ClipboardHistory(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The sort actions show the stored order.
    OptionsContainer()->SetSortFilesBy(2);
    Form->ApplyWindowSettings();
    // The stored value 2 marks sorting by name, and the action for no sorting must lose its mark
    // at the same time.
    EXPECT_TRUE(Form->Action(QStringLiteral("ActionFileSortFilesByName"))->isChecked());
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionFileSortFilesByNone"))->isChecked());
    OptionsContainer()->SetSortFilesBy(0);
    OptionsContainer()->SetDropFiles(false);
    Form->ApplyWindowSettings();
    EXPECT_FALSE(Form->acceptDrops());

    // Under the editors the status bar belongs to the content panel; back at the window's foot after.
    OptionsContainer()->SetStatusBarShowUnderEditor(true);
    Form->ApplyWindowSettings();
    // The parent widget shows where the bar is placed, so moving it means giving it another parent
    // and not just another position.
    EXPECT_EQ(Form->PanelStatusBar->parentWidget(), Form->PanelContentInner);
    OptionsContainer()->SetStatusBarShowUnderEditor(false);
    Form->ApplyWindowSettings();
    EXPECT_EQ(Form->PanelStatusBar->parentWidget(), Form->centralWidget());
    EXPECT_TRUE(Form->PanelStatusBar->isVisibleTo(Form.get()));

    // Applying twice leaves every pane as the first run left it.
    auto snapshot = [this] {
        // One line for each named widget with its visibility and size. Widgets without a name are
        // left out, as a difference in them could not be traced to a pane.
        QStringList state;
        for (QWidget *widget : Form->findChildren<QWidget *>())
            if (!widget->objectName().isEmpty())
                state << QStringLiteral("%1 %2 %3x%4")
                             .arg(widget->objectName())
                             .arg(widget->isVisibleTo(Form.get()))
                             .arg(widget->width())
                             .arg(widget->height());
        return state;
    };
    // The header strip's items follow the action-state refresh, which input runs at any time.
    Form->UpdateActionStates();
    Form->ApplyWindowSettings();
    // Lets pending layout work finish before the sizes are read, as is done again after the second
    // run; otherwise the two snapshots could catch the window in different states.
    QApplication::processEvents();
    const QStringList before = snapshot();
    Form->ApplyWindowSettings();
    QApplication::processEvents();
    EXPECT_EQ(snapshot().join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
}

// ---- Column layout ----

TEST_F(WindowPartsTest, LayoutChangesMoveTheDocuments)
{
    // Walks through the layouts from three columns down to one and back to two, with a named, a
    // changed and an unnamed document on board. The lists check that none is lost or doubled, and
    // the files on disk show what the final save writes.
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    const QString c = Write(QStringLiteral("c.txt"), "c");
    MakeForm({a});
    Form->SetLayout(2, true);
    Form->FEditor2->Open(b);
    Form->FEditor3->Open(c);
    Form->FEditor3->GetActiveEditor()->SetText(QStringLiteral("c changed"));
    // The change is left unsaved on purpose: it must travel with the tab through both moves and
    // reach the disk just at the end.
    Form->FEditor3->GetActiveEditor()->SetModified(true);
    Form->FEditor3->New(); // an unnamed document is kept as well

    // 3 -> 2: column 3 joins column 2, which keeps its own tab first.
    Form->SetLayout(1, true);
    EXPECT_EQ(Files(Form->FEditor1.get()), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(Files(Form->FEditor2.get()),
              (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("<new>")}));
    // The column's object is gone after the merge, so a pointer to it must not be kept across
    // SetLayout.
    EXPECT_EQ(Form->FEditor3, nullptr);
    // 2 -> 1: everything in column 1, once each, the unsaved change with it.
    Form->SetLayout(0, true);
    EXPECT_EQ(Files(Form->FEditor1.get()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"),
                                                        QStringLiteral("c.txt"), QStringLiteral("<new>")}));
    EXPECT_EQ(Form->FEditor2, nullptr);
    // Index 2 is c.txt in the list checked above. Its text proves that the document itself moved;
    // opening the file again would have given "c".
    EXPECT_EQ(Form->FEditor1->DocumentTab(2)->FEditor->Text(), QStringLiteral("c changed"));
    Form->FEditor1->UpdateModifiedEditors();
    EXPECT_TRUE(Form->FEditor1->ModifiedEditors());
    // 1 -> 2 by the command: one empty document in the new column.
    Form->SetLayout(1, false);
    EXPECT_EQ(Files(Form->FEditor2.get()), QStringList{QStringLiteral("<new>")});
    // Saving all in the remaining column writes the moved change; the other files stay as they were.
    Form->FEditor1->DocumentTab(3)->FEditor->SetModified(false);
    EXPECT_TRUE(Form->FEditor1->SaveAll());
    EXPECT_EQ(Read(a), QByteArray("a"));
    EXPECT_EQ(Read(b), QByteArray("b"));
    EXPECT_TRUE(Read(c).startsWith("c changed"));
}

TEST_F(WindowPartsTest, ColumnWidths)
{
    MakeForm();
    Form->SetLayout(1, true);
    struct TCase
    {
        int Width;
        bool UseFactors;
        double Factor;
        int First;
    };
    // Without factors 1001 pixels give 500 for the first of two columns. With factor 0.5 the
    // products 500.5 and 501.5 become 500 and 502, so halves go to the even neighbour. The factors
    // 7.0 and -2.0 are held to the ends of the range and give the full 1000 pixels and 0.
    const TCase cases[] = {{1001, false, 0, 500},
                           {1001, true, 0.5, 500},
                           {1003, true, 0.5, 502},
                           {1000, true, 0.25, 250},
                           {1000, true, 7.0, 1000},
                           {1000, true, -2.0, 0},
                           // A factor that is no number gives the equal share, as without factors.
                           {1001, true, std::numeric_limits<double>::quiet_NaN(), 500}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Width);
        // The panel is resized directly, so the widths are computed from a known total and do not
        // depend on the screen or the window.
        Form->PanelMiddle->resize(c.Width, 300);
        Form->FEditor1SizeFactor = c.Factor;
        Form->SetEditorColumnWidths(1, c.UseFactors);
        EXPECT_EQ(Form->FPageControlEditor1->width(), c.First);
    }
    Form->StoreEditorColumnSizeFactors(1, 0);
    // With 0 as the second argument the stored factor equals the column's width in pixels, so it
    // stays an ordinary number.
    EXPECT_DOUBLE_EQ(Form->FEditor1SizeFactor, Form->FPageControlEditor1->width());
}

} // namespace
