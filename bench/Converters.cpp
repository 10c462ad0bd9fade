// The XML and JSON conversions on large generated files, one conversion per process as a user runs
// one (bench/converters.sh times them beside xmllint and jq):
//   bench_Converters --generate DIR         writes data.xml (50 MB), data.json (50 MB), big.json (100 MB)
//   bench_Converters xml2json IN OUT        XML to JSON, as the document command reads and writes text
//   bench_Converters json2xml IN OUT        JSON to XML
//   bench_Converters json2bson IN OUT       JSON to BSON
// Each conversion prints "seconds=<s> peak_kib=<KiB> input_kib=<KiB>".

#include "bench/BenchSupport.h"

#include "app/documents/Quillmate.XML.Converter.h"
#include "platform/Bson.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

const char *const Words[] = {"alpha", "beta", "gamma", "delta",  "epsilon", "zeta",  "eta",
                             "theta", "iota", "kappa", "lambda", "mu",      "&amp;", "caf\xC3\xA9"};

bool WriteAll(const QString &AName, const std::string &AText)
{
    QFile file(AName);
    return file.open(QIODevice::WriteOnly) &&
           file.write(AText.data(), qint64(AText.size())) == qint64(AText.size());
}

std::string Name(std::mt19937 &ARandom)
{
    std::uniform_int_distribution<int> pick(0, int(std::size(Words)) - 1);
    return std::string(Words[pick(ARandom)]) + " " + Words[pick(ARandom)];
}

std::string GenerateXml(std::size_t ABytes)
{
    std::mt19937 random(20261216);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>\n";
    for (long n = 0; text.size() < ABytes; ++n) {
        text += "  <record id=\"" + std::to_string(n) + "\" kind=\"k" + std::to_string(n % 7) + "\">\n";
        text += "    <name>" + Name(random) + "</name>\n";
        text += "    <value>" + std::to_string(n % 1000) + ".5</value>\n";
        text += "    <tags><tag>" + Name(random) + "</tag><tag>x</tag><tag>y</tag></tags>\n";
        text += "    <note lang=\"en\">" + Name(random) + " " + Name(random) + "</note>\n  </record>\n";
    }
    return text + "</records>\n";
}

std::string GenerateJson(std::size_t ABytes)
{
    std::mt19937 random(20261216);
    std::string text = "{\"records\": [\n";
    for (long n = 0; text.size() < ABytes; ++n) {
        if (n > 0)
            text += ",\n";
        std::string name = Name(random);
        // JSON has no entities: the generated "&amp;" stands as it is, which is text like any other.
        text += "  {\"@id\": " + std::to_string(n) + ", \"name\": \"" + name +
                "\", \"value\": " + std::to_string(n % 1000) +
                ".50, \"big\": " + std::to_string(4294967296LL + n) +
                ", \"flags\": [true, false, null], \"tags\": [\"" + Name(random) +
                "\", \"x\", \"y\"], \"nested\": {\"a\": {\"b\": \"" + Name(random) +
                "\"}, \"#text\": \"t\"}}";
    }
    return text + "\n]}\n";
}

QByteArray ReadAll(const char *AName)
{
    QFile file(QString::fromLocal8Bit(AName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Convert(const char *AMode, const char *AIn, const char *AOut)
{
    const auto start = std::chrono::steady_clock::now();
    QByteArray input = ReadAll(AIn);
    const qint64 inputBytes = input.size();
    if (inputBytes == 0) {
        std::fprintf(stderr, "cannot read %s\n", AIn);
        return 1;
    }
    QByteArray output;
    try {
        if (std::strcmp(AMode, "xml2json") == 0) {
            // As the editor holds it: text, not bytes; the JSON, ASCII, as the command takes it.
            const QString text = QString::fromUtf8(input);
            input = QByteArray();
            output = TXMLToJSONConverter().ConvertUtf8(text);
        } else if (std::strcmp(AMode, "json2xml") == 0) {
            output =
                TJSONToXMLConverter(TJSONToXMLOptions::Default()).ConvertUtf8(input, QStringLiteral("root"));
        } else if (std::strcmp(AMode, "json2bson") == 0) {
            output = JSONToBSON(input);
        } else {
            std::fprintf(stderr, "unknown mode %s\n", AMode);
            return 1;
        }
    } catch (const std::exception &E) {
        std::fprintf(stderr, "%s: %s\n", AMode, E.what());
        return 1;
    }
    QFile file(QString::fromLocal8Bit(AOut));
    bool written = file.open(QIODevice::WriteOnly) && file.write(output) == output.size();
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", AOut);
        return 1;
    }
    file.close();
    std::printf("seconds=%.4f peak_kib=%ld input_kib=%lld\n", benchsupport::Seconds(start),
                benchsupport::StatusKiB("VmHWM"), inputBytes / 1024);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        const QString dir = QString::fromLocal8Bit(argv[2]);
        const bool ok = WriteAll(dir + QStringLiteral("/data.xml"), GenerateXml(50u << 20)) &&
                        WriteAll(dir + QStringLiteral("/data.json"), GenerateJson(50u << 20)) &&
                        WriteAll(dir + QStringLiteral("/big.json"), GenerateJson(100u << 20));
        return ok ? 0 : 1;
    }
    if (argc == 4)
        return Convert(argv[1], argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s --generate DIR | xml2json|json2xml|json2bson IN OUT\n", argv[0]);
    return 2;
}
