/*
 * Holds the program's translatable texts and switches them to another language at run time. The
 * constructor fills one holder per group with built-in texts; LoadLanguageFile replaces them item
 * by item from an ini file and then points the global resource strings at the new texts. Those
 * strings need plain character pointers, so Hook keeps a copy of each text in
 * FHookedConstantsList, and FreeHookedConstants resets the strings before it frees the copies.
 * Highlighter definitions and colour themes live in holders as well, but are read from JSON on
 * demand and handed out as streams.
 */
#include "app/framework/Quillmate.DataModule.Language.h"

#include "app/framework/Quillmate.DataModule.Language.Texts.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "platform/Encoding.h"
#include "platform/ResourceStrings.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

template <size_t N>
void Fill(TMyMultiStringHolder &AHolder, const std::array<languagetexts::TNamedText, N> &ATexts)
{
    // The order of the table becomes the order of the items. GetPColor and GetPDialog find texts
    // by that position, so the colour and dialog tables must keep the order of their resource
    // string slots.
    auto &items = AHolder.MultipleStrings();
    for (const auto &text : ATexts) {
        auto *item = items.Add();
        item->SetName(QString::fromUtf16(text.Name));
        item->Strings() = QStringList{QString::fromUtf16(text.Text)};
    }
}

// A file's text as lines: CR LF, LF and CR each end a line, and a break after the last line makes no
// empty line of its own.
QStringList SplitLines(const QString &AText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = AText.size();
    const QChar *data = AText.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\r' || c == u'\n') {
            lines.append(AText.mid(start, i - start));
            // CR LF counts as one break: "a", CR LF, "b", LF gives the two lines "a" and "b",
            // while an empty line in the middle is kept.
            if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.append(AText.mid(start));
    return lines;
}

// The text of a JSON file: a byte-order mark decides the encoding, UTF-8 without one.
QString DecodeJsonFile(const QByteArray &ABytes)
{
    TEncoding *encoding = nullptr;
    // The returned length of the mark is cut off below, so that it does not become the first
    // character of the text.
    const int mark = TEncoding::GetBufferEncoding(ABytes, encoding);
    if (!encoding)
        encoding = TEncoding::UTF8();
    return encoding->GetString(ABytes.mid(mark));
}

// Stores only names and a way to get the text: the item "X" in the folder "Themes" reads
// ":/Themes/X.json". The lambda keeps its own copy of the path, as it runs long after this loop; a
// file that cannot be opened gives no lines.
template <size_t N>
void FillJson(TMyMultiStringHolder &AHolder, const std::array<const char16_t *, N> &ANames, const QString &AFolder)
{
    auto &items = AHolder.MultipleStrings();
    for (const char16_t *name : ANames) {
        auto *item = items.Add();
        item->SetName(QString::fromUtf16(name));
        // The definitions are read when first asked for: most are never used in a session.
        item->SetStringsFill([path = QStringLiteral(":/%1/%2.json").arg(AFolder, item->Name())] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? SplitLines(DecodeJsonFile(file.readAll()))
                                                  : QStringList();
        });
    }
}

QString Trimmed(const TMyMultiStringHolder &AHolder, const QString &AName)
{
    return TrimBlanksAndControls(AHolder.GetStringByName(AName));
}

// The caller owns the buffer, which is open and stands at its start. The data goes in first
// because QBuffer ignores setData while it is open.
std::unique_ptr<QBuffer> TextStream(const QString &AText)
{
    auto stream = std::make_unique<QBuffer>();
    stream->setData(AText.toUtf8());
    stream->open(QIODevice::ReadOnly);
    return stream;
}

QString NameWithoutExtension(const QString &AFileName)
{
    const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "Dark.v2.json" becomes "Dark.v2". A name that starts with its
    // only dot, like ".json", stays whole, since cutting would leave nothing.
    return dot > 0 ? AFileName.left(dot) : AFileName;
}

// Tells RepointResourceStrings which group of texts the name of a slot is looked up in.
enum class TSource { Constant, YesOrNo, ErrorMessage };

