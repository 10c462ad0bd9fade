#include "app/files/Quillmate.FindInFiles.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/highlighting/Wrenpad.Services.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.h"
#include "platform/Encoding.h"
#include "platform/Format.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

// How far the workers may run ahead of the delivery, in files per thread: enough to keep every
// thread busy behind one slow file, little enough that waiting results stay small.
constexpr int LeadPerThread = 8;
// One delivery hands over results for at most this long before it lets the window breathe.
constexpr qint64 DeliverySliceMs = 15;
// How long the delivery waits before it looks for results again when none were waiting.
constexpr int DeliveryPauseMs = 5;

} // namespace

TFindInFilesThread::TFindInFilesThread(const QString &AFileType, const QString &ADirectories,
                                       bool AIncludeSubdirectories, bool AShowOnlyResult,
                                       const QStringList *AFiles, bool ALoadHighlighter, QObject *AParent)
    : QObject(AParent), FFileType(AFileType), FDirectories(ADirectories),
      FIncludeSubdirectories(AIncludeSubdirectories), FShowOnlyResult(AShowOnlyResult),
      FFiles(AFiles ? *AFiles : QStringList()), FLoadHighlighter(ALoadHighlighter),
      FThreadCount(std::max(1, QThread::idealThreadCount()))
{}

TFindInFilesThread::~TFindInFilesThread()
{
    Terminate();
    if (FDriver.joinable())
        FDriver.join();
}

void TFindInFilesThread::SetSearch(const QString &ASearchText, TWrenpadSearchEngine AEngine,
                                   bool ACaseSensitive, bool AWholeWordsOnly)
{
    FSearchText = ASearchText;
    FEngine = AEngine;
    FCaseSensitive = ACaseSensitive;
    FWholeWordsOnly = AWholeWordsOnly;
}

int TFindInFilesThread::Count() const
{
    std::lock_guard lock(FCriticalSection);
    return FCount;
}

void TFindInFilesThread::Start()
{
    if (FDriver.joinable() || FFinished)
        return;
    // The user-interface thread collects the results itself: the threads share nothing but the state
    // under FLock, and no call of theirs reaches the event loop.
    FTimer = new QTimer(this);
    FTimer->setInterval(DeliveryPauseMs);
    connect(FTimer, &QTimer::timeout, this, [this] { Drain(); });
    FTimer->start();
    FDriver = std::thread([this] { Drive(); });
}

void TFindInFilesThread::Terminate()
{
    FStop.store(true);
    {
        std::lock_guard lock(FLock);
    }
    FWake.notify_all();
}

void TFindInFilesThread::Drive()
{
    QStringList list;
    if (!FFiles.isEmpty())
        list = FFiles;
    else
        // An empty piece of the folder list names no folder: it is searched for nothing.
        for (const QString &folder : FDirectories.split(QLatin1Char(';'))) {
            if (FStop.load())
                break;
            if (!folder.trimmed().isEmpty())
                list += GetFiles(folder, FFileType, FIncludeSubdirectories);
        }
    {
        std::lock_guard lock(FLock);
        FList = std::move(list);
        FListed = true;
    }
    std::vector<std::thread> workers;
    const int count = std::min<qsizetype>(FThreadCount, std::max<qsizetype>(FList.size(), 1));
    for (int i = 0; i < count; ++i)
        workers.emplace_back([this] { Work(); });
    for (std::thread &worker : workers)
        worker.join();
    {
        std::lock_guard lock(FLock);
        FDriverDone = true;
    }
}

void TFindInFilesThread::Work()
{
    const int lead = LeadPerThread * FThreadCount;
    for (;;) {
        int index;
        QString filename;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [&] { return FStop.load() || FNextToTake < FNextToDeliver + lead; });
            if (FStop.load() || FNextToTake >= FList.size())
                return;
            index = FNextToTake++;
            filename = FList[index];
        }
        TFileResult result = SearchFile(filename);
        {
            std::lock_guard lock(FLock);
            FReady.emplace(index, std::move(result));
        }
    }
}

