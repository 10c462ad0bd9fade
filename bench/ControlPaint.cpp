// One full paint of the editor control on a 1920 x 1080 back buffer with highlighted text: a 100-line
// file, the middle of a 100 MB file, and a 10 MB single line without and with word wrap (at its start
// and at its middle row); beside them the frame of an empty document, what every frame of that size
// costs before it draws any text (the background, the margins).
// Goals: each frame under 8 ms, and the time per drawn run of the frames within 2 times of each other
// (a frame costs the visible text, not the document). A frame's time per run is the median time of
// its text rows (from the start of the paint to the end of its last text row) over its runs: a frame
// that shows one row of text is nearly all background (the empty document's frame shows how much),
// and dividing the background by its few runs would time the window's size, not its text.
//
//   bench_ControlPaint [benchmark flags]   (runs on the offscreen platform)
// Unless the flags say otherwise, each frame runs in 5 rounds interleaved with the others' in random
// order, and its fastest round counts.

// goals: 7 (bench/run reports the ones a run does not print as missed)

#include "editor/control/Wrenpad.h"
#include "platform/Encoding.h"
#include "platform/Graphics.h"

#include <QApplication>
#include <QBuffer>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Reserved words, strings, numbers and block comments, each in a colour of its own.
const QByteArray Definition = benchsupport::SampleDefinition({"return", "int", "const", "while", "for"});

// Words and indentation as source text and prose mix them; ALineBreaks false gives one line.
QByteArray Generate(std::int64_t ABytes, bool ALineBreaks)
{
    benchsupport::TLineGenerator lines{
        "the",   "quick",  "brown",  "fox",   "jumps", "over",  "lazy",  "dog", "editor", "line",
        "store", "buffer", "return", "value", "int",   "const", "while", "for", "café",   "naïve",
        "{x}",   "\"s\"",  "();",    "=",     "+=",    "//",    "0x1F",  "42",  "\tx",    "señor",
    };
    return benchsupport::GenerateText(lines, ABytes, ALineBreaks);
}

enum class TDocumentKind { Lines100, File100MB, SingleLine10MB, Empty };

std::unique_ptr<TWrenpad> Editors[4];

TWrenpad &Editor(TDocumentKind AKind)
{
    std::unique_ptr<TWrenpad> &editor = Editors[int(AKind)];
    if (!editor) {
        QByteArray bytes;
        switch (AKind) {
        case TDocumentKind::Lines100: {
            bytes = Generate(1'000'000, true);
            int lines = 0;
            qsizetype end = 0;
            while (lines < 100 && (end = bytes.indexOf('\n', end) + 1) > 0)
                ++lines;
            bytes.truncate(end);
            break;
        }
        case TDocumentKind::File100MB:
            bytes = Generate(100'000'000, true);
            break;
        case TDocumentKind::SingleLine10MB:
            bytes = Generate(10'000'000, false);
            break;
        case TDocumentKind::Empty:
            break;
        }
        editor = std::make_unique<TWrenpad>();
        editor->resize(1920, 1080);
        editor->show();
        QByteArray definition(Definition);
        QBuffer definitionBuffer(&definition);
        definitionBuffer.open(QIODevice::ReadOnly);
        editor->HighlighterDefinition().LoadFromStream(&definitionBuffer, QStringLiteral("Bench"));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        editor->LoadFromStream(&buffer, TEncoding::UTF8());
        editor->CreateLineNumbersCache(true);
        if (AKind == TDocumentKind::File100MB)
            editor->SetTopLine(editor->LineNumbersCount() / 2);
    }
    return *editor;
}