// Ties a global resource string to the item whose text it shows. Name must match an item of the
// group chosen by Source.
struct TNamedSlot
{
    TResourceString *Slot;
    TSource Source;
    const char16_t *Name;
};

// The component texts that follow a named item of the module.
const std::array<TNamedSlot, 28> &NamedSlots()
{
    // The count in the type has to match the rows. With too few rows the code still compiles, but
    // the remaining entries have a null Slot, which both loops over this table dereference.
    static const std::array<TNamedSlot, 28> slots = {{
        {&SFileTreeInvalidName, TSource::Constant, u"InvalidName"},
        {&SFileTreeRename, TSource::Constant, u"Rename"},
        {&SFileTreeRenameFailed, TSource::Constant, u"RenameFailed"},
        {&SWrenpadTopLine, TSource::Constant, u"TopLine"},
        {&SWrenpadSearchStringNotFound, TSource::YesOrNo, u"SearchStringNotFound"},
        {&SWrenpadSearchMatchNotFound, TSource::YesOrNo, u"SearchMatchNotFound"},
        {&SWrenpadPosition, TSource::Constant, u"Position"},
        {&SWrenpadSnippet, TSource::Constant, u"Snippet"},
        {&SWrenpadKeyword, TSource::Constant, u"Keyword"},
        {&SWrenpadText, TSource::Constant, u"Text"},
        {&SWrenpadCannotOpenClipboard, TSource::ErrorMessage, u"CannotOpenClipboard"},
        {&SWrenpadOutOfResources, TSource::ErrorMessage, u"OutOfResources"},
        {&SStatusLength, TSource::Constant, u"Length"},
        {&SStatusLineCount, TSource::Constant, u"LineCount"},
        {&SStatusWordCount, TSource::Constant, u"WordCount"},
        {&SStatusCharacterCount, TSource::Constant, u"CharacterCount"},
        {&SStatusInsert, TSource::Constant, u"Insert"},
        {&SStatusOverwrite, TSource::Constant, u"Overwrite"},
        {&SStatusReadOnly, TSource::Constant, u"ReadOnly"},
        {&SStatusAutoSave, TSource::Constant, u"AutoSave"},
        {&SStatusModified, TSource::Constant, u"Modified"},
        {&SStatusLoadingFile, TSource::Constant, u"LoadingFile"},
        {&SStatusProcessingFile, TSource::Constant, u"ProcessingFile"},
        {&SWrenpadYellow, TSource::Constant, u"Yellow"},
        {&SWrenpadRed, TSource::Constant, u"Red"},
        {&SWrenpadGreen, TSource::Constant, u"Green"},
        {&SWrenpadBlue, TSource::Constant, u"Blue"},
        {&SWrenpadPurple, TSource::Constant, u"Purple"},
    }};
    return slots;
}

// Covers the same three sets of slots as RepointResourceStrings. A slot patched there but left out
// here would go on pointing into a freed copy.
void ResetAllResourceStrings()
{
    for (int i = 0; i < ColorNameCount; ++i)
        ResetResourceString(ColorNameSlot(i));
    for (int i = 0; i < DialogTextCount; ++i)
        ResetResourceString(DialogTextSlot(i));
    for (const auto &named : NamedSlots())
        ResetResourceString(*named.Slot);
}

// Colours and dialog texts are matched by position, the others by name. Each run makes new copies
// of all the texts; those of an earlier run stay until FreeHookedConstants, so a pointer fetched
// before a change of language remains readable.
void RepointResourceStrings(TLanguageDataModule &AModule)
{
    for (int i = 0; i < ColorNameCount; ++i)
        PatchResourceString(ColorNameSlot(i), AModule.GetPColor(i));
    for (int i = 0; i < DialogTextCount; ++i)
        PatchResourceString(DialogTextSlot(i), AModule.GetPDialog(i));
    for (const auto &named : NamedSlots()) {
        const QString name = QString::fromUtf16(named.Name);
        switch (named.Source) {
        case TSource::Constant:
            PatchResourceString(*named.Slot, AModule.GetPConstant(name));
            break;
        case TSource::YesOrNo:
            PatchResourceString(*named.Slot, AModule.GetPAskYesOrNo(name));
            break;
        case TSource::ErrorMessage:
            PatchResourceString(*named.Slot, AModule.GetPErrorMessage(name));
            break;
        }
    }
}

} // namespace

