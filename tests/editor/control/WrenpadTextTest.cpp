// The control's text as a whole: loading, saving, Text and SelectedText, the line-store handlers and
// the counts.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

// The folder is declared before the editor and so outlives it; files written during a test are
// removed together with the folder.
class WrenpadTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Editor.show();
    }
    // The name is taken relative to the test's folder and the full path is returned. The file is
    // closed when the function ends, so its bytes are on disk before the caller uses the path.
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString name = Dir.filePath(AName);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return name;
    }
    // A file that cannot be opened reads as empty, so a missing target fails a comparison with
    // expected bytes instead of stopping the test.
    static QByteArray Read(const QString &AName)
    {
        QFile file(AName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void LoadBytes(const QByteArray &ABytes)
    {
        // QBuffer wants an array it may change, so the constant argument is copied; the copy lives
        // until the load has returned.
        QByteArray bytes = ABytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Editor.LoadFromStream(&buffer);
    }
    // Lines "1" .. "ACount".
    void SetNumberedLines(int ACount)
    {
        // No break follows the last number, so the text has exactly ACount lines, and line index i
        // holds the number i + 1.
        QStringList lines;
        for (int i = 1; i <= ACount; ++i)
            lines << QString::number(i);
        Editor.SetText(lines.join(QStringLiteral("\r\n")));
    }

    QTemporaryDir Dir;
    TWrenpad Editor;
};

TEST_F(WrenpadTextTest, FilesRoundTripByteForByte)
{
    // The two cases with NUL bytes give their length, since a QByteArray made from a plain literal
    // would end at the first NUL. The lengths 12 and 9 take in the literal's closing NUL as well.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"mixed breaks", QByteArray("one\rtwo\nthree\r\nfour\n\rfive")},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF\x00h\x00\xE9\r\x00\n\x00x", 12)},
        {"UTF-8 without mark", QByteArray("caf\xC3\xA9\nna\xC3\xAFve\n")},
        {"NUL bytes", QByteArray("a\0b\r\n\0\0c", 9)},
        {"Windows-1252", QByteArray("\x80 \xE9t\xE9 \x81\x9D\xFF\r\n")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = Write(QStringLiteral("in%1").arg(n), c.Bytes);
        // The counter moves on only here, after the source name has used it, so both names of a
        // case carry the same number.
        const QString target = Dir.filePath(QStringLiteral("out%1").arg(n++));
        Editor.LoadFromFile(source);
        EXPECT_TRUE(Editor.FileLoaded());
        // The text is written in the encoding the load settled on; another one could change the
        // bytes even though the characters were the same.
        EXPECT_TRUE(Editor.SaveToFile(target, Editor.Lines()->Encoding()));
        EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {source, target}), 0);
    }
}

TEST_F(WrenpadTextTest, ProgressIsShownOnlyAboveTheThreshold)
{
    // The threshold itself still counts as small: 4096 bytes load silently, and 4097 bring up the
    // progress. The read buffer is a quarter of that, so the larger load takes several reads.
    Editor.SetFileMinShowProgressSize(4096);
    Editor.SetFileMaxReadBufferSize(1024);
    int shown = 0, hidden = 0, progress = 0;
    Editor.OnShowProgressDialog = [&](TCustomWrenpad *) { ++shown; };
    Editor.OnHideProgressDialog = [&](TCustomWrenpad *) { ++hidden; };
    Editor.OnLoadingProgress = [&](TCustomWrenpad *, bool &) { ++progress; };

    // Word wrap is switched on first so that the silent load can be seen to leave it alone.
    Editor.WordWrap().SetActive(true);
    LoadBytes(QByteArray(4096, 'a'));
    EXPECT_EQ(shown + hidden + progress, 0);
    EXPECT_TRUE(Editor.WordWrap().Active());

    LoadBytes(QByteArray(4097, 'a'));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_GT(progress, 0);
    EXPECT_TRUE(Editor.FileLoaded());
    // A load that showed progress leaves word wrap off.
    EXPECT_FALSE(Editor.WordWrap().Active());
    EXPECT_FALSE(Editor.Lines()->ShowProgress());
}