// AMiddle scrolls a wrapped single line to its middle row.
void BM_Paint(benchmark::State &AState, TDocumentKind AKind, bool AWrap, bool AMiddle = false)
{
    TWrenpad &editor = Editor(AKind);
    editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwPage);
    if (editor.WordWrap().Active() != AWrap)
        editor.WordWrap().SetActive(AWrap);
    editor.CreateLineNumbersCache(true);
    if (AKind == TDocumentKind::SingleLine10MB)
        editor.SetTopLine(AMiddle ? editor.LineNumbersCount() / 2 : 1);
    editor.Paint();
    if (editor.BackBuffer().size() != QSize(1920, 1080) - (editor.size() - editor.viewport()->size()))
        AState.SkipWithError("the back buffer does not have the viewport's size");
    // The text rows' part of each frame: from the start of the paint to the end of its last text
    // row (the hook every row raises after it is drawn), before the fill past the text, the margins
    // and the overlays, which cost the window's size whatever it shows.
    std::chrono::steady_clock::time_point frameStart, rowsEnd;
    editor.OnAfterLinePaint = [&](TCustomWrenpad *, QPainter *, const QRect &, int, bool AMinimapLine) {
        if (!AMinimapLine)
            rowsEnd = std::chrono::steady_clock::now();
    };
    std::vector<double> rowTimes;
    for (auto _ : AState) {
        frameStart = rowsEnd = std::chrono::steady_clock::now();
        editor.Paint();
        benchmark::DoNotOptimize(editor.BackBuffer().constBits());
        rowTimes.push_back(std::chrono::duration<double>(rowsEnd - frameStart).count());
    }
    editor.OnAfterLinePaint = nullptr;
    AState.counters["runs"] = editor.RunTextOutCount();
    if (!rowTimes.empty()) {
        // The median: a frame the machine's load slowed does not move it.
        std::nth_element(rowTimes.begin(), rowTimes.begin() + std::ptrdiff_t(rowTimes.size() / 2),
                         rowTimes.end());
        AState.counters["text_rows_s"] = rowTimes[rowTimes.size() / 2];
    }
    AState.counters["rows"] = editor.LineNumbersCount();
}

// The floor of a frame's text rows: the glyphs our frame draws, with the same fonts, colours and
// places, drawn by Qt alone into an image of the same size: each row filled, then its glyphs. The
// tokens come from one frame of ours (through the token and row hooks), so that both draw the same
// text; the image of the first way below is compared with ours pixel by pixel over the rows.
//   Spans     one glyph run for each stretch of a row in one colour and style (the fewest calls that
//             keep ours' order of drawing): the floor ours is held against;
//   Colours   one glyph run for each colour and style of the whole frame, after every row's fill (the
//             fewest calls at all; the order of overlapping glyphs differs from ours);
//   Tokens    one glyph run for each token that has ink (a call for every word);
//   DrawText  QPainter::drawText for each stretch of the first way, which lays the text out itself.
enum class TFloorKind { Spans, Colours, Tokens, DrawText };

struct TFloorDraw
{
    int Style = 0;
    QColor Color;
    std::vector<quint32> Glyphs;
    std::vector<QPointF> Positions;
    QString Text; // the stretch with its blanks, for drawText
    QPointF Origin;
};

struct TFloorRow
{
    QRect Rect;
    QColor Fill;
};

struct TFloorFrame
{
    QSize Size;
    std::vector<TFloorRow> Rows;
    std::vector<TFloorDraw> Spans, Tokens, Colours;
    QRawFont RawFonts[16];
    QFont Fonts[16];
    QImage Ours;
    int Glyphs = 0;
};

QColor MostFrequent(const QImage &AImage, const QRect &ARect)
{
    std::map<QRgb, int> counts;
    for (int x = ARect.left(); x <= ARect.right(); ++x)
        ++counts[AImage.pixel(x, ARect.top())];
    return QColor::fromRgb(std::max_element(counts.begin(), counts.end(), [](auto &A, auto &B) {
                               return A.second < B.second;
                           })->first);
}

