// Tokenizing a generated C-like source with a rule tree built in code, line by line with the stored
// line states, as the editor's rescan does.
//
//   bench_Highlighter --generate FILE   writes the 20 MB source (keywords, strings, comments, numbers)
//   bench_Highlighter --measure FILE [DEFINITION]
//                                       tokenizes it once, then the same text as one 10 MB line;
//                                       prints MB/s of each; with the rules of a definition file
//                                       (a built-in one) in place of those built in code
//   bench_Highlighter --html FILE OUT DEFINITION
//                                       the HTML export as a user makes it: loads FILE into an editor
//                                       control with the definition file and writes its highlighted
//                                       HTML page to OUT (bench/highlighter.sh times the whole process
//                                       beside the peers writing HTML of the same file)
//   bench_Highlighter [benchmark flags] Google Benchmark runs over a generated 2 MB source
// bench/highlighter.sh runs it beside the peers.
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.Rules.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

// Builds a C-like text that repeats from run to run and measures how fast the highlighter
// tokenizes it, or writes an HTML page from a loaded file. main picks the mode from the argument
// count and the first argument. In the tokenizing modes a highlighter first gets its rules, from
// BuildRules or a definition file, and Tokenize then drives it over a list of lines and returns
// time and token count. Rules must be in place before the first line is set. The line states are
// plain range pointers obtained from that highlighter, so they are kept only within one Tokenize
// call.
TWrenpadRange *AddRange(TWrenpadRange *AParent, const QString &AOpen, const QString &AClose,
                        TWrenpadRangeType AType,
                        TWrenpadBreakType AOpenBreak = TWrenpadBreakType::btUnspecified)
{
    auto range = std::make_unique<TWrenpadRange>();
    // Both token lists are emptied first, so the pair added next is the only one whatever a new
    // range starts with.
    range->OpenToken().Clear();
    range->CloseToken().Clear();
    range->AddTokenRange(AOpen, AOpenBreak, AClose, TWrenpadBreakType::btUnspecified);
    range->SetTokenType(AType);
    // Ownership moves to the parent; callers use the returned pointer only to go on configuring
    // the range.
    return AParent->AddRange(std::move(range));
}

// A C definition: comments, strings and characters with escapes, preprocessor lines, hexadecimal and
// decimal numbers, keywords and types.
void BuildRules(TWrenpadHighlighter &AHighlighter)
{
    TWrenpadRange *main = AHighlighter.MainRules();
    main->SetCaseSensitive(true);
    AddRange(main, "/*", "*/", TWrenpadRangeType::ttBlockComment)->SetCaseSensitive(true);
    TWrenpadRange *line = AddRange(main, "//", "", TWrenpadRangeType::ttLineComment);
    // The close token is empty, so the end of the line is what ends this range.
    line->SetCloseOnEndOfLine(true);
    TWrenpadRange *string = AddRange(main, "\"", "\"", TWrenpadRangeType::ttString);
    // A string missing its closing quote ends with its line instead of carrying the string state
    // into the lines below.
    string->SetCloseOnEndOfLine(true);
    // With the backslash as escape, the \" inside the generated "text with \"quote\"" does not
    // close the string.
    string->Attribute()->SetEscapeChar(u'\\');
    TWrenpadRange *character = AddRange(main, "'", "'", TWrenpadRangeType::ttCharacter);
    character->SetCloseOnEndOfLine(true);
    character->Attribute()->SetEscapeChar(u'\\');
    TWrenpadRange *directive = AddRange(main, "#", "", TWrenpadRangeType::ttDirective);
    directive->SetCloseOnEndOfLine(true);
    directive->SetOpenBeginningOfLine(true);
    TWrenpadRange *hex = AddRange(main, "0x", "", TWrenpadRangeType::ttHexNumber, TWrenpadBreakType::btAny);
    // There is neither a close token nor a close at the line end here; the allowed digits and
    // suffix letters bound the number, as in 0x1F2E followed by a space.
    hex->SetAllowedCharacters(CharSetOf("0123456789abcdefABCDEFuUlL"));

    auto keywords = std::make_unique<TWrenpadKeyList>();
    keywords->SetTokenType(TWrenpadRangeType::ttReservedWord);
    keywords->AddStrings({"auto",    "break",  "case",     "char",   "const",    "continue", "default",
                          "do",      "double", "else",     "enum",   "extern",   "float",    "for",
                          "goto",    "if",     "inline",   "int",    "long",     "register", "restrict",
                          "return",  "short",  "signed",   "sizeof", "static",   "struct",   "switch",
                          "typedef", "union",  "unsigned", "void",   "volatile", "while"});
    main->AddKeyList(std::move(keywords));
    auto symbols = std::make_unique<TWrenpadKeyList>();
    symbols->SetTokenType(TWrenpadRangeType::ttSymbol);
    symbols->AddStrings({"==", "!=", "<=", ">=", "&&", "||", "->", "++", "--", "+=", "-=", "<<", ">>"});
    main->AddKeyList(std::move(symbols));
    // The dot belongs to the set so that 3.14159 can stay one number.
    main->AddSet(std::make_unique<TWrenpadSet>(CharSetOf("0123456789.")))
        ->SetTokenType(TWrenpadRangeType::ttNumber);
}

