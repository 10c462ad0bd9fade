// The HTML cleaning component against the real library: the option groups and their value names,
// every option call read back from the library's document, the run's steps and failures, and the
// output and diagnostics against the library driven by a configuration file as the command-line
// program drives it (the program itself when it is installed).

#include "app/services/Sprucel.h"
#include "app/services/Sprucel.Procs.h"

#include "platform/Rtl.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>

namespace {

using enum TSprucelCleanupOption;
using enum TSprucelRepairOption;

// The library's procs back as linked after every test; the tidyRelease stand-in's findings.
struct TSprucelReadBack
{
    // Counts the documents released since SetUp. A run that fails after creating its document
    // counts too, which is how the tests see that nothing was left open.
    int Releases = 0;
    std::map<std::string, std::string> Values; // option name: its value as the document holds it
};
// Global because the library's release function is a plain function pointer with no room for a
// context argument. SetUp clears it for each test.
TSprucelReadBack SprucelReadBack;

// Gives an option's current value in the same spelling a configuration file uses, so it can be
// compared with what the component sent. An integer option with a list of named choices yields the
// name, such as "keep-last", and one without yields its number, such as "77". The accessibility
// level is left as a number because the component sends it as one. A null string value becomes
// empty text.
std::string SprucelOptionText(TidyDoc ADoc, const char *AName)
{
    const TidyOptionId id = tidyOptGetIdForName(AName);
    const TidyOption option = tidyGetOption(ADoc, id);
    switch (tidyOptGetType(option)) {
    case TidyBoolean:
        return tidyOptGetBool(ADoc, id) ? "yes" : "no";
    case TidyInteger:
        if (ctmbstr pick = tidyOptGetCurrPick(ADoc, id); pick && id != TidyAccessibilityCheckLevel)
            return pick;
        return std::to_string(tidyOptGetInt(ADoc, id));
    case TidyString: {
        ctmbstr value = tidyOptGetValue(ADoc, id);
        return value ? value : "";
    }
    }
    return "?";
}

// Reads every option the run sends from the document before releasing it.
void TIDY_CALL SprucelReleaseAndReadBack(TidyDoc ADoc)
{
    ++SprucelReadBack.Releases;
    SprucelReadBack.Values.clear();
    // A component with default settings serves only as the list of option names. "error-file"
    // appears in that list only when a file name is set, so it is not read back here.
    TSprucel names;
    for (const TSprucelOptionCall &call : names.OptionCalls())
        SprucelReadBack.Values[call.Name] = SprucelOptionText(ADoc, call.Name);
    // This function takes the place of the library's release, so it has to release the document
    // itself. The values were copied into strings beforehand, as the document's memory is gone
    // after this call.
    tidyRelease(ADoc);
}

// Stands in for any step that takes only the document. A negative result is the library's sign of
// failure, while 0, 1 and 2 mean clean, warnings and errors.
int TIDY_CALL SprucelFailingStep(TidyDoc)
{
    return -1;
}
// Answers "no", which is how the library's setter reports that a value was not accepted.
Bool TIDY_CALL SprucelFailingSetInt(TidyDoc, TidyOptionId, ulong)
{
    return no;
}

// Every test starts from the linked functions with only the release replaced, so each run leaves
// its option values in SprucelReadBack. A test may then overwrite further entries of the function
// table to provoke a failure.
class SprucelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SprucelReadBack = {};
        // The whole table is reset first and the release replaced afterwards; in the other order
        // the reset would undo the replacement.
        SprucelLibraryProcs() = SprucelLinkedProcs();
        SprucelLibraryProcs().Release = SprucelReleaseAndReadBack;
    }
    // Runs even when an ASSERT ends a test early, so a replaced function does not carry over into
    // tests that do not use this fixture.
    void TearDown() override { SprucelLibraryProcs() = SprucelLinkedProcs(); }
};

// The command-line program's configuration file for the component's options.
QByteArray SprucelConfigFile(const TSprucel &ASprucel)
{
    QByteArray config;
    for (const TSprucelOptionCall &call : ASprucel.OptionCalls()) {
        QByteArray value;
        switch (call.Kind) {
        case TSprucelOptionCall::TKind::ckBool:
            value = call.BoolValue ? "yes" : "no";
            break;
        case TSprucelOptionCall::TKind::ckInt:
            value = QByteArray::number(call.IntValue);
            break;
        case TSprucelOptionCall::TKind::ckValue:
            value = call.Value;
            break;
        }
        // An option with empty text gets no line, which leaves the peer at the library's own
        // default for it. Other options become lines such as "wrap: 120".
        if (!value.isEmpty())
            config += QByteArray(call.Name) + ": " + value + '\n';
    }
    return config;
}

