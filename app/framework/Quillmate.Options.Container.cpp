/*
 * Keeps the program's options in one global object, created on first use, and moves them between
 * memory and the settings files. Single-value settings come from a catalogue include, expanded
 * here once into the copies of Assign and once into the table that IniDeclarations turns into
 * keys, defaults, getters and setters. The lists take their own paths: file types are rebuilt from
 * the language module and then overridden from the settings file, while highlight lines and
 * snippets live in numbered sections. The filter and extension functions work from the file type
 * lines, so those must be built first.
 */
#include "app/framework/Quillmate.Options.Container.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrant.MultiStringHolder.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "platform/Encoding.h"
#include "platform/Keys.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <variant>

namespace {

const QString OptionsSection = QStringLiteral("Options");

struct TFileTypeItem
{
    QString Name; // the highlighter's name
    QString Text; // description with the masks in parentheses, possibly a dialog filter after "|"
};

// The file types the language module lists, in its order; the last six serve other dialogs only.
QList<TFileTypeItem> LanguageFileTypes()
{
    QList<TFileTypeItem> items;
    const TMyMultiStringHolderCollection &types = LanguageDataModule->MultiStringHolderFileTypes->MultipleStrings();
    for (int i = 0; i < types.Count(); ++i)
        items << TFileTypeItem{types.Items(i)->Name(), types.Items(i)->Text()};
    return items;
}

// The language module's description of a file type for the dialog filters: its text without the
// dialog filter some items carry after "|" (that filter would shift every pair after it).
QString LanguageFileTypeDescription(const QString &AName)
{
    const QString text = LanguageDataModule->GetFileTypes(AName);
    // For example, "Foo (*.foo)|*.foo" is cut to "Foo (*.foo)".
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    return bar < 0 ? text : text.left(bar);
}

QString LanguageConstant(const QString &AName)
{
    return LanguageDataModule->GetConstant(AName);
}

constexpr int FileTypesUsedElsewhere = 6;

// The text between the first AStart and the next AEnd; empty when AEnd does not follow.
QString TextBetween(const QString &AText, QChar AStart, QChar AEnd)
{
    const qsizetype start = AText.indexOf(AStart);
    // Without AStart the search for AEnd covers the whole text, so "a)b" gives "a" for
    // parentheses. Normally "Foo (*.a;*.b)" gives "*.a;*.b". Only the first pair counts.
    const QString rest = start < 0 ? AText : AText.mid(start + 1);
    const qsizetype end = rest.indexOf(AEnd);
    return end < 0 ? QString() : rest.left(end);
}

QString ValueOfLine(const QString &ALine)
{
    // The split is at the first equals sign, so a value may contain more of them: "A=b=c" gives
    // "b=c".
    const qsizetype eq = ALine.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : ALine.mid(eq + 1);
}

QString NameOfLine(const QString &ALine)
{
    // A line without an equals sign is all name here, and ValueOfLine gives an empty value for it.
    const qsizetype eq = ALine.indexOf(QLatin1Char('='));
    return eq < 0 ? ALine : ALine.left(eq);
}

// "True"/"False" (or "1"/"0", in any case) of a stored Boolean; anything else gives ADefault.
bool ReadBooleanText(TIniFile &AIni, const QString &ASection, const QString &AKey, bool ADefault)
{
    // The empty fallback matches none of the accepted words, so a key without a value ends at
    // ADefault.
    const QString text = AIni.ReadString(ASection, AKey, QString()).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
        return false;
    return ADefault;
}

QString BooleanText(bool AValue)
{
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

// An integer key; a text that is no number gives ADefault.
int ReadIntegerText(TIniFile &AIni, const QString &ASection, const QString &AKey, int ADefault)
{
    bool ok = false;
    // toInt also reports failure for a number outside the int range, so such a text gives ADefault
    // too.
    const int value = AIni.ReadString(ASection, AKey, QString()).trimmed().toInt(&ok);
    return ok ? value : ADefault;
}

QString HighlightLineSection(int AIndex)
{
    return QStringLiteral("HighlightLine%1").arg(AIndex);
}

QString SnippetSection(int AIndex)
{
    return QStringLiteral("Snippet%1").arg(AIndex);
}

// The holder is a function-local static, constructed at the first call and so independent of the
// order in which globals are initialised. It is returned by reference because callers fill, reset
// and release it in place.
std::unique_ptr<TOptionsContainer> &GlobalContainer()
{
    static std::unique_ptr<TOptionsContainer> container;
    return container;
}

using TDeclarations = TIniDeclarations<TOptionsContainer>;

QString LiteralText(QStringView AText)
{
    // fromRawData does not copy the characters, so the view must outlive every string made from
    // it. That holds for the keys and defaults of the settings table, which are string literals;
    // do not pass text from a temporary buffer.
    return QString::fromRawData(AText.data(), AText.size());
}

// A plain setting is read and written as its field, as its inline getter and setter would, so that
// the table needs no function of its own per setting.
template <typename T>
void DeclareSetting(TDeclarations &ATable, QStringView AKey, QStringView ADefault,
                    T TOptionsContainer::*AField)
{
    // The lambdas capture the member pointer by value, so they remain valid after this call and
    // work on whichever object they are given.
    ATable.Accessors<T>(
        OptionsSection, LiteralText(AKey), LiteralText(ADefault),
        [AField](const TOptionsContainer &AObj) { return AObj.*AField; },
        [AField](TOptionsContainer &AObj, const T &AValue) { AObj.*AField = AValue; });
}

// A setting whose getter or setter normalises the value goes through them.
template <typename T> struct TAccessedSetting
{
    T (TOptionsContainer::*Get)() const;
    // The setter takes its value by copy. A setter declared with a const reference would not match
    // this pointer type.
    void (TOptionsContainer::*Set)(T);
};

template <typename T>
void DeclareSetting(TDeclarations &ATable, QStringView AKey, QStringView ADefault,
                    TAccessedSetting<T> AAccessors)
{
    ATable.Property(OptionsSection, LiteralText(AKey), LiteralText(ADefault), AAccessors.Get, AAccessors.Set);
}

// A secret declares itself.
void DeclareSetting(TDeclarations &ATable, QStringView, QStringView, void (*ADeclare)(TDeclarations &))
{
    // The key and default of the row are ignored, as the declaring function carries its own copies
    // of both.
    ADeclare(ATable);
}

// One row of the settings table. The type held in Target selects the DeclareSetting overload, so a
// setting of a new type needs an alternative here first. Accessor pairs are listed for QString
// only.
struct TSetting
{
    QStringView Key;
    QStringView Default;
    std::variant<bool TOptionsContainer::*, int TOptionsContainer::*, quint32 TOptionsContainer::*,
                 QString TOptionsContainer::*, QChar TOptionsContainer::*, QByteArray TOptionsContainer::*,
                 TAccessedSetting<QString>, void (*)(TDeclarations &)>
        Target;
};

} // namespace

// Both hooks take the setting's key and then the text. They are looked up at each read or write of
// a secret, not when the table is built, so they may be assigned later. While ProtectSecret is
// empty a secret is handed out for storage as an empty string; while UnprotectSecret is empty the
// stored text is taken as it stands.
std::function<QString(const QString &, const QString &)> TOptionsContainer::ProtectSecret;
std::function<QString(const QString &, const QString &)> TOptionsContainer::UnprotectSecret;

TOptionsContainer::TOptionsContainer() = default;

TOptionsContainer::~TOptionsContainer()
{
    // Reached through FreeOptionsContainer the holder is already empty; an object freed otherwise
    // must not stay behind in it.
    if (GlobalContainer().get() == this)
        (void)GlobalContainer().release();
}

// The holder owns the object and the caller only borrows it. The pointer is invalid after
// FreeOptionsContainer, and the next call here then creates a new object.
TOptionsContainer *OptionsContainer()
{
    auto &container = GlobalContainer();
    if (!container)
        container = std::make_unique<TOptionsContainer>();
    return container.get();
}

void FreeOptionsContainer()
{
    // reset empties the holder before it deletes the object, which is why the destructor finds
    // nothing to release and the object is deleted once.
    GlobalContainer().reset();
}

void TOptionsContainer::Assign(const TOptionsContainer &ASource)
{
    if (&ASource == this)
        return;
// Expands to one field copy per catalogue setting, so a setting added there needs no change here.
// Fields are copied directly, without their getters and setters. Members outside the catalogue
// need a line of their own below.
#define QM_SETTING(T, M, K, D) F##M = ASource.F##M;
#include "app/framework/Quillmate.Options.Catalogue.inc"
    FFileTypes = ASource.FFileTypes;
    FHighlightLineList = ASource.FHighlightLineList;
    FSnippetList = ASource.FSnippetList;
    FExecuteFileStrings = ASource.FExecuteFileStrings;
    FFavouriteFileStrings = ASource.FFavouriteFileStrings;
    FReopenFileStrings = ASource.FReopenFileStrings;
    FMacroReopenFileStrings = ASource.FMacroReopenFileStrings;
    FCommandPromptStrings = ASource.FCommandPromptStrings;
    FPowerShellStrings = ASource.FPowerShellStrings;
    FHighlighterStrings = ASource.FHighlighterStrings;
    FHighlighterColorStrings = ASource.FHighlighterColorStrings;
    FAIChatOpenAIModelsStrings = ASource.FAIChatOpenAIModelsStrings;
    FAIChatDeepSeekModelsStrings = ASource.FAIChatDeepSeekModelsStrings;
    FAIChatAIMLModelsStrings = ASource.FAIChatAIMLModelsStrings;
    FSkinManager = ASource.FSkinManager;
    FSkinProvider = ASource.FSkinProvider;
    FFileSpecificSearchText = ASource.FFileSpecificSearchText;
    // This cached text is derived from the file types, so it is copied along with them to keep the
    // two in step.
    FSupportedFileExtensions = ASource.FSupportedFileExtensions;
}

QString TOptionsContainer::DefaultHighlighter() const
{
    // The prefix is removed from a copy at each read, so the field keeps the text as it was set:
    // "MS-DOS Batch" is stored whole and returned as "Batch".
    QString name = FDefaultHighlighter;
    return name.remove(QStringLiteral("MS-DOS "));
}

void TOptionsContainer::SetDefaultHighlighter(QString AValue)
{
    FDefaultHighlighter = AValue;
}

QString TOptionsContainer::CompareColor() const
{
    return FCompareColor;
}

void TOptionsContainer::SetCompareColor(QString AValue)
{
    // Here the cleaning happens on the way in, so the field never receives the suffix from this
    // setter: "Foo [TM]" is stored as "Foo". The parameter is a copy, so the caller's string is
    // unchanged.
    FCompareColor = AValue.remove(QStringLiteral(" [TM]"));
}

QString TOptionsContainer::DefaultColor() const
{
    return FDefaultColor;
}

void TOptionsContainer::SetDefaultColor(QString AValue)
{
    FDefaultColor = AValue.remove(QStringLiteral(" [TM]"));
}

// The settings are a constant table in catalogue order, walked by one loop: written as one function
// of some seven hundred calls, the table's construction took the optimiser longer than the rest of
// the folder together.
const TIniDeclarations<TOptionsContainer> &TOptionsContainer::IniDeclarations()
{
    // Built once, at the first call, and shared by all containers. This works because the
    // declarations hold member pointers and functions that receive the object as an argument, not
    // a particular container.
    static const TDeclarations table = [] {
        // Each catalogue entry becomes one row. Placing u"" before the key and the default joins
        // them into UTF-16 literals, so both must be string literals in the catalogue. A plain
        // entry M points at field FM, an accessed one at getter M and setter SetM, and a secret
        // one holds a captureless lambda, which converts to the function pointer in the variant.
        static constexpr TSetting Settings[] = {
#define QM_SETTING(T, M, K, D) {u"" K, u"" D, &TOptionsContainer::F##M},
#define QM_SETTING_ACCESSED(T, M, K, D)                                                                      \
    {u"" K, u"" D, TAccessedSetting<T>{&TOptionsContainer::M, &TOptionsContainer::Set##M}},
#define QM_SETTING_SECRET(T, M, K, D)                                                                        \
    {u"" K, u"" D, [](TDeclarations &t) {                                                                    \
         t.Accessors<QString>(                                                                               \
             OptionsSection, QStringLiteral(K), QStringLiteral(D),                                           \
             [](const TOptionsContainer &AObj) {                                                             \
                 return ProtectSecret ? ProtectSecret(QStringLiteral(K), AObj.M()) : QString();              \
             },                                                                                              \
             [](TOptionsContainer &AObj, const QString &AStored) {                                           \
                 AObj.Set##M(UnprotectSecret ? UnprotectSecret(QStringLiteral(K), AStored) : AStored);       \
             });                                                                                             \
     }},
#include "app/framework/Quillmate.Options.Catalogue.inc"
        };
        TDeclarations t;
        // visit passes the alternative the row holds, and overload resolution picks the matching
        // DeclareSetting at compile time. An alternative without an overload does not compile.
        for (const TSetting &setting : Settings)
            std::visit([&](auto ATarget) { DeclareSetting(t, setting.Key, setting.Default, ATarget); },
                       setting.Target);
        return t;
    }();
    return table;
}

void TOptionsContainer::ReadIniFile(const QString &AFilename)
{
    const QString settingsFile = GetSettingsFileName(2);
    // AFilename replaces the source of the catalogue settings only. The file types, highlight
    // lines and snippets below come from the standard settings files whatever name is given.
    TIniPersist::Load(AFilename.isEmpty() ? settingsFile : AFilename, *this);
    BuildFileTypes();
    // Must follow BuildFileTypes, since overrides replace the values of existing lines and do not
    // add new ones.
    ApplyFileTypeOverrides();
    ReadHighlightLines();
    ReadSnippets();
}

void TOptionsContainer::NoIni()
{
    TIniPersist::NoIniFile(*this);
    // The stored overrides are not applied on this path, so the file types keep the language
    // module's texts.
    BuildFileTypes();
    ReadHighlightLines();
    ReadSnippets();
}

void TOptionsContainer::WriteIniFile(const QString &AFilename)
{
    // UseIni blocks only the standard file; an explicitly named file is written in either case.
    // Highlight lines and snippets have their own writers, WriteHighlightLine and WriteSnippets.
    if (AFilename.isEmpty() && !AppParams.UseIni)
        return;
    TIniPersist::Save(AFilename.isEmpty() ? GetSettingsFileName(2) : AFilename, *this);
}

void TOptionsContainer::BuildFileTypes()
{
    FFileTypes.clear();
    const QList<TFileTypeItem> items = LanguageFileTypes();
    // Leaves out the last six items: 50 items give 44 lines, and six or fewer give none. Each line
    // has the form "Name=Text", which NameOfLine and ValueOfLine take apart again.
    for (qsizetype i = 0; i + FileTypesUsedElsewhere < items.size(); ++i)
        FFileTypes.append(items[i].Name + QLatin1Char('=') + items[i].Text);
}

void TOptionsContainer::ApplyFileTypeOverrides()
{
    TIniFile ini(GetSettingsFileName(2));
    QStringList stored;
    ini.ReadSectionValues(QStringLiteral("FileTypes"), stored);
    for (qsizetype i = 0; i < stored.size() && i < FFileTypes.size(); ++i) {
        const QString name = NameOfLine(FFileTypes[i]);
        for (const QString &line : std::as_const(stored))
            if (NameOfLine(line).compare(name, Qt::CaseInsensitive) == 0) {
                // The name keeps the language module's spelling even if the stored one differs in
                // case, because Filters looks the description up by it. The break lets the first
                // matching stored line win.
                FFileTypes[i] = name + QLatin1Char('=') + ValueOfLine(line);
                break;
            }
    }
}

void TOptionsContainer::ReadHighlightLines()
{
    FHighlightLineList.clear();
    TIniFile ini(GetSettingsFileName(2));
    // The sections must be numbered from 0 without a gap, since reading stops at the first missing
    // one: with sections 0, 1 and 3 only two records are read.
    for (int n = 0; ini.SectionExists(HighlightLineSection(n)); ++n) {
        const QString section = HighlightLineSection(n);
        THighlightLineRecord record;
        record.HighlighterName = ini.ReadString(section, QStringLiteral("HighlighterName"), QString());
        record.Pattern = ini.ReadString(section, QStringLiteral("Pattern"), QString());
        record.Background = ini.ReadString(section, QStringLiteral("Background"), QString());
        record.Foreground = ini.ReadString(section, QStringLiteral("Foreground"), QString());
        record.IgnoreCase = ReadBooleanText(ini, section, QStringLiteral("IgnoreCase"), true);
        FHighlightLineList.append(record);
    }
}

void TOptionsContainer::WriteHighlightLine()
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(2));
    // Old sections go first, because the list may have become shorter. With five stored and three
    // left in the list, sections 3 and 4 would otherwise remain and be read back next time.
    for (int n = 0; ini.SectionExists(HighlightLineSection(n)); ++n)
        ini.EraseSection(HighlightLineSection(n));
    for (qsizetype i = 0; i < FHighlightLineList.size(); ++i) {
        const THighlightLineRecord &record = FHighlightLineList[i];
        const QString section = HighlightLineSection(static_cast<int>(i));
        ini.WriteString(section, QStringLiteral("HighlighterName"), record.HighlighterName);
        ini.WriteString(section, QStringLiteral("Pattern"), record.Pattern);
        ini.WriteString(section, QStringLiteral("Background"), record.Background);
        ini.WriteString(section, QStringLiteral("Foreground"), record.Foreground);
        ini.WriteString(section, QStringLiteral("IgnoreCase"), BooleanText(record.IgnoreCase));
    }
    // One write of the whole file, replaced atomically.
    ini.UpdateFile();
}

void TOptionsContainer::ReadSnippets()
{
    const QString fileName = GetSettingsFileName(8);
    // Without a file the function returns before clearing, so the snippets in memory stay as they
    // are.
    if (!QFileInfo::exists(fileName))
        return;
    ClearSnippetList();
    TIniFile ini(fileName, TEncoding::Unicode());
    for (int n = 0; ini.SectionExists(SnippetSection(n)); ++n) {
        const QString section = SnippetSection(n);
        // A fresh record for each section, so nothing carries over from the previous snippet.
        TSnippetRecord record;
        record.Description = ini.ReadString(section, QStringLiteral("Description"), QString());
        record.ExecuteWith =
            static_cast<std::int8_t>(ReadIntegerText(ini, section, QStringLiteral("ExecuteWith"), -1));
        record.GroupName = ini.ReadString(section, QStringLiteral("GroupName"), QString());
        record.HighlighterName = ini.ReadString(section, QStringLiteral("HighlighterName"), QString());
        record.Keyword = ini.ReadString(section, QStringLiteral("Keyword"), QString());
        record.ShortCut = TextToShortCut(ini.ReadString(section, QStringLiteral("ShortCut"), QString()));
        record.PositionActive = ReadBooleanText(ini, section, QStringLiteral("PositionActive"), false);
        // Columns and rows fall back to 1, so a section without these keys gives positions at
        // column 1, row 1.
        record.Position.Column = ReadIntegerText(ini, section, QStringLiteral("PositionColumn"), 1);
        record.Position.Row = ReadIntegerText(ini, section, QStringLiteral("PositionRow"), 1);
        record.SelectionActive = ReadBooleanText(ini, section, QStringLiteral("SelectionActive"), false);
        record.SelectionFrom.Column = ReadIntegerText(ini, section, QStringLiteral("SelectionFromColumn"), 1);
        record.SelectionFrom.Row = ReadIntegerText(ini, section, QStringLiteral("SelectionFromRow"), 1);
        record.SelectionTo.Column = ReadIntegerText(ini, section, QStringLiteral("SelectionToColumn"), 1);
        record.SelectionTo.Row = ReadIntegerText(ini, section, QStringLiteral("SelectionToRow"), 1);
        ini.ReadStrings(section, QStringLiteral("Snippet"), record.Snippet);
        FSnippetList.append(record);
    }
}

void TOptionsContainer::WriteSnippets()
{
    // Checked before anything else, so that with UseIni off the file is neither rewritten nor
    // deleted.
    if (!AppParams.UseIni)
        return;
    const QString fileName = GetSettingsFileName(8);
    // An empty list is stored as no file at all; otherwise the snippets saved earlier would return
    // at the next read.
    if (FSnippetList.isEmpty()) {
        QFile::remove(fileName);
        return;
    }
    // The new content is built apart from the old file and replaces it in one atomic write, so that
    // a failed write keeps the previous snippets.
    TIniFile ini(QString(), TEncoding::Unicode());
    // The ini object starts without a file, so there are no old sections to erase as in
    // WriteHighlightLine. Numbering by list index gives the gapless sequence ReadSnippets relies
    // on.
    for (qsizetype i = 0; i < FSnippetList.size(); ++i) {
        const TSnippetRecord &record = FSnippetList[i];
        const QString section = SnippetSection(static_cast<int>(i));
        ini.WriteString(section, QStringLiteral("Description"), record.Description);
        // The 8-bit value is promoted to int here, so it is written as digits and not as a
        // character, and ReadIntegerText can read it back.
        ini.WriteString(section, QStringLiteral("ExecuteWith"), QString::number(record.ExecuteWith));
        ini.WriteString(section, QStringLiteral("GroupName"), record.GroupName);
        ini.WriteString(section, QStringLiteral("HighlighterName"), record.HighlighterName);
        ini.WriteString(section, QStringLiteral("Keyword"), record.Keyword);
        ini.WriteString(section, QStringLiteral("ShortCut"), ShortCutToText(record.ShortCut));
        ini.WriteString(section, QStringLiteral("PositionActive"), BooleanText(record.PositionActive));
        ini.WriteString(section, QStringLiteral("PositionColumn"), QString::number(record.Position.Column));
        ini.WriteString(section, QStringLiteral("PositionRow"), QString::number(record.Position.Row));
        ini.WriteString(section, QStringLiteral("SelectionActive"), BooleanText(record.SelectionActive));
        ini.WriteString(section, QStringLiteral("SelectionFromColumn"),
                        QString::number(record.SelectionFrom.Column));
        ini.WriteString(section, QStringLiteral("SelectionFromRow"), QString::number(record.SelectionFrom.Row));
        ini.WriteString(section, QStringLiteral("SelectionToColumn"), QString::number(record.SelectionTo.Column));
        ini.WriteString(section, QStringLiteral("SelectionToRow"), QString::number(record.SelectionTo.Row));
        ini.WriteStrings(section, QStringLiteral("Snippet"), record.Snippet);
    }
    // The object was created without a name, so it must receive one before the flush can write to
    // the file.
    ini.Rename(fileName, false);
    ini.FlushBuffers(false, true);
}

void TOptionsContainer::ClearHighlightLineList()
{
    FHighlightLineList.clear();
}

void TOptionsContainer::ClearSnippetList()
{
    FSnippetList.clear();
}

QString TOptionsContainer::FileTypeMasks(int AIndex) const
{
    // AIndex counts from 0 in FFileTypes and must be in range, as it is not checked here. The line
    // "Foo=Foo files (*.a;*.b)" gives "*.a;*.b"; a text without parentheses gives an empty string.
    return TextBetween(ValueOfLine(FFileTypes[AIndex]), QLatin1Char('('), QLatin1Char(')'));
}

QString TOptionsContainer::Filters() const
{
    // The older dialogs take a list separated by null characters. QString stores its length, so a
    // null character inside it does not end the text.
    const QString separator = FUseLatestCommonDialogs ? QStringLiteral("|") : QString(QChar(0));
    // The all-files pair comes first, and dialog filters count from 1, so file type i is filter i
    // + 2. GetFilterExt and GetFilterIndex depend on this offset.
    QString result = LanguageConstant(QStringLiteral("AllFiles")) + separator + QStringLiteral("*.*") + separator;
    for (int i = 0; i < FFileTypes.size(); ++i) {
        if (i > 0)
            result += separator;
        // The description comes from the language module but the masks from the file type line, so
        // overridden masks take effect here while the description keeps its original text.
        result += LanguageFileTypeDescription(NameOfLine(FFileTypes[i])) + separator + FileTypeMasks(i);
    }
    // The loop puts separators between the parts and none after the last, so the double null that
    // ends such a list is added here.
    if (!FUseLatestCommonDialogs)
        result += QString(2, QChar(0));
    return result;
}

QString TOptionsContainer::GetFilterExt(int AFilterIndex) const
{
    // Filter 1 is the all-files entry and has no extension of its own; it and indexes out of range
    // give an empty string.
    if (AFilterIndex < 2 || AFilterIndex > FilterCount() + 1)
        return QString();
    // Only the first mask counts. For "*.cpp;*.h" the steps give ".cpp;.h", then ".cpp", then
    // "cpp", without the dot that GetFilterIndex expects in its argument.
    QString masks = FileTypeMasks(AFilterIndex - 2);
    masks.remove(QLatin1Char('*'));
    const qsizetype semicolon = masks.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        masks.truncate(semicolon);
    return masks.remove(QLatin1Char('.'));
}

int TOptionsContainer::GetFilterIndex(const QString &AFileExt, const QString &AHighlighterName) const
{
    // The highlighter's name is used only when there is no extension. It is cut at the first dash,
    // so "Foo - Bar" is looked up as "Foo".
    if (AFileExt.isEmpty() && !AHighlighterName.isEmpty()) {
        QString name = AHighlighterName;
        const qsizetype dash = name.indexOf(QLatin1Char('-'));
        if (dash >= 0)
            name.truncate(dash);
        name = name.trimmed();
        for (int i = 0; i < FFileTypes.size(); ++i) {
            const QString &line = FFileTypes[i];
            // The comparison is case-sensitive and by prefix, so the first fitting line in list
            // order wins. Names starting with "SQL" may also occur anywhere in the line, including
            // its description.
            if ((name.startsWith(QLatin1String("SQL")) && line.contains(name)) || line.startsWith(name))
                return i + 2;
        }
    }
    if (AFileExt.isEmpty())
        return 1;
    // AFileExt must include its dot: ".CPP" becomes "*.cpp". Whole masks are compared, so ".c"
    // does not match "*.cpp". If several types share a mask the first one wins, and an unknown
    // extension falls back to filter 1.
    const QString mask = QLatin1Char('*') + AFileExt.toLower();
    for (int i = 0; i < FFileTypes.size(); ++i)
        for (const QString &m : FileTypeMasks(i).split(QLatin1Char(';')))
            if (m.toLower() == mask)
                return i + 2;
    return 1;
}

QString TOptionsContainer::Extensions() const
{
    // The entries follow the order of Filters, with all files first, so the same index fits both.
    // Each entry, the last included, ends with a bar, as in "*.*|*.a;*.b|".
    QString result = QStringLiteral("*.*|");
    for (int i = 0; i < FFileTypes.size(); ++i)
        result += FileTypeMasks(i) + QLatin1Char('|');
    return result;
}

QString TOptionsContainer::SupportedFileExtensions(bool ARefresh)
{
    // The joined masks are cached, and rebuilding the file types does not clear them. After such a
    // change a caller must pass ARefresh as true to see the new masks. The result ends with a
    // semicolon unless there are no file types.
    if (ARefresh || FSupportedFileExtensions.isEmpty()) {
        FSupportedFileExtensions.clear();
        for (int i = 0; i < FFileTypes.size(); ++i)
            FSupportedFileExtensions += FileTypeMasks(i) + QLatin1Char(';');
    }
    return FSupportedFileExtensions;
}
