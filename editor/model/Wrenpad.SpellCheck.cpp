/*
 * Checks words against one Hunspell dictionary and finds the neighbouring entry in a sorted list
 * of misspelt words. Open resolves the file pair, creates the handle and derives the code page
 * from the dictionary's encoding; checking and suggesting then pass each word through EncodeWord,
 * and suggestions come back through DecodeWord. Both conversions depend on the code page that Open
 * stored, so a dictionary must be open before words are handled. The error list is independent of
 * the handle: closing a dictionary leaves it as it is.
 */
#include "editor/model/Wrenpad.SpellCheck.h"

#include "platform/Encoding.h"
#include "platform/OptionalLibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <hunspell.h>

namespace {

constexpr int UTF8CodePage = 65001;
constexpr qsizetype MaxEncodedWordLength = 1024;
constexpr qsizetype MaxDecodedWordLength = 511;

const QString SystemDictionaryFolder = QStringLiteral("/usr/share/hunspell");

Hunhandle *Handle(void *AHandle)
{
    return static_cast<Hunhandle *>(AHandle);
}

int AnsiCodePage()
{
    return TEncoding::ANSI()->CodePage();
}

bool DictionaryExists(const QString &ABaseName)
{
    return QFileInfo(ABaseName + QStringLiteral(".aff")).isFile() &&
           QFileInfo(ABaseName + QStringLiteral(".dic")).isFile();
}

// Filename itself when its pair exists, else the pair of that base name in a dictionary folder.
QString ResolveDictionary(const QString &AFilename)
{
    if (AFilename.isEmpty() || DictionaryExists(AFilename))
        return AFilename;
    // Only the last part of the path is searched for: "/old/place/en_US" becomes "en_US" in each
    // folder. A path ending in a slash has no such part.
    const QString baseName = QFileInfo(AFilename).fileName();
    if (baseName.isEmpty())
        return AFilename;
    for (const QString &folder : TWrenpadSpellCheck::DictionaryFolders()) {
        const QString candidate = QDir(folder).filePath(baseName);
        if (DictionaryExists(candidate))
            return candidate;
    }
    // The unresolved name goes back unchanged and fails the check in Open.
    return AFilename;
}

} // namespace

TWrenpadSpellCheck::TWrenpadSpellCheck(QObject *AOwner) : QObject(AOwner) {}

TWrenpadSpellCheck::~TWrenpadSpellCheck()
{
    // In a destructor the virtual call runs this class's Close, not an override in a derived
    // class.
    Close();
    ClearItems();
}

void TWrenpadSpellCheck::SetFilename(const QString &AValue)
{
    // If Open throws, Filename keeps the new value and no dictionary is open.
    Close();
    FFilename = AValue;
    Open();
}

void TWrenpadSpellCheck::LoadLibrary()
{
    // The library is linked; "loading" it is the presence check that lets the program run as if it
    // were missing.
    if (!HunspellLibraryPresent())
        throw EWrenpadSpellCheckException(QStringLiteral(
            "Can't load spell check dynamic link library (DLL).\r\n\r\nCheck the DLL version - "
            "32-bit application can't work with 64-bit version and vice versa."));
    FLibraryLoaded = true;
}

void TWrenpadSpellCheck::Open()
{
    // Only success is remembered, so a failed check is made again at the next Open.
    if (!FLibraryLoaded)
        LoadLibrary();
    // Open can also be called directly; without this the old handle would be overwritten and leak.
    Close();
    // The library reports no error for a missing file and would give an empty dictionary, so the
    // pair is checked first.
    const QString dictionary = ResolveDictionary(FFilename);
    if (dictionary.isEmpty() || !DictionaryExists(dictionary))
        throw EWrenpadSpellCheckException(QStringLiteral("Can't initialize spell check engine."));
    // Paths go in the file system's own encoding, so that any path the user can name opens.
    const QByteArray aff = QFile::encodeName(dictionary + QStringLiteral(".aff"));
    const QByteArray dic = QFile::encodeName(dictionary + QStringLiteral(".dic"));
    Hunhandle *handle = Hunspell_create(aff.constData(), dic.constData());
    if (!handle)
        throw EWrenpadSpellCheckException(QStringLiteral("Can't initialize spell check engine."));
    FHandle = handle;
    const char *encoding = Hunspell_get_dic_encoding(handle);
    // A missing encoding name becomes an empty string, which maps to the ANSI code page.
    FCodePage = EncodingNameToCodePage(encoding ? QString::fromLatin1(encoding) : QString());
}