// The diagnostics line by line: the library ends its lines as the newline option says once the
// options are set, and the command-line program's lines on its error stream with LF.
QStringList SprucelLines(const QString &AText)
{
    // Both sides are brought to LF before splitting. A final line end gives one empty last entry
    // on both sides, so the lists still match in length.
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

// What a peer run wrote, as raw bytes: the document as it would go to standard output and the
// messages as they would go to standard error.
struct TSprucelPeerResult
{
    QByteArray Output;
    QByteArray Errors;
};

// `tidy -q -config <file>` over AInput: the installed program, or else the library as the program
// drives it (the configuration file read by the library's own parser, then parse, clean and repair,
// diagnose, write).
TSprucelPeerResult SprucelPeer(const TSprucel &ASprucel, const QByteArray &AInput)
{
    QTemporaryDir dir;
    const QString configName = dir.filePath(QStringLiteral("tidy.conf"));
    {
        // The inner scope closes the file, and so flushes it, before the program or the library's
        // parser opens it by name.
        QFile file(configName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SprucelConfigFile(ASprucel));
    }
    TSprucelPeerResult result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (!program.isEmpty()) {
        QProcess process;
        process.start(program, {QStringLiteral("-q"), QStringLiteral("-config"), configName});
        process.write(AInput);
        // The program reads its document from standard input, so it waits for more until this
        // channel is closed.
        process.closeWriteChannel();
        // Only the end of the process is checked, not its exit code, because the program also
        // exits with a nonzero code when it merely has warnings.
        EXPECT_TRUE(process.waitForFinished(60000));
        result.Output = process.readAllStandardOutput();
        result.Errors = process.readAllStandardError();
        return result;
    }
    TidyDoc doc = tidyCreate();
    TidyBuffer errors{}, input{}, output{};
    tidyBufInit(&errors);
    tidyBufInit(&input);
    tidyBufInit(&output);
    // Attached before the configuration is loaded, so that messages from reading the options are
    // collected along with those from parsing.
    tidySetErrorBuffer(doc, &errors);
    EXPECT_GE(tidyLoadConfig(doc, configName.toLocal8Bit().constData()), 0);
    // The cast only satisfies the function's non-const parameter; the bytes are copied into the
    // input buffer.
    tidyBufAppend(&input, const_cast<char *>(AInput.constData()), static_cast<uint>(AInput.size()));
    // Each step runs only if the one before it did not return a negative number. Warnings (1) and
    // errors (2) let the chain go on, and after a failed step the output buffer stays empty.
    if (tidyParseBuffer(doc, &input) >= 0 && tidyCleanAndRepair(doc) >= 0 && tidyRunDiagnostics(doc) >= 0)
        tidySaveBuffer(doc, &output);
    // Copied with an explicit size, so embedded zero bytes survive, and before the buffers are
    // freed below.
    result.Output =
        QByteArray(reinterpret_cast<const char *>(output.bp), static_cast<qsizetype>(output.size));
    result.Errors =
        QByteArray(reinterpret_cast<const char *>(errors.bp), static_cast<qsizetype>(errors.size));
    tidyBufFree(&errors);
    tidyBufFree(&input);
    tidyBufFree(&output);
    tidyRelease(doc);
    return result;
}

// Pins the values a new component starts with. In the bit patterns, bit n stands for the member
// with ordinal n, so inserting or reordering enum members breaks these numbers even if the same
// options stay on.
TEST(SprucelGroupsTest, NewGroupsHoldTheDefaults)
{
    TSprucel sprucel;
    EXPECT_EQ(sprucel.LibraryName(), QStringLiteral("Tidy.dll"));
    EXPECT_EQ(sprucel.ErrorCode(), 0);
    EXPECT_EQ(sprucel.Cleanup()->MergeDivs(), TSprucelBoolean::tbAuto);
    EXPECT_EQ(sprucel.Cleanup()->Options(),
              (TSet<TSprucelCleanupOption>{coDropEmptyElements, coDropEmptyParagraphs}));
    // Bits 0 and 2, so the first and third of the three members are on.
    EXPECT_EQ(sprucel.Diagnostics()->Options().ToBits(), 0b101u);
    EXPECT_EQ(sprucel.DocumentDisplay()->Options().ToBits(), 0b110010u);
    EXPECT_EQ(sprucel.DocumentDisplay()->ShowBodyOnly(), TSprucelBoolean::tbNo);
    EXPECT_EQ(sprucel.DocumentDisplay()->ShowErrors(), 6);
    EXPECT_EQ(sprucel.DocumentInAndOut()->Doctype(), QStringLiteral("auto"));
    EXPECT_EQ(sprucel.DocumentInAndOut()->Options().ToBits(), 0b10000u);
    EXPECT_EQ(sprucel.Encoding()->NewLine(), TSprucelNewLine::nlCRLF);
    EXPECT_EQ(sprucel.Encoding()->Input(), TSprucelEncoding::teUtf8);
    EXPECT_EQ(sprucel.Encoding()->OutputBOM(), TSprucelBoolean::tbAuto);
    EXPECT_EQ(sprucel.Entities()->Options().ToBits(), 0b1010010u);
    EXPECT_TRUE(sprucel.FileInputOutput()->Options().Empty());
    EXPECT_EQ(sprucel.PrettyPrint()->Options().ToBits(), (1u << 8) | (1u << 10) | (1u << 13));
    EXPECT_EQ(sprucel.PrettyPrint()->WrapLength(), 120);
    EXPECT_EQ(sprucel.PrettyPrint()->Indent(), TSprucelBoolean::tbYes);
    // 1907 is 1024 + 512 + 256 + 64 + 32 + 16 + 2 + 1, so the members with ordinals 0, 1, 4, 5, 6,
    // 8, 9 and 10 are on.
    EXPECT_EQ(sprucel.Repair()->Options().ToBits(), 1907u);
    EXPECT_EQ(sprucel.Repair()->CSSPrefix(), QStringLiteral("c"));
    EXPECT_EQ(sprucel.Repair()->UppercaseAttributes(), TSprucelUppercaseAttributes::uaNo);
    EXPECT_EQ(sprucel.Transformation()->Options().ToBits(), 0b110000u);
}

TEST(SprucelGroupsTest, ValueNamesAndOutOfRangeOrdinals)
{
    EXPECT_EQ(OptionValueName(TSprucelEncoding::teBig5), QByteArray("big5"));
    EXPECT_EQ(OptionValueName(TSprucelNewLine::nlCRLF), QByteArray("CRLF"));
    EXPECT_EQ(OptionValueName(TSprucelRepeatedAttributes::raKeepLast), QByteArray("keep-last"));
    EXPECT_EQ(OptionValueName(TSprucelCustomTags::ctPre), QByteArray("pre"));
    // An ordinal past the end or below zero gives an empty name instead of reading outside the
    // name table. OptionFailuresAndAMissingLibraryRaise relies on this to make a run fail.
    EXPECT_EQ(OptionValueName(static_cast<TSprucelEncoding>(99)), QByteArray());
    EXPECT_EQ(OptionValueName(static_cast<TSprucelBoolean>(-1)), QByteArray());
}

TEST(SprucelGroupsTest, SetOptionAndAssign)
{
    TSprucelCleanup cleanup;
    const auto before = cleanup.Options();
    cleanup.SetOption(coDropEmptyElements, true); // already there
    EXPECT_EQ(cleanup.Options(), before);
    // Switching a member on and off again has to bring back the starting set, so SetOption touches
    // no other member.
    cleanup.SetOption(coMakeClean, true);
    cleanup.SetOption(coMakeClean, false);
    EXPECT_EQ(cleanup.Options(), before);
    // The eight members use ordinals 0 to 7, which fills the set, so ordinal 8 has no bit and the
    // call changes nothing.
    cleanup.SetOption(static_cast<TSprucelCleanupOption>(8), true); // beyond the 8-bit set
    EXPECT_EQ(cleanup.Options(), before);
    TSprucelRepair repair;
    // The limit is the width of the set and not the number of members: ordinal 15 is stored
    // although the group has 13 members, while ordinal 16 is ignored. The result is 1907 + 32768.
    repair.SetOption(static_cast<TSprucelRepairOption>(15), true); // within the 16-bit set
    repair.SetOption(static_cast<TSprucelRepairOption>(16), true);
    EXPECT_EQ(repair.Options().ToBits(), 1907u | (1u << 15));

    // The input encoding, line end and byte order mark are set to something other than their
    // defaults, so a field that Assign forgot would show.
    TSprucelEncodingOptions source, target;
    source.SetChar(TSprucelEncoding::teBig5);
    source.SetInput(TSprucelEncoding::teLatin1);
    source.SetNewLine(TSprucelNewLine::nlLF);
    source.SetOutput(TSprucelEncoding::teMac);
    source.SetOutputBOM(TSprucelBoolean::tbYes);
    target.Assign(source);
    EXPECT_EQ(target.Char(), TSprucelEncoding::teBig5);
    EXPECT_EQ(target.Input(), TSprucelEncoding::teLatin1);
    EXPECT_EQ(target.NewLine(), TSprucelNewLine::nlLF);
    EXPECT_EQ(target.Output(), TSprucelEncoding::teMac);
    EXPECT_EQ(target.OutputBOM(), TSprucelBoolean::tbYes);

    TSprucelRepair other;
    other.SetAltText(QStringLiteral("x"));
    // Assigning one kind of group to another raises an error naming the source class and then the
    // target class. The checks after the catch show that the target keeps both its text and its
    // set.
    try {
        other.Assign(cleanup);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &AError) {
        EXPECT_EQ(AError.Message(), QStringLiteral("Cannot assign a TSprucelCleanup to a TSprucelRepair"));
    }
    EXPECT_EQ(other.AltText(), QStringLiteral("x"));
    EXPECT_EQ(other.Options().ToBits(), 1907u);
}

// Each option call's library option, as the library's header numbers it (this build has no
// "show-filename", which the run leaves out).
TEST_F(SprucelTest, EveryCallNamesTheHeadersOption)
{
    // The order is that in which OptionCalls lists its entries, because the loop below compares by
    // position. A new option has to be added here at the same place. "error-file" is left out, as
    // it is checked by name.
    const TidyOptionId expected[] = {TidyDoctype,
                                     TidyShowErrors,
                                     TidyBodyOnly,
                                     TidyAccessibilityCheckLevel,
                                     TidyForceOutput,
                                     TidyShowMetaChange,
                                     TidyWarnPropAttrs,
                                     TidyEmacs,
                                     TidyQuiet,
                                     TidyShowInfo,
                                     TidyShowMarkup,
                                     TidyShowWarnings,
                                     TidyMetaCharset,
                                     TidyXmlDecl,
                                     TidyXmlSpace,
                                     TidyXmlTags,
                                     TidyHtmlOut,
                                     TidyXhtmlOut,
                                     TidyXmlOut,
                                     TidyKeepFileTimes,
                                     TidyWriteBack,
                                     TidyCharEncoding,
                                     TidyInCharEncoding,
                                     TidyOutCharEncoding,
                                     TidyNewline,
                                     TidyOutputBOM,
                                     TidyDropEmptyElems,
                                     TidyDropEmptyParas,
                                     TidyDropPropAttrs,
                                     TidyGDocClean,
                                     TidyLogicalEmphasis,
                                     TidyMakeBare,
                                     TidyMakeClean,
                                     TidyWord2000,
                                     TidyMergeDivs,
                                     TidyMergeSpans,
                                     TidyAsciiChars,
                                     TidyNCR,
                                     TidyNumEntities,
                                     TidyPreserveEntities,
                                     TidyQuoteAmpersand,
                                     TidyQuoteMarks,
                                     TidyQuoteNbsp,
                                     TidyAltText,
                                     TidyAnchorAsName,
                                     TidyCoerceEndTags,
                                     TidyEncloseBlockText,
                                     TidyEncloseBodyText,
                                     TidyEscapeScripts,
                                     TidyFixBackslash,
                                     TidyFixUri,
                                     TidyLiteralAttribs,
                                     TidyLowerLiterals,
                                     TidyStyleTags,
                                     TidySkipNested,
                                     TidyStrictTagsAttr,
                                     TidyUpperCaseTags,
                                     TidyCSSPrefix,
                                     TidyUseCustomTags,
                                     TidyFixComments,
                                     TidyDuplicateAttrs,
                                     TidyUpperCaseAttrs,
                                     TidyIndentContent,
                                     TidyBreakBeforeBR,
                                     TidyIndentAttributes,
                                     TidyIndentCdata,
                                     TidyPPrintTabs,
                                     TidyKeepTabs,
                                     TidyOmitOptionalTags,
                                     TidyPunctWrap,
                                     TidyMark,
                                     TidyWrapAsp,
                                     TidyWrapAttVals,
                                     TidyWrapJste,
                                     TidyWrapPhp,
                                     TidyWrapScriptlets,
                                     TidyWrapSection,
                                     TidyIndentSpaces,
                                     TidySortAttributes,
                                     TidyTabSize,
                                     TidyVertSpace,
                                     TidyWrapLen,
                                     TidyDecorateInferredUL,
                                     TidyEscapeCdata,
                                     TidyHideComments,
                                     TidyJoinClasses,
                                     TidyJoinStyles,
                                     TidyMergeEmphasis,
                                     TidyReplaceColor};
    TSprucel sprucel;
    // A file name is set so that the optional "error-file" entry appears, which accounts for the
    // extra one in the size check.
    sprucel.FileInputOutput()->SetErrorFilename(QStringLiteral("e.txt"));
    const QList<TSprucelOptionCall> calls = sprucel.OptionCalls();
    ASSERT_EQ(calls.size(), static_cast<qsizetype>(std::size(expected)) + 1);
    EXPECT_STREQ(calls[3].Name, "error-file"); // only when a name is given
    // i walks the calls and j the expected ids. After the skipped entry j lags by one, so calls[4]
    // is compared with expected[3], the accessibility level.
    for (qsizetype i = 0, j = 0; i < calls.size(); ++i) {
        if (i == 3)
            continue;
        EXPECT_EQ(tidyOptGetIdForName(calls[i].Name), expected[j++]) << calls[i].Name;
    }
}

// Sets a few options to unusual values, runs once and compares everything sent with what the
// document held just before its release. This covers named choices, a plain number and non-ASCII
// text.
TEST_F(SprucelTest, EveryOptionReadsBackFromTheDocument)
{
    TSprucel sprucel;
    sprucel.Repair()->SetRepeatedAttributes(TSprucelRepeatedAttributes::raKeepLast);
    sprucel.Repair()->SetUppercaseAttributes(TSprucelUppercaseAttributes::uaPreserve);
    sprucel.Diagnostics()->SetAccessibilityCheck(TSprucelAccessibilityCheck::acPriorityLevel2);
    sprucel.PrettyPrint()->SetWrapLength(77);
    sprucel.Repair()->SetAltText(QStringLiteral("café"));
    ASSERT_TRUE(sprucel.Run(QStringLiteral("<p>x")));
    EXPECT_EQ(SprucelReadBack.Releases, 1);
    EXPECT_EQ(SprucelReadBack.Values["repeated-attributes"], "keep-last");
    EXPECT_EQ(SprucelReadBack.Values["uppercase-attributes"], "preserve");
    EXPECT_EQ(SprucelReadBack.Values["accessibility-check"], "2");
    EXPECT_EQ(SprucelReadBack.Values["alt-text"], "café");
    for (const TSprucelOptionCall &call : sprucel.OptionCalls()) {
        // The sent value is turned into the form SprucelOptionText produces: yes or no, a decimal
        // number, or the text itself.
        std::string sent;
        if (call.Kind == TSprucelOptionCall::TKind::ckBool)
            sent = call.BoolValue ? "yes" : "no";
        else if (call.Kind == TSprucelOptionCall::TKind::ckInt)
            sent = std::to_string(call.IntValue);
        else
            sent = call.Value.toStdString();
        // Case is ignored, so a value counts as equal when the library spells a choice's name with
        // other capitals. A name that was not read back gives an empty string here and fails for
        // any non-empty value.
        EXPECT_EQ(QString::fromStdString(SprucelReadBack.Values[call.Name]).toLower(),
                  QString::fromStdString(sent).toLower())
            << call.Name;
    }
    // After a run the component holds neither a document nor a loaded library.
    EXPECT_EQ(sprucel.Document(), nullptr);
    EXPECT_EQ(sprucel.LibModule(), 0u);
}

// Each member of each set, flipped alone, switches exactly one library option: every member is sent on
// every run. The one member whose option this build lacks ("show-filename") switches none.
TEST_F(SprucelTest, EachFlippedMemberReadsBackFlipped)
{
    // One option group: its name for failure messages, its number of members and a function that
    // inverts the member with a given ordinal.
    struct TGroupFlip
    {
        const char *Group;
        int Count;
        std::function<void(TSprucel &, int)> Flip;
    };
    // The groups must stand in the order in which OptionCalls lists their yes/no options, since
    // members are matched to names by a running position. The counts add up to 67: 3 + 6 + 7 + 2 +
    // 8 + 7 + 13 + 14 + 7.
    const std::vector<TGroupFlip> groups = {
        {"Diagnostics", 3,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelDiagnosticsOption>(i);
             // Sets the opposite of the current state, so the same code works for members that are
             // on by default and for those that are off.
             s.Diagnostics()->SetOption(m, !s.Diagnostics()->Options().Contains(m));
         }},
        {"DocumentDisplay", 6,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelDocumentDisplayOption>(i);
             s.DocumentDisplay()->SetOption(m, !s.DocumentDisplay()->Options().Contains(m));
         }},
        {"DocumentInAndOut", 7,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelDocumentInAndOutOption>(i);
             s.DocumentInAndOut()->SetOption(m, !s.DocumentInAndOut()->Options().Contains(m));
         }},
        {"FileInputOutput", 2,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelFileInputOutputOption>(i);
             s.FileInputOutput()->SetOption(m, !s.FileInputOutput()->Options().Contains(m));
         }},
        {"Cleanup", 8,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelCleanupOption>(i);
             s.Cleanup()->SetOption(m, !s.Cleanup()->Options().Contains(m));
         }},
        {"Entities", 7,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelEntitiesOption>(i);
             s.Entities()->SetOption(m, !s.Entities()->Options().Contains(m));
         }},
        {"Repair", 13,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelRepairOption>(i);
             s.Repair()->SetOption(m, !s.Repair()->Options().Contains(m));
         }},
        {"PrettyPrint", 14,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelPrettyPrintOption>(i);
             s.PrettyPrint()->SetOption(m, !s.PrettyPrint()->Options().Contains(m));
         }},
        {"Transformation", 7,
         [](TSprucel &s, int i) {
             const auto m = static_cast<TSprucelTransformationOption>(i);
             s.Transformation()->SetOption(m, !s.Transformation()->Options().Contains(m));
         }},
    };
    TSprucel plain;
    ASSERT_TRUE(plain.Run(QString()));
    // A copy, because every later release clears and refills the shared map.
    const auto defaults = SprucelReadBack.Values;
    // The option of each member, in member order: the Bool calls, with the one this build lacks.
    QStringList names;
    for (const TSprucelOptionCall &call : plain.OptionCalls())
        if (call.Kind == TSprucelOptionCall::TKind::ckBool) {
            names << QString::fromLatin1(call.Name);
            // Keeps the positions in step. "quiet" is name 4, so "show-filename" takes position 5,
            // the third member of DocumentDisplay after the three of Diagnostics, and "show-info"
            // follows at 6.
            if (names.last() == QLatin1String("quiet"))
                names << QStringLiteral("show-filename");
        }
    // 66 yes/no calls and the inserted name. If this fails, the pairing below would be off by some
    // positions, so the test stops here.
    ASSERT_EQ(names.size(), 67);
    qsizetype member = 0;
    for (const TGroupFlip &group : groups)
        for (int ordinal = 0; ordinal < group.Count; ++ordinal) {
            const QString name = names.value(member++);
            // A new component each time, so that only one member differs from the defaults.
            TSprucel sprucel;
            group.Flip(sprucel, ordinal);
            ASSERT_TRUE(sprucel.Run(QString())) << group.Group << " " << ordinal;
            QStringList changed;
            // Compares with the values of the unchanged run, so an option is reported only if this
            // flip altered it.
            for (const auto &[option, value] : defaults)
                if (SprucelReadBack.Values[option] != value)
                    changed << QString::fromStdString(option);
            // The library switches a few companions itself (input-xml turns output-xml on).
            if (name == QLatin1String("show-filename")) {
                EXPECT_TRUE(changed.isEmpty()) << changed.join(QLatin1Char(',')).toStdString();
            } else {
                // The member's own option must have changed, and at most one other with it.
                EXPECT_TRUE(changed.contains(name) && changed.size() <= 2)
                    << group.Group << " " << ordinal << " " << name.toStdString() << ": "
                    << changed.join(QLatin1Char(',')).toStdString();
            }
        }
    // Confirms that the groups used up the whole list of names.
    EXPECT_EQ(member, 67);
}

