#pragma once
// The comment tokens of a highlighter definition, read by the control's comment commands and tests.

#include "editor/highlighting/Wrenpad.Highlighter.Rules.h"

class TWrenpadHighlighterComments
{
public:
    // Open and close tokens in pairs: open at an even index, its close after it.
    const TWrenpadArrayOfString &BlockComments() const { return FBlockComments; }
    bool BlockCommentsFound() const { return FBlockCommentsFound; }
    // The low 8 bits of every character of every comment token.
    const TWrenpadCharSet &Chars() const { return FChars; }
    const TWrenpadArrayOfString &LineComments() const { return FLineComments; }
    bool LineCommentsFound() const { return FLineCommentsFound; }

    // Nothing happens when the exact pair (or token) is present.
    void AddBlockComment(const QString &AOpenToken, const QString &ACloseToken);
    void AddLineComment(const QString &AToken);
    void Clear();

private:
    void AddChars(const QString &AToken);

    TWrenpadArrayOfString FBlockComments;
    bool FBlockCommentsFound = false;
    TWrenpadCharSet FChars;
    TWrenpadArrayOfString FLineComments;
    bool FLineCommentsFound = false;
};
