#include "platform/SpVoice.h"

#include <espeak-ng/speak_lib.h>
#include <pcaudiolib/audio.h>

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct TSpVoice::TState
{
    std::mutex Mutex;
    std::condition_variable Changed;
    // Texts waiting, each with the generation it was queued in; a purge starts a new generation.
    std::deque<std::pair<QString, unsigned>> Queue;
    unsigned Generation = 0;
    bool Paused = false;
    bool Quit = false;
    bool Busy = false;
    // Another voice took the synthesiser from the stream being spoken.
    bool EndedByOther = false;
    // Hands the end of a stream of a generation to the user-interface thread.
    std::function<void(unsigned AGeneration)> PostEnd;
    std::thread Worker;
};

namespace {

using TSpeechClock = std::chrono::steady_clock;

// The one synthesiser of the process and the voice whose stream it speaks.
struct TSpeechEngine
{
    std::timed_mutex Synth;
    std::mutex CurrentMutex;
    std::weak_ptr<TSpVoice::TState> Current;
    std::once_flag Started;
    int Rate = 0;
};

TSpeechEngine &SpeechEngine()
{
    static TSpeechEngine engine;
    return engine;
}

class TSpeechSink;
// The sink of the stream being synthesised; used only by the thread holding the synthesiser.
TSpeechSink *SpeechCurrentSink = nullptr;
std::atomic<int> SpeechWavNumber{0};

void SpeechPutLE32(char *AAt, quint32 AValue)
{
    qToLittleEndian(AValue, AAt);
}

// Takes the synthesiser's samples for one stream and plays them: on the sound device, or into a WAV
// file at the device's pace. Pausing holds the samples back; the stream ends early on a purge, on
// the voice's end or when another voice takes the synthesiser.
class TSpeechSink
{
public:
    TSpeechSink(TSpVoice::TState &AState, unsigned AGeneration, int ARate)
        : FState(AState), FGeneration(AGeneration), FRate(ARate)
    {}
    ~TSpeechSink()
    {
        if (FDevice) {
            audio_object_close(FDevice);
            audio_object_destroy(FDevice);
        }
    }
    TSpeechSink(const TSpeechSink &) = delete;
    TSpeechSink &operator=(const TSpeechSink &) = delete;

    bool Open()
    {
        const QString folder = qEnvironmentVariable("QUILLMATE_SPEECH_WAV");
        if (!folder.isEmpty()) {
            QDir dir(folder);
            if (!dir.exists())
                return false;
            QString name;
            do
                name = dir.filePath(
                    QStringLiteral("speech-%1.wav").arg(++SpeechWavNumber, 4, 10, QLatin1Char('0')));
            while (QFile::exists(name));
            FFile.setFileName(name);
            if (!FFile.open(QIODevice::WriteOnly))
                return false;
            FFile.write(Header(0));
            FStart = TSpeechClock::now();
            return true;
        }
        FDevice = create_audio_device_object(nullptr, "Quillmate", "Speech");
        if (!FDevice)
            return false;
        if (audio_object_open(FDevice, AUDIO_OBJECT_FORMAT_S16LE, FRate, 1) != 0) {
            audio_object_destroy(FDevice);
            FDevice = nullptr;
            return false;
        }
        return true;
    }

    // False when the stream has ended and the synthesiser should stop.
    bool Write(const short *ASamples, int ACount)
    {
        const int piece = qMax(1, FRate / 50);
        for (int done = 0; done < ACount;) {
            const int count = qMin(piece, ACount - done);
            {
                std::unique_lock lock(FState.Mutex);
                if (FState.Paused) {
                    FState.Changed.wait(lock, [this] { return !FState.Paused || EndedLocked(); });
                    // The pause does not count as played time.
                    FStart = TSpeechClock::now() - Played(FWritten);
                }
                if (EndedLocked())
                    return false;
                if (FFile.isOpen()) {
                    FState.Changed.wait_until(lock, FStart + Played(FWritten),
                                              [this] { return FState.Paused || EndedLocked(); });
                    if (FState.Paused)
                        continue;
                    if (EndedLocked())
                        return false;
                }
            }
            const auto bytes = reinterpret_cast<const char *>(ASamples + done);
            if (FFile.isOpen())
                FFile.write(bytes, qint64(count) * 2);
            else
                audio_object_write(FDevice, bytes, size_t(count) * 2);
            FWritten += count;
            done += count;
        }
        return true;
    }

