#pragma once
// Find in files: one run lists the files (the explicit list, or the folders with their masks), and a
// pool of worker threads loads and searches them, each file on its own line store with its own
// engine. Results come back to the owner on the user-interface thread in file order, in batches, so
// that the hits, their order and the messages are those of searching the files one after the other,
// while the window stays responsive.

#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/model/Wrenpad.Types.h"

#include <QByteArrayView>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTimer;
class TEncoding;
class TWrenpadHighlighter;
class TWrenpadLines;
class TWrenpadSearchBase;

// One hit or message for the output pane: ALine -1 marks a message whose text is AText. A hit's
// AText is what the pane shows of its line (OutputHitText's text, the match at ATextCharacter of
// it); with ATextCharacter 0 it is the line from its start, as far as the pane shows any of it,
// for the pane to cut (the hits of a line with many of them share it).
using TOnAddTreeViewLine = std::function<void(QObject *ASender, const QString &AFilename, int ALine,
                                              int ACharacter, const QString &AText, quint32 ATextCharacter,
                                              const QString &ASearchString, int ALength)>;
using TOnCancelSearch = std::function<bool()>;

// One hit of a searched file, waiting to be handed over.
struct TFindInFilesHit
{
    int Line;
    int Character;
    // What the pane shows of the line, and where the match starts in it (0: the line, see
    // TOnAddTreeViewLine).
    QString Text;
    quint32 TextCharacter;
    int Length;
};

class TFindInFilesThread : public QObject
{
    Q_OBJECT
public:
    TFindInFilesThread(const QString &AFileType, const QString &ADirectories, bool AIncludeSubdirectories,
                       bool AShowOnlyResult, const QStringList *AFiles, bool ALoadHighlighter,
                       QObject *AParent = nullptr);
    // Stops the run and waits for its threads.
    ~TFindInFilesThread() override;

    // What every file is searched for (the hidden editor's search settings).
    void SetSearch(const QString &ASearchText, TWrenpadSearchEngine AEngine, bool ACaseSensitive,
                   bool AWholeWordsOnly);
    const QString &SearchText() const { return FSearchText; }
    // The threads that load and search; the machine's cores unless set before Start.
    void SetThreadCount(int AValue) { FThreadCount = AValue < 1 ? 1 : AValue; }

    void Start();
    // Stops the run: no further file is begun and no further hit is handed over.
    void Terminate();
    bool Terminated() const { return FStop.load(); }
    // True once OnTerminate has been raised.
    bool Finished() const { return FFinished; }
    // The hits of every searched file.
    int Count() const;

    TOnAddTreeViewLine OnAddTreeViewLine;
    // Asked on the user-interface thread before each file's results and each hit are handed over.
    TOnCancelSearch OnCancelSearch;
    std::function<void(QObject *ASender)> OnProgressBarStep;
    // The run has ended (completed, cancelled or stopped); raised once, on the user-interface thread.
    std::function<void(QObject *ASender)> OnTerminate;
    // Loads a file into a line store; unless replaced, the store's detecting load and, when that
    // fails, an ANSI load. Called on the worker threads; an exception makes the file one "access
    // error" message.
    std::function<void(TWrenpadLines &ALines, const QString &AFilename)> OnLoadFile;

private:
    using THit = TFindInFilesHit;
    // A file to search: its full path and, when a folder's listing gave it, that folder (open) and
    // whether the listing told a regular file.
    struct TListedFile
    {
        QString Filename;
        TListedFolderRef Folder;
        bool Regular = false;
        // The first of a run of the list's files that share their folder.
        bool FolderStarts = false;
    };
    struct TFileResult
    {
        QString Filename;
        bool Failed = false;
        std::vector<THit> Hits;
        // What the hits take while they wait for the delivery (their texts and themselves).
        qsizetype Bytes = 0;
    };

    // The highlighters one thread has loaded, by name; each thread tokenizes with its own.
    using THighlighters = std::map<QString, std::unique_ptr<TWrenpadHighlighter>>;
    // What one thread keeps from file to file: its engine (a compiled expression is reused) and its
    // highlighters.
    struct TThreadState
    {
        std::unique_ptr<TWrenpadSearchBase> Engine;
        THighlighters Highlighters;
        // The bytes of the file being searched, when it is small.
        QByteArray Buffer;
    };