void TWrenpadSpellCheck::Close()
{
    // The test and the reset to null make repeated calls harmless, as when SetFilename closes and
    // Open closes again.
    if (FHandle) {
        Hunspell_destroy(Handle(FHandle));
        FHandle = nullptr;
    }
}

int TWrenpadSpellCheck::EncodingNameToCodePage(const QString &AName)
{
    QString name;
    name.reserve(AName.size());
    // Hyphens go and ASCII capitals become small, so "ISO8859-2" and "iso-8859-2" both compare as
    // "iso88592".
    for (QChar c : AName) {
        if (c == QLatin1Char('-'))
            continue;
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
        name += c;
    }
    if (name == QLatin1String("utf8"))
        return UTF8CodePage;
    // Exactly one digit from 1 to 9 may follow "iso8859": "iso88592" gives 28590 + 2 = 28592.
    // Two-digit parts are longer than 8 characters and are matched below.
    if (name.size() == 8 && name.startsWith(QLatin1String("iso8859")) && name[7] >= QLatin1Char('1') &&
        name[7] <= QLatin1Char('9'))
        return 28590 + (name[7].unicode() - '0');
    if (name == QLatin1String("iso885913"))
        return 28603;
    if (name == QLatin1String("iso885915"))
        return 28605;
    if (name == QLatin1String("koi8r"))
        return 20866;
    if (name == QLatin1String("koi8u"))
        return 21866;
    if (name.startsWith(QLatin1String("windows")) || name.startsWith(QLatin1String("microsoft"))) {
        // The number is the last four characters: "microsoft-cp1251" is "microsoftcp1251" by now
        // and gives 1251. If one of them is not a digit, the ANSI code page is used.
        const QString digits = name.right(4);
        bool ok = digits.size() == 4;
        for (QChar c : digits)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (ok)
            return digits.toInt();
    }
    return AnsiCodePage();
}

QByteArray TWrenpadSpellCheck::EncodeWord(const QString &AWord) const
{
    QByteArray bytes;
    if (FCodePage == UTF8CodePage) {
        bytes = AWord.toUtf8();
    } else {
        const TEncoding *encoding = TEncoding::GetEncoding(FCodePage);
        bytes = (encoding ? encoding : TEncoding::ANSI())->GetBytes(AWord);
    }
    // The limit counts bytes, not characters: in UTF-8, 512 two-byte letters make 1024 and pass,
    // while 513 make 1026 and give an empty array. The word is never cut, as a part of it would be
    // judged as another word.
    if (bytes.size() > MaxEncodedWordLength)
        return QByteArray();
    return bytes;
}

QString TWrenpadSpellCheck::DecodeWord(const char *AText) const
{
    if (!AText)
        return QString();
    const QByteArray bytes(AText);
    QString text;
    if (FCodePage == UTF8CodePage) {
        text = QString::fromUtf8(bytes);
    } else {
        const TEncoding *encoding = TEncoding::GetEncoding(FCodePage);
        text = (encoding ? encoding : TEncoding::ANSI())->GetString(bytes);
    }
    // Counted in UTF-16 units; a longer text becomes an empty string instead of being shortened.
    if (text.size() > MaxDecodedWordLength)
        return QString();
    return text;
}

bool TWrenpadSpellCheck::IsCorrectlyWritten(const QString &AWord)
{
    if (!FHandle)
        return false;
    const QByteArray word = EncodeWord(AWord);
    // An empty array still yields a valid pointer to a terminating zero.
    return Hunspell_spell(Handle(FHandle), word.constData()) != 0;
}