    bool Ended()
    {
        std::lock_guard lock(FState.Mutex);
        return EndedLocked();
    }

    // Waits until the last sample has played (unless the stream ended early) and closes the sink.
    void Finish()
    {
        bool ended = Ended();
        if (FFile.isOpen()) {
            if (!ended) {
                std::unique_lock lock(FState.Mutex);
                // Played out like a device would, pauses included.
                for (;;) {
                    FState.Changed.wait_until(lock, FStart + Played(FWritten),
                                              [this] { return FState.Paused || EndedLocked(); });
                    if (EndedLocked() || TSpeechClock::now() >= FStart + Played(FWritten))
                        break;
                    if (FState.Paused) {
                        const auto left = FStart + Played(FWritten) - TSpeechClock::now();
                        FState.Changed.wait(lock, [this] { return !FState.Paused || EndedLocked(); });
                        FStart = TSpeechClock::now() + left - Played(FWritten);
                    }
                }
            }
            FFile.seek(0);
            FFile.write(Header(quint32(FWritten * 2)));
            FFile.close();
        } else if (FDevice) {
            if (ended)
                audio_object_flush(FDevice);
            else
                audio_object_drain(FDevice);
        }
    }

private:
    bool EndedLocked() const
    {
        return FState.Quit || FState.EndedByOther || FState.Generation != FGeneration;
    }

    TSpeechClock::duration Played(qint64 ASamples) const
    {
        return std::chrono::duration_cast<TSpeechClock::duration>(
            std::chrono::duration<double>(double(ASamples) / FRate));
    }

    QByteArray Header(quint32 ADataSize) const
    {
        QByteArray header(44, '\0');
        char *h = header.data();
        memcpy(h, "RIFF", 4);
        SpeechPutLE32(h + 4, 36 + ADataSize);
        memcpy(h + 8, "WAVEfmt ", 8);
        SpeechPutLE32(h + 16, 16);
        qToLittleEndian<quint16>(1, h + 20);
        qToLittleEndian<quint16>(1, h + 22);
        SpeechPutLE32(h + 24, quint32(FRate));
        SpeechPutLE32(h + 28, quint32(FRate) * 2);
        qToLittleEndian<quint16>(2, h + 32);
        qToLittleEndian<quint16>(16, h + 34);
        memcpy(h + 36, "data", 4);
        SpeechPutLE32(h + 40, ADataSize);
        return header;
    }

    TSpVoice::TState &FState;
    unsigned FGeneration;
    int FRate;
    QFile FFile;
    audio_object *FDevice = nullptr;
    qint64 FWritten = 0;
    TSpeechClock::time_point FStart;
};

int SpeechSynthCallback(short *ASamples, int ACount, espeak_EVENT *)
{
    if (!SpeechCurrentSink)
        return 1;
    if (!ASamples || ACount <= 0)
        return 0;
    return SpeechCurrentSink->Write(ASamples, ACount) ? 0 : 1;
}

int SpeechStartEngine()
{
    TSpeechEngine &engine = SpeechEngine();
    std::call_once(engine.Started, [&engine] {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, 0);
        if (rate > 0) {
            espeak_SetSynthCallback(SpeechSynthCallback);
            engine.Rate = rate;
        }
    });
    return engine.Rate;
}

bool SpeechStreamWanted(TSpVoice::TState &AState, unsigned AGeneration)
{
    std::lock_guard lock(AState.Mutex);
    return !AState.Quit && AState.Generation == AGeneration;
}

// Speaks one stream; whether its end is to be reported (not after a purge or the voice's end).
bool SpeechRunStream(const std::shared_ptr<TSpVoice::TState> &AState, const QString &AText,
                     unsigned AGeneration)
{
    TSpeechEngine &engine = SpeechEngine();
    std::unique_lock synth(engine.Synth, std::defer_lock);
    // The synthesiser is taken from whichever voice speaks now.
    while (!synth.try_lock_for(std::chrono::milliseconds(10))) {
        if (!SpeechStreamWanted(*AState, AGeneration))
            return false;
        std::lock_guard current(engine.CurrentMutex);
        if (auto other = engine.Current.lock(); other && other != AState) {
            std::lock_guard lock(other->Mutex);
            other->EndedByOther = true;
            other->Changed.notify_all();
        }
    }
    {
        std::lock_guard current(engine.CurrentMutex);
        engine.Current = AState;
        std::lock_guard lock(AState->Mutex);
        AState->EndedByOther = false;
    }
    const auto forget = [&] {
        std::lock_guard current(engine.CurrentMutex);
        engine.Current.reset();
    };
    if (!SpeechStreamWanted(*AState, AGeneration)) {
        forget();
        return false;
    }
    const int rate = SpeechStartEngine();
    if (rate > 0) {
        TSpeechSink sink(*AState, AGeneration, rate);
        if (sink.Open()) {
            SpeechCurrentSink = &sink;
            const QByteArray text = AText.toUtf8();
            espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
            SpeechCurrentSink = nullptr;
            if (sink.Ended())
                espeak_Cancel();
            sink.Finish();
        }
    }
    forget();
    return SpeechStreamWanted(*AState, AGeneration);
}

