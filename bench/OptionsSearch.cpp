// The options search: building the index from a language file of 84 page sections costs at most 2x
// reading every section of the same file with the ini class, and a search's cost for each matched
// entry more, from 840 to 2,510 matches, at most 2x what each costs from 10 to 840 (the marginal
// costs: every search looks through all entries, and that fixed part hides no growth). Each time is
// the best of rounds in which the sides take turns; all sides are checked to see the same lines.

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
    // 84 sections of 40 texts each; ten texts of the whole file hold "rare", a quarter "some", the
    // others "most" (words of one length, so that every search compares as many characters).
    QString text;
    int counts[3] = {};
    for (int tag = 0; tag < OptionsPageCount; ++tag) {
        text += QLatin1Char('[') + OptionsFrameName(tag) + QStringLiteral("]\r\n");
        for (int i = 0; i < 40; ++i) {
            const int entry = tag * 40 + i;
            const int kind = entry % 336 == 0 && counts[0] < 10 ? 0 : entry % 4 == 1 ? 1 : 2;
            ++counts[kind];
            static const QString Words[3] = {QStringLiteral("rare"), QStringLiteral("some"),
                                             QStringLiteral("most")};
            text += QStringLiteral("CheckBox%1=%2 option number %1 of the page\r\n").arg(i).arg(Words[kind]);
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

    static const QString Searches[3] = {QStringLiteral("rare"), QStringLiteral("some"),
                                        QStringLiteral("most")};
    double times[3] = {1e9, 1e9, 1e9};
    qsizetype rows[3] = {};
    for (int round = 0; round < 15; ++round)
        for (int kind = 0; kind < 3; ++kind) {
            const auto start = Clock::now();
            search.FilterSearchList(Searches[kind]);
            times[kind] = std::min(times[kind], benchsupport::Seconds(start));
            rows[kind] = search.FilterList().size();
        }
    for (int kind = 0; kind < 3; ++kind)
        std::printf("search \"%s\", %lld matches   %10.3f ms\n", qPrintable(Searches[kind]),
                    static_cast<long long>(rows[kind]), times[kind] * 1e3);
    const double upper = (times[2] - times[1]) / double(counts[2] - counts[1]);
    const double lower = (times[1] - times[0]) / double(counts[1] - counts[0]);

    std::printf("index of %lld lines           %10.3f ms\n",
                static_cast<long long>(search.SearchList().size()), indexTime * 1e3);
    std::printf("ini read of %lld lines        %10.3f ms\n", static_cast<long long>(iniLines), iniTime * 1e3);
    char figure[48];
    const bool indexMet = sameLines && indexTime <= 2 * iniTime;
    std::snprintf(figure, sizeof figure, "%.2fx", indexTime / iniTime);
    benchsupport::PrintGoal("options search: index build against reading the file", "<= 2.00x", figure,
                            indexMet);
    const bool rowsSeen = rows[0] == counts[0] && rows[1] == counts[1] && rows[2] == counts[2];
    const std::string what = "options search: marginal cost per match, 840 to 2,510 over 10 to 840 matches";
    bool rowsMet = false;
    if (!rowsSeen)
        benchsupport::PrintMissed(what, "<= 2.00x", "the searches found other entries than the file holds");
    else if (lower <= 0)
        benchsupport::PrintMissed(what, "<= 2.00x", "too small to measure");
    else {
        rowsMet = upper <= 2 * lower;
        std::snprintf(figure, sizeof figure, "%.2fx", upper / lower);
        benchsupport::PrintGoal(what, "<= 2.00x", figure, rowsMet);
    }
    return indexMet && rowsMet ? 0 : 1;
}
