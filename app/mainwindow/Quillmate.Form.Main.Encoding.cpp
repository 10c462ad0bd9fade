// The encoding list: names and encoding objects in the fixed order the settings rely on, the
// display names shown by the title bar and the status bar, and applying a chosen entry to an editor.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/model/Wrenpad.Encoding.h"
#include "platform/Rtl.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <memory>
#include <vector>

namespace {

// Keeps one shared list of encodings, built on first use, in which the position of an entry is its
// identity: combo boxes and the encoding command pass list indices around. The first seven entries
// point at shared encoding objects, while the code-page entries carry just a number until
// EncodingListEntry makes their object. Names for display are found by looking an object up in the
// list and, when the short form is wanted, cutting its name down. On the form's side,
// SelectedEncodingClick sets the chosen encoding on the active editor, puts a check before its
// saves and offers to reload the file.
struct TEncodingListItem
{
    QString Name;
    // Null in a code-page entry until it is first asked for, and for good when the platform cannot
    // provide the page. Lookups compare this pointer.
    TEncoding *Encoding = nullptr;
    std::unique_ptr<TEncoding> Owned; // the code-page entries' own objects
    int CodePage = 0;                 // a code-page entry whose object is made when first asked for
};

struct TCodePageEntry
{
    const char16_t *Name;
    int CodePage;
};

// These follow the seven fixed entries, so the first one here has list index 7. Inserting or
// moving a line shifts the index of those after it, and stored indices would then mean another
// encoding.
constexpr TCodePageEntry CodePageEntries[] = {
    {u"Arabic (ISO 8859-6)", 28596},
    {u"Arabic (Windows 1256)", 1256},
    {u"Baltic (ISO 8859-4)", 28594},
    {u"Baltic (Windows 1257)", 1257},
    {u"Central European (CP 850, DOS)", 850},
    {u"Central European (ISO 8859-2)", 28592},
    {u"Central European (Mac OS)", 10029},
    {u"Central European (OEM Latin 2, DOS)", 852},
    {u"Central European (Windows 1250)", 1250},
    {u"Cyrillic (CP 866, DOS)", 866},
    {u"Cyrillic (ISO 8859-5)", 28595},
    {u"Cyrillic (Mac OS)", 10007},
    {u"Cyrillic (Windows 1251)", 1251},
    {u"Cyrillic (KOI8-R)", 20866},
    {u"DOS (CP 437)", 437},
    {u"Estonian (ISO 8859-13)", 28603},
    {u"Greek (ISO 8859-7)", 28597},
    {u"Greek (Windows 1253)", 1253},
    {u"Hebrew (ISO 8859-8)", 28598},
    {u"Hebrew (Windows 1255)", 1255},
    {u"Japanese (EUC-JP)", 20932},
    {u"Japanese (Windows 932, Shift JIS)", 932},
    {u"Korean (ISO 2022-KR)", 50225},
    {u"Korean (Mac OS)", 10003},
    {u"Korean (Windows, DOS)", 949},
    {u"Simplified Chinese (ANSI/OEM)", 936},
    {u"Simplified Chinese (GB 2312)", 20936},
    {u"Simplified Chinese (GB 18030)", 54936},
    {u"Simplified Chinese (HZ GB 2312)", 52936},
    {u"Thai (Windows 874)", 874},
    {u"Traditional Chinese (CNS)", 20000},
    {u"Traditional Chinese (Windows 950, Big 5)", 950},
    {u"Traditional Chinese (ISO 2022)", 50229},
    {u"Turkish (ISO 8859-9)", 28599},
    {u"Turkish (Windows 1254)", 1254},
    {u"Ukrainian (KOI8-U)", 21866},
    {u"Ukrainian (Mac OS)", 10017},
    {u"Vietnamese (Windows 1258)", 1258},
    {u"Western European (ISO 8859-1)", 28591},
    {u"Western European (ISO 8859-3)", 28593},
    {u"Western European (ISO 8859-15)", 28605},
    {u"Western European (Windows 1252)", 1252},
};

// An empty pointer means the list is not built. Keeping the holder inside a function makes it
// ready whenever the first caller comes, whatever the order of static initialisation.
std::unique_ptr<std::vector<TEncodingListItem>> &List()
{
    static std::unique_ptr<std::vector<TEncodingListItem>> list;
    return list;
}

std::vector<TEncodingListItem> &EnsuredList()
{
    if (!List())
        CreateEncodingList();
    return *List();
}

// For encodings the list does not own: Owned stays empty and CodePage stays 0, so
// EncodingListEntry hands the pointer out as it is.
void Append(std::vector<TEncodingListItem> &AList, const QString &AName, TEncoding *AEncoding)
{
    TEncodingListItem item;
    item.Name = AName;
    item.Encoding = AEncoding;
    AList.push_back(std::move(item));
}

} // namespace