TEST_F(WrenpadTextTest, CancelledLoadIsMarkedIncomplete)
{
    Editor.SetFileMinShowProgressSize(1024);
    Editor.SetFileMaxReadBufferSize(1024);
    int afterLoad = 0, hidden = 0;
    Editor.OnAfterLoadFromStream = [&](TCustomWrenpad *, QIODevice *, TEncoding *) { ++afterLoad; };
    Editor.OnHideProgressDialog = [&](TCustomWrenpad *) { ++hidden; };
    // The handler cancels at its first call. The text has 2000 lines of 14 bytes, 28000 in all,
    // far above the 1024-byte threshold, so progress is certain to be reported before the end.
    Editor.OnLoadingProgress = [&](TCustomWrenpad *, bool &ACancelled) { ACancelled = true; };
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "line of text\r\n";
    LoadBytes(text);
    EXPECT_FALSE(Editor.FileLoaded());
    EXPECT_TRUE(Editor.FileLoadIncomplete());
    // A cancelled load skips the after-load handler but still hides the progress dialog, so a
    // caller may rely on the hide call and not on the other.
    EXPECT_EQ(afterLoad, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_LT(Editor.Lines()->Count(), 2000);

    // A whole load clears the mark.
    Editor.OnLoadingProgress = nullptr;
    LoadBytes(text);
    EXPECT_TRUE(Editor.FileLoaded());
    EXPECT_FALSE(Editor.FileLoadIncomplete());
    // One call in total: the cancelled load added none and the whole load added one.
    EXPECT_EQ(afterLoad, 1);
}

TEST_F(WrenpadTextTest, EmptyStreamLeavesOneEmptyLine)
{
    // An empty stream is a complete load, and the store still holds one empty line for the caret.
    // Characters count from 1 and lines from 0, hence {1, 0}.
    LoadBytes(QByteArray());
    EXPECT_EQ(Editor.Lines()->Count(), 1);
    EXPECT_TRUE(Editor.FileLoaded());
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{1, 0}));
}

TEST_F(WrenpadTextTest, MissingFileRaisesAndIsMarkedIncomplete)
{
    // The exception reaches the caller, and the editor no longer claims a loaded file afterwards.
    EXPECT_THROW(Editor.LoadFromFile(Dir.filePath(QStringLiteral("none"))), EWrenpadLinesException);
    EXPECT_FALSE(Editor.FileLoaded());
}

TEST_F(WrenpadTextTest, SettingTextMovesTheCaretHomeAndClearsUndo)
{
    Editor.SetText(QStringLiteral("abc\r\ndef"));
    Editor.SetTextPosition({3, 1});
    // With nothing selected, setting the selected text inserts at the caret. Character 3 of "def"
    // is the place before "f", which gives "deXf".
    Editor.SetSelectedText(QStringLiteral("X"));
    ASSERT_TRUE(Editor.UndoList()->CanUndo());
    EXPECT_EQ(Editor.Text(), QStringLiteral("abc\r\ndeXf"));
    Editor.SetText(QStringLiteral("new"));
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{1, 0}));
    EXPECT_FALSE(Editor.UndoList()->CanUndo());
    EXPECT_FALSE(Editor.RedoList()->CanUndo());
}

TEST_F(WrenpadTextTest, SelectedTextReplacesAcrossLines)
{
    Editor.SetText(QStringLiteral("one\r\ntwo\r\nthree"));
    // The arguments are the caret, the start and the end of the selection. The end is exclusive:
    // from {2, 0} to {3, 2} the "o" before and the "ree" after are kept.
    Editor.SetTextPositionAndSelection({3, 2}, {2, 0}, {3, 2});
    Editor.SetSelectedText(QStringLiteral("X\r\nY"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("oX\r\nYree"));
    // The caret stands after the last inserted character, the "Y" on the second line.
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{2, 1}));
    // Replaces the single character between 1 and 2, the "o", with "Z", without needing a
    // selection.
    Editor.SetTextBetween({1, 0}, {2, 0}, QStringLiteral("Z"));
    EXPECT_EQ(Editor.Text(), QStringLiteral("ZX\r\nYree"));
}