// Runs each document through the component and through the peer with the same options and expects
// identical output. The inputs cover unclosed and wrongly nested tags, known and unknown entities,
// characters of two to four UTF-8 bytes, XML, and an empty document.
TEST_F(SprucelTest, OutputAndDiagnosticsEqualThePeers)
{
    struct TCase
    {
        const char *Label;
        QByteArray Input;
        bool Xml;
    };
    const TCase cases[] = {
        {"tag soup", "<html><body><p>one<p>two<b><i>bold</b></i><table><tr><td>c</table><ul><li>a<li>b",
         false},
        {"entities", "<p>&amp; &lt; &nbsp; &copy; &eacute; &#233; &bogus; AT&T \"q\"</p>", false},
        {"non-ASCII UTF-8", "<title>Grüße</title><p>café 漢字 \xF0\x9F\x98\x80 ü</p>", false},
        {"XML with CDATA", "<?xml version=\"1.0\"?><root><a x='1'>t<![CDATA[ <b> & ]]></a><e/></root>", true},
        {"SVG",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect x=\"1\" "
         "y=\"1\"/><g><text>é</text></g></svg>",
         true},
        {"empty", "", false},
    };
    for (const TCase &c : cases) {
        TSprucel sprucel;
        if (c.Xml) {
            // HTML output is on by default, so it is turned off before XML input and output are
            // turned on.
            sprucel.DocumentInAndOut()->SetOption(TSprucelDocumentInAndOutOption::dioOutputHTML, false);
            sprucel.DocumentInAndOut()->SetOption(TSprucelDocumentInAndOutOption::dioInputXML, true);
            sprucel.DocumentInAndOut()->SetOption(TSprucelDocumentInAndOutOption::dioOutputXML, true);
        }
        ASSERT_TRUE(sprucel.Run(QString::fromUtf8(c.Input))) << c.Label;
        const TSprucelPeerResult peer = SprucelPeer(sprucel, c.Input);
        EXPECT_EQ(sprucel.Output().toStdString(), peer.Output.toStdString()) << c.Label;
        // A run with result 0 leaves Errors as it was, so the messages are compared only when this
        // run produced some.
        if (sprucel.ErrorCode() > 0) {
            EXPECT_EQ(SprucelLines(sprucel.Errors()), SprucelLines(QString::fromUtf8(peer.Errors)))
                << c.Label;
        }
    }
}