void CreateEncodingList()
{
    if (List())
        return;
    // The list is filled aside and put in place at the end, so an exception on the way leaves no
    // half-built list behind.
    auto list = std::make_unique<std::vector<TEncodingListItem>>();
    Append(*list, QStringLiteral("ANSI"), TEncoding::ANSI());
    Append(*list, QStringLiteral("ASCII"), TEncoding::ASCII());
    Append(*list, QStringLiteral("Unicode (UTF-7)"), TEncoding::UTF7());
    Append(*list, QStringLiteral("Unicode (UTF-8)"), TEncoding::UTF8());
    Append(*list, QStringLiteral("Unicode (UTF-8 without BOM)"), UTF8WithoutBOMEncoding());
    Append(*list, QStringLiteral("Unicode (UTF-16 Big Endian)"), TEncoding::BigEndianUnicode());
    Append(*list, QStringLiteral("Unicode (UTF-16 Little Endian)"), TEncoding::Unicode());
    // The code pages' converters and tables are made when an entry is first asked for: the list's
    // names fill the encoding menus at start-up, and few documents need more than one code page.
    for (const TCodePageEntry &entry : CodePageEntries) {
        TEncodingListItem item;
        item.Name = QString::fromUtf16(entry.Name);
        item.CodePage = entry.CodePage;
        list->push_back(std::move(item));
    }
    List() = std::move(list);
}

void FreeEncodingList()
{
    // Destroys the code-page objects the list owns, so pointers that EncodingListEntry gave out
    // for them end here. A later access builds the list again with the default UTF-8 names, and
    // UpdateUTF8EncodingNames has to run again for the reversed ones.
    List().reset();
}

int EncodingListCount()
{
    return static_cast<int>(EnsuredList().size());
}

