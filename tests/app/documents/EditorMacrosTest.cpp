/*
 * Drives macro recording, playback, saving and loading against the active document and checks the
 * resulting text, recorder state and messages. Document opens a numbered file, puts text into it
 * and makes its tab active, which decides whose macro the later calls record, play or save.
 * Answers for the message box and the file dialogs are queued before the call that asks for them.
 * A callback counts how often the reopen menu is rebuilt.
 */
#include "tests/app/documents/DocumentFixture.h"

using namespace documents;

namespace {

class EditorMacros : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        Editor->CreateMacroReopenList = [this] { ++ReopenMenusBuilt; };
    }

    TWrenpad *Document(const QString &AText)
    {
        // The counter goes up before it is used, giving doc1.txt, doc2.txt and so on, so two
        // documents of one test do not share a path.
        TsTabSheet *tab = Modified(Write(QStringLiteral("doc%1.txt").arg(++Documents), QByteArray()), AText);
        Editor->SetActivePage(tab);
        return tab->FEditor;
    }

    TWrenpadMacroState State() const
    {
        // A document has no recorder until its first recording starts; that counts as stopped.
        TWrenpadMacroRecorder *recorder = Editor->ActiveMacroRecorder();
        return recorder ? recorder->State() : TWrenpadMacroState::msStopped;
    }

    // Records typing AText at the start of the active document.
    void RecordTyping(TWrenpad *AEditor, const QString &AText)
    {
        Editor->RecordMacro();
        Type(AEditor, {1, 0}, AText);
        Editor->StopMacro();
    }

    int ReopenMenusBuilt = 0;
    int Documents = 0;
};

const QString RecordQuestion = QStringLiteral("Record a new macro, are you sure?");

TEST_F(EditorMacros, RecordAsksOnlyBeforeReplacingAMacro)
{
    TWrenpad *editor = Document(QString());
    EXPECT_EQ(Editor->ActiveMacroRecorder(), nullptr);
    EXPECT_EQ(Editor->GetMacroRecordPauseImageIndex(), 88);

    RecordTyping(editor, QStringLiteral("ab"));
    EXPECT_TRUE(Log.Messages.isEmpty());
    ASSERT_NE(Editor->ActiveMacroRecorder(), nullptr);
    // Kept so that the refusal below is shown to leave the old macro whole, not just to prevent a
    // new recording.
    const int events = Editor->ActiveMacroRecorder()->EventCount();
    EXPECT_GT(events, 0);

    Log.Answers = {mrNo};
    Editor->RecordMacro();
    EXPECT_EQ(Log.Messages, QStringList{RecordQuestion});
    EXPECT_EQ(State(), TWrenpadMacroState::msStopped);
    EXPECT_EQ(Editor->ActiveMacroRecorder()->EventCount(), events);

    // Yes empties the recorder at once: the count is 0 before anything new is typed.
    Log.Answers = {mrYes};
    Editor->RecordMacro();
    EXPECT_EQ(State(), TWrenpadMacroState::msRecording);
    EXPECT_EQ(Editor->ActiveMacroRecorder()->EventCount(), 0);
}

TEST_F(EditorMacros, RecordPausesAndResumes)
{
    Document(QString());
    struct Step
    {
        TWrenpadMacroState State;
        int Image;
    };
    // One command steps through the states: the first call records, the second pauses, the third
    // resumes. Image 89 goes with recording, 88 with every pause.
    const Step steps[] = {{TWrenpadMacroState::msRecording, 89},
                          {TWrenpadMacroState::msPaused, 88},
                          {TWrenpadMacroState::msRecording, 89}};
    for (const Step &step : steps) {
        Editor->RecordMacro();
        EXPECT_EQ(State(), step.State);
        EXPECT_EQ(Editor->GetMacroRecordPauseImageIndex(), step.Image);
    }
    Editor->StopMacro();
    EXPECT_EQ(State(), TWrenpadMacroState::msStopped);
}