    void Drive();
    void Work();
    // The bytes of the file: read whole, or mapped when the file is large.
    TFileResult SearchFile(const TListedFile &AFile, TThreadState &AState);
    // Searches ABytes, the whole file (AEncoding null: the load tells its encoding) or a piece of
    // whole lines of it in AEncoding whose first line is line AFirstLine (0-based) of the file, and
    // adds the hits to AResult.
    void SearchBytes(QByteArrayView ABytes, TEncoding *AEncoding, std::int64_t AFirstLine,
                     const QString &AFilename, TThreadState &AState, TFileResult &AResult);
    // The highlighter of the file's type, loaded into AHighlighters on first use; null when there is
    // no definition for it.
    TWrenpadHighlighter *HighlighterOf(const QString &AFilename, THighlighters &AHighlighters);
    void Drain();

    QString FFileType;
    QString FDirectories;
    bool FIncludeSubdirectories;
    bool FShowOnlyResult;
    QStringList FFiles;
    bool FLoadHighlighter;
    // What decides a file's highlighter, taken from the settings when the run starts.
    QStringList FHighlighterFileTypes;
    QString FDefaultHighlighter;
    QString FDefaultSQLHighlighter;
    // Definition texts by highlighter name, shared by the threads.
    std::mutex FDefinitionsLock;
    std::map<QString, QByteArray> FDefinitions;
    QString FSearchText;
    TWrenpadSearchEngine FEngine = TWrenpadSearchEngine::seNormal;
    bool FCaseSensitive = false;
    bool FWholeWordsOnly = false;
    int FThreadCount;
    // Bytes of which every hit holds one, in a file in an encoding where ASCII is ASCII (any but
    // UTF-16): a file that lacks them all has no hits and needs no decoding. Empty when the search
    // cannot tell.
    std::vector<QByteArray> FQuickNeedles;
    // The needles' ASCII letters (lower case) stand for a letter in either case.
    bool FQuickCheckIgnoreCase = false;
    // Every hit holds a needle in its own line: the lines without any need no decoding either.
    bool FQuickCheckWhole = false;
    // The needles are the searched text itself (in place of a part of it): a whole word's bounds can
    // be looked at in the bytes around them.
    bool FQuickCheckIsText = false;
    // No hit has an ASCII letter, digit or underscore right before its needle.
    bool FQuickCheckWordStart = false;

    mutable std::mutex FCriticalSection; // guards FCount
    // Held while a thread searches a large (mapped) file.
    std::mutex FLargeFileLock;
    // The bytes the threads are decoding at once, of the budget they share.
    std::mutex FDecodingLock;
    std::condition_variable FDecodingDone;
    qsizetype FDecoding = 0;
    // Takes ABytes of the decoding budget into AGranted, waiting while others hold too much of it;
    // false when the run stops meanwhile.
    bool StartDecoding(qsizetype ABytes, qsizetype &AGranted);
    void EndDecoding(qsizetype &AGranted);
    int FCount = 0;

    std::atomic<bool> FStop{false};
    std::thread FDriver;
    // Shared between the driver, the workers and the delivery, under FLock.
    std::mutex FLock;
    std::condition_variable FWake;
    std::vector<TListedFile> FList;
    // The runs of FList's files not yet taken that share their folder: each holds the folder open,
    // and the listing waits while there are too many of them.
    int FFolderRuns = 0;
    std::condition_variable FListRoom;
    bool FListed = false;
    std::atomic<int> FNextToTake{0};
    std::atomic<int> FNextToDeliver{0};
    std::atomic<bool> FDriverDone{false};
    std::map<int, TFileResult> FReady;
    qsizetype FWaitingHits = 0;  // the hits of FReady
    qsizetype FWaitingBytes = 0; // and the bytes they take
    // The file whose hits the delivery is handing over, and how many of them it has; the
    // user-interface thread's own.
    std::unique_ptr<TFileResult> FDelivering;
    std::size_t FDelivered = 0;
    bool FFinished = false;
    QTimer *FTimer = nullptr;
};

// The elapsed time of a run as the end report shows it: "75.5 s" is "1 min 15.500 s", "2 s" "2.000 s"
// (with the language's words for minute and second).
QString FindInFilesElapsedText(qint64 AMilliseconds);

// Caps the C library's heaps for the whole process at two, before any thread starts: otherwise each
// thread that allocates gets a heap of its own, which keeps what its largest file once took, and a
// search runs a thread per processor. Called by the program at its start.
void FindInFilesBoundHeaps();