void SpeechWorker(std::shared_ptr<TSpVoice::TState> AState)
{
    for (;;) {
        QString text;
        unsigned generation = 0;
        {
            std::unique_lock lock(AState->Mutex);
            AState->Changed.wait(lock, [&] { return AState->Quit || !AState->Queue.empty(); });
            if (AState->Quit)
                return;
            std::tie(text, generation) = AState->Queue.front();
            AState->Queue.pop_front();
            AState->Busy = true;
        }
        const bool report = SpeechRunStream(AState, text, generation);
        {
            std::lock_guard lock(AState->Mutex);
            AState->Busy = false;
            AState->Changed.notify_all();
        }
        if (report && AState->PostEnd)
            AState->PostEnd(generation);
    }
}

} // namespace

TSpVoice::TSpVoice(QObject *AOwner) : QObject(AOwner), FState(std::make_shared<TState>())
{
    FState->PostEnd = [this](unsigned AGeneration) {
        QMetaObject::invokeMethod(
            this,
            [this, AGeneration] {
                {
                    std::lock_guard lock(FState->Mutex);
                    if (AGeneration != FState->Generation)
                        return;
                }
                if (OnEndStream)
                    OnEndStream(this);
            },
            Qt::QueuedConnection);
    };
    FState->Worker = std::thread(SpeechWorker, FState);
}

TSpVoice::~TSpVoice()
{
    {
        std::lock_guard lock(FState->Mutex);
        FState->Quit = true;
        ++FState->Generation;
        FState->Queue.clear();
        FState->Changed.notify_all();
    }
    if (FState->Worker.joinable())
        FState->Worker.join();
}

void TSpVoice::Speak(const QString &AText, int AFlags)
{
    std::unique_lock lock(FState->Mutex);
    if (AFlags & SVSFPurgeBeforeSpeak) {
        ++FState->Generation;
        FState->Queue.clear();
        FState->Paused = false;
    }
    if (!AText.isEmpty())
        FState->Queue.emplace_back(AText, FState->Generation);
    FState->Changed.notify_all();
    if (!(AFlags & SVSFlagsAsync))
        FState->Changed.wait(lock, [this] { return FState->Queue.empty() && !FState->Busy; });
}

void TSpVoice::Pause()
{
    std::lock_guard lock(FState->Mutex);
    FState->Paused = true;
    FState->Changed.notify_all();
}

void TSpVoice::Resume()
{
    std::lock_guard lock(FState->Mutex);
    FState->Paused = false;
    FState->Changed.notify_all();
}

bool TSpVoice::Paused() const
{
    std::lock_guard lock(FState->Mutex);
    return FState->Paused;
}

int TSpVoice::SampleRate()
{
    return SpeechStartEngine();
}

bool TSpVoice::OutputAvailable()
{
    // Once a device opened it is taken to stay: a second probe while a stream plays could find it
    // busy with that stream.
    static std::atomic<bool> found{false};
    if (found)
        return true;
    const int rate = SampleRate();
    if (rate <= 0)
        return false;
    const QString folder = qEnvironmentVariable("QUILLMATE_SPEECH_WAV");
    if (!folder.isEmpty())
        return QDir(folder).exists();
    audio_object *device = create_audio_device_object(nullptr, "Quillmate", "Speech");
    if (!device)
        return false;
    const bool opened = audio_object_open(device, AUDIO_OBJECT_FORMAT_S16LE, rate, 1) == 0;
    if (opened)
        audio_object_close(device);
    audio_object_destroy(device);
    found = opened;
    return opened;
}
