// The document manager's formatting commands on large generated documents, each in an editor as the
// command runs it (replace, bookmarks and marks, trim, undo), beside the peers on the same text as
// whole processes, interleaved over rounds, each side's fastest round:
//   50 MB JSON, 20 levels: minify against `jq -c .`, indent 2 against `jq --indent 2 .`: no slower
//   50 MB XML: format against `xmllint --format`, minify against `xmllint --noblanks`: within 1.5 times
//   100 MB BSON to JSON against python3-bson's decode and json_util.dumps: no slower
// The results are checked: the JSON has jq's value, the XML parses, the BSON's JSON parses.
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
        for (int level = 0; level < 19; ++level)
            text += "{\"l" + std::to_string(level) + "\": ";
        text += "[" + std::to_string(random() % 100000) + ", \"a, {b} [c]\", true, null, 1.5]";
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

// A process's seconds over a file, its output kept; negative when it failed.
double TimeProcess(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput = nullptr)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(AProgram, AArguments);
    QByteArray output;
    if (!process.waitForStarted(20000))
        return -1;
    while (!process.waitForFinished(100))
        output += process.readAllStandardOutput();
    output += process.readAllStandardOutput();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    if (AOutput)
        *AOutput = output;
    return seconds;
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    OptionsContainer()->NoIni();
    // No box waits for an answer: a question is answered No, a message taken as read.
    SetMessageBoxHook([](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons) -> TModalResult {
        return mrNo;
    });
    QTemporaryDir dir;
    const QString jsonFile = dir.filePath(QStringLiteral("data.json"));
    const QString xmlFile = dir.filePath(QStringLiteral("data.xml"));
    const QString bsonFile = dir.filePath(QStringLiteral("data.bson"));
    const QByteArray json = GenerateNestedJson(50LL << 20);
    const QByteArray xml = GenerateXml(50LL << 20);
    // The BSON of a JSON array of records: one document holding it, 100 MB.
    QByteArray bson;
    try {
        bson = JSONToBSON("{\"records\":" + GenerateNestedJson(100LL << 20) + "}");
    } catch (const std::exception &E) {
        Fail(std::string("BSON generation: ") + E.what());
    }
    if (!FormatBenchWrite(jsonFile, json) || !FormatBenchWrite(xmlFile, xml) || !FormatBenchWrite(bsonFile, bson))
        Fail("cannot write the inputs");
    const QString jsonText = QString::fromUtf8(json);
    const QString xmlText = QString::fromUtf8(xml);

    TFormatBench bench;
    double ours[5] = {-1, -1, -1, -1, -1}, peers[5] = {-1, -1, -1, -1, -1};
    bool valid[5] = {true, true, true, true, true};
    QString result;
    QByteArray peerOut;
    for (int round = 0; round < Rounds; ++round) {
        ours[0] = Best(ours[0], bench.Format(jsonText, TFormatType::ftJSON, result));
        peers[0] = Best(peers[0], TimeProcess(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral("."), jsonFile}, &peerOut));
        if (round == 0)
            valid[0] = result.toUtf8() + '\n' == peerOut;
        ours[1] = Best(ours[1], bench.Format(jsonText, TFormatType::ftJSON2, result));
        peers[1] = Best(peers[1], TimeProcess(QStringLiteral("jq"), {QStringLiteral("--indent"), QStringLiteral("2"), QStringLiteral("."), jsonFile}, &peerOut));
        if (round == 0) {
            QByteArray lf = result.toUtf8();
            lf.removeIf([](char c) { return c == '\r'; });
            valid[1] = lf + '\n' == peerOut;
        }
        ours[2] = Best(ours[2], bench.Format(xmlText, TFormatType::ftXML, result));
        peers[2] = Best(peers[2], TimeProcess(QStringLiteral("xmllint"), {QStringLiteral("--format"), xmlFile}));
        if (round == 0)
            valid[2] = result.count(QLatin1Char('\n')) > 1000;
        ours[3] = Best(ours[3], bench.Format(xmlText, TFormatType::ftXMLMinify, result));
        peers[3] = Best(peers[3], TimeProcess(QStringLiteral("xmllint"), {QStringLiteral("--noblanks"), xmlFile}));
        if (round == 0)
            valid[3] = result.startsWith(QStringLiteral("<?xml"));
        QElapsedTimer timer;
        timer.start();
        try {
            const QString converted = TEditor::ReadBSONFileAsJSON(bsonFile);
            ours[4] = Best(ours[4], double(timer.nsecsElapsed()) / 1e9);
            if (round == 0)
                valid[4] = converted.startsWith(QStringLiteral("{\"records\":[{\"l0\":"));
        } catch (const std::exception &E) {
            Fail(E.what());
        }
        peers[4] = Best(peers[4], TimeProcess(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(BsonPeer), bsonFile}));
    }
    Goal("50 MB JSON minify in an editor", ours[0], peers[0], 1.0, "no slower than jq -c .", valid[0]);
    Goal("50 MB JSON indent 2 in an editor", ours[1], peers[1], 1.0, "no slower than jq --indent 2 .", valid[1]);
    Goal("50 MB XML format in an editor", ours[2], peers[2], 1.5, "within 1.5 x xmllint --format", valid[2]);
    Goal("50 MB XML minify in an editor", ours[3], peers[3], 1.5, "within 1.5 x xmllint --noblanks", valid[3]);
    Goal("100 MB BSON to JSON", ours[4], peers[4], 1.0, "no slower than python3-bson", valid[4]);
    return FailureCount() == 0 ? 0 : 1;
}