TFloorFrame CaptureFloor(TWrenpad &AEditor)
{
    struct TToken
    {
        QString Text;
        TColor Foreground;
        TFontStyles Style;
    };
    std::vector<TToken> tokens;
    std::vector<std::pair<QRect, std::size_t>> rowEnds;
    AEditor.OnCustomTokenAttribute = [&](TCustomWrenpad *, const QString &AText, int, int,
                                         TColor &AForeground, TColor &, TFontStyles &AStyle,
                                         TWrenpadUnderline &, TColor &) {
        tokens.push_back({AText, AForeground, AStyle});
    };
    AEditor.OnAfterLinePaint = [&](TCustomWrenpad *, QPainter *, const QRect &ARect, int, bool AMinimap) {
        if (!AMinimap)
            rowEnds.push_back({ARect, tokens.size()});
    };
    AEditor.Paint();
    AEditor.OnCustomTokenAttribute = nullptr;
    AEditor.OnAfterLinePaint = nullptr;

    TFloorFrame frame;
    frame.Ours = AEditor.BackBuffer().copy();
    frame.Size = frame.Ours.size();
    TWrenpadPaintHelper &helper = AEditor.PaintHelper();
    const TFontStyles previous = helper.Style();
    int ascent[16] = {};
    bool blank[16][256] = {};
    quint32 glyphOf[16][256] = {};
    for (int style = 0; style < 16; ++style) {
        helper.SetStyle(TFontStyles::FromBits(TFontStyles::Bits(style)));
        frame.Fonts[style] = helper.CurrentFont();
        frame.RawFonts[style] = QRawFont::fromFont(helper.CurrentFont());
        ascent[style] = helper.Ascent();
        QString latin1(256, QChar(u' '));
        for (int c = 0; c < 256; ++c)
            latin1[c] = QChar(char16_t(c));
        const QList<quint32> indexes = frame.RawFonts[style].glyphIndexesForString(latin1);
        for (int c = 0; c < 256 && c < indexes.size(); ++c) {
            glyphOf[style][c] = indexes[c];
            blank[style][c] = frame.RawFonts[style].boundingRect(indexes[c]).isEmpty();
        }
    }
    helper.SetStyle(previous);

    const int cw = AEditor.CharWidth();
    const int tabWidth = qMax(1, AEditor.Tabs().Width());
    const bool tabColumns = AEditor.Tabs().Options().Contains(TWrenpadTabOption::toColumns);
    const TWrenpadRowTable &table = AEditor.RowTable();
    std::map<std::tuple<int, QRgb>, std::size_t> byColour;
    std::size_t first = 0;
    for (std::size_t r = 0; r < rowEnds.size(); ++r) {
        const QRect rect = rowEnds[r].first;
        frame.Rows.push_back({rect, MostFrequent(frame.Ours, rect)});
        const int row = AEditor.TopLine() + int(r);
        int column = table.Wrapped() && row <= table.Count() ? table.Wrap(row).ColumnsBefore : 0;
        int x = rect.left();
        TFloorDraw *span = nullptr;
        for (std::size_t t = first; t < rowEnds[r].second; ++t) {
            const TToken &token = tokens[t];
            const int style = int(token.Style.ToBits()) & 15;
            const TColor foreground =
                token.Foreground == clNone ? AEditor.Colors().EditorForeground() : token.Foreground;
            const QColor color = ColorToQColor(ColorToRGB(foreground));
            const qreal baseline = rect.top() + ascent[style];
            if (!span || span->Style != style || span->Color != color) {
                frame.Spans.push_back({style, color, {}, {}, {}, QPointF(x, baseline)});
                span = &frame.Spans.back();
            }
            frame.Tokens.push_back({style, color, {}, {}, {}, QPointF(x, baseline)});
            TFloorDraw &ink = frame.Tokens.back();
            const QRgb key = color.rgb();
            auto [colour, made] = byColour.try_emplace({style, key}, frame.Colours.size());
            if (made)
                frame.Colours.push_back({style, color, {}, {}, {}, {}});
            TFloorDraw &all = frame.Colours[colour->second];
            for (QChar character : token.Text) {
                const char16_t c = character.unicode();
                int width = 1;
                if (c == u'\t')
                    width = tabColumns ? tabWidth - column % tabWidth : tabWidth;
                span->Text += c == u'\t' ? QString(width, QChar(u' ')) : QString(character);
                if (c < 256 && !blank[style][c]) {
                    for (TFloorDraw *draw : {span, &ink, &all}) {
                        draw->Glyphs.push_back(glyphOf[style][c]);
                        draw->Positions.push_back(QPointF(x, baseline));
                    }
                    ++frame.Glyphs;
                }
                x += width * cw;
                column += width;
            }
            if (ink.Glyphs.empty())
                frame.Tokens.pop_back();
        }
        first = rowEnds[r].second;
    }
    const auto inkless = [](const TFloorDraw &ADraw) { return ADraw.Glyphs.empty(); };
    frame.Spans.erase(std::remove_if(frame.Spans.begin(), frame.Spans.end(), inkless), frame.Spans.end());
    return frame;
}