TEST_F(EditorMacros, PlaybackRepeatsTheRecordedTyping)
{
    TWrenpad *editor = Document(QString());
    RecordTyping(editor, QStringLiteral("xy"));
    EXPECT_EQ(editor->Lines()->Strings(0), QStringLiteral("xy"));
    Editor->PlaybackMacro(false);
    EXPECT_EQ(editor->Lines()->Strings(0), QStringLiteral("xyxy"));

    // Playing is refused while recording: the recording is not fed with itself.
    Log.Answers = {mrYes};
    // A macro exists already, so this asks first. A no would leave the recorder stopped, and the
    // playback after it would not be refused.
    Editor->RecordMacro();
    Editor->PlaybackMacro(false);
    EXPECT_EQ(editor->Lines()->Strings(0), QStringLiteral("xyxy"));
}

TEST_F(EditorMacros, SavedMacroLoadsIntoAnotherDocument)
{
    RecordTyping(Document(QString()), QStringLiteral("hi"));
    const QString file = Path(QStringLiteral("greeting.mcr"));
    Editor->SaveMacro(file);
    EXPECT_EQ(SaveDialog.Shown, 0);
    EXPECT_EQ(ReopenMenusBuilt, 1);
    EXPECT_EQ(OptionsContainer()->MacroReopenFileStrings().value(0), file);

    TWrenpad *other = Document(QStringLiteral("!"));
    // The replay starts at the caret, here before the exclamation mark, so "hi" and "!" give
    // "hi!".
    other->SetTextPosition({1, 0});
    Editor->LoadMacro(file);
    EXPECT_TRUE(Log.Messages.isEmpty());
    Editor->PlaybackMacro(false);
    EXPECT_EQ(other->Lines()->Strings(0), QStringLiteral("hi!"));
    // Loading leaves the reopen list as it was.
    EXPECT_EQ(OptionsContainer()->MacroReopenFileStrings().size(), 1);
}

TEST_F(EditorMacros, SaveAndLoadThroughTheDialogs)
{
    RecordTyping(Document(QString()), QStringLiteral("z"));
    // No answer is queued, which counts as a cancelled dialog: no path enters the reopen list.
    Editor->SaveMacro(QString());
    EXPECT_EQ(SaveDialog.Shown, 1);
    EXPECT_EQ(ReopenMenusBuilt, 1) << "a cancelled save still rebuilds the reopen menu";
    EXPECT_TRUE(OptionsContainer()->MacroReopenFileStrings().isEmpty());

    const QString file = Path(QStringLiteral("chosen.mcr"));
    SaveDialog.Answers = {{file}};
    Editor->SaveMacro(QString());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(OptionsContainer()->MacroReopenFileStrings().value(0), file);

    // A second, empty document becomes active, so the z found in it comes from the loaded file.
    TWrenpad *other = Document(QString());
    OpenDialog.Answers = {{file}};
    Editor->LoadMacro(QString());
    EXPECT_EQ(OpenDialog.Shown, 1);
    Editor->PlaybackMacro(false);
    EXPECT_EQ(other->Lines()->Strings(0), QStringLiteral("z"));
}

TEST_F(EditorMacros, DamagedOrMissingFileIsReported)
{
    // The length is given because the literal holds zero bytes; without it the array would end
    // after the first byte.
    const QString damaged = Write(QStringLiteral("damaged.mcr"), QByteArray("\x05\x00\x00", 3));
    for (const QString &file : {damaged, Path(QStringLiteral("missing.mcr"))}) {
        SCOPED_TRACE(file.toStdString());
        Log.Messages.clear();
        TWrenpad *editor = Document(QStringLiteral("text"));
        Editor->LoadMacro(file);
        EXPECT_EQ(Log.Messages.size(), 1);
        // Typing after the failed load shows that the document still takes input.
        Type(editor, {1, 0}, QStringLiteral("ok "));
        EXPECT_EQ(editor->Lines()->Strings(0), QStringLiteral("ok text"));
    }
}

TEST_F(EditorMacros, NothingWithoutADocumentButTheMenuRebuild)
{
    Editor->RecordMacro();
    Editor->StopMacro();
    Editor->PlaybackMacro(true);
    Editor->LoadMacro(QString());
    Editor->SaveMacro(QString());
    // An empty name would normally bring up the dialogs. The single rebuild is the total for all
    // five calls.
    EXPECT_EQ(OpenDialog.Shown + SaveDialog.Shown, 0);
    EXPECT_EQ(ReopenMenusBuilt, 1);
    EXPECT_EQ(Editor->GetMacroRecordPauseImageIndex(), 88);
}

} // namespace
