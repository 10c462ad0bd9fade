// libFuzzer entry: the search engines over any pattern and text. The first byte picks the engine,
// case sensitivity and whole words; a NUL parts the pattern from the text. Every match lies in the
// searched text, and an engine whose matches stay in lines finds the same ones line by line as in one pass.

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Base.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Wildcard.h"

#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return 0;
    const std::uint8_t mode = AData[0];
    const QByteArray rest(reinterpret_cast<const char *>(AData + 1), qsizetype(ASize - 1));
    const qsizetype cut = rest.indexOf('\0');
    const QString pattern = QString::fromUtf8(cut < 0 ? rest : rest.left(cut));
    const QString text = cut < 0 ? QString() : QString::fromUtf8(rest.mid(cut + 1));

    std::unique_ptr<TWrenpadSearchBase> engine;
    switch (mode & 3) {
    case 0:
        engine = std::make_unique<TWrenpadNormalSearch>(false);
        break;
    case 1:
        engine = std::make_unique<TWrenpadNormalSearch>(true);
        break;
    case 2:
        engine = std::make_unique<TWrenpadRegexSearch>();
        break;
    default:
        engine = std::make_unique<TWrenpadWildcardSearch>();
        break;
    }
    engine->SetCaseSensitive((mode & 4) != 0);
    engine->SetWholeWordsOnly((mode & 8) != 0);
    engine->SetPattern(pattern);

    // Each line its own string, cut at every break and held as the store holds a document's text
    // (NUL as character 26).
    QString breaks = text;
    breaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList strings = breaks.split(QLatin1Char('\n'));
    for (QString &line : strings)
        if (line.contains(QChar(0)) || line.contains(QChar(26)))
            line = WrenpadTextToLineText(line);
    TWrenpadLines lines;
    lines.LoadFromStrings(strings);
    // The text the engines search: the lines with their line breaks.
    QString searched;
    WrenpadAppendSearchText(lines, 0, lines.Count(), searched);
    const qsizetype length = searched.size();

    std::vector<TWrenpadLineMatch> byLine;
    const bool inLines = engine->SearchAllInLines(lines, byLine);
    const int count = engine->ResultCount();
    for (int i = 0; i < count; ++i) {
        const int start = engine->GetResult(i);
        const int size = engine->GetLength(i);
        // Offsets count from 1.
        if (start < 1 || size < 0 || start - 1 + qsizetype(size) > length) {
            std::fprintf(stderr, "match %d at %d, %d long, outside the text of %lld\n", i, start, size,
                         static_cast<long long>(length));
            std::abort();
        }
    }
    if (inLines && int(byLine.size()) != count)
        std::abort();
    if (engine->MatchesStayInLines() && lines.Count() > 0) {
        std::vector<TWrenpadLineMatch> ranged;
        if (engine->SearchLineRange(lines, 0, lines.Count() - 1, ranged) && inLines && ranged != byLine) {
            std::fprintf(stderr, "line by line: %zu matches, in one pass: %zu\n", ranged.size(),
                         byLine.size());
            std::abort();
        }
    }
    return 0;
}
