// The speech voice against espeak-ng's own command line: each stream is one WAV file of the length
// espeak-ng writes for the text, pausing holds it back without adding silence, a purge ends it, and
// the end of every stream arrives on the user-interface thread.

#include "platform/SpVoice.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString SpeechSentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog, twice, and then it rests.");

using testsupport::TurnEventLoopFor;
using testsupport::TurnEventLoopUntil;

// A sound file's facts by sox: its duration in seconds, sample rate and RMS amplitude.
struct TSoundFacts
{
    double Seconds = 0;
    int Rate = 0;
    double Rms = 0;
};

::testing::AssertionResult SoundFacts(const QString &AFile, TSoundFacts &AFacts)
{
    QByteArray out, err;
    auto result =
        testsupport::RunPeer(QStringLiteral("sox"), {AFile, QStringLiteral("-n"), QStringLiteral("stat")},
                             QByteArray(), "sox", out, 0, 60000, &err);
    if (!result)
        return result;
    for (const QByteArray &line : err.split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() != 2)
            continue;
        const QByteArray key = parts.at(0).trimmed();
        if (key == "Length (seconds)")
            AFacts.Seconds = parts.at(1).trimmed().toDouble();
        else if (key == "RMS     amplitude")
            AFacts.Rms = parts.at(1).trimmed().toDouble();
    }
    QByteArray rate;
    result = testsupport::RunPeer(QStringLiteral("soxi"), {QStringLiteral("-r"), AFile}, QByteArray(), "sox",
                                  rate);
    AFacts.Rate = rate.trimmed().toInt();
    return result;
}

class SpVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Old = qgetenv("QUILLMATE_SPEECH_WAV");
        qputenv("QUILLMATE_SPEECH_WAV", Dir.path().toLocal8Bit());
        static double reference = 0;
        if (reference == 0) {
            const QString file = Dir.filePath(QStringLiteral("reference.wav"));
            // espeak-ng writes nothing but the file: it is run here, not through RunPeer.
            QProcess peer;
            peer.start(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), file, SpeechSentence});
            ASSERT_TRUE(peer.waitForFinished(60000)) << "espeak-ng (scripts/install-deps installs it)";
            ASSERT_EQ(peer.exitCode(), 0);
            TSoundFacts facts;
            ASSERT_TRUE(SoundFacts(file, facts));
            QFile::remove(file);
            reference = facts.Seconds;
        }
        Reference = reference;
        ASSERT_GT(Reference, 2.0);
    }
    void TearDown() override
    {
        if (Old.isNull())
            qunsetenv("QUILLMATE_SPEECH_WAV");
        else
            qputenv("QUILLMATE_SPEECH_WAV", Old);
    }
    QStringList Files() const
    {
        return QDir(Dir.path()).entryList({QStringLiteral("speech-*.wav")}, QDir::Files, QDir::Name);
    }
    // Waits until the stream's file holds its first samples (the file's buffer reaches the disk after
    // some tenths of a second of speech), so that what follows comes while the stream plays, however
    // slowly the machine turns the event loop.
    ::testing::AssertionResult WaitForSamples()
    {
        const bool written = TurnEventLoopUntil(
            [&] {
                const QStringList files = Files();
                return !files.isEmpty() && QFileInfo(Dir.filePath(files.constLast())).size() > 44;
            },
            20000);
        if (!written)
            return ::testing::AssertionFailure() << "the stream wrote no samples";
        return ::testing::AssertionSuccess();
    }
    void ExpectFullLength(const QString &AName)
    {
        TSoundFacts facts;
        ASSERT_TRUE(SoundFacts(Dir.filePath(AName), facts));
        EXPECT_EQ(facts.Rate, 22050);
        EXPECT_NEAR(facts.Seconds, Reference, Reference * 0.05) << AName.toStdString();
        EXPECT_GT(facts.Rms, 0.01) << "speech, not silence";
    }

    QTemporaryDir Dir;
    QByteArray Old;
    double Reference = 0;
};

TEST_F(SpVoiceTest, OneStreamIsOneWavFileOfTheSpokenLength)
{
    TSpVoice voice;
    int ends = 0;
    voice.OnEndStream = [&](TSpVoice *) { ++ends; };
    QElapsedTimer timer;
    timer.start();
    voice.Speak(SpeechSentence, TSpVoice::SVSFlagsAsync);
    EXPECT_EQ(ends, 0) << "the call returns before the stream ends";
    ASSERT_TRUE(TurnEventLoopUntil([&] { return ends > 0; }, int(Reference * 1000) + 10000));
    EXPECT_GE(timer.elapsed(), Reference * 1000 * 0.9) << "written at a device's pace";
    ASSERT_EQ(Files().size(), 1);
    ExpectFullLength(Files().constFirst());
    EXPECT_EQ(ends, 1);
}

