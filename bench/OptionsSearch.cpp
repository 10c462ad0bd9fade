// The options search: building the index from a language file of 84 page sections costs at most 2x
// reading every section of the same file with the ini class, and a search text that matches most
// entries costs per matched entry at most 2x one that matches ten. Each time is the best of rounds in
// which the two sides take turns; both sides are checked to see the same lines.

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "app/framework/Vimbrel.IniFile.h"
#include "app/options/Quillmate.Form.Options.Search.h"
#include "app/options/Quillmate.Form.Options.h"
#include "bench/BenchSupport.h"
#include "platform/Encoding.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // 84 sections of 40 texts each; ten texts of the whole file hold "rare", the others "common".
    QString text;
    int rare = 0;
    for (int tag = 0; tag < OptionsPageCount; ++tag) {
        text += QLatin1Char('[') + OptionsFrameName(tag) + QStringLiteral("]\r\n");
        for (int i = 0; i < 40; ++i) {
            const bool isRare = (tag * 40 + i) % 336 == 0 && rare < 10;
            rare += isRare ? 1 : 0;
            text += QStringLiteral("CheckBox%1=%2 option number %1 of the page\r\n")
                        .arg(i)
                        .arg(isRare ? QStringLiteral("rare") : QStringLiteral("common"));
        }
    }
    const QString file = dir.filePath(QStringLiteral("Bench.lng"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(TEncoding::Unicode()->GetPreamble() + TEncoding::Unicode()->GetBytes(text));
    }
    QWidget owner;
    owner.resize(800, 600);
    QLineEdit edit(&owner);
    QList<QAction *> actions;
    for (const TOptionsPage &page : OptionsPagesInTreeOrder()) {
        while (actions.size() <= page.Tag)
            actions << nullptr;
        actions[page.Tag] = new QAction(QString::fromLatin1(page.Caption), &owner);
    }
    TOptionsSearchForm search(&owner);
    search.SetActionListLink(actions);
    search.SetEdit(&edit);

    double indexTime = 1e9;
    double iniTime = 1e9;
    qsizetype iniLines = 0;
    for (int round = 0; round < 15; ++round) {
        auto start = Clock::now();
        search.BuildIndex(file);
        indexTime = std::min(indexTime, benchsupport::Seconds(start));
        start = Clock::now();
        TIniFile ini(file, TEncoding::Unicode());
        iniLines = 0;
        for (int tag = 0; tag < OptionsPageCount; ++tag) {
            QStringList lines;
            ini.ReadSectionValues(OptionsFrameName(tag), lines);
            iniLines += lines.size();
        }
        iniTime = std::min(iniTime, benchsupport::Seconds(start));
    }
    const bool sameLines = iniLines == search.SearchList().size() && iniLines == OptionsPageCount * 40;

    double rareTime = 1e9;
    double commonTime = 1e9;
    qsizetype rareRows = 0;
    qsizetype commonRows = 0;
    for (int round = 0; round < 15; ++round) {
        auto start = Clock::now();
        search.FilterSearchList(QStringLiteral("rare"));
        rareTime = std::min(rareTime, benchsupport::Seconds(start));
        rareRows = search.FilterList().size();
        start = Clock::now();
        search.FilterSearchList(QStringLiteral("common"));
        commonTime = std::min(commonTime, benchsupport::Seconds(start));
        commonRows = search.FilterList().size();
    }
    const double perRare = rareTime / double(qMax<qsizetype>(1, rareRows));
    const double perCommon = commonTime / double(qMax<qsizetype>(1, commonRows));

    std::printf("index of %lld lines           %10.3f ms\n",
                static_cast<long long>(search.SearchList().size()), indexTime * 1e3);
    std::printf("ini read of %lld lines        %10.3f ms\n", static_cast<long long>(iniLines), iniTime * 1e3);
    std::printf("search, %lld matches          %10.3f us per match\n", static_cast<long long>(rareRows),
                perRare * 1e6);
    std::printf("search, %lld matches        %10.3f us per match\n", static_cast<long long>(commonRows),
                perCommon * 1e6);
    char figure[48];
    const bool indexMet = sameLines && indexTime <= 2 * iniTime;
    std::snprintf(figure, sizeof figure, "%.2fx", indexTime / iniTime);
    benchsupport::PrintGoal("options search: index build against reading the file", "<= 2.00x", figure,
                            indexMet);
    const bool rowsMet =
        rareRows == 10 && commonRows == OptionsPageCount * 40 - 10 && perCommon <= 2 * perRare;
    std::snprintf(figure, sizeof figure, "%.2fx", perCommon / perRare);
    benchsupport::PrintGoal("options search: per match, most entries against ten", "<= 2.00x", figure,
                            rowsMet);
    return indexMet && rowsMet ? 0 : 1;
}