TEST_F(WrenpadTextTest, SavingClearsUndoUnlessKept)
{
    const QString target = Dir.filePath(QStringLiteral("saved.txt"));
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Editor.Undo().SetOption(TWrenpadUndoOption::uoUndoAfterSave, keep);
        Editor.SetText(QStringLiteral("abc"));
        // SetText leaves the caret at the start, so the "X" goes in front and the saved text is
        // "Xabc". The edit also gives the test something to undo.
        Editor.SetSelectedText(QStringLiteral("X"));
        ASSERT_TRUE(Editor.Modified());
        // Without AChangeModified nothing but the stream changes.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The last argument is AChangeModified. With false the text is written out, but the editor
        // goes on as unsaved, with its undo history whole whichever way the option is set.
        Editor.SaveToStream(&buffer, nullptr, false);
        EXPECT_TRUE(Editor.Modified());
        EXPECT_TRUE(Editor.UndoList()->CanUndo());

        EXPECT_TRUE(Editor.SaveToFile(target));
        EXPECT_FALSE(Editor.Modified());
        EXPECT_TRUE(Editor.FileSaved());
        // With the option off the save drops the undo history; with it on the edit can still be
        // undone.
        EXPECT_EQ(Editor.UndoList()->CanUndo(), keep);
        EXPECT_EQ(Read(target), QByteArray("Xabc"));
    }
}

TEST_F(WrenpadTextTest, CancelledSaveWritesNothing)
{
    const QString target = Write(QStringLiteral("keep.txt"), "old");
    Editor.SetText(QStringLiteral("new"));
    Editor.OnBeforeSaveToFile = [](TCustomWrenpad *, const QString &, TEncoding *&, bool &ACancel) {
        ACancel = true;
    };
    // A cancel in the handler is reported by the return value and not by an exception, and it
    // comes before the target is touched.
    EXPECT_FALSE(Editor.SaveToFile(target));
    EXPECT_EQ(Read(target), QByteArray("old"));
}

TEST_F(WrenpadTextTest, FailedWriteKeepsTheOriginal)
{
    const QString target = Write(QStringLiteral("original.txt"), "original");
    // With the inserted "y" the text is 8193 characters long, well past the limit of 1024 bytes
    // set below.
    Editor.SetText(QString(8192, u'x'));
    Editor.SetSelectedText(QStringLiteral("y"));
    // A full disk: writes past a small file-size limit fail.
    std::signal(SIGXFSZ, SIG_IGN);
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
    // with an error instead, which the save can turn into an exception.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // This check does not leave the test when it fails, so the old limit is put back either way.
    // The limit holds for each file the process writes.
    EXPECT_THROW(Editor.SaveToFile(target), Exception);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Read(target), QByteArray("original"));
    // After a failed save the text must still count as modified, or the user's changes would look
    // saved.
    EXPECT_TRUE(Editor.Modified());
    EXPECT_FALSE(Editor.FileSaved());
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("original.txt")}));

    // A stream that is closed.
    QFile closed(target);
    // The file object carries the target's name but was never opened. The save must raise and not
    // open it, since opening it for writing would empty the original.
    EXPECT_THROW(Editor.SaveToStream(&closed), Exception);
    EXPECT_EQ(Read(target), QByteArray("original"));

    // A target folder that does not exist.
    EXPECT_THROW(Editor.SaveToFile(Dir.filePath(QStringLiteral("no/such/file"))), Exception);
}

TEST_F(WrenpadTextTest, ReadOnlyFolderKeepsTheOriginal)
{
    const QString folder = Dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The file has to be written while the folder still accepts new entries, before it is locked
    // below.
    const QString target = Write(QStringLiteral("locked/original.txt"), "original");
    Editor.SetText(QStringLiteral("new text"));
    // Where the rights cannot be taken away the save would succeed and prove nothing, so the test
    // is skipped.
    if (!testsupport::MakeUnwritable(folder))
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    EXPECT_THROW(Editor.SaveToFile(target), Exception);
    // The folder gets its rights back before it is listed, and so that the temporary folder around
    // it can be removed at the end.
    testsupport::MakeWritable(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(Read(target), QByteArray("original"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("original.txt")}));
}

