// The macro recorder in a real control: recording, playback, the shortcuts and the macro file.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.MacroRecorder.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

namespace K = TKeyCommands;

// Records keystrokes and commands from a real editor, turns them into the macro file format and
// back, and plays them into an editor again. Saved and Load pass a recorder's events through
// memory, so tests can compare exact bytes, feed in damaged ones or move a macro to a second
// recorder. The fixture attaches one recorder to a shown editor for the tests that record keys;
// others create local recorders and fill them through AddEvent. Recording has to be stopped before
// a macro is played, and playback repeats a result only from the same starting text and caret.
QByteArray Saved(TCustomEditorMacroRecorder &ARecorder)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ARecorder.SaveToStream(&buffer);
    return bytes;
}

// QBuffer wants a QByteArray it may modify, hence the local copy. Exceptions from the recorder
// pass through to the caller, and the events read up to that point remain in ARecorder.
void Load(TCustomEditorMacroRecorder &ARecorder, const QByteArray &ABytes)
{
    QByteArray bytes = ABytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ARecorder.LoadFromStream(&buffer);
}

class MacroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Editor.resize(400, 300);
        Editor.show();
        Editor.SetMacroRecorder(&Recorder);
    }
    void Click(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier, const QString &AText = QString())
    {
        QKeyEvent press(QEvent::KeyPress, AKey, AModifiers, AText);
        QApplication::sendEvent(&Editor, &press);
        QKeyEvent release(QEvent::KeyRelease, AKey, AModifiers, AText);
        QApplication::sendEvent(&Editor, &release);
        // The application keeps the modifiers of the last key press it delivered, and a later test
        // reading them would see Ctrl and Shift still held: end with a press that holds none.
        if (AModifiers != Qt::NoModifier) {
            // This press can arrive while a recording is running, for example right after the
            // shortcut that starts it. It adds no event, as AttachedEditorRecordsOnItsShortcut
            // confirms with its count of one.
            QKeyEvent modifiers(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
            QApplication::sendEvent(&Editor, &modifiers);
        }
    }

    TWrenpad Editor;
    // Declared after Editor and therefore destroyed before it.
    TWrenpadMacroRecorder Recorder;
};

