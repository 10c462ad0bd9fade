#pragma once
// The keyword dictionaries of the eleven dialects, built once from one constant table and shared
// read-only by every parser.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QHash>
#include <QString>

using TKeywordList = QHash<QString, TKeywordType>;

// The dictionary of a dialect: upper-case word to keyword type. Built on first use, never changed.
const TKeywordList &KeywordDictionary(TDatabase ADatabase);