TEST_F(SprucelTest, RandomTagSoupEqualsThePeer)
{
    // The fixed seed gives the same documents on every run. The generator's numbers are defined by
    // the standard, and plain remainders avoid the distributions, whose results differ between
    // standard libraries.
    std::mt19937 random(84);
    // Opening and closing tags are drawn independently, so most documents have stray or unclosed
    // tags. The lone "<" and the white space add broken markup and spacing cases.
    const char *pieces[] = {"<p>",          "</p>",       "<b>",    "</b>",    "<i>",
                            "</i>",         "<div>",      "</div>", "<table>", "<tr>",
                            "<td>",         "</td>",      "<ul>",   "<li>",    "text ",
                            "&amp;",        "&nbsp;",     "é",      "<br>",    "<img src=x>",
                            "<a href='u'>", "</a>",       "<span>", "</span>", "<font color=red>",
                            "</font>",      "<!-- c -->", "<h1>",   "</h1>",   " \t",
                            "\n",           "<"};
    TSprucel options;
    // Turned on in addition to the defaults, so that the cleaning step has presentational tags
    // such as font to work on. Each round copies this group into a new component.
    options.Cleanup()->SetOption(coMakeClean, true);
    for (int round = 0; round < 40; ++round) {
        QByteArray input;
        // Between 0 and 59 pieces, so an empty document can occur as well.
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i)
            input += pieces[random() % std::size(pieces)];
        TSprucel sprucel;
        sprucel.Cleanup()->Assign(options.Cleanup());
        ASSERT_TRUE(sprucel.Run(QString::fromUtf8(input))) << input.constData();
        const TSprucelPeerResult peer = SprucelPeer(sprucel, input);
        EXPECT_EQ(sprucel.Output().toStdString(), peer.Output.toStdString()) << input.constData();
        if (sprucel.ErrorCode() > 0) {
            EXPECT_EQ(SprucelLines(sprucel.Errors()), SprucelLines(QString::fromUtf8(peer.Errors)))
                << input.constData();
        }
    }
}

