/*
 * Index-checked access to the symbols of a multi-token: an index outside 0 to SymbolCount() - 1
 * raises EListError before the list is touched, so with three symbols both 3 and -1 fail.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Token.h"

void TWrenpadMultiToken::DeleteSymbol(int AIndex)
{
    if (AIndex < 0 || AIndex >= FSymbols.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    FSymbols.removeAt(AIndex);
}

QString TWrenpadMultiToken::GetSymbol(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FSymbols.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FSymbols.at(AIndex);
}

void TWrenpadMultiToken::SetSymbol(int AIndex, const QString &ASymbol)
{
    if (AIndex < 0 || AIndex >= FSymbols.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    FSymbols[AIndex] = ASymbol;
}