TEST_F(WrenpadTextTest, ExportsTheTextAsHTML)
{
    Editor.SetText(QStringLiteral("a <b>"));
    const QString target = Dir.filePath(QStringLiteral("page.html"));
    Editor.ExportToHTML(target);
    const QByteArray page = Read(target);
    EXPECT_TRUE(page.contains("<!DOCTYPE HTML>"));
    // The angle brackets of the text must come out as entities, or a browser would read them as a
    // tag.
    EXPECT_TRUE(page.contains("&lt;b&gt;"));
    // With true the result has no document type line, and with false it begins with one, as the
    // exported page has.
    EXPECT_FALSE(Editor.TextToHTML(true).contains(QStringLiteral("<!DOCTYPE HTML>")));
    EXPECT_TRUE(Editor.TextToHTML(false).startsWith(QStringLiteral("<!DOCTYPE HTML>")));
    EXPECT_THROW(Editor.ExportToHTML(Dir.filePath(QStringLiteral("no/page.html"))), Exception);
}

// Marking the text unmodified turns every modified line into a saved one, whatever happened since
// the last time: typed characters, line breaks, deleted lines, pastes, undo, lines marked straight in
// the store and a sort, which marks its lines without telling anyone. Lines never changed keep no
// state.
TEST_F(WrenpadTextTest, MarkingUnmodifiedTurnsEveryModifiedLineIntoASavedOne)
{
    namespace K = TKeyCommands;
    QByteArray text;
    // 7 and 300 share no divisor, so each number from 0 to 299 occurs once, but out of order: 0,
    // 7, 14 and so on, with 1 at index 43. A sort therefore has lines to move.
    for (int i = 0; i < 300; ++i)
        text += "line " + QByteArray::number(i * 7 % 300) + "\r\n";
    LoadBytes(text);
    std::mt19937 random(5);
    // Both ends are included, and ALow must not be above AHigh. The fixed seed makes each run draw
    // the same values.
    auto pick = [&random](int ALow, int AHigh) {
        return std::uniform_int_distribution<int>(ALow, AHigh)(random);
    };
    TWrenpadLines &lines = *Editor.Lines();
    Editor.SetClipboardText(QStringLiteral("a\r\nb"));
    for (int round = 0; round < 40; ++round) {
        // A round may have no steps at all, so marking is also tried on a text that has not
        // changed since the last time.
        for (int step = pick(0, 12); step > 0; --step) {
            const int line = pick(0, lines.Count() - 1);
            // One past the length is the place after the last character, so edits also happen at
            // the end of a line and on empty lines.
            TWrenpadTextPosition at{pick(1, lines.StringLength(line) + 1), line};
            const TWrenpadCommand commands[] = {K::Char,       K::LineBreak, K::Backspace,
                                                K::DeleteLine, K::Paste,     K::Undo};
            // Now and then a round with changes the store does not report.
            const int kind = pick(0, round % 4 == 3 ? 8 : 5);
            if (kind < 6) {
                // The command acts at the caret, so the caret is moved first. The character "x" is
                // passed with each command, though only some of them have a use for it.
                Editor.CommandProcessor(K::GoToXY, QChar(0), &at);
                Editor.CommandProcessor(commands[kind], QChar(u'x'), nullptr);
            } else if (kind == 6) {
                lines.SetLineState(line, TWrenpadLineState::lsModified);
            } else if (kind == 7 && pick(0, 5) == 0) {
                Editor.Sort({});
            }
        }
        // The expected states are taken before the marking: a modified line must become lsNormal,
        // and any other state must stay as it is.
        std::vector<TWrenpadLineState> expected;
        for (int i = 0; i < lines.Count(); ++i) {
            const TWrenpadLineState state = lines.GetLineState(i);
            expected.push_back(state == TWrenpadLineState::lsModified ? TWrenpadLineState::lsNormal : state);
        }
        // The flag is raised first so that clearing it is a real change, even after a round that
        // edited nothing or changed only line states in the store.
        Editor.SetModified(true);
        Editor.SetModified(false);
        for (int i = 0; i < lines.Count(); ++i)
            ASSERT_EQ(lines.GetLineState(i), expected[std::size_t(i)]) << "round " << round << ", line " << i;
    }
}

