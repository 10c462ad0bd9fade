#pragma once
// The lines a diff's script removes and adds, counted as `diff` counts them (a changed line is one of
// each), for the benchmarks that check our scripts against diff's.

#include "app/files/Vimbrel.Diff.h"

namespace benchchild {

inline int EditCount(const TDiff &ADiff)
{
    int n = 0;
    for (int i = 0; i < ADiff.Count(); ++i) {
        const TChangeKind k = ADiff.GetCompare(i).Kind;
        n += k == TChangeKind::ckModify ? 2 : (k == TChangeKind::ckNone ? 0 : 1);
    }
    return n;
}

} // namespace benchchild