TEST_F(SpVoiceTest, PauseHoldsTheStreamBackAndResumeGoesOn)
{
    TSpVoice voice;
    int ends = 0;
    voice.OnEndStream = [&](TSpVoice *) { ++ends; };
    QElapsedTimer timer;
    timer.start();
    voice.Speak(SpeechSentence, TSpVoice::SVSFlagsAsync);
    TurnEventLoopFor(1000);
    voice.Pause();
    EXPECT_TRUE(voice.Paused());
    TurnEventLoopFor(int(Reference * 1000));
    EXPECT_EQ(ends, 0) << "a paused stream does not end";
    voice.Resume();
    ASSERT_TRUE(TurnEventLoopUntil([&] { return ends > 0; }, int(Reference * 1000) + 10000));
    EXPECT_GE(timer.elapsed(), Reference * 1000 * 1.9) << "the pause came on top of the speech";
    ASSERT_EQ(Files().size(), 1);
    ExpectFullLength(Files().constFirst());
}

TEST_F(SpVoiceTest, PurgeEndsTheStreamSilentlyAndTheNextOneIsWhole)
{
    TSpVoice voice;
    int ends = 0;
    voice.OnEndStream = [&](TSpVoice *) { ++ends; };
    voice.Speak(SpeechSentence, TSpVoice::SVSFlagsAsync);
    ASSERT_TRUE(WaitForSamples());
    voice.Pause();
    voice.Speak(QString(), TSpVoice::SVSFPurgeBeforeSpeak);
    EXPECT_FALSE(voice.Paused());
    voice.Speak(SpeechSentence, TSpVoice::SVSFlagsAsync);
    ASSERT_TRUE(TurnEventLoopUntil([&] { return ends > 0; }, int(Reference * 1000) + 10000));
    TurnEventLoopFor(200);
    EXPECT_EQ(ends, 1) << "the purged stream's end is not reported";
    ASSERT_EQ(Files().size(), 2);
    TSoundFacts first;
    ASSERT_TRUE(SoundFacts(Dir.filePath(Files().at(0)), first));
    EXPECT_LT(first.Seconds, Reference * 0.6);
    ExpectFullLength(Files().at(1));
}

TEST_F(SpVoiceTest, ANewVoiceEndsAnotherVoicesStream)
{
    TSpVoice first, second;
    int firstEnds = 0, secondEnds = 0;
    first.OnEndStream = [&](TSpVoice *) { ++firstEnds; };
    second.OnEndStream = [&](TSpVoice *) { ++secondEnds; };
    first.Speak(SpeechSentence, TSpVoice::SVSFlagsAsync);
    ASSERT_TRUE(WaitForSamples());
    second.Speak(QStringLiteral("Hello."), TSpVoice::SVSFlagsAsync);
    ASSERT_TRUE(TurnEventLoopUntil([&] { return firstEnds > 0; }, int(Reference * 1000) + 10000));
    ASSERT_TRUE(TurnEventLoopUntil([&] { return secondEnds > 0; }, 10000));
    ASSERT_EQ(Files().size(), 2);
    // The first stream ended when the second took the synthesiser, not at its own end.
    TSoundFacts cut;
    ASSERT_TRUE(SoundFacts(Dir.filePath(Files().at(0)), cut));
    EXPECT_LT(cut.Seconds, Reference * 0.6);
}

TEST_F(SpVoiceTest, WithoutASoundDeviceTheStreamEndsAtOnce)
{
    // A folder that is not there stands for a device that cannot be opened.
    qputenv("QUILLMATE_SPEECH_WAV", Dir.filePath(QStringLiteral("missing")).toLocal8Bit());
    TSpVoice voice;
    int ends = 0;
    voice.OnEndStream = [&](TSpVoice *) { ++ends; };
    voice.Speak(SpeechSentence, TSpVoice::SVSFlagsAsync);
    // It ends without playing: no file holds the sentence (the folder is not there).
    EXPECT_TRUE(TurnEventLoopUntil([&] { return ends > 0; }, 10000));
    EXPECT_TRUE(Files().isEmpty());
    // Destroying a voice in the middle of a stream stops it without a report.
    qputenv("QUILLMATE_SPEECH_WAV", Dir.path().toLocal8Bit());
    {
        TSpVoice speaking;
        speaking.OnEndStream = [&](TSpVoice *) { ++ends; };
        speaking.Speak(SpeechSentence, TSpVoice::SVSFlagsAsync);
        TurnEventLoopFor(300);
    }
    TurnEventLoopFor(200);
    EXPECT_EQ(ends, 1);
}

} // namespace