void DrawFloor(QImage &AImage, const TFloorFrame &AFrame, TFloorKind AKind)
{
    QPainter painter(&AImage);
    const std::vector<TFloorDraw> &draws = AKind == TFloorKind::Colours  ? AFrame.Colours
                                           : AKind == TFloorKind::Tokens ? AFrame.Tokens
                                                                         : AFrame.Spans;
    // The rows' draws in order; the whole frame's colours after every fill.
    std::size_t next = 0;
    QGlyphRun run;
    const auto draw = [&](const TFloorDraw &ADraw) {
        painter.setPen(ADraw.Color);
        if (AKind == TFloorKind::DrawText) {
            painter.setFont(AFrame.Fonts[ADraw.Style]);
            painter.drawText(ADraw.Origin, ADraw.Text);
            return;
        }
        run.setRawFont(AFrame.RawFonts[ADraw.Style]);
        run.setRawData(ADraw.Glyphs.data(), ADraw.Positions.data(), int(ADraw.Glyphs.size()));
        painter.drawGlyphRun(QPointF(0, 0), run);
    };
    for (const TFloorRow &row : AFrame.Rows) {
        painter.fillRect(row.Rect, row.Fill);
        if (AKind == TFloorKind::Colours)
            continue;
        for (; next < draws.size() && draws[next].Origin.y() < row.Rect.bottom(); ++next)
            draw(draws[next]);
    }
    if (AKind == TFloorKind::Colours)
        for (const TFloorDraw &colour : draws)
            draw(colour);
}

void BM_Floor(benchmark::State &AState, TDocumentKind AKind, bool AMiddle, TFloorKind AFloor)
{
    TWrenpad &editor = Editor(AKind);
    editor.WordWrap().SetWidth(TWrenpadWordWrapWidth::wwwPage);
    if (!editor.WordWrap().Active())
        editor.WordWrap().SetActive(true);
    editor.CreateLineNumbersCache(true);
    if (AKind == TDocumentKind::SingleLine10MB)
        editor.SetTopLine(AMiddle ? editor.LineNumbersCount() / 2 : 1);
    const TFloorFrame frame = CaptureFloor(editor);
    if (frame.Rows.empty() || frame.Glyphs == 0) {
        AState.SkipWithError("the frame drew no text");
        return;
    }
    QImage image(frame.Size, QImage::Format_RGB32);
    image.fill(frame.Ours.pixel(0, 0));
    DrawFloor(image, frame, AFloor);
    // Over the text rows, the first way draws what ours draws.
    QRect rows = frame.Rows.front().Rect.united(frame.Rows.back().Rect) & image.rect();
    int differing = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        for (int x = rows.left(); x <= rows.right(); ++x)
            differing += image.pixel(x, y) != frame.Ours.pixel(x, y);
    if (AFloor == TFloorKind::Spans && differing > rows.width() * rows.height() / 100)
        AState.SkipWithError("the floor's image differs from the frame's in more than 1 % of the rows");
    for (auto _ : AState) {
        DrawFloor(image, frame, AFloor);
        benchmark::DoNotOptimize(image.constBits());
    }
    const std::size_t calls = AFloor == TFloorKind::Colours  ? frame.Colours.size()
                              : AFloor == TFloorKind::Tokens ? frame.Tokens.size()
                                                             : frame.Spans.size();
    AState.counters["glyphs"] = frame.Glyphs;
    AState.counters["calls"] = double(calls);
    AState.counters["differing_px"] = differing;
}