std::vector<QString> TWrenpadSpellCheck::GetSuggestions(const QString &AWord)
{
    if (!FHandle)
        throw EWrenpadSpellCheckException(
            QStringLiteral("Operation requires a dictionary to be loaded first"));
    const QByteArray word = EncodeWord(AWord);
    char **list = nullptr;
    // Hunspell allocates the list and its strings, so they are decoded into copies before the list
    // is given back below.
    const int count = Hunspell_suggest(Handle(FHandle), &list, word.constData());
    std::vector<QString> result;
    if (count > 0 && list) {
        result.reserve(count);
        // The result keeps Hunspell's order and has one entry per suggestion, including an empty
        // one where DecodeWord gave up.
        for (int i = 0; i < count; ++i)
            result.push_back(DecodeWord(list[i]));
    }
    if (list)
        Hunspell_free_list(Handle(FHandle), &list, count);
    return result;
}

void TWrenpadSpellCheck::ClearItems()
{
    FItems.clear();
}

int TWrenpadSpellCheck::GetNextErrorItemIndex(const TWrenpadTextPosition &ATextPosition) const
{
    const int count = int(FItems.size());
    if (count == 0)
        return -1;
    // Needs the items in text order. Outside the range the search wraps to the first error; an
    // error exactly at the position does not count as next. This also settles a list of one item.
    if (*FItems.front() > ATextPosition || *FItems.back() <= ATextPosition)
        return 0;
    // Item 0 begins at or before the position and the last item after it: find the first after it.
    int low = 1;
    int high = count - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (*FItems[middle] <= ATextPosition)
            low = middle + 1;
        else if (*FItems[middle - 1] > ATextPosition)
            high = middle - 1;
        else
            return middle;
    }
    // In a sorted list the loop finds its item, so this is reached only when the order is broken.
    return -1;
}

int TWrenpadSpellCheck::GetPreviousErrorItemIndex(const TWrenpadTextPosition &ATextPosition) const
{
    const int count = int(FItems.size());
    if (count == 0)
        return -1;
    // Mirror of the next search: outside the range it wraps to the last error, and an error
    // exactly at the position is passed over.
    if (*FItems.front() >= ATextPosition || *FItems.back() < ATextPosition)
        return count - 1;
    // Item 0 begins before the position and the last item at or after it: find the last before it.
    int low = 0;
    // Stops one short of the last item, so that middle + 1 stays inside the list.
    int high = count - 2;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (*FItems[middle] >= ATextPosition)
            high = middle - 1;
        else if (*FItems[middle + 1] < ATextPosition)
            low = middle + 1;
        else
            return middle;
    }
    return -1;
}

QStringList TWrenpadSpellCheck::DictionaryFolders()
{
    QStringList folders;
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!programFolder.isEmpty()) {
        folders << QDir(programFolder).filePath(QStringLiteral("Dictionaries"));
        // An installed program keeps its data in share/quillmate beside its bin folder.
        const QString installed =
            QDir::cleanPath(programFolder + QStringLiteral("/../share/quillmate/Dictionaries"));
        // This folder is listed only when it exists; the other two are listed unchecked.
        if (QFileInfo(installed).isDir())
            folders << installed;
    }
    folders << SystemDictionaryFolder;
    return folders;
}

QStringList TWrenpadSpellCheck::DictionaryNames()
{
    QStringList names;
    // The folder order decides between equal names, as in ResolveDictionary, where the first
    // folder with the pair wins.
    for (const QString &folder : DictionaryFolders()) {
        const QDir dir(folder);
        const QStringList files = dir.entryList({QStringLiteral("*.dic")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            const QString name = QFileInfo(file).completeBaseName();
            // A .dic file without its .aff is left out, since Open would refuse it.
            if (!names.contains(name) && DictionaryExists(dir.filePath(name)))
                names << name;
        }
    }
    return names;
}
