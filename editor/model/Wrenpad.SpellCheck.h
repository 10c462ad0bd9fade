#pragma once
// The spell checker an editor control points to: one dictionary (an .aff/.dic pair) opened in the
// Hunspell library, words converted between UTF-16 and the dictionary's own encoding, and the list
// of misspelt words that the control fills and paints.

#include "editor/model/Wrenpad.Types.h"
#include "platform/Graphics.h"
#include "platform/Rtl.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class EWrenpadSpellCheckException : public Exception
{
public:
    using Exception::Exception;
};

class TWrenpadSpellCheck : public QObject
{
public:
    explicit TWrenpadSpellCheck(QObject *AOwner = nullptr);
    ~TWrenpadSpellCheck() override;

    // The dictionary path without extension. Setting it closes the open dictionary and opens the
    // new one at once, raising when it cannot be opened.
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &AValue);

    // Opens the dictionary named by Filename: Filename + ".aff" and ".dic" when both exist, else the
    // pair of that base name in one of DictionaryFolders().
    virtual void Open();
    virtual void Close();
    bool IsOpen() const { return FHandle != nullptr; }

    // False without an open dictionary.
    virtual bool IsCorrectlyWritten(const QString &AWord);
    std::vector<QString> GetSuggestions(const QString &AWord);

    // The misspelt words (their first characters), in text order; the control fills the list.
    std::vector<std::unique_ptr<TWrenpadTextPosition>> &Items() { return FItems; }
    const std::vector<std::unique_ptr<TWrenpadTextPosition>> &Items() const { return FItems; }
    void ClearItems();
    // The index of the first error after ATextPosition, or of the last one before it; both wrap
    // around the ends of the text. -1 when there is none.
    int GetNextErrorItemIndex(const TWrenpadTextPosition &ATextPosition) const;
    int GetPreviousErrorItemIndex(const TWrenpadTextPosition &ATextPosition) const;

    TWrenpadUnderline Underline() const { return FUnderLine; }
    void SetUnderline(TWrenpadUnderline AValue) { FUnderLine = AValue; }
    TColor UnderlineColor() const { return FUnderlineColor; }
    void SetUnderlineColor(TColor AValue) { FUnderlineColor = AValue; }

    // The code page of the open dictionary's encoding.
    int CodePage() const { return FCodePage; }
    // The code page of a dictionary encoding name ("UTF-8", "ISO8859-2", "microsoft-cp1251" ...);
    // the ANSI code page for a name it does not know.
    static int EncodingNameToCodePage(const QString &AName);

    // Where dictionaries are looked for: the "Dictionaries" folder of the program, then the system's
    // hunspell folder.
    static QStringList DictionaryFolders();
    // The names (without extension) of the dictionaries in those folders, each once, in folder order.
    static QStringList DictionaryNames();

private:
    void LoadLibrary();
    QByteArray EncodeWord(const QString &AWord) const;
    QString DecodeWord(const char *AText) const;

    QString FFilename;
    bool FLibraryLoaded = false;
    void *FHandle = nullptr;
    int FCodePage = 0;
    std::vector<std::unique_ptr<TWrenpadTextPosition>> FItems;
    TWrenpadUnderline FUnderLine = TWrenpadUnderline::ulWaveLine;
    TColor FUnderlineColor = clRed;
};