TLanguageDataModule::TLanguageDataModule()
    : MultiStringHolderYesOrNo(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderMessage(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderErrorMessage(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderWarningMessage(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderConstant(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderConvertConstant(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderFileTypes(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderColorConstant(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderDialogConstant(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderHighlighterColorTheme(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderHighlighter(std::make_unique<TMyMultiStringHolder>()),
      MultiStringHolderGoogleLanguages(std::make_unique<TMyMultiStringHolder>())
{
    // The resource strings are not touched here: they are first pointed at this module's texts by
    // LoadLanguageFile.
    Fill(*MultiStringHolderYesOrNo, languagetexts::YesOrNo);
    Fill(*MultiStringHolderMessage, languagetexts::Message);
    Fill(*MultiStringHolderErrorMessage, languagetexts::ErrorMessage);
    Fill(*MultiStringHolderWarningMessage, languagetexts::WarningMessage);
    Fill(*MultiStringHolderConstant, languagetexts::Constant);
    Fill(*MultiStringHolderConvertConstant, languagetexts::ConvertConstant);
    Fill(*MultiStringHolderFileTypes, languagetexts::FileTypes);
    Fill(*MultiStringHolderColorConstant, languagetexts::ColorConstant);
    Fill(*MultiStringHolderDialogConstant, languagetexts::DialogConstant);
    Fill(*MultiStringHolderGoogleLanguages, languagetexts::GoogleLanguages);
    // These two groups get names only; their texts are read on first use.
    FillJson(*MultiStringHolderHighlighterColorTheme, languagetexts::HighlighterColorThemes, QStringLiteral("Themes"));
    FillJson(*MultiStringHolderHighlighter, languagetexts::Highlighters, QStringLiteral("Highlighters"));
}

TLanguageDataModule::~TLanguageDataModule()
{
    // The resource strings are global and can outlive the module, so letting the members destroy
    // themselves would leave the strings pointing at freed memory.
    FreeHookedConstants();
}

QString TLanguageDataModule::GetYesOrNoMessage(const QString &AName) const
{
    // Like the other look-ups by name below, this trims a copy on each call and leaves the stored
    // text as it is.
    return Trimmed(*MultiStringHolderYesOrNo, AName);
}

QString TLanguageDataModule::GetMessage(const QString &AName) const
{
    return Trimmed(*MultiStringHolderMessage, AName);
}

QString TLanguageDataModule::GetErrorMessage(const QString &AName) const
{
    return Trimmed(*MultiStringHolderErrorMessage, AName);
}

QString TLanguageDataModule::GetWarningMessage(const QString &AName) const
{
    return Trimmed(*MultiStringHolderWarningMessage, AName);
}

QString TLanguageDataModule::GetConstant(const QString &AName) const
{
    return Trimmed(*MultiStringHolderConstant, AName);
}

QString TLanguageDataModule::GetConvertConstant(const QString &AName) const
{
    return Trimmed(*MultiStringHolderConvertConstant, AName);
}

QString TLanguageDataModule::GetFileTypes(const QString &AName) const
{
    return Trimmed(*MultiStringHolderFileTypes, AName);
}

QString TLanguageDataModule::GetGoogleLanguageNameByIndex(int AIndex) const
{
    // The items pair a name with a text: this method returns the name at a position, the next one
    // the text. AIndex has to lie within the table. Language files do not change this group.
    return TrimBlanksAndControls(MultiStringHolderGoogleLanguages->MultipleStrings().GetItem(AIndex)->Name());
}

QString TLanguageDataModule::GetGoogleLanguageByIndex(int AIndex) const
{
    return TrimBlanksAndControls(MultiStringHolderGoogleLanguages->MultipleStrings().GetItem(AIndex)->Text());
}

QString TLanguageDataModule::GetGoogleLanguageByName(const QString &AName) const
{
    return Trimmed(*MultiStringHolderGoogleLanguages, AName);
}

// Makes a zero-terminated copy that outlives AText, which is often a temporary. The pointer stays
// valid while the list grows, because only the owning pointers move and not the characters; it
// ends with FreeHookedConstants.
const char16_t *TLanguageDataModule::Hook(const QString &AText)
{
    const auto size = static_cast<size_t>(AText.size());
    // One unit more for the terminator: a text of four UTF-16 units takes five, and an empty text
    // is the terminator alone.
    auto copy = std::make_unique<char16_t[]>(size + 1);
    std::memcpy(copy.get(), AText.utf16(), size * sizeof(char16_t));
    copy[size] = u'\0';
    FHookedConstantsList.push_back(std::move(copy));
    return FHookedConstantsList.back().get();
}

const char16_t *TLanguageDataModule::GetPAskYesOrNo(const QString &AName)
{
    // Each call adds a further copy to the list, so callers should keep the pointer instead of
    // asking again. The same holds for the other methods that return a pointer.
    return Hook(GetYesOrNoMessage(AName));
}

const char16_t *TLanguageDataModule::GetPConstant(const QString &AName)
{
    return Hook(GetConstant(AName));
}

const char16_t *TLanguageDataModule::GetPErrorMessage(const QString &AName)
{
    return Hook(GetErrorMessage(AName));
}

const char16_t *TLanguageDataModule::GetPMessage(const QString &AName)
{
    return Hook(GetMessage(AName));
}

const char16_t *TLanguageDataModule::GetPColor(int AIndex)
{
    // AIndex is the number of the colour's slot, and the item at the same position supplies the
    // text.
    return Hook(TrimBlanksAndControls(MultiStringHolderColorConstant->MultipleStrings().GetItem(AIndex)->Text()));
}

const char16_t *TLanguageDataModule::GetPDialog(int AIndex)
{
    return Hook(TrimBlanksAndControls(MultiStringHolderDialogConstant->MultipleStrings().GetItem(AIndex)->Text()));
}

QStringList TLanguageDataModule::GetHighlighters() const
{
    // Asks for names only and keeps the order of the built-in table; unlike the colour themes,
    // they are not sorted.
    QStringList names;
    const auto &items = MultiStringHolderHighlighter->MultipleStrings();
    names.reserve(items.Count());
    for (int i = 0; i < items.Count(); ++i)
        names.append(items.GetItem(i)->Name());
    return names;
}

QStringList TLanguageDataModule::GetHighlighterColors() const
{
    QStringList names;
    const auto &items = MultiStringHolderHighlighterColorTheme->MultipleStrings();
    for (int i = 0; i < items.Count(); ++i)
        names.append(items.GetItem(i)->Name());
    // Themes of the user are added to the built-in ones; a missing folder just leaves the built-in
    // names.
    const QDir themes(GetThemesPath());
    if (themes.exists()) {
        // Only the files directly in the folder; a user theme named like a built-in one (in any
        // case, as the list compares) is listed once.
        const QStringList files = themes.entryList(QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QString name = NameWithoutExtension(file);
            // Two files that differ only in extension or case also give one entry, as names
            // already taken from the folder are compared too.
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
    }
    // Sorts by the rules of the user's language and without regard to case, where a plain
    // comparison would put every capital letter before the small ones. Names that compare equal
    // keep their order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &A, const QString &B) { return collator.compare(A, B) < 0; });
    return names;
}

std::unique_ptr<QBuffer> TLanguageDataModule::CreateHighlighterStream(const QString &AName) const
{
    // Goes through the holder, so the first request for a highlighter is also the one that reads
    // its definition.
    return TextStream(MultiStringHolderHighlighter->GetStringByName(AName));
}

std::unique_ptr<QBuffer> TLanguageDataModule::CreateHighlighterColorStream(const QString &AName) const
{
    QFile file(GetThemesPath() + AName + QStringLiteral(".json"));
    // A file in the themes folder takes precedence over the built-in theme of the same name. An
    // empty name, a folder with that name or a file that cannot be opened leads to the built-in
    // text instead. The lines are joined again with CR LF, whichever line ends the file had.
    if (!AName.isEmpty() && QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly))
        return TextStream(SplitLines(DecodeJsonFile(file.readAll())).join(QStringLiteral("\r\n")));
    return TextStream(MultiStringHolderHighlighterColorTheme->GetStringByName(AName));
}

void TLanguageDataModule::FreeHookedConstants()
{
    // The slots may point into the copies: they speak English again before the copies go.
    ResetAllResourceStrings();
    // From here on, pointers returned by the GetP methods are no longer valid.
    FHookedConstantsList.clear();
    FHookedConstantsList.shrink_to_fit();
}

TLanguageDataModule &TLanguageDataModuleInstance::Get()
{
    // Created on the first call and destroyed at exit, when the destructor resets the resource
    // strings.
    static TLanguageDataModule module;
    return module;
}

// The item names are the keys of the section. A missing or empty entry leaves the item as it is,
// with its built-in text or the one from a language file loaded earlier.
void ReadLanguageSection(TIniFile &AIniFile, TMyMultiStringHolder &AHolder, const QString &ASection)
{
    auto &items = AHolder.MultipleStrings();
    for (int i = 0; i < items.Count(); ++i) {
        auto *item = items.GetItem(i);
        const QString value = AIniFile.ReadString(ASection, item->Name(), QString());
        if (!value.isEmpty())
            item->Strings() = QStringList{value};
    }
}

void LoadLanguageFile(const QString &ALanguage)
{
    // An empty name, a missing folder and a missing file all return quietly and keep the present
    // texts; only a failure while reading raises an exception.
    if (ALanguage.isEmpty())
        return;
    const QString folder = GetApplicationPath() + QStringLiteral("Languages/");
    if (!QFileInfo(folder).isDir())
        return;
    // The language "German" is looked for in "Languages/German.lng" under the application's path.
    const QString fileName = folder + ALanguage + QStringLiteral(".lng");
    if (!QFileInfo::exists(fileName))
        return;

    TLanguageDataModule &module = *LanguageDataModule;
    QString readError;
    {
        // The ini file reports a read failure instead of raising it; here it must reach the caller,
        // once the file is closed.
        auto previous = std::exchange(TIniFile::OnError, [&readError](const QString &AMessage) {
            // Keeps the first message, as a later one may only be a consequence of it.
            if (readError.isEmpty())
                readError = AMessage;
        });
        // The order of these locals matters. They are destroyed in reverse, so the ini file goes
        // first and can still report to this handler, then the former handler returns; the cleanup
        // refers to previous, which therefore has to be declared before it.
        TCleanup restore([&previous] { TIniFile::OnError = std::move(previous); });
        TIniFile ini(fileName, TEncoding::Unicode());
        // Pairs each group with its section in the file. The highlighter definitions, the colour
        // themes and the Google languages are not translated this way.
        const std::pair<TMyMultiStringHolder *, const char *> sections[] = {
            {module.MultiStringHolderYesOrNo.get(), "AskYesOrNo"},
            {module.MultiStringHolderMessage.get(), "Message"},
            {module.MultiStringHolderErrorMessage.get(), "ErrorMessage"},
            {module.MultiStringHolderWarningMessage.get(), "WarningMessage"},
            {module.MultiStringHolderConstant.get(), "Constant"},
            {module.MultiStringHolderFileTypes.get(), "FileTypes"},
            {module.MultiStringHolderConvertConstant.get(), "ConvertConstant"},
            {module.MultiStringHolderColorConstant.get(), "ColorConstant"},
            {module.MultiStringHolderDialogConstant.get(), "DialogConstant"},
        };
        for (const auto &[holder, section] : sections) {
            ReadLanguageSection(ini, *holder, QString::fromLatin1(section));
            // Sections read up to this point keep their new texts, but the resource strings are
            // not repointed, because the exception below comes first.
            if (!readError.isEmpty())
                break;
        }
    }
    // Thrown outside the block, when the file is closed and the former error handler is back in
    // place.
    if (!readError.isEmpty())
        throw EIniFileError(readError);
    // Comes last because Hook copies the texts as they are at this moment: a later change to a
    // holder does not reach the resource strings without another call.
    RepointResourceStrings(module);
}
