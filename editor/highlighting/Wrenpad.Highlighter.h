#pragma once
// The highlighting engine of an editor control: the rule tree of the loaded definition and the
// tokenizer that cuts one line at a time into typed tokens.
//
// Protocol for line i: ResetRange when i = 0, else SetRange(the state stored for line i - 1);
// SetLine(text); while !EndOfLine(): read GetToken, TokenPosition, TokenLength, TokenAttribute,
// TokenType, then Next. Range() is then the state to store for line i. A token stays valid until the
// following Next.
//
// Line states are pointers into the rule tree. Whatever frees ranges of the tree (Clear,
// ReplaceMainRules, a load) first sets every stored state of Lines to nil, which means "not
// scanned yet": the editor rescans the lines after a load.

#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"
#include "editor/highlighting/Wrenpad.Highlighter.Colors.h"
#include "editor/highlighting/Wrenpad.Highlighter.Comments.h"
#include "editor/highlighting/Wrenpad.Highlighter.Rules.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TWrenpadLines;

// What the highlighter asks of the editor control that owns it.
class IWrenpadHighlighterEditor
{
public:
    virtual ~IWrenpadHighlighterEditor() = default;

    virtual bool IsEmpty() const = 0;
    virtual void ClearCodeFolding() = 0;
    virtual void ClearMatchingPair() = 0;
    virtual void ClearHighlightLine() = 0;
    virtual void RescanHighlighterRanges() = 0;
    virtual void InitCodeFolding() = 0;
    // Raises the control's OnAdditionalKeywords with the highlighter's name and an empty list that
    // the handler fills; false when the event is not assigned.
    virtual bool AdditionalKeywords(const QString &AHighlighterName, QStringList &AKeywords) = 0;
};

struct TWrenpadMatchingPairToken
{
    QString OpenToken;
    QString CloseToken;
};

using TWrenpadHighlighterPrepare = std::function<void()>;

class TWrenpadHighlighter
{
public:
    explicit TWrenpadHighlighter(IWrenpadHighlighterEditor *AOwner = nullptr);
    virtual ~TWrenpadHighlighter();
    TWrenpadHighlighter(const TWrenpadHighlighter &) = delete;
    TWrenpadHighlighter &operator=(const TWrenpadHighlighter &) = delete;

    // Definition
    void Clear();
    void LoadFromStream(QIODevice *AStream, const QString &AName = QString());
    void LoadFromFile(const QString &AFileName);
    void LoadFromJSON();
    void Assign(const TWrenpadHighlighter &ASource) { SetJSON(ASource.JSON()); }
    // Puts a tree built elsewhere in place of the rule tree: the stored line states and the
    // tokenizer's range are reset before the old tree is freed. Its root becomes its own parent.
    void ReplaceMainRules(std::unique_ptr<TWrenpadRange> ARules);
    // Sets every stored line state of Lines to nil.
    void ResetLineStates();
    // Clears this definition and moves in the one ASource holds (its rule tree, comments, key
    // characters, matching pairs, void elements, options, hooks and element table); ASource is left
    // with an empty tree. The definition import builds aside and finishes with this.
    void TakeDefinition(TWrenpadHighlighter &ASource);