// Uses one component for three runs, to show what a run replaces and what it leaves from the run
// before.
TEST_F(SprucelTest, WarningsCleanAndEmptyRuns)
{
    TSprucel sprucel;
    ASSERT_TRUE(sprucel.Run(QStringLiteral("<p>x")));
    // 1 means warnings without errors; the input has no doctype and no title, among other things.
    EXPECT_EQ(sprucel.ErrorCode(), 1);
    EXPECT_TRUE(sprucel.Errors().contains(QStringLiteral("Warning:"))) << sprucel.Errors().toStdString();
    const QString warnings = sprucel.Errors();
    ASSERT_TRUE(sprucel.Run(QStringLiteral("<!DOCTYPE html>\n<html><head><title>t</title></head>"
                                           "<body><p>é</p></body></html>")));
    EXPECT_EQ(sprucel.ErrorCode(), 0);
    // The clean run has no messages and does not clear the old ones, so a caller must look at
    // ErrorCode before showing Errors.
    EXPECT_EQ(sprucel.Errors(), warnings); // untouched
    // The paragraph's text sits at six spaces and its end tag at four, which shows the default
    // indentation together with CRLF line ends.
    EXPECT_TRUE(sprucel.Output().contains(QStringLiteral("<p>\r\n      é\r\n    </p>")))
        << sprucel.Output().toStdString();
    EXPECT_TRUE(sprucel.Output().contains(QStringLiteral("\r\n"))); // CRLF by default
    ASSERT_TRUE(sprucel.Run(QString()));
    // Empty input still gives a complete page, with an empty title added.
    EXPECT_TRUE(sprucel.Output().contains(QStringLiteral("<title></title>")));
    EXPECT_EQ(SprucelReadBack.Releases, 3);
}

