/*
 * Collects the distinct comment tokens of a definition together with a set of the characters they
 * use. Each new token or pair sets its found flag and adds its characters; Clear resets all of it
 * together.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Comments.h"

void TWrenpadHighlighterComments::AddChars(const QString &AToken)
{
    // The set is indexed by 8 bits, so U+2014 marks entry 0x14.
    for (QChar c : AToken)
        FChars.set(c.unicode() & 0xFF);
}

void TWrenpadHighlighterComments::AddBlockComment(const QString &AOpenToken, const QString &ACloseToken)
{
    for (qsizetype i = 0; i + 1 < FBlockComments.size(); i += 2)
        if (FBlockComments.at(i) == AOpenToken && FBlockComments.at(i + 1) == ACloseToken)
            return;
    FBlockComments << AOpenToken << ACloseToken;
    FBlockCommentsFound = true;
    AddChars(AOpenToken);
    AddChars(ACloseToken);
}

void TWrenpadHighlighterComments::AddLineComment(const QString &AToken)
{
    if (FLineComments.contains(AToken))
        return;
    FLineComments << AToken;
    FLineCommentsFound = true;
    AddChars(AToken);
}

void TWrenpadHighlighterComments::Clear()
{
    FBlockCommentsFound = false;
    FLineCommentsFound = false;
    FBlockComments.clear();
    FLineComments.clear();
    FChars.reset();
}
