// The document manager's formatting commands on large generated documents, each in an editor as the
// command runs it (replace, bookmarks and marks, trim, undo), beside the peers on the same files. Both
// sides run as whole processes from the file to a file: ours a fresh run of this program (--format)
// that reads the file, formats it in a new document of an editor and writes the result, the peers
// with their standard output sent to a file; interleaved over rounds, each side's fastest round:
//   50 MB JSON, 20 levels: minify against `jq -c .`, indent 2 against `jq --indent 2 .`: no slower
//   50 MB XML: format against `xmllint --format`, minify against `xmllint --noblanks`: within 1.5 times
//   100 MB BSON to JSON against python3-bson's decode and json_util.dumps: no slower
// The results are checked against the peers': the JSON is jq's to the byte, the XML is xmllint's with
// the blanks between its elements left out of both, the BSON's JSON has the value of python's.
//   bench_DocumentFormat --format json|json2|xml|xmlminify|bson FILE OUT   one formatting, as timed
// goals: 5

#include "bench/BenchSupport.h"

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Bson.h"
#include "platform/MessageDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

using namespace benchsupport;

const int Rounds = 2;

bool FormatBenchWrite(const QString &AName, const QByteArray &AData)
{
    QFile file(AName);
    return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
}

// Records of 20 nested levels until the text holds ABytes.
QByteArray GenerateNestedJson(qint64 ABytes)
{
    std::mt19937 random(20261216);
    std::string text = "[";
    for (long n = 0; qint64(text.size()) < ABytes; ++n) {
        if (n > 0)
            text += ",";
        for (int level = 0; level < 19; ++level) {
            text += "{\"l";
            text += std::to_string(level);
            text += "\": ";
        }
        text += '[';
        text += std::to_string(random() % 100000);
        text += ", \"a, {b} [c]\", true, null, 1.5]";
        for (int level = 0; level < 19; ++level)
            text += level % 2 ? ", \"s\": \"x\"}" : "}";
    }
    text += "]";
    return QByteArray::fromStdString(text);
}

QByteArray GenerateXml(qint64 ABytes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>";
    for (long n = 0; qint64(text.size()) < ABytes; ++n)
        text += "<record id=\"" + std::to_string(n) + "\"><name>alpha beta</name><value>" +
                std::to_string(n % 1000) + "</value><tags><tag>x</tag><tag>y</tag></tags></record>";
    text += "</records>\n";
    return QByteArray::fromStdString(text);
}

// A process's seconds, its standard output written to AOutput (a file); negative when it failed.
double TimeProcess(const QString &AProgram, const QStringList &AArguments, const QString &AOutput)
{
    QProcess process;
    process.setStandardOutputFile(AOutput);
    QElapsedTimer timer;
    timer.start();
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(20000) || !process.waitForFinished(1800000))
        return -1;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return seconds;
}

