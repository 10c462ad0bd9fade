#pragma once
// The wildcard engine: "*" any run of characters within a line, "?" zero or one character, "#" one
// digit; the pattern is rewritten into a regular expression and searched like one.

#include "editor/model/Wrenpad.Search.RegularExpressions.h"

class TWrenpadWildcardSearch : public TWrenpadRegexSearch
{
public:
    TWrenpadWildcardSearch();

    // Stores the rewritten pattern (see WildcardToRegularExpression).
    void SetPattern(const QString &AValue) override;
};

// "." becomes "[.]", "*" ".*", "?" ".?", "#" "[0-9]"; a backslash, "|", "(", ")", "^" and "$" are
// escaped; "[", "]", "{", "}" and "+" keep their meaning in the expression.
QString WildcardToRegularExpression(const QString &AWildcard);
