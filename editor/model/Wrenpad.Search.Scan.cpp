#include "editor/model/Wrenpad.Search.Scan.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>

namespace {

TWrenpadVectorLevel DetectLevel()
{
#ifdef WRENPAD_SCAN_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("bmi2"))
        return TWrenpadVectorLevel::vlAVX512;
    if (__builtin_cpu_supports("avx2"))
        return TWrenpadVectorLevel::vlAVX2;
    return TWrenpadVectorLevel::vlSSE2;
#else
    return TWrenpadVectorLevel::vlScalar;
#endif
}

// The best level, or a lower one that QM_VECTOR_LEVEL names (0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512),
// so that every path can be run and measured in the program as a user has it.
int InitialLevel()
{
    const int best = int(WrenpadBestVectorLevel());
    const char *given = std::getenv("QM_VECTOR_LEVEL");
    if (!given || *given < '0' || *given > '9')
        return best;
    return std::clamp(std::atoi(given), 0, best);
}

std::atomic<int> &LevelInUse()
{
    static std::atomic<int> level{InitialLevel()};
    return level;
}

// Rough frequencies of the ASCII units in prose and source code, 0 (rare) to 255: highest for white
// space and the common lower-case letters, then digits, the punctuation of code and capitals.
constexpr unsigned char AsciiFrequency[128] = {
    // control units; TAB indents
    5, 5, 5, 5, 5, 5, 5, 5, 5, 150, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    // ' ' ! " # $ % & ' ( ) * + , - . /
    255, 30, 80, 30, 20, 20, 30, 70, 110, 110, 60, 40, 130, 90, 130, 70,
    // 0 .. 9 : ; < = > ?
    120, 110, 100, 80, 80, 80, 80, 80, 80, 80, 80, 90, 50, 100, 50, 20,
    // @ A .. O
    10, 85, 45, 60, 50, 90, 40, 35, 40, 70, 15, 20, 50, 50, 60, 60,
    // P .. Z [ \ ] ^ _
    50, 12, 60, 70, 85, 35, 25, 40, 15, 25, 12, 50, 30, 50, 5, 100,
    // ` a .. o
    5, 225, 110, 165, 170, 240, 140, 130, 180, 215, 40, 80, 175, 145, 210, 220,
    // p .. z { | } ~ DEL
    135, 30, 200, 205, 230, 150, 90, 120, 60, 115, 30, 60, 30, 60, 5, 5};

// How common a unit is in text and code. Beyond ASCII: letters of other scripts, each rarer
// than the common Latin ones.
int UnitFrequency(char16_t AUnit)
{
    return AUnit < 128 ? AsciiFrequency[AUnit] : 40;
}

} // namespace

TWrenpadVectorLevel WrenpadBestVectorLevel()
{
    static const TWrenpadVectorLevel best = DetectLevel();
    return best;
}

TWrenpadVectorLevel WrenpadVectorLevel()
{
    return TWrenpadVectorLevel(LevelInUse().load(std::memory_order_relaxed));
}

void WrenpadSetVectorLevel(TWrenpadVectorLevel ALevel)
{
    LevelInUse().store(int(qMin(ALevel, WrenpadBestVectorLevel())), std::memory_order_relaxed);
}

TWrenpadProbe WrenpadChooseProbe(qsizetype ALength,
                                 const std::function<int(qsizetype AIndex, char16_t *AForms)> &AFormsAt)
{
    TWrenpadProbe probe;
    // The two places whose forms together are the rarest; the first of equals wins.
    qsizetype best[2] = {-1, -1};
    int bestScore[2] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
    char16_t forms[2][TWrenpadProbe::MaxForms];
    int formCount[2] = {0, 0};
    for (qsizetype i = 0; i < ALength; ++i) {
        char16_t here[TWrenpadProbe::MaxForms];
        const int count = AFormsAt(i, here);
        if (count < 1 || count > TWrenpadProbe::MaxForms)
            continue;
        int score = 0;
        for (int k = 0; k < count; ++k)
            score += UnitFrequency(here[k]);
        int slot = -1;
        if (score < bestScore[0])
            slot = 0;
        else if (score < bestScore[1])
            slot = 1;
        if (slot < 0)
            continue;
        if (slot == 0) {
            best[1] = best[0];
            bestScore[1] = bestScore[0];
            formCount[1] = formCount[0];
            std::copy(forms[0], forms[0] + TWrenpadProbe::MaxForms, forms[1]);
        }
        best[slot] = i;
        bestScore[slot] = score;
        formCount[slot] = count;
        std::copy(here, here + count, forms[slot]);
    }
    if (best[0] < 0)
        return probe;
    if (best[1] < 0) {
        // One place only (a pattern of one unit, or one place with few forms): probed twice.
        best[1] = best[0];
        formCount[1] = formCount[0];
        std::copy(forms[0], forms[0] + formCount[0], forms[1]);
    }
    for (int p = 0; p < 2; ++p) {
        probe.Offset[p] = best[p];
        for (int k = 0; k < TWrenpadProbe::MaxForms; ++k)
            probe.Forms[p][k] = forms[p][k < formCount[p] ? k : 0];
    }
    probe.FormCount = qMax(formCount[0], formCount[1]);
    probe.Usable = true;
    return probe;
}