TFindInFilesThread::TFileResult TFindInFilesThread::SearchFile(const QString &AFilename)
{
    TFileResult result;
    result.Filename = AFilename;
    try {
        TWrenpadLines lines;
        if (OnLoadFile)
            OnLoadFile(lines, AFilename);
        else
            try {
                lines.LoadFromFile(AFilename);
            } catch (const std::bad_alloc &) {
                throw;
            } catch (...) {
                // What cannot be read with encoding detection is read as ANSI text.
                lines.Clear();
                lines.LoadFromFile(AFilename, TEncoding::ANSI());
            }
        std::unique_ptr<TWrenpadSearchBase> engine = CreateSearchEngineOfKind(FEngine);
        TWrenpadSearchAllRequest request;
        request.Lines = &lines;
        request.Engine = engine.get();
        request.Pattern = FSearchText;
        request.CaseSensitive = FCaseSensitive;
        request.WholeWordsOnly = FWholeWordsOnly;
        std::vector<TWrenpadSearchItem> items;
        TWrenpadEngineSearchAll().SearchAll(request, items);
        {
            std::lock_guard lock(FCriticalSection);
            FCount += int(items.size());
        }
        result.Hits.reserve(items.size());
        for (const TWrenpadSearchItem &item : items) {
            const int line = item.BeginTextPosition.Line;
            int character = item.BeginTextPosition.Char;
            const int length = item.EndTextPosition.Char - item.BeginTextPosition.Char;
            QString text = line >= 0 && line < lines.Count() ? lines.GetTextLines(line) : QString();
            if (FShowOnlyResult) {
                text = text.mid(character - 1, std::max(length, 0));
                character = 1;
            }
            result.Hits.push_back({line, character, std::move(text), length});
        }
    } catch (...) {
        result.Failed = true;
        result.Hits.clear();
    }
    return result;
}

void TFindInFilesThread::Drain()
{
    if (FFinished)
        return;
    QElapsedTimer slice;
    slice.start();
    const auto cancelled = [&] {
        if (!FStop.load() && OnCancelSearch && OnCancelSearch())
            Terminate();
        return FStop.load();
    };
    bool more = false;
    for (;;) {
        TFileResult result;
        {
            std::lock_guard lock(FLock);
            auto ready = FReady.find(FNextToDeliver);
            if (ready == FReady.end())
                break;
            result = std::move(ready->second);
            FReady.erase(ready);
            ++FNextToDeliver;
        }
        FWake.notify_all();
        if (cancelled())
            break;
        if (OnProgressBarStep)
            OnProgressBarStep(this);
        if (result.Failed) {
            if (OnAddTreeViewLine)
                OnAddTreeViewLine(
                    nullptr, QString(), -1, 0,
                    Format(LanguageDataModule->GetWarningMessage(QStringLiteral("FileAccessError")),
                           {result.Filename}),
                    QString(), 0);
        } else if (OnAddTreeViewLine)
            for (const THit &hit : result.Hits) {
                if (cancelled())
                    break;
                OnAddTreeViewLine(nullptr, result.Filename, hit.Line, hit.Character, hit.Text, FSearchText,
                                  hit.Length);
            }
        if (slice.elapsed() >= DeliverySliceMs) {
            more = true;
            break;
        }
    }
    bool done;
    {
        std::lock_guard lock(FLock);
        done = FDriverDone && (FStop.load() || (FListed && FNextToDeliver >= FList.size()));
        if (!done && !more)
            more = FReady.count(FNextToDeliver) > 0;
    }
    if (done) {
        if (FDriver.joinable())
            FDriver.join();
        FFinished = true;
        FTimer->stop();
        if (OnTerminate)
            OnTerminate(this);
        return;
    }
    // Waiting results are taken at the next turn of the event loop, else after a short pause.
    FTimer->setInterval(more ? 0 : DeliveryPauseMs);
}

QString FindInFilesElapsedText(qint64 AMilliseconds)
{
    const qint64 minutes = AMilliseconds / 60000;
    const qint64 rest = AMilliseconds % 60000;
    const QString seconds =
        QStringLiteral("%1.%2").arg(rest / 1000).arg(rest % 1000, 3, 10, QLatin1Char('0'));
    const QString second = LanguageDataModule->GetConstant(QStringLiteral("Second"));
    if (minutes > 0)
        return QStringLiteral("%1 %2 %3 %4")
            .arg(minutes)
            .arg(LanguageDataModule->GetConstant(QStringLiteral("Minute")), seconds, second);
    return seconds + QLatin1Char(' ') + second;
}