QByteArray ReadAll(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TFormatBench
{
public:
    TFormatBench()
    {
        FPages = std::make_unique<TMyPageControl>();
        auto *plus = new TMyTabSheet(FPages.get());
        plus->SetTabType(TTabType::ttButton);
        plus->SetCaption(QStringLiteral("+"));
        plus->SetPageControl(FPages.get());
        FEditor = std::make_unique<TEditor>(FPages.get());
        FEditor->GetNewFilename = [] { return QStringLiteral("Untitled"); };
    }

    // Seconds of FormatFile over AText in a new document; its result in AResult.
    double Format(const QString &AText, TFormatType AType, QString &AResult)
    {
        TsTabSheet *tab = FEditor->CreateNewDocumentTab();
        if (!tab || !tab->FEditor)
            return -1;
        FEditor->SetActivePage(tab);
        tab->FEditor->SetText(AText);
        tab->FEditor->SetBookmark(1, {1, 0});
        QElapsedTimer timer;
        timer.start();
        FEditor->FormatFile(AType);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        AResult = tab->FEditor->Text();
        // Closed without the save question.
        for (int i = 0; i < FEditor->DocumentTabCount(); ++i)
            if (TsTabSheet *sheet = FEditor->DocumentTab(i); sheet && sheet->FEditor)
                sheet->FEditor->SetModified(false);
        while (FEditor->DocumentTabCount() > 0)
            FEditor->Close(0);
        return seconds;
    }

private:
    std::unique_ptr<TMyPageControl> FPages;
    std::unique_ptr<TEditor> FEditor;
};

double Best(double A, double B)
{
    if (A < 0)
        return B;
    if (B < 0)
        return A;
    return std::min(A, B);
}

void Goal(const std::string &AWhat, double AOurs, double APeer, double AFactor, const std::string &ATarget,
          bool AValid)
{
    if (AOurs < 0 || APeer < 0 || !AValid) {
        PrintMissed(AWhat, ATarget, AOurs < 0 ? "our run failed" : APeer < 0 ? "the peer failed" : "wrong result");
        return;
    }
    PrintGoal(AWhat, ATarget, Format("%.2f s", AOurs) + " vs " + Format("%.2f s", APeer),
              AOurs <= APeer * AFactor);
}

const char BsonPeer[] = "import sys\nfrom bson import decode, json_util\n"
                        "sys.stdout.write(json_util.dumps(decode(open(sys.argv[1], 'rb').read())))\n";

// Two JSON files hold the same value.
const char JsonSame[] =
    "import json, sys\n"
    "sys.exit(0 if json.load(open(sys.argv[1])) == json.load(open(sys.argv[2])) else 1)\n";

struct TKind
{
    const char *Name;
    TFormatType Type;
};

const TKind Kinds[] = {{"json", TFormatType::ftJSON},
                       {"json2", TFormatType::ftJSON2},
                       {"xml", TFormatType::ftXML},
                       {"xmlminify", TFormatType::ftXMLMinify}};

void SetUp()
{
    OptionsContainer()->NoIni();
    // No box waits for an answer: a question is answered No, a message taken as read.
    SetMessageBoxHook([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons) -> TModalResult {
        return mrNo;
    });
}

// One formatting as the goals time it: AInput read, formatted (or the BSON converted), the result
// written to AOutput with LF line breaks.
int FormatOnce(const QString &AKind, const QString &AInput, const QString &AOutput)
{
    QString result;
    if (AKind == QStringLiteral("bson")) {
        try {
            result = TEditor::ReadBSONFileAsJSON(AInput);
        } catch (const std::exception &E) {
            std::fprintf(stderr, "%s\n", E.what());
            return 1;
        }
    } else {
        const TKind *kind = nullptr;
        for (const TKind &k : Kinds)
            if (AKind == QLatin1String(k.Name))
                kind = &k;
        if (!kind)
            return 2;
        TFormatBench bench;
        if (bench.Format(QString::fromUtf8(ReadAll(AInput)), kind->Type, result) < 0)
            return 1;
        result.remove(QLatin1Char('\r'));
    }
    return FormatBenchWrite(AOutput, result.toUtf8()) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUp();
    if (argc == 5 && std::strcmp(argv[1], "--format") == 0)
        return FormatOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]));
    QTemporaryDir dir;
    const QString jsonFile = dir.filePath(QStringLiteral("data.json"));
    const QString xmlFile = dir.filePath(QStringLiteral("data.xml"));
    const QString bsonFile = dir.filePath(QStringLiteral("data.bson"));
    const QString ourOut = dir.filePath(QStringLiteral("ours.out"));
    const QString peerOut = dir.filePath(QStringLiteral("peer.out"));
    // The BSON of a JSON array of records: one document holding it, 100 MB.
    QByteArray bson;
    try {
        bson = JSONToBSON("{\"records\":" + GenerateNestedJson(100LL << 20) + "}");
    } catch (const std::exception &E) {
        Fail(std::string("BSON generation: ") + E.what());
    }
    if (!FormatBenchWrite(jsonFile, GenerateNestedJson(50LL << 20)) ||
        !FormatBenchWrite(xmlFile, GenerateXml(50LL << 20)) || !FormatBenchWrite(bsonFile, bson))
        Fail("cannot write the inputs");
    bson = QByteArray();

    const QString self = QCoreApplication::applicationFilePath();
    // Ours and the peer's run on each input in turn; the results compared in the first round.
    struct TCase
    {
        const char *Kind;
        QString Input;
        QString Peer;
        QStringList PeerArguments;
    };
    const QString python = QStringLiteral("/usr/bin/python3");
    const TCase cases[5] = {
        {"json", jsonFile, QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral("."), jsonFile}},
        {"json2",
         jsonFile,
         QStringLiteral("jq"),
         {QStringLiteral("--indent"), QStringLiteral("2"), QStringLiteral("."), jsonFile}},
        {"xml", xmlFile, QStringLiteral("xmllint"), {QStringLiteral("--format"), xmlFile}},
        {"xmlminify", xmlFile, QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), xmlFile}},
        {"bson", bsonFile, python, {QStringLiteral("-c"), QString::fromLatin1(BsonPeer), bsonFile}},
    };
    double ours[5] = {-1, -1, -1, -1, -1}, peers[5] = {-1, -1, -1, -1, -1};
    bool valid[5] = {false, false, false, false, false};
    for (int round = 0; round < Rounds; ++round)
        for (int i = 0; i < 5; ++i) {
            const TCase &c = cases[i];
            const double our =
                TimeProcess(self, {QStringLiteral("--format"), QLatin1String(c.Kind), c.Input, ourOut},
                            ourOut + QStringLiteral(".log"));
            const double peer = TimeProcess(c.Peer, c.PeerArguments, peerOut);
            ours[i] = Best(ours[i], our);
            peers[i] = Best(peers[i], peer);
            if (round > 0 || our < 0 || peer < 0)
                continue;
            if (i < 2) {
                // jq ends its output with a line break.
                valid[i] = ReadAll(ourOut) + '\n' == ReadAll(peerOut);
            } else if (i < 4) {
                // The same document once the blanks between the elements are gone from both.
                const QString oursBare = dir.filePath(QStringLiteral("ours.bare")),
                              peerBare = dir.filePath(QStringLiteral("peer.bare"));
                valid[i] = TimeProcess(QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), ourOut},
                                       oursBare) >= 0 &&
                           TimeProcess(QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), peerOut},
                                       peerBare) >= 0 &&
                           ReadAll(oursBare) == ReadAll(peerBare) && ReadAll(oursBare).size() > 1000;
            } else {
                valid[i] = TimeProcess(python,
                                       {QStringLiteral("-c"), QString::fromLatin1(JsonSame), ourOut, peerOut},
                                       dir.filePath(QStringLiteral("compare.log"))) >= 0;
            }
            if (!valid[i])
                std::fprintf(stderr, "%s: our result differs from %s's\n", c.Kind, qPrintable(c.Peer));
        }
    Goal("50 MB JSON minify in an editor", ours[0], peers[0], 1.0, "no slower than jq -c .", valid[0]);
    Goal("50 MB JSON indent 2 in an editor", ours[1], peers[1], 1.0, "no slower than jq --indent 2 .", valid[1]);
    Goal("50 MB XML format in an editor", ours[2], peers[2], 1.5, "within 1.5 x xmllint --format", valid[2]);
    Goal("50 MB XML minify in an editor", ours[3], peers[3], 1.5, "within 1.5 x xmllint --noblanks", valid[3]);
    Goal("100 MB BSON to JSON", ours[4], peers[4], 1.0, "no slower than python3-bson", valid[4]);
    return FailureCount() == 0 ? 0 : 1;
}
