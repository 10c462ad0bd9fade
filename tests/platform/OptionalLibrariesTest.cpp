/*
 * Checks that a library counts as present unless the variable QUILLMATE_WITHOUT names it. A guard
 * object sets the variable for one case and restores it afterwards, so the cases do not affect
 * each other. The first test checks how the list is read, the second that the per-library
 * functions agree with it.
 */
#include "platform/OptionalLibraries.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets QUILLMATE_WITHOUT for one case and puts the previous value back.
class TWithout
{
public:
    // A null AValue removes the variable, while "" sets it to an empty string; the tests need both
    // states.
    explicit TWithout(const char *AValue)
    {
        if (qEnvironmentVariableIsSet("QUILLMATE_WITHOUT"))
            FSaved = qgetenv("QUILLMATE_WITHOUT");
        if (AValue)
            qputenv("QUILLMATE_WITHOUT", AValue);
        else
            qunsetenv("QUILLMATE_WITHOUT");
    }
    ~TWithout()
    {
        // FSaved is empty only if the variable was unset before, so unset and set-but-empty are
        // restored as different states.
        if (FSaved)
            qputenv("QUILLMATE_WITHOUT", *FSaved);
        else
            qunsetenv("QUILLMATE_WITHOUT");
    }

private:
    std::optional<QByteArray> FSaved;
};

struct TPresenceCase
{
    // Names are split at commas, with spaces and letter case ignored: " PDF , Tidy " drops pdf and
    // tidy.
    const char *Without; // nullptr: not set
    bool Hunspell;
    bool Sftp;
    bool Pdf;
    bool Tidy;
};

// What OptionalLibraryPresent answers for each name.
const TPresenceCase PresenceCases[] = {
    {nullptr, true, true, true, true},
    {"", true, true, true, true},
    {"hunspell", false, true, true, true},
    {"sftp,pdf", true, false, false, true},
    {" PDF , Tidy ", true, true, false, false},
    {"hunspell,sftp,pdf,tidy", false, false, false, false},
    // Only whole names count.
    {"hunspellx,pd,tidy-html", true, true, true, true},
    {",,sftp,,", true, false, true, true},
};

} // namespace

TEST(OptionalLibrariesTest, PresentUnlessListedInQuillmateWithout)
{
    for (const TPresenceCase &c : PresenceCases) {
        // The guard lives for one turn of the loop, so the old value is back before the next case
        // sets its own.
        const TWithout without(c.Without);
        const char *label = c.Without ? c.Without : "(unset)";
        EXPECT_EQ(OptionalLibraryPresent(QStringLiteral("hunspell")), c.Hunspell) << label;
        EXPECT_EQ(OptionalLibraryPresent(QStringLiteral("sftp")), c.Sftp) << label;
        EXPECT_EQ(OptionalLibraryPresent(QStringLiteral("pdf")), c.Pdf) << label;
        EXPECT_EQ(OptionalLibraryPresent(QStringLiteral("tidy")), c.Tidy) << label;
    }
}

// The build links the spell-check, SFTP, PDF and HTML cleaning libraries: each is present exactly
// when the environment does not leave it out.
TEST(OptionalLibrariesTest, OnlyALinkedLibraryIsPresent)
{
    // The cast gives the list one element type; a bare nullptr beside string literals would keep
    // the type from being deduced.
    for (const char *value : {static_cast<const char *>(nullptr), "", "tidy", "hunspell", "pdf", "sftp"}) {
        const TWithout without(value);
        const char *label = value ? value : "(unset)";
        EXPECT_EQ(HunspellLibraryPresent(), OptionalLibraryPresent(QStringLiteral("hunspell"))) << label;
        EXPECT_EQ(SftpLibraryPresent(), OptionalLibraryPresent(QStringLiteral("sftp"))) << label;
        EXPECT_EQ(PdfLibraryPresent(), OptionalLibraryPresent(QStringLiteral("pdf"))) << label;
        EXPECT_EQ(TidyLibraryPresent(), OptionalLibraryPresent(QStringLiteral("tidy"))) << label;
    }
    // The comparisons above would also hold if both sides answered false throughout, so this part
    // demands true with nothing left out.
    const TWithout without(nullptr);
    EXPECT_TRUE(HunspellLibraryPresent());
    EXPECT_TRUE(SftpLibraryPresent());
    EXPECT_TRUE(PdfLibraryPresent());
    EXPECT_TRUE(TidyLibraryPresent());
}