TEST_F(WrenpadTextTest, MarksFollowDeletedAndInsertedLines)
{
    SetNumberedLines(12);
    for (int line : {3, 4, 6, 7, 10}) {
        // The mark is built for this editor, then handed over; the bookmark list owns it from
        // there on.
        auto mark = std::make_unique<TWrenpadMark>(&Editor);
        mark->SetLine(line);
        Editor.Bookmarks().Add(std::move(mark));
    }
    Editor.Lines()->DeleteLines(4, 3);
    std::vector<int> lines;
    for (const auto &mark : Editor.Bookmarks())
        lines.push_back(mark->Line());
    EXPECT_EQ(lines, (std::vector<int>{3, 4, 4, 4, 7}));

    // A mark on the very line of the insertion moves down with its text, so the three marks on 4
    // become 5 and the one on 7 becomes 8.
    Editor.Lines()->Insert(4, QStringLiteral("new"));
    lines.clear();
    for (const auto &mark : Editor.Bookmarks())
        lines.push_back(mark->Line());
    EXPECT_EQ(lines, (std::vector<int>{3, 5, 5, 5, 8}));

    // Deleting the end of the text cuts the marks to the last line.
    Editor.Lines()->DeleteLines(2, Editor.Lines()->Count() - 2);
    for (const auto &mark : Editor.Bookmarks())
        EXPECT_LE(mark->Line(), Editor.Lines()->Count() - 1);
}

TEST_F(WrenpadTextTest, LineNumbersWidenForAnotherDigit)
{
    // 9999 is the last line number with four digits, so a single added line needs a fifth.
    SetNumberedLines(9999);
    const int width = Editor.LeftMargin().Width();
    ASSERT_EQ(Editor.LeftMargin().LineNumbers().AutosizeDigitCount(), 4);
    // The line is added inside an update, so the new width must be in place once the update ends,
    // without a repaint or another edit.
    Editor.Lines()->BeginUpdate();
    Editor.Lines()->Add(QStringLiteral("10000"));
    Editor.Lines()->EndUpdate();
    EXPECT_EQ(Editor.LeftMargin().LineNumbers().AutosizeDigitCount(), 5);
    EXPECT_GT(Editor.LeftMargin().Width(), width);
    EXPECT_EQ(Editor.LeftMarginWidth(), Editor.GetLeftMarginWidth());
}

// Spelling errors as (line, char) pairs.
std::vector<std::pair<int, int>> Errors(const TWrenpadSpellCheck &ASpellCheck)
{
    // The line is put first here, the other way round from TWrenpadTextPosition, which starts with
    // the character.
    std::vector<std::pair<int, int>> result;
    for (const auto &item : ASpellCheck.Items())
        result.emplace_back(item->Line, item->Char);
    return result;
}