// Appends whole lines until ABytes is reached, then cuts to exactly that size. The text is plain
// ASCII, so the cut cannot split a character, though it can fall inside a token or leave the last
// line without its newline.
std::string GenerateSource(std::int64_t ABytes)
{
    static const char *const words[] = {
        "int",    "return",
        "while",  "for",
        "if",     "else",
        "static", "const",
        "char",   "void",
        "struct", "unsigned",
        "count",  "buffer",
        "length", "index",
        "value",  "result",
        "node",   "next",
        "=",      "==",
        "+",      "->",
        "(",      ")",
        "{",      "}",
        ";",      ",",
        "42",     "3.14159",
        "0x1F2E", "\"text with \\\"quote\\\"\"",
        "'a'",    "'\\n'",
        "&&",     "<=",
        "++",     "/* note */",
        "[",      "]",
        "sizeof",
    };
    constexpr int wordCount = int(sizeof(words) / sizeof(words[0]));
    // The fixed seed makes each run with the same standard library produce the same text, so
    // timings stay comparable.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> pickWord(0, wordCount - 1);
    std::uniform_int_distribution<int> pickLength(1, 14);
    std::uniform_int_distribution<int> pickIndent(0, 4);
    std::uniform_int_distribution<int> pickKind(0, 99);
    std::string out, line;
    out.reserve(std::size_t(ABytes) + 256);
    while (std::int64_t(out.size()) < ABytes) {
        const int kind = pickKind(random);
        // Indents are 0 to 16 spaces in steps of four.
        line.assign(std::size_t(pickIndent(random)) * 4, ' ');
        // Of the 100 kinds, 0 to 3 give a directive, 4 to 9 a line comment, 10 and 11 a block
        // comment and the other 88 a run of 1 to 14 words. The directive assigns instead of
        // appending, which drops the indent: its range opens only at the beginning of a line. The
        // block comment adds three lines at once, so its state has to cross line ends.
        if (kind < 4)
            line = "#include <stdio.h>";
        else if (kind < 10)
            line += "// a line comment about the code below";
        else if (kind < 12)
            line += "/* a block comment\n   that runs over\n   three lines */";
        else {
            const int n = pickLength(random);
            for (int i = 0; i < n; ++i) {
                if (i > 0)
                    line += ' ';
                line += words[pickWord(random)];
            }
        }
        line += '\n';
        out += line;
    }
    out.resize(std::size_t(ABytes));
    return out;
}

struct TResult
{
    double Seconds = 0;
    std::int64_t Tokens = 0;
};