TEST_F(SprucelTest, NulCharactersAndALargeDocumentRun)
{
    TSprucel sprucel;
    // The zero character is joined in as a QChar, so the string goes on after it. The check only
    // asks that a document comes out.
    ASSERT_TRUE(sprucel.Run(QStringLiteral("<p>a") + QChar(0) + QStringLiteral("b</p>")));
    EXPECT_TRUE(sprucel.Output().contains(QStringLiteral("<body>")));
    QString big;
    const QString row = QStringLiteral("<p>row <b>bold</b> &amp; text</p>\n");
    // Each row has 34 characters, so the loop stops after 147059 rows with 5000006 characters.
    while (big.size() < 5'000'000)
        big += row;
    ASSERT_TRUE(sprucel.Run(big));
    // The output has to be longer than the input, as the page's frame, the indentation and
    // two-character line ends are added.
    EXPECT_GT(sprucel.Output().size(), big.size());
}

// When a step fails, Run returns false and ErrorCode takes the step's result, but the output and
// messages of the last good run stay. A caller that reads Output without checking the result gets
// the earlier document.
TEST_F(SprucelTest, AFailingStepKeepsTheLastResults)
{
    TSprucel sprucel;
    ASSERT_TRUE(sprucel.Run(QStringLiteral("<p>x")));
    const QString output = sprucel.Output();
    const QString errors = sprucel.Errors();
    // Pointers to members of the function table, so the same checks run once for each of the two
    // steps.
    for (auto step : {&TSprucelProcs::CleanAndRepair, &TSprucelProcs::RunDiagnostics}) {
        SprucelLibraryProcs().*step = SprucelFailingStep;
        EXPECT_FALSE(sprucel.Run(QStringLiteral("<p>other")));
        EXPECT_EQ(sprucel.ErrorCode(), -1);
        EXPECT_EQ(sprucel.Output(), output);
        EXPECT_EQ(sprucel.Errors(), errors);
        // Put back before the next round, so that only one step fails at a time.
        SprucelLibraryProcs().*step = SprucelLinkedProcs().*step;
    }
    // One good run and two failed ones: the document is released on the failing path too.
    EXPECT_EQ(SprucelReadBack.Releases, 3);
    EXPECT_EQ(sprucel.Document(), nullptr);
}