QString EncodingListName(int AIndex)
{
    const auto &list = EnsuredList();
    // A bad index throws here, while EncodingListEntry answers it with null; SetEditorEncoding
    // relies on this difference.
    if (AIndex < 0 || AIndex >= static_cast<int>(list.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return list[AIndex].Name;
}

TEncoding *EncodingListEntry(int AIndex)
{
    auto &list = EnsuredList();
    if (AIndex < 0 || AIndex >= static_cast<int>(list.size()))
        return nullptr;
    TEncodingListItem &item = list[AIndex];
    // A non-zero CodePage means the object has not been tried yet. It is cleared after the attempt
    // whatever the outcome, so a failed page is not tried again and a made object keeps the same
    // address for later lookups.
    if (item.CodePage != 0) {
        // A code page the platform cannot provide keeps its index, so stored indices keep their
        // meaning.
        try {
            item.Owned = TEncoding::Create(item.CodePage);
        } catch (const std::exception &) {
            item.Owned.reset();
        }
        item.Encoding = item.Owned.get();
        item.CodePage = 0;
    }
    return item.Encoding;
}

int EncodingListIndexOf(const TEncoding *AEncoding)
{
    // Without this test a null argument would match the first code-page entry whose object has not
    // been made, since its pointer is null too.
    if (!AEncoding)
        return -1;
    const auto &list = EnsuredList();
    // Compares addresses, not code pages: an encoding object made elsewhere for the same code page
    // is not found.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Encoding == AEncoding)
            return static_cast<int>(i);
    return -1;
}

// Renames the entries at positions 3 and 4, which CreateEncodingList fills with UTF-8 with and
// without BOM. With the reversed naming "Unicode (UTF-8)" moves from index 3 to index 4, so the
// name alone does not tell which encoding is meant. A list not built yet is left alone.
void UpdateUTF8EncodingNames()
{
    if (!List() || List()->size() < 5)
        return;
    const bool reverse = OptionsContainer()->UseReverseUTF8Naming();
    (*List())[3].Name =
        reverse ? QStringLiteral("Unicode (UTF-8 with BOM)") : QStringLiteral("Unicode (UTF-8)");
    (*List())[4].Name =
        reverse ? QStringLiteral("Unicode (UTF-8)") : QStringLiteral("Unicode (UTF-8 without BOM)");
}

QString GetEncodingDisplayName(const TEncoding *AEncoding)
{
    const int index = EncodingListIndexOf(AEncoding);
    // A null or unlisted encoding shows the name of entry 0, "ANSI".
    if (index < 0)
        return EncodingListName(0);
    QString name = EncodingListName(index);
    if (!OptionsContainer()->UseEncodingShortDisplayName())
        return name;
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open < 0)
        return name;
    const qsizetype close = name.indexOf(QLatin1Char(')'), open + 1);
    // Keeps what stands between the brackets: "Cyrillic (KOI8-R)" becomes "KOI8-R", and "Unicode
    // (UTF-16 Big Endian)" becomes "UTF-16 Big Endian" and then "UTF-16 BE" below. A name without
    // brackets, such as "ASCII", has already been returned whole.
    name = close < 0 ? name.mid(open + 1) : name.mid(open + 1, close - open - 1);
    auto replaceFirst = [&name](const QString &AWhat, const QString &AWith) {
        if (const qsizetype at = name.indexOf(AWhat); at >= 0)
            name.replace(at, AWhat.size(), AWith);
    };
    if (AEncoding == TEncoding::BigEndianUnicode())
        replaceFirst(QStringLiteral("Big Endian"), QStringLiteral("BE"));
    else if (AEncoding == TEncoding::Unicode())
        replaceFirst(QStringLiteral("Little Endian"), QStringLiteral("LE"));
    return name;
}

void FillEncodingComboBox(QComboBox *AComboBox)
{
    if (!AComboBox)
        return;
    // Clearing and refilling would otherwise signal index changes, which a connected handler would
    // take for a choice by the user.
    const QSignalBlocker blocker(AComboBox);
    AComboBox->setUpdatesEnabled(false);
    AComboBox->clear();
    // Each item carries its list index as data, so a selection leads straight back to the entry.
    for (int i = 0; i < EncodingListCount(); ++i)
        AComboBox->addItem(EncodingListName(i), i);
    AComboBox->setUpdatesEnabled(true);
}

void SetEditorEncoding(TCustomWrenpad *AEditor, int AIndex)
{
    // Called for its exception: a bad index throws even when there is no editor. A valid entry
    // whose code page is unavailable gets through here and then leaves the editor unchanged.
    EncodingListName(AIndex); // the list's own bounds check
    TEncoding *encoding = EncodingListEntry(AIndex);
    if (!AEditor || !encoding)
        return;
    AEditor->Lines()->SetEncoding(encoding);
    AEditor->viewport()->update();
}

bool EncodingLosesCharacters(const TEncoding *AEncoding, const QString &AText)
{
    if (!AEncoding || AText.isEmpty())
        return false;
    // Every Unicode form holds every character.
    const int codePage = AEncoding->CodePage();
    // 54936 is GB 18030 in the table above; it is not a UTF form, but it covers all of Unicode as
    // well.
    if (codePage == 65001 || codePage == 65000 || codePage == 1200 || codePage == 1201 || codePage == 12000 ||
        codePage == 12001 || codePage == 54936)
        return false;
    // Encodes the text and decodes it again: a Cyrillic letter under Windows 1252 does not come
    // back as itself, so the texts differ. The whole text is converted twice, so the cost grows
    // with the document.
    return AEncoding->GetString(AEncoding->GetBytes(AText)) != AText;
}

namespace {

// The question before a save that would write replacement characters for what the encoding cannot
// hold; it runs after the document manager's own checks and only when they let the save go on.
struct TEncodingLossGuard
{
    TWrenpadSaveToFileEvent Previous;
    std::function<bool(const QString &AFilename, const TEncoding *AEncoding)> Confirm;

    void operator()(TCustomWrenpad *ASender, const QString &AFilename, TEncoding *&AEncoding,
                    bool &ACancel) const
    {
        // The earlier handler runs first because it may cancel the save or, through the reference,
        // choose another encoding; the check below has to see that choice.
        if (Previous)
            Previous(ASender, AFilename, AEncoding, ACancel);
        if (ACancel || !ASender)
            return;
        const TEncoding *encoding = AEncoding ? AEncoding : ASender->Lines()->Encoding();
        // The document manager asks its own question about such characters when told to.
        if (OptionsContainer()->CheckInternationalCharacters())
            return;
        // The conversion test comes before the question, so a text that fits is saved without
        // asking. With no Confirm set the save goes on.
        if (EncodingLosesCharacters(encoding, ASender->Text()) && Confirm && !Confirm(AFilename, encoding))
            ACancel = true;
    }
};

} // namespace

void TMainForm::GuardEncodingLoss(TWrenpad *AEditor)
{
    // The stored handler's type tells whether the guard is already in place. Without this test
    // each change of encoding would wrap the guard in another one, and a single save would ask
    // several times.
    if (!AEditor || AEditor->OnBeforeSaveToFile.target<TEncodingLossGuard>())
        return;
    TEncodingLossGuard guard;
    guard.Previous = AEditor->OnBeforeSaveToFile;
    guard.Confirm = [this](const QString &AFilename, const TEncoding *AEncoding) {
        const QString text =
            QStringLiteral("The encoding %1 cannot hold every character of \"%2\": those characters would be "
                           "written as replacement characters.\r\n\r\nSave anyway?")
                .arg(GetEncodingDisplayName(AEncoding), AFilename);
        return ConfirmEncodingLoss ? ConfirmEncodingLoss(text) : ConfirmYesNo(text);
    };
    AEditor->OnBeforeSaveToFile = guard;
}

void TMainForm::SelectedEncodingClick(int AIndex)
{
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    if (!editor || AIndex < 0 || AIndex >= EncodingListCount())
        return;
    TEncoding *encoding = EncodingListEntry(AIndex);
    // Choosing the encoding already in use does nothing, so the document is not marked modified
    // without need.
    if (!encoding || editor->Lines()->Encoding() == encoding)
        return;
    SetEditorEncoding(editor, AIndex);
    GuardEncodingLoss(editor);
    TsTabSheet *tab = FEditor->GetActivePage();
    const QString filename = FEditor->ActiveFullFilename();
    // A document without a file has nothing to read again; it just takes the new encoding for its
    // next save.
    if (!filename.isEmpty()) {
        const QString question =
            LanguageDataModule->GetYesOrNoMessage(QStringLiteral("ReopenFileWithEncoding"))
                .replace(QLatin1String("%s"), EncodingListName(AIndex));
        if (ConfirmYesNo(question)) {
            bool reload = true;
            if (editor->Modified()) {
                const TModalResult answer = AskSaveChanges(true);
                // Cancel drops only the reload: the editor keeps its text and the encoding set
                // above.
                if (answer == mrCancel)
                    reload = false;
                else if (answer == mrYes) {
                    try {
                        FEditor->Save();
                    } catch (const std::exception &AError) {
                        ShowError(QString::fromUtf8(AError.what()));
                    }
                }
            }
            if (reload) {
                try {
                    editor->LoadFromFile(filename, encoding);
                } catch (const std::exception &AError) {
                    ShowError(QString::fromUtf8(AError.what()));
                }
            }
        }
    }
    // Marked modified also after a reload, so that the new encoding can be saved.
    FEditor->SetEditorModified(editor, true);
    // The split editor's lines are given the encoding separately, so that both halves of the tab
    // agree.
    if (tab && tab->FSplitEditor)
        tab->FSplitEditor->Lines()->SetEncoding(encoding);
    SetTitleBarMenuCaptions();
    SetStatusBarOptions();
}
