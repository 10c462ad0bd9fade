// The document manager's speech: its two flags through start, pause, resume, the end of the text and
// stop, and a voice that outlives the tab it reads.

#include "tests/app/documents/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include "platform/SpVoice.h"

#include <QCoreApplication>

using namespace documents;

namespace {

class EditorSpeech : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        ASSERT_TRUE(Sound.isValid());
        // qgetenv gives a null array for an unset variable but an empty one for a variable set to
        // nothing; TearDown uses the difference to put back exactly what was there.
        Old = qgetenv("QUILLMATE_SPEECH_WAV");
        qputenv("QUILLMATE_SPEECH_WAV", Sound.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // The base fixture is torn down while the variable still names the directory in Sound.
        TDocumentFixture::TearDown();
        if (Old.isNull())
            qunsetenv("QUILLMATE_SPEECH_WAV");
        else
            qputenv("QUILLMATE_SPEECH_WAV", Old);
    }
    // Without a condition the event loop turns for the whole time given. With one it stops as soon
    // as the condition holds, and the tests assert the result to tell a finished text from a
    // timeout.
    bool Turn(
        int AMilliseconds, const std::function<bool()> &ADone = [] { return false; })
    {
        return testsupport::TurnEventLoopUntil(ADone, AMilliseconds);
    }
    int SoundFiles() const
    {
        // The number of sound files stands for the number of streams begun: resuming must leave it
        // at 1, while stopping and starting again raises it to 2.
        return int(QDir(Sound.path()).entryList({QStringLiteral("*.wav")}, QDir::Files).size());
    }
    TsTabSheet *Speakable(const QString &AText)
    {
        // The counter gives speak1.txt, then speak2.txt, so a second text in the same test gets a
        // file of its own.
        TsTabSheet *tab = OpenText(Write(QStringLiteral("speak%1.txt").arg(++Count), AText.toUtf8()));
        Editor->SetActivePage(tab);
        return tab;
    }

    QTemporaryDir Sound;
    QByteArray Old;
    int Count = 0;
};

TEST_F(EditorSpeech, FlagsFollowStartPauseResumeAndTheEnd)
{
    Speakable(QStringLiteral("One two three four five."));
    Editor->StartSpeaking();
    EXPECT_TRUE(Editor->Speaking());
    EXPECT_FALSE(Editor->SpeakingPaused());
    Turn(300);
    Editor->PauseSpeaking();
    EXPECT_TRUE(Editor->Speaking());
    EXPECT_TRUE(Editor->SpeakingPaused());
    Turn(500);
    EXPECT_TRUE(Editor->Speaking()) << "a paused voice has not ended";
    Editor->StartSpeaking();
    EXPECT_FALSE(Editor->SpeakingPaused());
    ASSERT_TRUE(Turn(15000, [&] { return !Editor->Speaking(); }));
    EXPECT_FALSE(Editor->SpeakingPaused());
    EXPECT_NE(Editor->Voice(), nullptr) << "the voice is kept after the end";
    EXPECT_EQ(SoundFiles(), 1) << "resuming went on in the same stream";
}

TEST_F(EditorSpeech, ClosingTheTabKeepsTheVoiceAndStopWorksWithoutATab)
{
    Speakable(QStringLiteral("A sentence that takes a few seconds to read aloud, slowly and clearly."));
    Editor->StartSpeaking();
    Turn(300);
    Editor->Close(-1);
    EXPECT_EQ(Editor->GetActiveEditor(), nullptr);
    EXPECT_TRUE(Editor->Speaking());
    EXPECT_NE(Editor->Voice(), nullptr);
    // Pausing first means that StopSpeaking has to clear both flags and give up the voice, with no
    // tab open to go by.
    Editor->PauseSpeaking();
    Editor->StopSpeaking();
    EXPECT_FALSE(Editor->Speaking());
    EXPECT_FALSE(Editor->SpeakingPaused());
    EXPECT_EQ(Editor->Voice(), nullptr);
    // Stopped and started again: the text from its beginning, in a stream of its own.
    Speakable(QStringLiteral("Again."));
    Editor->StartSpeaking();
    ASSERT_TRUE(Turn(10000, [&] { return !Editor->Speaking(); }));
    EXPECT_EQ(SoundFiles(), 2);
}

TEST_F(EditorSpeech, AnEmptyTextStartsNothing)
{
    Speakable(QString());
    Editor->StartSpeaking();
    EXPECT_FALSE(Editor->Speaking());
    EXPECT_EQ(Editor->Voice(), nullptr);
    Editor->PauseSpeaking();
    EXPECT_FALSE(Editor->SpeakingPaused()) << "pause without a voice changes nothing";
}

} // namespace