// The rescan of the editor: each line starts in the state stored for the line before.
TResult Tokenize(TWrenpadHighlighter &AHighlighter, const QStringList &ALines)
{
    // Sized before the clock starts, so this allocation is not part of the measured time.
    std::vector<TWrenpadRange *> states(std::size_t(ALines.size()));
    TResult result;
    const auto start = std::chrono::steady_clock::now();
    for (qsizetype i = 0; i < ALines.size(); ++i) {
        if (i == 0)
            AHighlighter.ResetRange();
        else
            AHighlighter.SetRange(states[std::size_t(i - 1)]);
        AHighlighter.SetLine(ALines.at(i));
        while (!AHighlighter.EndOfLine()) {
            // Keeps the compiler from dropping the attribute lookup, whose result is otherwise
            // unused.
            benchmark::DoNotOptimize(AHighlighter.TokenAttribute());
            ++result.Tokens;
            AHighlighter.Next();
        }
        // Read only once the line is used up: after the first line of a three-line block comment
        // this is the comment's range, in which the next line must start.
        states[std::size_t(i)] = AHighlighter.Range();
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

int Measure(const char *APath, const char *ADefinition)
{
    QFile file(QString::fromLocal8Bit(APath));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", APath);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    // Empty parts are kept, so a text ending in a newline yields one more, empty, line, and the
    // printed line count includes it.
    const QStringList lines = text.split(QChar(u'\n'));
    TWrenpadHighlighter highlighter;
    if (ADefinition) {
        highlighter.LoadFromFile(QString::fromLocal8Bit(ADefinition));
        if (!highlighter.Loaded()) {
            std::fprintf(stderr, "cannot load %s\n", ADefinition);
            return 1;
        }
    } else {
        BuildRules(highlighter);
    }
    const TResult byLine = Tokenize(highlighter, lines);

    // Half the text as a single line: the cost must stay linear without line breaks.
    QString single = text.left(text.size() / 2);
    // A space for each newline keeps the length and still separates the words at the joins.
    single.replace(QChar(u'\n'), QChar(u' '));
    // Counted again in UTF-8, because half of the UTF-16 units need not be half of the file's
    // bytes.
    const qsizetype singleBytes = single.toUtf8().size();
    const TResult oneLine = Tokenize(highlighter, QStringList{single});

    // Decimal megabytes: 20,000,000 bytes count as 20, so 0.5 seconds would print 40.0.
    const double mb = double(bytes.size()) / 1e6;
    std::printf(
        "bytes=%lld lines=%lld tokens=%lld seconds=%.4f mbps=%.1f single_bytes=%lld single_seconds=%.4f "
        "single_mbps=%.1f\n",
        static_cast<long long>(bytes.size()), static_cast<long long>(lines.size()),
        static_cast<long long>(byLine.Tokens), byLine.Seconds, mb / byLine.Seconds,
        static_cast<long long>(singleBytes), oneLine.Seconds, double(singleBytes) / 1e6 / oneLine.Seconds);
    return 0;
}

int ExportHtml(int argc, char **argv)
{
    // Must come before the QApplication, which chooses its platform plugin on construction;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    try {
        // Lives inside the try block, so the widget is destroyed before the application object it
        // depends on.
        TWrenpad editor;
        editor.HighlighterDefinition().LoadFromFile(QString::fromLocal8Bit(argv[4]));
        if (!editor.Highlighter().Loaded()) {
            std::fprintf(stderr, "cannot load %s\n", argv[4]);
            return 1;
        }
        editor.LoadFromFile(QString::fromLocal8Bit(argv[2]));
        editor.ExportToHTML(QString::fromLocal8Bit(argv[3]));
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

void BM_TokenizeLines(benchmark::State &AState)
{
    // Source, line list and rules are prepared outside the loop, so only Tokenize is timed.
    const std::string source = GenerateSource(2'000'000);
    const QStringList lines = QString::fromUtf8(source.data(), qsizetype(source.size())).split(QChar(u'\n'));
    TWrenpadHighlighter highlighter;
    BuildRules(highlighter);
    for (auto _ : AState)
        benchmark::DoNotOptimize(Tokenize(highlighter, lines).Tokens);
    // Total over all iterations, 2,000,000 bytes for each, from which the library derives bytes
    // per second.
    AState.SetBytesProcessed(std::int64_t(AState.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(BM_TokenizeLines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Each mode needs its exact argument count; anything else falls through to the benchmark
    // runner at the end.
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        const std::string source = GenerateSource(20'000'000);
        // Binary mode prevents newline translation, so the file has exactly the generated bytes.
        FILE *out = std::fopen(argv[2], "wb");
        if (!out || std::fwrite(source.data(), 1, source.size(), out) != source.size()) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        std::fclose(out);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--html") == 0)
        return ExportHtml(argc, argv);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2], argc == 4 ? argv[3] : nullptr);
    return benchsupport::RunBenchmarks(argc, argv);
}
