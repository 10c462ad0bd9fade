#include "editor/model/Wrenpad.Search.Wildcard.h"

QString WildcardToRegularExpression(const QString &AWildcard)
{
    // One after the other, in this order: later steps must not touch what earlier ones wrote
    // ("." before "*" and "?", which bring their own dots; the backslash before the escapes).
    QString result = AWildcard;
    result.replace(u'.', QStringLiteral("[.]"));
    result.replace(u'*', QStringLiteral(".*"));
    result.replace(u'?', QStringLiteral(".?"));
    result.replace(u'#', QStringLiteral("[0-9]"));
    result.replace(u'\\', QStringLiteral("\\\\"));
    result.replace(u'|', QStringLiteral("\\|"));
    result.replace(u'(', QStringLiteral("\\("));
    result.replace(u')', QStringLiteral("\\)"));
    result.replace(u'^', QStringLiteral("\\^"));
    result.replace(u'$', QStringLiteral("\\$"));
    return result;
}

TWrenpadWildcardSearch::TWrenpadWildcardSearch()
{
    FEngine = TWrenpadSearchEngine::seWildcard;
}

void TWrenpadWildcardSearch::SetPattern(const QString &AValue)
{
    TWrenpadRegexSearch::SetPattern(WildcardToRegularExpression(AValue));
}