// A step whose function is null is passed over, and Run still succeeds.
TEST_F(SprucelTest, MissingStepsAreSkipped)
{
    SprucelLibraryProcs().RunDiagnostics = nullptr;
    TSprucel sprucel;
    ASSERT_TRUE(sprucel.Run(QStringLiteral("<p>x")));
    EXPECT_TRUE(sprucel.Output().contains(QStringLiteral("<p>")));
    SprucelLibraryProcs().SaveBuffer = nullptr;
    ASSERT_TRUE(sprucel.Run(QStringLiteral("<p>x")));
    // Without the save step the result is empty rather than the previous output, unlike a save
    // that is never reached because an earlier step failed.
    EXPECT_EQ(sprucel.Output(), QString());
}

TEST_F(SprucelTest, OptionFailuresAndAMissingLibraryRaise)
{
    // Checks the message and then that the raising run left no document and no library handle
    // behind. ADD_FAILURE does not throw, so a missing error is reported without landing in the
    // catch.
    const auto expectRaise = [](TSprucel &ASprucel, const QString &AMessage) {
        try {
            ASprucel.Run(QStringLiteral("<p>x"));
            ADD_FAILURE() << "no error";
        } catch (const Exception &AError) {
            EXPECT_EQ(AError.Message(), AMessage);
        }
        EXPECT_EQ(ASprucel.Document(), nullptr);
        EXPECT_EQ(ASprucel.LibModule(), 0u);
    };
    TSprucel sprucel;
    // Ordinal 7 has no value name, so the indent option cannot be sent and the run must raise
    // instead of leaving it out.
    sprucel.PrettyPrint()->SetIndent(static_cast<TSprucelBoolean>(7)); // no value name
    expectRaise(sprucel, QStringLiteral("Failed to set Tidy options."));
    EXPECT_EQ(SprucelReadBack.Releases, 1); // the document was released
    TSprucel other;
    SprucelLibraryProcs().OptSetInt = SprucelFailingSetInt;
    expectRaise(other, QStringLiteral("Failed to set Tidy options."));
    // A missing option setter raises as well, in contrast to the missing steps above, which are
    // passed over.
    SprucelLibraryProcs().OptSetInt = nullptr;
    expectRaise(other, QStringLiteral("Failed to set Tidy options."));
    // One release from the first component and two from the second, so each failed run gave its
    // document back.
    EXPECT_EQ(SprucelReadBack.Releases, 3);
    // The setter is restored first, so that the only cause left for an error is the library that
    // cannot be loaded.
    SprucelLibraryProcs() = SprucelLinkedProcs();
    qputenv("QUILLMATE_WITHOUT", "tidy");
    expectRaise(other, QStringLiteral("Failed to load Tidy DLL."));
    // The variable belongs to the whole process and TearDown does not reset it, so leaving it set
    // would make later runs fail to load the library.
    qunsetenv("QUILLMATE_WITHOUT");
}

} // namespace