    void UpdateAttributes();
    void GetKeywords(QStringList *AList) const;
    void AddKeyChar(TWrenpadKeyCharType AKeyCharType, QChar AChar);
    void SetOption(TWrenpadHighlighterOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    bool InCodeFoldingVoidElements(const QString &AName) const;
    void CreateCodeFoldingVoidElements();
    TWrenpadHighlighterAttribute *GetAttribute(int AIndex) const;
    // The before-prepare hook of YAML definitions: the document's keys become reserved words.
    void PrepareYAMLHighlighter();

    // Tokenizing
    void ResetRange() { FRange = FMainRules.get(); }
    void SetRange(TWrenpadRange *ARange) { FRange = ARange; }
    void SetLine(const QString &AText);
    void Next();
    void NextToEndOfLine();
    QString GetToken() const { return QString(FLine + FTokenPosition, FRunPosition - FTokenPosition); }
    QStringView GetTokenView() const
    {
        return QStringView(FLine + FTokenPosition, FRunPosition - FTokenPosition);
    }
    int TokenLength() const { return FRunPosition - FTokenPosition; }
    TWrenpadHighlighterAttribute *TokenAttribute() const { return FToken ? FToken->Attribute() : nullptr; }
    TWrenpadHighlighterAttribute *RangeAttribute() const { return FRange ? FRange->Attribute() : nullptr; }
    TWrenpadRangeType TokenType() const;
    // The type of the range the token lies in, without the key lists' word types.
    TWrenpadRangeType RangeTokenType() const
    {
        return FRange ? FRange->TokenType() : TWrenpadRangeType::ttUnspecified;
    }
    bool EndOfLine() const { return FEndOfLine; }
    int TokenPosition() const { return FTokenPosition; }
    TWrenpadRange *Range() const { return FRange; }
    bool RightToLeftToken() const { return FRightToLeftToken; }

    // Properties
    const QStringList &JSON() const { return FJSON; }
    void SetJSON(const QStringList &AValue) { FJSON = AValue; }
    // Reads the file into JSON.
    void SetLoad(const QString &AFileName);
    QString Load() const { return QStringLiteral("Load highlighter from file"); }
    const std::vector<TWrenpadHighlighterAttribute *> &Attributes() const { return FAttributes; }
    TWrenpadHighlighterPrepare BeforePrepare;
    bool BreakTokenOnCharsetChange() const { return FBreakTokenOnCharsetChange; }
    void SetBreakTokenOnCharsetChange(bool AValue) { FBreakTokenOnCharsetChange = AValue; }
    bool BythonPreprocessor() const { return FBythonPreprocessor; }
    void SetBythonPreprocessor(bool AValue) { FBythonPreprocessor = AValue; }
    bool Changed() const { return FChanged; }
    void SetChanged(bool AValue) { FChanged = AValue; }
    QStringList *CodeFoldingVoidElements() const { return FCodeFoldingVoidElements.get(); }
    // The fold and completion skip regions of the loaded definition. Owned.
    TWrenpadHighlighterFolding &Folding() { return FFolding; }
    const TWrenpadHighlighterFolding &Folding() const { return FFolding; }
    TWrenpadCodeFoldingRegions &CodeFoldingRegions() { return FFolding.CodeFoldingRegions; }
    const TWrenpadCodeFoldingRegions &CodeFoldingRegions() const { return FFolding.CodeFoldingRegions; }
    int CodeFoldingRangeCount() const { return FFolding.CodeFoldingRangeCount(); }
    void SetCodeFoldingRangeCount(int AValue) { FFolding.SetCodeFoldingRangeCount(AValue); }
    TWrenpadSkipRegions &CompletionProposalSkipRegions() { return FFolding.CompletionProposalSkipRegions; }
    const TWrenpadSkipRegions &CompletionProposalSkipRegions() const
    {
        return FFolding.CompletionProposalSkipRegions;
    }
    TWrenpadHighlighterColors &Colors() { return FColors; }
    const TWrenpadHighlighterColors &Colors() const { return FColors; }
    TWrenpadHighlighterComments &Comments() { return FComments; }
    const TWrenpadHighlighterComments &Comments() const { return FComments; }
    IWrenpadHighlighterEditor *Editor() const { return FEditor; }
    const TWrenpadCharSet &ExcludedWordBreakCharacters() const { return FExcludedWordBreakCharacters; }
    void SetExcludedWordBreakCharacters(const TWrenpadCharSet &AValue)
    {
        FExcludedWordBreakCharacters = AValue;
    }
    const TWrenpadCharSet &FoldCloseKeyChars() const { return FFoldCloseKeyChars; }
    const TWrenpadCharSet &FoldKeyChars() const { return FFoldKeyChars; }
    const TWrenpadCharSet &FoldOpenKeyChars() const { return FFoldOpenKeyChars; }
    const TWrenpadCharSet &SkipCloseKeyChars() const { return FSkipCloseKeyChars; }
    const TWrenpadCharSet &SkipOpenKeyChars() const { return FSkipOpenKeyChars; }
    bool FoldTags() const { return FFoldTags; }
    void SetFoldTags(bool AValue) { FFoldTags = AValue; }
    bool IsSharedCloseFound() const { return FIsSharedCloseFound; }
    void SetIsSharedCloseFound(bool AValue) { FIsSharedCloseFound = AValue; }
    bool MatchingPairHighlight() const { return FMatchingPairHighlight; }
    void SetMatchingPairHighlight(bool AValue) { FMatchingPairHighlight = AValue; }
    // The editor's line store; not owned.
    TWrenpadLines *Lines() const { return FLines; }
    void SetLines(TWrenpadLines *AValue) { FLines = AValue; }
    bool Loaded() const { return FLoaded; }
    bool Loading() const { return FLoading; }
    void SetLoading(bool AValue) { FLoading = AValue; }
    // The root of the rule tree (its own parent). Owned.
    TWrenpadRange *MainRules() const { return FMainRules.get(); }
    std::vector<TWrenpadMatchingPairToken> &MatchingPairs() { return FMatchingPairs; }
    const std::vector<TWrenpadMatchingPairToken> &MatchingPairs() const { return FMatchingPairs; }
    int MaxLengthOfContinuousString() const { return FMaxLengthOfContinuousString; }
    void SetMaxLengthOfContinuousString(int AValue) { FMaxLengthOfContinuousString = AValue; }
    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }
    TWrenpadHighlighterOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadHighlighterOptions AValue) { FOptions = AValue; }
    const QString &Sample() const { return FSample; }
    void SetSample(const QString &AValue) { FSample = AValue; }

