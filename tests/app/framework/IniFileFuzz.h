#pragma once
// One fuzz round for the ini parser, shared by the unit test (random inputs) and the libFuzzer target
// (fuzz/IniParserFuzz.cpp). Returns an empty text when every check held, else what failed.

#include "app/framework/Vimbrel.IniFile.h"
#include "platform/Encoding.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace inifuzz {

// Every line parsed, as written.
inline QString ParsedText(TIniItems &AItems)
{
    for (int i = 0; i < AItems.Count(); ++i)
        AItems.GetItems(i);
    return AItems.Text();
}

// Each header must be registered at its own place, also after edits moved the lines around.
inline QString CheckSections(TIniItems &AItems)
{
    for (int i = 0; i < AItems.Count(); ++i) {
        const TIniItem &item = AItems.GetItems(i);
        if (item.FKeyType != TIniKeyType::ikSection)
            continue;
        const TSectionItem *section = AItems.FindSection(item.FIdentStr, false);
        if (!section)
            return QStringLiteral("section %1 not found").arg(item.FIdentStr);
        const int header = section->FIndex - 1;
        if (header < 0 || header >= AItems.Count())
            return QStringLiteral("section %1 points outside the list").arg(item.FIdentStr);
        const TIniItem &found = AItems.GetItems(header);
        if (found.FKeyType != TIniKeyType::ikSection || !IniNamesEqual(found.FIdentStr, item.FIdentStr))
            return QStringLiteral("section %1 points at line %2").arg(item.FIdentStr).arg(header);
    }
    return QString();
}

inline QString FuzzOne(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return QString();
    const QByteArray bytes(reinterpret_cast<const char *>(AData) + 1, static_cast<qsizetype>(ASize - 1));
    TEncoding *encoding = (AData[0] & 1) ? TEncoding::Unicode() : TEncoding::UTF8();

    // Parse, write, parse: lines that were only read are written back as they were read, so the
    // second text equals the first.
    TIniItems items(IniNamesEqual, IniNameHash);
    items.SetText(TIniItems::Decode(bytes, encoding));
    const QString first = items.Text();
    TIniItems again(IniNamesEqual, IniNameHash);
    again.SetText(TIniItems::Decode(TIniItems::Encode(first, encoding), encoding));
    if (again.Text() != first)
        return QStringLiteral("parse - write - parse is not stable");
    // Key lines that were looked at are rebuilt from name and value. A rebuilt line may read
    // differently once ("[a=b]<tab>" loses its tab and becomes a header), but never again after that.
    const QString parsed = ParsedText(items);
    TIniItems second(IniNamesEqual, IniNameHash);
    second.SetText(parsed);
    const QString settled = ParsedText(second);
    TIniItems third(IniNamesEqual, IniNameHash);
    third.SetText(settled);
    if (ParsedText(third) != settled)
        return QStringLiteral("rebuilt lines do not settle");
    if (QString failure = CheckSections(items); !failure.isEmpty())
        return failure;

    // Edits driven by the input's bytes keep the section index right.
    const QString names[] = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("Sec"),
                             QStringLiteral("")};
    for (std::size_t i = 1; i + 1 < ASize && i < 64; i += 2) {
        const QString &name = names[AData[i] % 4];
        const QString &other = names[AData[i + 1] % 4];
        switch ((AData[i] >> 2) % 7) {
        case 0:
            items.IndexOfIdent(name, other + QStringLiteral("k"), true);
            break;
        case 1:
            items.DeleteSection(name, true);
            break;
        case 2:
            items.DeleteSection(name, false);
            break;
        case 3:
            items.RenameSection(name, other);
            break;
        case 4:
            if (items.Count() > 0)
                items.Delete(AData[i + 1] % items.Count());
            break;
        case 5:
            items.InsertSectionAt(items.Count() > 0 ? AData[i + 1] % items.Count() : 0, name);
            break;
        case 6:
            items.AddSection(name);
            break;
        }
        if (QString failure = CheckSections(items); !failure.isEmpty())
            return failure;
    }
    return QString();
}

} // namespace inifuzz
