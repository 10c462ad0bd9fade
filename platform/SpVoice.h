#pragma once
// A speech voice: texts are synthesised on a worker thread (espeak-ng handing its samples over) and
// played at the sound device's pace, one stream per Speak, in order. When the environment variable
// QUILLMATE_SPEECH_WAV names a folder, each stream is written there as one 16-bit mono WAV file
// instead, at the pace a device would take it. The synthesiser is one per process: a voice that starts
// speaking ends another voice's stream.
//
//   TSpVoice voice;
//   voice.OnEndStream = [](TSpVoice *) { ... };   // on the user-interface thread
//   voice.Speak(text, TSpVoice::SVSFlagsAsync);

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TSpVoice : public QObject
{
public:
    // The flags of Speak.
    static constexpr int SVSFlagsAsync = 1;
    static constexpr int SVSFPurgeBeforeSpeak = 2;

    explicit TSpVoice(QObject *AOwner = nullptr);
    // Ends the voice's streams at once; their end is not reported.
    ~TSpVoice() override;
    TSpVoice(const TSpVoice &) = delete;
    TSpVoice &operator=(const TSpVoice &) = delete;

    // Queues AText as a stream. SVSFPurgeBeforeSpeak first drops every queued stream and ends the
    // one being spoken, without reporting their ends; an empty text then queues nothing. Without
    // SVSFlagsAsync the call returns when the voice has nothing left to speak.
    void Speak(const QString &AText, int AFlags);
    // Stops feeding the device; Resume goes on at the same sample.
    void Pause();
    void Resume();
    bool Paused() const;

    // Raised on the user-interface thread after a stream's last sample was played (at once when no
    // sound device can be opened), also for a stream another voice ended.
    std::function<void(TSpVoice *ASender)> OnEndStream;

    // The synthesiser's sample rate (0 when it cannot be started).
    static int SampleRate();
    // Whether a stream can be heard: the synthesiser starts and a sound device opens (or the WAV
    // folder exists).
    static bool OutputAvailable();

    struct TState;

private:
    std::shared_ptr<TState> FState;
};