protected:
    // Reads the definition of AStream into the rule tree and the highlighter's other settings;
    // raises on a definition it cannot read.
    virtual void ImportDefinition(QIODevice *AStream);

private:
    void ClearDefinition();
    void ForgetTree();
    void PrepareRanges();
    void AddAllAttributes(TWrenpadRange *ARange);
    void UpdateRangeAttributes(TWrenpadRange *ARange, TWrenpadRange *AParentRange);
    void AddReservedWordList(const QStringList &AKeywords);
    void FreeTemporaryTokens() { FTemporaryTokens.clear(); }

    IWrenpadHighlighterEditor *FEditor;
    TWrenpadLines *FLines = nullptr;
    std::unique_ptr<TWrenpadRange> FMainRules;
    std::vector<TWrenpadHighlighterAttribute *> FAttributes; // of the rule tree, not owned
    TWrenpadHighlighterColors FColors;
    TWrenpadHighlighterComments FComments;
    TWrenpadHighlighterFolding FFolding;
    std::vector<TWrenpadMatchingPairToken> FMatchingPairs;
    std::unique_ptr<QStringList> FCodeFoldingVoidElements;
    QStringList FJSON;
    QString FName;
    QString FSample;
    TWrenpadHighlighterOptions FOptions;
    TWrenpadCharSet FExcludedWordBreakCharacters;
    TWrenpadCharSet FFoldCloseKeyChars, FFoldKeyChars, FFoldOpenKeyChars, FSkipCloseKeyChars,
        FSkipOpenKeyChars;
    int FMaxLengthOfContinuousString = 500;
    bool FBreakTokenOnCharsetChange = true;
    bool FBythonPreprocessor = false;
    bool FChanged = false;
    bool FFoldTags = false;
    bool FIsSharedCloseFound = false;
    bool FMatchingPairHighlight = true;
    bool FLoaded = false;
    bool FLoading = false;

    // Tokenizer state
    TWrenpadRange *FRange = nullptr;
    QString FLineText; // keeps FLine alive
    const QChar *FLine = nullptr;
    int FRunPosition = 0;
    int FTokenPosition = 0;
    TWrenpadToken *FToken = nullptr;
    std::vector<std::unique_ptr<TWrenpadToken>> FTemporaryTokens;
    bool FBeginningOfLine = true;
    bool FEndOfLine = false;
    bool FPreviousEndOfLine = false;
    bool FRightToLeftToken = false;
    bool FSkipWhitespace = false;
    TWrenpadCharSet FAllDelimiters;
};