TEST_F(WrenpadTextTest, SpellingErrorsFollowLineChanges)
{
    TWrenpadSpellCheck spellCheck;
    spellCheck.SetFilename(QStringLiteral("/usr/share/hunspell/en_US"));
    ASSERT_TRUE(spellCheck.IsOpen());
    Editor.SetSpellCheck(&spellCheck);
    Editor.SetOption(TWrenpadOption::eoSpellCheck, true);
    // The old text's errors go with it; the new lines are checked as they come.
    spellCheck.Items().push_back(std::make_unique<TWrenpadTextPosition>(TWrenpadTextPosition{1, 0}));
    Editor.SetText(QStringLiteral("good qzxv\r\nfine\r\nxkcdq text"));
    ASSERT_EQ(Errors(spellCheck), (std::vector<std::pair<int, int>>{{0, 6}, {2, 1}}));

    TWrenpadLines &lines = *Editor.Lines();
    // The steps build on one another: each works on the text and the errors the one before it
    // left, so their order cannot change. In the first, "wrzt" is found at character 4 and "x1" is
    // passed over for its digit.
    const struct
    {
        const char *Name;
        std::function<void()> Change;
        std::vector<std::pair<int, int>> Errors;
    } steps[] = {
        {"inserted line",
         [&] { lines.Insert(1, QStringLiteral("an wrzt x1 is")); },
         {{0, 6}, {1, 4}, {3, 1}}},
        {"deleted line", [&] { lines.Delete(0); }, {{0, 4}, {2, 1}}},
        {"changed line", [&] { lines.SetStrings(1, QStringLiteral("fien")); }, {{0, 4}, {1, 1}, {2, 1}}},
        {"corrected line", [&] { lines.SetStrings(0, QStringLiteral("all well")); }, {{1, 1}, {2, 1}}},
        {"deleted lines", [&] { lines.DeleteLines(0, 2); }, {{0, 1}}},
        // Inside an update the errors only move; the new lines are not checked.
        {"inserted in an update",
         [&] {
             lines.BeginUpdate();
             lines.Insert(0, QStringLiteral("qqwrt"));
             lines.EndUpdate();
         },
         {{1, 1}}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Change();
        EXPECT_EQ(Errors(spellCheck), step.Errors);
    }

    // Without the option nothing follows.
    Editor.SetOption(TWrenpadOption::eoSpellCheck, false);
    lines.Insert(0, QStringLiteral("zzqv"));
    EXPECT_EQ(Errors(spellCheck), (std::vector<std::pair<int, int>>{{1, 1}}));
    // The checker is local to this test and dies before the fixture's editor, so the editor must
    // let go of it first.
    Editor.SetSpellCheck(nullptr);
}

TEST_F(WrenpadTextTest, ChainedControlsKeepOneCheckersErrorsOnce)
{
    TWrenpadSpellCheck spellCheck;
    spellCheck.SetFilename(QStringLiteral("/usr/share/hunspell/en_US"));
    ASSERT_TRUE(spellCheck.IsOpen());
    Editor.SetText(QStringLiteral("fine"));
    TWrenpad second, third;
    // All three controls share one checker, but only the two chained ones have the option on. Both
    // react to the same line changes, which is where an error could be entered or moved twice.
    for (TWrenpad *editor : {&Editor, &second, &third}) {
        editor->SetSpellCheck(&spellCheck);
        editor->SetOption(TWrenpadOption::eoSpellCheck, editor != &Editor);
    }
    second.ChainEditor(&Editor);
    third.ChainEditor(&Editor);
    Editor.Lines()->Insert(0, QStringLiteral("qzxv"));
    Editor.Lines()->Insert(0, QStringLiteral("text"));
    EXPECT_EQ(Errors(spellCheck), (std::vector<std::pair<int, int>>{{1, 1}}));
    // The chained controls let go of the checker before the control they are chained to does.
    for (TWrenpad *editor : {&second, &third})
        editor->SetSpellCheck(nullptr);
    Editor.SetSpellCheck(nullptr);
}

TEST_F(WrenpadTextTest, ClearEmptiesMarksUndoAndModified)
{
    SetNumberedLines(5);
    // Leaves an undo entry and the modified flag behind, and the bookmark below adds the third
    // thing Clear has to remove.
    Editor.SetSelectedText(QStringLiteral("x"));
    auto mark = std::make_unique<TWrenpadMark>(&Editor);
    mark->SetLine(3);
    Editor.Bookmarks().Add(std::move(mark));
    Editor.Clear();
    EXPECT_EQ(Editor.Bookmarks().Count(), 0);
    EXPECT_FALSE(Editor.UndoList()->CanUndo());
    EXPECT_FALSE(Editor.Modified());
    EXPECT_EQ(Editor.TextPosition(), (TWrenpadTextPosition{1, 0}));
}

TEST_F(WrenpadTextTest, CountsCharactersAndWords)
{
    // Blanks and tabs are not counted as characters, but punctuation is: "one two2 three" gives 3
    // + 4 + 5 = 12. A token with a digit or an underscore is no word, so that text has two words
    // and the next has one, while accented letters count like others.
    const struct
    {
        const char16_t *Text;
        int Characters;
        int Words;
    } cases[] = {
        {u"a b\tc", 3, 3}, {u"one two2 three", 12, 2},         {u"snake_case word", 14, 1},
        {u"", 0, 0},       {u"caf\u00e9, na\u00efve!", 11, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
        Editor.SetText(QString::fromUtf16(c.Text));
        // Drops the running count, so each case is counted from its own text and not carried over
        // from the one before.
        Editor.ResetCharacterCount();
        EXPECT_EQ(Editor.CharacterCount(), c.Characters);
        EXPECT_EQ(Editor.WordCount(), c.Words);
    }
    // The running count follows a typed and a deleted text without a recount.
    Editor.SetText(QStringLiteral("ab"));
    Editor.ResetCharacterCount();
    ASSERT_EQ(Editor.CharacterCount(), 2);
    Editor.SetSelectedText(QStringLiteral("xyz"));
    EXPECT_EQ(Editor.CharacterCount(), 5);
    // The text is now "xyzab". The selection runs from 1 up to but not including 3, so "xy" goes
    // and three characters are left.
    Editor.SetTextPositionAndSelection({1, 0}, {1, 0}, {3, 0});
    Editor.DeleteSelection();
    EXPECT_EQ(Editor.CharacterCount(), 3);
    // Asked with true, the count is 0 here, where nothing is selected any more.
    EXPECT_EQ(Editor.CharacterCount(true), 0);
}

} // namespace

// A text cut into lines beforehand (as a worker thread cuts a long one) goes in, counts, undoes and
// redoes as the same text given whole, whatever its line breaks; the removed text the caller read is
// what undo puts back.
TEST(WrenpadTextPiecesTest, PiecesReplaceTheSelectionAsTheTextDoes)
{
    // The cases cover a selection across lines, mixed line breaks, an insertion without a break,
    // trailing blanks with empty lines, an empty insertion that only deletes, and a lone break at
    // the bare caret.
    struct TCase
    {
        const char16_t *Document;
        TWrenpadTextPosition Start, End;
        const char16_t *Insert;
    } cases[] = {
        {u"one\r\ntwo\r\nthree", {2, 0}, {3, 2}, u"X\r\nY"},
        {u"one\r\ntwo", {1, 0}, {4, 1}, u"a\nb\rc\r\n\r\nd"},
        {u"abc", {2, 0}, {3, 0}, u"no break"},
        {u"abc\r\nd", {1, 0}, {1, 1}, u"  x  \r\n\r\n"},
        {u"abc\r\n", {1, 0}, {4, 0}, u"  x  \r\n\r\n"},
        {u"abc", {1, 0}, {4, 0}, u""},
        {u"abc", {2, 0}, {2, 0}, u"\r\n"},
    };
    for (const TCase &c : cases) {
        const QString document = QString::fromUtf16(c.Document);
        const QString insert = QString::fromUtf16(c.Insert);
        SCOPED_TRACE(insert.toStdString());
        // Cut by Split and given by reference, and made into lines by Prepare and taken over.
        for (const bool prepared : {false, true}) {
            SCOPED_TRACE(prepared ? "prepared" : "split");
            TWrenpad whole, cut;
            // Both editors start from the same text, caret and selection, so any later difference
            // comes from the way the insertion was given.
            for (TWrenpad *editor : {&whole, &cut}) {
                editor->SetText(document);
                editor->SetTextPositionAndSelection(c.End, c.Start, c.End);
            }
            // The text as the store gives it back (a last line break shows only in a loaded text).
            const QString start = whole.Text();
            // Read before the insertion, since the selection is gone afterwards. It is handed over
            // below as the removed text and must match the selection exactly, because undo puts it
            // back.
            const QString removed = cut.SelectedText();
            whole.SetSelectedText(insert);
            const int longest = whole.Lines()->GetLengthOfLongestLine();
            if (prepared) {
                // The longest line is worked out before the insertion as well, so the later
                // comparison covers prepared lines added to a store that has already been
                // measured.
                cut.Lines()->GetLengthOfLongestLine();
                // The 4 is the tab width the lines are measured for. std::move below then gives
                // the prepared lines away, so the pieces are not used again.
                TWrenpadTextPieces pieces = TWrenpadTextPieces::Prepare(insert, 4, false, false);
                // Given by reference, prepared pieces are copied out and stay whole.
                TWrenpadTextPieces kept = pieces;
                EXPECT_EQ(kept.Unprepared().Texts, TWrenpadTextPieces::Split(insert).Texts);
                cut.SetSelectedText(std::move(pieces), &removed);
            } else {
                cut.SetSelectedText(TWrenpadTextPieces::Split(insert), &removed);
            }
            EXPECT_EQ(cut.Text(), whole.Text());
            EXPECT_EQ(cut.TextPosition(), whole.TextPosition());
            EXPECT_EQ(cut.CharacterCount(), whole.CharacterCount());
            EXPECT_EQ(cut.Lines()->GetLengthOfLongestLine(), longest);
            // Text alone would not show a line whose state or kind of break was recorded
            // differently, so the flags are compared line by line.
            for (int line = 0; line < cut.Lines()->Count(); ++line)
                for (const TWrenpadStringFlag flag :
                     {TWrenpadStringFlag::sfLineBreakCR, TWrenpadStringFlag::sfLineBreakLF,
                      TWrenpadStringFlag::sfLineStateModified, TWrenpadStringFlag::sfLineStateNormal})
                    EXPECT_EQ(cut.Lines()->GetFlags(line).Contains(flag),
                              whole.Lines()->GetFlags(line).Contains(flag))
                        << line;
            EXPECT_TRUE(cut.Modified());
            // The removal and the insertion are undone and redone step by step, alike.
            for (int step = 0; step < 10 && (cut.CanUndo() || whole.CanUndo()); ++step) {
                cut.DoUndo();
                whole.DoUndo();
                EXPECT_EQ(cut.Text(), whole.Text());
            }
            EXPECT_EQ(cut.Text(), start);
            for (int step = 0; step < 10 && (cut.CanRedo() || whole.CanRedo()); ++step) {
                cut.DoRedo();
                whole.DoRedo();
                EXPECT_EQ(cut.Text(), whole.Text());
            }
            // Redo must have brought the change back; without this check two editors that both did
            // nothing would pass.
            EXPECT_NE(cut.Text(), start);
        }
    }
}

// Prepared lines measured for the store's tabs keep their lengths; measured for other tabs they are
// measured again. Pieces whose lines were taken raise instead of inserting part of the text.
TEST(WrenpadTextPiecesTest, PreparedLinesFitTheStoreAndGoInOnce)
{
    const QString insert = QStringLiteral("a\r\n\t\tb\r\n\tc\r\nd");
    // With 0 the lines are prepared for the store's own tab width, with 3 for a wider one. If the
    // store had tabs of 4, "\t\tb" would be 2 * 4 + 1 = 9 wide, while lines prepared for 7 would
    // bring 15.
    for (const int offset : {0, 3}) {
        SCOPED_TRACE(offset);
        TWrenpad editor;
        const int tabWidth = editor.Lines()->TabWidth() + offset;
        editor.SetText(QStringLiteral("x"));
        // The store knows its longest line before the insertion, so the value checked later has to
        // take the new lines into account.
        editor.Lines()->GetLengthOfLongestLine();
        editor.SetTextPositionAndSelection({2, 0}, {2, 0}, {2, 0});
        TWrenpadTextPieces pieces = TWrenpadTextPieces::Prepare(insert, tabWidth, false, false);
        // The copy is made while the lines are still there. Once the original has been inserted,
        // the copy has nothing left to give, which the two calls below rely on.
        TWrenpadTextPieces copy = pieces;
        editor.SetSelectedText(std::move(pieces));
        EXPECT_EQ(editor.Text(), QStringLiteral("xa\r\n\t\tb\r\n\tc\r\nd"));
        const int width = editor.Lines()->TabWidth();
        EXPECT_EQ(editor.Lines()->GetExpandedStringLength(1), 2 * width + 1);
        EXPECT_EQ(editor.Lines()->GetLengthOfLongestLine(), 2 * width + 1);
        const QString before = editor.Text();
        EXPECT_THROW(editor.SetSelectedText(std::move(copy)), std::exception);
        // The cast makes the call take the pieces by constant reference, so both ways of handing
        // them over are seen to raise.
        EXPECT_THROW(editor.SetSelectedText(static_cast<const TWrenpadTextPieces &>(copy)), std::exception);
        // The exception must come before the first change, so the text is the same as before the
        // two attempts.
        EXPECT_EQ(editor.Text(), before);
    }
}