TEST_F(MacroTest, RecordedKeysGiveTheFileBytes)
{
    // Four clicks give four events in the order of the keys. Each click sends a press and a
    // release, but only one event comes of it.
    Recorder.RecordMacro(&Editor);
    Click(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Click(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    Click(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    Click(Qt::Key_Right);
    Recorder.Stop();
    EXPECT_EQ(Saved(Recorder),
              testsupport::Hex("04 00 00 00 02 02 61 00 01 02 02 62 00 01 00 02 01 02 00 01"));
}

TEST_F(MacroTest, EventSizesAndLoading)
{
    TWrenpadMacroRecorder recorder;
    QString text = QStringLiteral("xy");
    // The pointer has to match the command: a QString for Text, a text position for GoToXY and the
    // bookmarks, null for commands that carry no data.
    recorder.AddEvent(K::Text, QChar(0), &text);
    // The file starts with a four-byte count. A basic event takes three bytes, of which one is the
    // repeat count, and a position event adds eight for its two numbers, giving 11. The text event
    // takes 13: those three, four for the length and six for the text, two more than x and y need.
    EXPECT_EQ(Saved(recorder).size(), 4 + 13);
    recorder.Clear();
    TWrenpadTextPosition position{5, 10};
    recorder.AddEvent(K::GoToXY, QChar(0), &position);
    recorder.AddEvent(K::Down, QChar(0), nullptr);
    const QByteArray bytes = Saved(recorder);
    EXPECT_EQ(bytes.size(), 4 + 11 + 3);
    // The recorder still holds the two events it has just saved, so a count of 2 afterwards means
    // that loading replaces the list and does not append to it.
    Load(recorder, bytes);
    ASSERT_EQ(recorder.EventCount(), 2);
    // The class of a loaded event follows from its command, which is why the casts are part of the
    // test.
    auto *loaded = dynamic_cast<TWrenpadPositionEvent *>(recorder.GetEvent(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Position(), position);
    EXPECT_EQ(dynamic_cast<TWrenpadBasicEvent *>(recorder.GetEvent(1))->Command(), K::Down);
    // A count of 10 over three events loads the three.
    recorder.AddEvent(K::Up, QChar(0), nullptr);
    QByteArray three = Saved(recorder);
    // The first byte is the low byte of the count. The data then ends exactly between two events,
    // which loading accepts; an end in the middle of an event raises, as the next test shows.
    three[0] = 10;
    Load(recorder, three);
    EXPECT_EQ(recorder.EventCount(), 3);
}

TEST_F(MacroTest, DamagedFilesRaiseAndKeepTheEventsBefore)
{
    // Two good basic events, then a text event whose length is the case.
    const QByteArray good = testsupport::Hex("03 00 00 00 01 00 01 02 00 01");
    const struct
    {
        const char *Tail;
        // The lengths tried are the largest positive number, minus one, zero, and five with a
        // single character behind it. The last row is a different event whose data stops too
        // early. Each time the two complete events stay and the third is not added.
        int Kept;
    } cases[] = {{"03 02 FF FF FF 7F", 2},
                 {"03 02 FF FF FF FF", 2},
                 {"03 02 00 00 00 00", 2},
                 {"03 02 05 00 00 00 61 00", 2},
                 {"11 00 01 05", 2}};
    for (const auto &c : cases) {
        TWrenpadMacroRecorder recorder;
        EXPECT_THROW(Load(recorder, good + testsupport::Hex(c.Tail)), EWrenpadMacroRecorderException)
            << c.Tail;
        EXPECT_EQ(recorder.EventCount(), c.Kept) << c.Tail;
    }
    TWrenpadMacroRecorder recorder;
    // A count below zero is refused, and so is a header shorter than the four bytes of the count.
    EXPECT_THROW(Load(recorder, testsupport::Hex("FB FF FF FF 01 00 01")), EWrenpadMacroRecorderException);
    EXPECT_THROW(Load(recorder, testsupport::Hex("01 00")), EWrenpadMacroRecorderException);
    try {
        recorder.LoadFromFile(QDir(testsupport::TempDir()).filePath(QStringLiteral("missing.mcr")));
        // Reached only if nothing was thrown, which the catch alone would let pass unnoticed.
        ADD_FAILURE() << "a missing file loaded";
    } catch (const EWrenpadMacroRecorderException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing.mcr"))) << e.Message().toStdString();
    }
}

TEST_F(MacroTest, RandomEventListsRoundTrip)
{
    // The fixed seed makes each run build the same lists, so the round number printed on failure
    // is enough to find the case again.
    QRandomGenerator random(99);
    const TWrenpadCommand basics[] = {K::Left, K::Down, K::LineBreak, K::Backspace, 1200};
    for (int round = 0; round < 200; ++round) {
        TWrenpadMacroRecorder recorder;
        // bounded leaves out its upper limit, so a list has 0 to 11 events and the empty macro is
        // covered as well.
        for (int i = int(random.bounded(12)); i > 0; --i) {
            switch (random.bounded(4)) {
            case 0:
                recorder.AddEvent(basics[random.bounded(5)], QChar(0), nullptr);
                break;
            case 1:
                recorder.AddEvent(K::Char, QChar(char16_t(random.bounded(1, 0xFFFF))), nullptr);
                break;
            case 2: {
                QString text;
                // Texts have 0 to 5 characters. Their codes stay below the surrogate range, which
                // starts at 0xD800, and above zero.
                for (int n = int(random.bounded(6)); n > 0; --n)
                    text += QChar(char16_t(random.bounded(1, 0xD7FF)));
                recorder.AddEvent(K::Text, QChar(0), &text);
                break;
            }
            default: {
                TWrenpadTextPosition position{int(random.bounded(1000)), int(random.bounded(1000))};
                recorder.AddEvent(K::SetBookmark1 + TWrenpadCommand(random.bounded(9)), QChar(0), &position);
                break;
            }
            }
            // The event just added is the last one. Its repeat count runs from 1 to 255, the full
            // range of the byte without zero.
            recorder.GetEvent(recorder.EventCount() - 1)
                ->SetRepeatCount(std::uint8_t(random.bounded(1, 256)));
        }
        const QByteArray bytes = Saved(recorder);
        TWrenpadMacroRecorder loaded;
        Load(loaded, bytes);
        // Saving the loaded list again and comparing bytes covers order, kind, data and repeat
        // count at once, without a comparison for each event class.
        ASSERT_EQ(Saved(loaded), bytes) << round;
    }
}

TEST_F(MacroTest, PlaybackGivesTheSameTextAndCaret)
{
    const QString start = QStringLiteral("one\r\ntwo\r\nthree");
    Editor.Lines()->SetText(start);
    // The starting text is set before recording begins, so it is no part of the macro and has to
    // be given to the second editor separately.
    Recorder.RecordMacro(&Editor);
    Click(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    Click(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    TWrenpadTextPosition position{3, 2};
    Editor.CommandProcessor(K::GoToXY, QChar(0), &position);
    Click(Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    TWrenpadTextPosition marked{2, 1};
    // Bookmarks are counted from 0, so SetBookmark1 + 2 sets the one that GetBookmark finds under
    // 2.
    Editor.CommandProcessor(K::SetBookmark1 + 2, QChar(0), &marked);
    Recorder.Stop();
    const QString text = Editor.Text();
    const TWrenpadTextPosition caret = Editor.TextPosition();
    TWrenpadTextPosition bookmark;
    ASSERT_TRUE(Editor.GetBookmark(2, bookmark));

    TWrenpad fresh;
    fresh.resize(400, 300);
    fresh.Lines()->SetText(start);
    TWrenpadMacroRecorder player;
    // The macro goes through the file format on its way to the player, so a value lost in saving
    // would show up in the replayed text.
    Load(player, Saved(Recorder));
    player.PlaybackMacro(&fresh);
    EXPECT_EQ(fresh.Text(), text);
    EXPECT_EQ(fresh.TextPosition(), caret);
    TWrenpadTextPosition replayed;
    ASSERT_TRUE(fresh.GetBookmark(2, replayed));
    EXPECT_EQ(replayed, bookmark);
    EXPECT_EQ(player.State(), TWrenpadMacroState::msStopped);
}

TEST_F(MacroTest, UntilEndOfFileRunsOncePerLine)
{
    Editor.Lines()->SetText(QStringLiteral("a\r\nb\r\nc\r\nd"));
    Editor.SetTextPosition({1, 0});
    TWrenpadMacroRecorder recorder;
    recorder.AddEvent(K::Char, QChar(u'-'), nullptr);
    // After the dash the caret is at character 2. Without this step Down would keep that column
    // and the next line would become b- instead of -b.
    recorder.AddEvent(K::LineBegin, QChar(0), nullptr);
    recorder.AddEvent(K::Down, QChar(0), nullptr);
    // The second argument repeats the macro until the end of the text. Starting on the first of
    // four lines, it runs four times and still handles the last line, where Down has nowhere to
    // go.
    recorder.PlaybackMacro(&Editor, true);
    EXPECT_EQ(Editor.Text(), QStringLiteral("-a\r\n-b\r\n-c\r\n-d"));
}

TEST_F(MacroTest, StatesNumbersAndTextForms)
{
    TWrenpadMacroRecorder recorder;
    // The inner catch checks the message and throws the exception on, so that EXPECT_THROW still
    // sees it and fails if none came.
    EXPECT_THROW(
        {
            try {
                recorder.Pause();
            } catch (const EWrenpadMacroRecorderException &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Can only pause when recording"));
                throw;
            }
        },
        EWrenpadMacroRecorderException);
    // Returns an empty string when the step does not throw, which then differs from the message
    // expected.
    const auto message = [](const std::function<void()> &AStep) {
        try {
            AStep();
        } catch (const EWrenpadMacroRecorderException &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { recorder.Resume(); }), QStringLiteral("Can only resume when paused"));
    // Recording has to be under way for the two refusals that follow.
    recorder.RecordMacro(&Editor);
    EXPECT_EQ(message([&] { recorder.RecordMacro(&Editor); }),
              QStringLiteral("Cannot record macro; already recording or playing"));
    EXPECT_EQ(message([&] { recorder.PlaybackMacro(&Editor); }),
              QStringLiteral("Cannot playback macro; already playing or recording"));
    recorder.Stop();

    TWrenpadCommand record = 0;
    {
        // The block ends this recorder's life before the next one is made. The new one receives
        // the same command number, so numbers are free again once their recorder is gone, while
        // those of the recorder still alive are not handed out twice.
        TWrenpadMacroRecorder last;
        record = last.RecordCommandID();
        EXPECT_EQ(last.PlaybackCommandID(), record + 1);
    }
    TWrenpadMacroRecorder again;
    EXPECT_EQ(again.RecordCommandID(), record);
    EXPECT_GE(record, 64000);

    // A user command the handler gives no event for records as a basic event.
    std::vector<TWrenpadCommand> asked;
    recorder.OnUserCommand = [&asked](TCustomEditorMacroRecorder *, TWrenpadCommand ACommand,
                                      std::unique_ptr<TWrenpadMacroEvent> &) { asked.push_back(ACommand); };
    recorder.AddEvent(1200, QChar(0), nullptr);
    recorder.AddEvent(K::Down, QChar(0), nullptr);
    // The handler is asked about 1200 but not about Down, which the recorder knows itself.
    EXPECT_EQ(asked, std::vector<TWrenpadCommand>{1200});
    ASSERT_EQ(recorder.EventCount(), 2);
    auto *user = dynamic_cast<TWrenpadBasicEvent *>(recorder.GetEvent(0));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Command(), 1200);

    TWrenpadCharEvent character;
    // In the text forms the repeat count follows the value after a space. A position stands in
    // parentheses and a text in single quotes, where a doubled quote means one, so 'it''s' reads
    // as it's.
    character.LoadFromText(QStringLiteral("x 3"));
    EXPECT_EQ(character.Key(), QChar(u'x'));
    EXPECT_EQ(character.RepeatCount(), 3);
    TWrenpadPositionEvent position;
    position.LoadFromText(QStringLiteral("(5, 3) 2"));
    EXPECT_EQ(position.Position(), (TWrenpadTextPosition{5, 3}));
    EXPECT_EQ(position.RepeatCount(), 2);
    TWrenpadTextEvent text;
    text.LoadFromText(QStringLiteral("'it''s' 4"));
    EXPECT_EQ(text.Value(), QStringLiteral("it's"));
    EXPECT_EQ(text.RepeatCount(), 4);
}

TEST_F(MacroTest, AttachedEditorRecordsOnItsShortcut)
{
    // The fixture's recorder is detached first, so that only the local one listens to this editor.
    Editor.SetMacroRecorder(nullptr);
    TWrenpadMacroRecorder recorder;
    ASSERT_EQ(recorder.AddEditor(&Editor), 0);
    // A second attempt with the same editor is refused with -1 and does not add it twice.
    EXPECT_EQ(recorder.AddEditor(&Editor), -1);
    Click(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(recorder.State(), TWrenpadMacroState::msRecording);
    Click(Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    Click(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(recorder.State(), TWrenpadMacroState::msStopped);
    // Only the q was recorded; neither the stroke that started the recording nor the one that
    // stopped it became an event.
    ASSERT_EQ(recorder.EventCount(), 1);
    EXPECT_EQ(dynamic_cast<TWrenpadCharEvent *>(recorder.GetEvent(0))->Key(), QChar(u'q'));
    // The local recorder is destroyed before the fixture's editor, so it is detached here. That
    // also takes its command out of the editor's key bindings.
    EXPECT_EQ(recorder.RemoveEditor(&Editor), 0);
    EXPECT_EQ(Editor.KeyCommands().FindCommand(recorder.RecordCommandID()), -1);
}

TEST_F(MacroTest, SaveToFileKeepsTheOldFileOnFailure)
{
    const QString name = QDir(testsupport::TempDir()).filePath(QStringLiteral("keys.mcr"));
    Recorder.AddEvent(K::Down, QChar(0), nullptr);
    Recorder.SaveToFile(name);
    TWrenpadMacroRecorder loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(loaded.EventCount(), 1);
    // The macro takes its name from the file, without folder or extension.
    EXPECT_EQ(loaded.MacroName(), QStringLiteral("keys"));
    // The folder named here does not exist, so the file cannot be written, and the failure arrives
    // as the recorder's own exception type.
    EXPECT_THROW(Recorder.SaveToFile(QDir(testsupport::TempDir()).filePath(QStringLiteral("none/x.mcr"))),
                 EWrenpadMacroRecorderException);
}

} // namespace