BENCHMARK_CAPTURE(BM_Paint, Lines100, TDocumentKind::Lines100, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, MiddleOf100MB, TDocumentKind::File100MB, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, SingleLine10MB, TDocumentKind::SingleLine10MB, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, SingleLine10MBWrapped, TDocumentKind::SingleLine10MB, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, SingleLine10MBWrappedMiddle, TDocumentKind::SingleLine10MB, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Paint, Empty, TDocumentKind::Empty, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, Spans, TDocumentKind::SingleLine10MB, false, TFloorKind::Spans)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, SpansMiddle, TDocumentKind::SingleLine10MB, true, TFloorKind::Spans)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, Colours, TDocumentKind::SingleLine10MB, false, TFloorKind::Colours)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, Tokens, TDocumentKind::SingleLine10MB, false, TFloorKind::Tokens)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor, DrawText, TDocumentKind::SingleLine10MB, false, TFloorKind::DrawText)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    const auto given = [&](const char *AFlag) {
        return std::any_of(arguments.begin(), arguments.end(), [&](const char *AArgument) {
            return std::strncmp(AArgument, AFlag, std::strlen(AFlag)) == 0;
        });
    };
    static char rounds[] = "--benchmark_repetitions=5";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    static char roundTime[] = "--benchmark_min_time=0.2";
    if (!given("--benchmark_repetitions")) {
        arguments.insert(arguments.begin() + 1, rounds);
        if (!given("--benchmark_enable_random_interleaving"))
            arguments.insert(arguments.begin() + 1, interleaved);
        if (!given("--benchmark_min_time"))
            arguments.insert(arguments.begin() + 1, roundTime);
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    return benchsupport::RunOffscreenBenchmarks(
        count, arguments.data(),
        [] {
            for (std::unique_ptr<TWrenpad> &editor : Editors)
                editor.reset();
        },
        [](const benchsupport::TResults &AResults) {
            static const char *const frames[] = {"Lines100", "MiddleOf100MB", "SingleLine10MB",
                                                 "SingleLine10MBWrapped", "SingleLine10MBWrappedMiddle"};
            for (const char *frame : frames)
                AResults.AtMost(std::string("frame of ") + frame, std::string("BM_Paint/") + frame, 0.008,
                                "ms", 1e3);
            AResults.AtMost("frame of an empty document", "BM_Paint/Empty", 0.008, "ms", 1e3);

            // The time per drawn run: the text rows' part of a frame over its runs.
            // Rows that take less than this cannot be told from the clock's own cost.
            constexpr double resolution = 5e-6;
            std::string fastest, slowest;
            double fastestPerRun = 0, slowestPerRun = 0;
            bool measurable = true;
            std::string missing;
            for (const char *frame : frames) {
                const std::string name = std::string("BM_Paint/") + frame;
                const double text = AResults.Value(name, "text_rows_s");
                const double runs = AResults.Value(name, "runs");
                if (text < 0 || runs < 0) {
                    if (missing.empty())
                        missing = AResults.Reason(name, text < 0 ? "text_rows_s" : "runs");
                    continue;
                }
                if (runs <= 0) {
                    if (missing.empty())
                        missing = name + " drew no runs";
                    continue;
                }
                std::printf("%-40s %8.1f us in the text rows, %6.0f runs, %7.3f us per run\n", name.c_str(),
                            text * 1e6, runs, text / runs * 1e6);
                if (text < resolution)
                    measurable = false;
                const double perRun = text / runs;
                if (fastest.empty() || perRun < fastestPerRun) {
                    fastest = name;
                    fastestPerRun = perRun;
                }
                if (slowest.empty() || perRun > slowestPerRun) {
                    slowest = name;
                    slowestPerRun = perRun;
                }
            }
            const std::string what = "time per drawn run: slowest frame over the fastest";
            if (!missing.empty())
                benchsupport::PrintMissed(what, "<= 2.00x", missing);
            else if (!measurable)
                benchsupport::PrintGoal(what, "<= 2.00x", "too small to measure", false);
            else
                benchsupport::PrintGoal(what, "<= 2.00x",
                                        benchsupport::Format("%.2fx", slowestPerRun / fastestPerRun),
                                        slowestPerRun <= 2.0 * fastestPerRun);

            // What Qt alone takes for the glyphs of the wrapped frames, beside ours.
            static const char *const floors[][2] = {{"Spans", "SingleLine10MBWrapped"},
                                                    {"SpansMiddle", "SingleLine10MBWrappedMiddle"},
                                                    {"Colours", "SingleLine10MBWrapped"},
                                                    {"Tokens", "SingleLine10MBWrapped"},
                                                    {"DrawText", "SingleLine10MBWrapped"}};
            for (const auto &floor : floors) {
                const std::string name = std::string("BM_Floor/") + floor[0];
                const std::string ours = std::string("BM_Paint/") + floor[1];
                const double drawn = AResults.Value(name);
                if (drawn < 0) {
                    std::printf("%-24s %s\n", name.c_str(), AResults.Reason(name).c_str());
                    continue;
                }
                const double rows = AResults.Value(ours, "text_rows_s");
                const double whole = AResults.Value(ours);
                std::printf("%-24s %7.3f ms for %5.0f calls; %s: text rows %.3f ms (%.2fx), frame %.3f ms "
                            "(%.2fx)\n",
                            name.c_str(), drawn * 1e3, AResults.Value(name, "calls"), floor[1], rows * 1e3,
                            rows / drawn, whole * 1e3, whole / drawn);
            }
        });
}
