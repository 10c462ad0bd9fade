/*
 * Turns the constant entity array into a hash from reference to text, built once and then shared.
 */
#include "tools/markdown/Markdown.HTMLEntities.h"

#include "platform/Rtl.h"

namespace MarkdownEntityData {
struct TEntry
{
    const char *Name;
    char32_t First;
    char32_t Second; // 0 when the reference stands for one code point
};
extern const TEntry Entries[];
extern const int EntryCount;
} // namespace MarkdownEntityData

void FillEntityTable(TEntityTable &ATable)
{
    using namespace MarkdownEntityData;
    ATable.reserve(ATable.size() + EntryCount);
    for (int i = 0; i < EntryCount; ++i) {
        const TEntry &e = Entries[i];
        QString key = QString::fromLatin1(e.Name);
        if (ATable.contains(key))
            throw EListError(QStringLiteral("Duplicates not allowed"));
        QString value;
        // Code points above FFFF become two QChars, so 1D504 is stored as D835 DD04, and a second
        // code point is appended after that.
        value.append(QString::fromUcs4(&e.First, 1));
        if (e.Second != 0)
            value.append(QString::fromUcs4(&e.Second, 1));
        ATable.insert(key, value);
    }
}

const TEntityTable &SharedEntityTable()
{
    // Initialisation of a local static is thread-safe; if filling raises, the next call tries
    // again.
    static const TEntityTable table = [] {
        TEntityTable t;
        FillEntityTable(t);
        return t;
    }();
    return table;
}
