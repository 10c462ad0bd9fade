// The whole process of ours that bench_Diff times beside diff --minimal: a program that links the
// line store, its decoders and the diff engine and no more, so that its start is that of a Qt
// process comparing two files, not that of every library the whole program loads.
//   diff_process FILE1 FILE2
// reads and decodes both files into line stores as the compare window loads a side, numbers their
// lines as it does (equal numbers exactly for equal lines, as diff compares them) and compares
// them; prints the edit count and where the time went: the process's start up to main (when the
// environment variable QUILLMATE_BENCH_SPAWNED_MS holds the monotonic time of the spawn), reading
// both files, numbering their lines, the comparison.

#include "app/files/Vimbrel.Diff.h"
#include "bench/processes/ChildClock.h"
#include "bench/processes/EditCount.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

int main(int argc, char **argv)
{
    const double mainMs = benchchild::MonotonicMs();
    if (argc != 3)
        return 2;
    const double spawned = benchchild::SpawnedMs();
    TWrenpadLines first, second;
    try {
        first.LoadFromFile(QString::fromLocal8Bit(argv[1]));
        second.LoadFromFile(QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    const double read = benchchild::MonotonicMs();
    TCompareLineIdentities identities(std::size_t(first.Count()) + std::size_t(second.Count()));
    TDiffVector<std::intptr_t> numbers1(std::size_t(first.Count())), numbers2(std::size_t(second.Count()));
    // In stretches, as the compare window numbers them: a list of views of every line would be
    // megabytes of fresh memory more.
    constexpr std::size_t Stretch = 16384;
    std::vector<QStringView> keys;
    keys.reserve(Stretch);
    for (const auto &[lines, numbers] : {std::pair{&first, &numbers1}, std::pair{&second, &numbers2}}) {
        const auto items = lines->Items();
        for (std::size_t from = 0; from < numbers->size(); from += Stretch) {
            const std::size_t to = std::min(numbers->size(), from + Stretch);
            keys.clear();
            for (std::size_t i = from; i < to; ++i)
                keys.push_back(items[i].TextLine);
            identities.InternAll(keys.data(), keys.size(), numbers->data() + from);
        }
    }
    const double numbered = benchchild::MonotonicMs();
    TDiff diff;
    diff.Execute(numbers1.data(), numbers2.data(), int(numbers1.size()), int(numbers2.size()));
    std::printf("edits=%d start_ms=%.1f read_ms=%.1f number_ms=%.1f diff_ms=%.1f\n",
                benchchild::EditCount(diff), spawned > 0 ? mainMs - spawned : -1, read - mainMs,
                numbered - read, benchchild::MonotonicMs() - numbered);
    return 0;
}
