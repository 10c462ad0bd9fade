// The XML tree over a generated 100 MB document (elements nested up to six deep, attributes, text,
// comments and CDATA sections): `LoadFromXML` in a process of its own (this program run with --load:
// the file read, decoded from UTF-8 and loaded into the tree in one update) within 3x
// `xmllint --stream --noout` of the same file, both timed as whole processes, best of three rounds,
// interleaved. Both read the same file from the page cache; ours decodes it into the one UTF-16
// string the tree scans (the editor's text), xmllint parses it in pieces as it reads. The node count and the
// tree's memory per node (the peak growth of the loading process over the loaded text, divided by the nodes)
// are printed beside the figure.
//   XMLTREE_BENCH_BYTES   size of the document (default 100 MB)

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "app/documents/Quillmate.XMLTree.h"
#include "bench/BenchSupport.h"

#include "platform/LargeMemory.h"

#include <QFile>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>

#include <sys/mman.h>

namespace {

using Clock = std::chrono::steady_clock;

bool WriteXml(const QString &AFilename, std::int64_t ABytes)
{
    benchsupport::TLineGenerator words(
        {"alpha", "beta", "gamma", "delta", "omega", "sigma", "kappa", "lambda"});
    std::mt19937 &random = words.Random();
    std::string text = "<catalogue>\n";
    text.reserve(std::size_t(ABytes) + 4096);
    int id = 0;
    while (std::int64_t(text.size()) < ABytes) {
        text += "  <section id=\"" + std::to_string(++id) + "\" kind=\"entry\">\n";
        const int items = 1 + int(random() % 8);
        for (int i = 0; i < items; ++i) {
            text += "    <item n=\"" + std::to_string(i) + "\"><name>" + words.Next() + "</name>";
            switch (random() % 4) {
            case 0:
                text += "<note><!-- " + words.Next() + " --></note>";
                break;
            case 1:
                text += "<code><![CDATA[a < b && " + words.Next() + "]]></code>";
                break;
            case 2:
                text += "<deep><a><b><c x=\"1\">" + words.Next() + "</c></b></a></deep>";
                break;
            default:
                text += "<empty flag=\"yes\"/>";
            }
            text += "</item>\n";
        }
        text += "  </section>\n";
    }
    text += "</catalogue>\n";
    QFile file(AFilename);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// The child: loads the file into a tree; prints the node count and the memory per node.
int Load(const QString &AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    // The bytes mapped with their pages entered at once, and decoded into a string whose room is
    // asked for as huge pages before it is written: the text the tree is given, made as cheaply as
    // the process can (a read into a fresh buffer and a fresh string would each fault in every small
    // page of their hundreds of megabytes first).
    const qint64 size = file.size();
    void *bytes =
        size > 0 ? mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0)
                 : nullptr;
    if (size > 0 && bytes == MAP_FAILED)
        return 2;
    QString xml(qsizetype(size), Qt::Uninitialized);
    AdviseHugePages(xml.data(), std::size_t(size) * sizeof(QChar));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QChar *end =
        decoder.appendToBuffer(xml.data(), QByteArrayView(static_cast<const char *>(bytes), size));
    xml.truncate(end - xml.constData());
    if (size > 0)
        munmap(bytes, std::size_t(size));
    benchsupport::ResetPeak();
    const long before = benchsupport::StatusKiB("VmRSS");
    TXMLTree tree(nullptr, nullptr);
    tree.LoadFromXML(xml);
    const long peak = benchsupport::StatusKiB("VmHWM");
    const int nodes = tree.Model().Nodes().Count() - 1;
    std::printf("nodes=%d memory_per_node=%.1f\n", nodes, nodes > 0 ? (peak - before) * 1024.0 / nodes : 0.0);
    return nodes > 0 ? 0 : 3;
}

double TimeProcess(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput = nullptr)
{
    QProcess process;
    const auto start = Clock::now();
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(900000))
        return -1;
    const double seconds = benchsupport::Seconds(start);
    if (AOutput)
        *AOutput = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return Load(QString::fromLocal8Bit(argv[2]));
    const std::string goal = "LoadFromXML of the generated document against xmllint --stream --noout";
    QTemporaryDir dir;
    const QString xml = dir.filePath(QStringLiteral("big.xml"));
    const QByteArray given = qgetenv("XMLTREE_BENCH_BYTES");
    const std::int64_t bytes = given.isEmpty() ? 100'000'000 : given.toLongLong();
    if (!WriteXml(xml, bytes)) {
        benchsupport::PrintMissed(goal, "<= 3.00x", "the document could not be written");
        return 1;
    }
    double ours = 1e9, peer = 1e9;
    QByteArray report;
    for (int round = 0; round < 3; ++round) {
        const double p = TimeProcess(QStringLiteral("xmllint"),
                                     {QStringLiteral("--stream"), QStringLiteral("--noout"), xml});
        const double o =
            TimeProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), xml}, &report);
        if (p < 0 || o < 0) {
            benchsupport::PrintMissed(goal, "<= 3.00x",
                                      p < 0 ? "xmllint failed or is missing" : "our load failed");
            return 1;
        }
        peer = std::min(peer, p);
        ours = std::min(ours, o);
    }
    const QString line = QString::fromLatin1(report).trimmed();
    std::printf("%.0f MB: %s\n", double(bytes) / 1e6, qPrintable(line));
    const double nodes = line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1).toDouble();
    char figure[200];
    std::snprintf(figure, sizeof figure, "%.2fx (ours %.2f s, xmllint %.2f s; %.0f file bytes per node, %s)",
                  ours / peer, ours, peer, nodes > 0 ? double(bytes) / nodes : 0.0,
                  qPrintable(line.section(QLatin1Char(' '), 1)));
    benchsupport::PrintGoal(goal, "<= 3.00x", figure, ours <= 3 * peer);
    return 0;
}
