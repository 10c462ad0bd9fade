/*
 * Drives TIniPersist through its three operations, defaulting, loading and saving, and checks the
 * results in settings objects and in the bytes of a temporary ini file. A settings class describes
 * itself through IniDeclarations, a static table that ties a section, key and default text to a
 * field pointer or to a getter and setter. The sample class covers the value types that convert,
 * and a second class holds a QDate on which the walk over the table throws. The fixture fixes the
 * locale, owns the temporary directory and reads and writes the file around its byte order mark.
 */
#include "app/framework/Vimbrel.IniPersist.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

enum class TCaretStyle { csVerticalLine, csThinVerticalLine, csBlock };
enum class TPart { pHeader, pBody, pFooter };
using TParts = TSet<TPart>;

// The initial values differ from the declared defaults wherever a test has to see an assignment:
// FShowRuler starts false against "True", FTabWidth 0 against "2".
class TSampleSettings
{
public:
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool AValue) { FAutoSave = AValue; }
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int AValue) { FTabWidth = AValue; }
    quint32 Delay() const { return FDelay; }
    void SetDelay(quint32 AValue) { FDelay = AValue; }
    // The setter drops a decoration, so reading and defaulting normalise the value.
    QString ColorTheme() const { return FColorTheme; }
    void SetColorTheme(const QString &AValue)
    {
        FColorTheme = QString(AValue).remove(QStringLiteral(" [TM]"));
    }
    TCaretStyle Caret() const { return FCaret; }
    void SetCaret(TCaretStyle AValue) { FCaret = AValue; }
    TParts Parts() const { return FParts; }
    void SetParts(TParts AValue) { FParts = AValue; }
    QChar Outline() const { return FOutline; }
    void SetOutline(QChar AValue) { FOutline = AValue; }
    double Ratio() const { return FRatio; }
    void SetRatio(double AValue) { FRatio = AValue; }

    bool FShowRuler = false; // a field
    qint64 FBigSize = 0;     // a field
    // Absent from the table below, so the walk has to leave the 77 alone.
    int FNotPersisted = 77;

    static const TIniDeclarations<TSampleSettings> &IniDeclarations()
    {
        using S = TSampleSettings;
        // Built once, on the first call, and shared by all instances, since the entries hold
        // member pointers and no object. ShowRuler is declared first on purpose for the save test,
        // where it still comes out after the properties.
        static const auto table =
            TIniDeclarations<S>()
                .Field("Options", "ShowRuler", "True", &S::FShowRuler)
                .Property("Options", "AutoSave", "False", &S::AutoSave, &S::SetAutoSave)
                .Property("Options", "TabWidth", "2", &S::TabWidth, &S::SetTabWidth)
                .Property("Options", "Delay", "300", &S::Delay, &S::SetDelay)
                .Property("Options", "ColorTheme", "Dark [TM]", &S::ColorTheme, &S::SetColorTheme)
                .Property("Options", "Caret", "csBlock", &S::Caret, &S::SetCaret,
                          {"csVerticalLine", "csThinVerticalLine", "csBlock"})
                .Property("Options", "Parts", "pHeader,pFooter", &S::Parts, &S::SetParts,
                          {"pHeader", "pBody", "pFooter"})
                .Property("Options", "Outline", ".", &S::Outline, &S::SetOutline)
                .Property("Options", "Ratio", "1.5", &S::Ratio, &S::SetRatio)
                .Field("Other", "BigSize", "4294967296", &S::FBigSize);
        return table;
    }

private:
    bool FAutoSave = false;
    int FTabWidth = 0;
    quint32 FDelay = 0;
    QString FColorTheme;
    TCaretStyle FCaret = TCaretStyle::csVerticalLine;
    TParts FParts;
    QChar FOutline;
    double FRatio = 0;
};

// A settings class with a member the walk cannot convert.
struct TBrokenSettings
{
    // Both integers start at values other than their declared defaults (5 against "1", 6 against
    // "2"), so a test can tell an untouched member from a defaulted one.
    int FBefore = 5;
    QDate FWhen;
    int FAfter = 6;

    static const TIniDeclarations<TBrokenSettings> &IniDeclarations()
    {
        // The order matters: When stands between the two integers, so the walk handles Before,
        // throws at When and does not reach After.
        static const auto table = TIniDeclarations<TBrokenSettings>()
                                      .Field("Options", "Before", "1", &TBrokenSettings::FBefore)
                                      .Field("Options", "When", "", &TBrokenSettings::FWhen)
                                      .Field("Options", "After", "2", &TBrokenSettings::FAfter);
        return table;
    }
};

class IniPersistTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps number texts such as "1.5" independent of the machine's regional settings.
        QLocale::setDefault(QLocale::c());
        // OnError is static and this handler holds a pointer to the fixture, so TearDown has to
        // clear it before the fixture is destroyed.
        TIniFile::OnError = [this](const QString &AMessage) { FErrors.append(AMessage); };
    }
    void TearDown() override
    {
        TIniFile::OnError = nullptr;
        QLocale::setDefault(QLocale::system());
    }
    QString Path() const { return FDir.filePath("settings.ini"); }
    // Replaces the whole file, as WriteOnly truncates it. A failed open ends this helper but not
    // the test that called it.
    void WriteText(const QByteArray &AText)
    {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The three bytes are the UTF-8 byte order mark, which SavedText cuts off again.
        f.write("\xEF\xBB\xBF" + AText);
    }
    QByteArray SavedText() const
    {
        QFile f(Path());
        // A file that cannot be opened reads as empty, so a comparison with expected text fails
        // instead of crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll().mid(3) : QByteArray();
    }

    QTemporaryDir FDir;
    QStringList FErrors;
};

TEST_F(IniPersistTest, NoIniFileGivesTheDeclaredDefaults)
{
    TSampleSettings s;
    TIniPersist::NoIniFile(s);
    EXPECT_TRUE(s.FShowRuler);
    EXPECT_FALSE(s.AutoSave());
    EXPECT_EQ(s.TabWidth(), 2);
    EXPECT_EQ(s.Delay(), 300u);
    // The declared text is "Dark [TM]"; the default passes through the setter, which removes the
    // suffix.
    EXPECT_EQ(s.ColorTheme(), "Dark");
    EXPECT_EQ(s.Caret(), TCaretStyle::csBlock);
    EXPECT_EQ(s.Parts(), (TParts{TPart::pHeader, TPart::pFooter}));
    EXPECT_EQ(s.Outline(), QChar('.'));
    EXPECT_DOUBLE_EQ(s.Ratio(), 1.5);
    // 4294967296 is 2^32, one more than 32 unsigned bits hold, so a conversion through a narrower
    // type would show here.
    EXPECT_EQ(s.FBigSize, 4294967296LL);
    EXPECT_EQ(s.FNotPersisted, 77);
    EXPECT_FALSE(QFile::exists(Path()));
}

TEST_F(IniPersistTest, LoadConvertsStoredTexts)
{
    struct Case
    {
        QByteArray Line;
        std::function<bool(const TSampleSettings &)> Check;
    };
    // Unusable texts fall back to the declared default: 99999999999 exceeds the int range and
    // gives 2, and -1 does not fit a quint32 and gives 300. An empty text depends on the type:
    // "TabWidth=" gives the default 2, but "Parts=" is a valid empty set and does not bring back
    // pHeader and pFooter. Enumeration names match in any letter case, and a set may stand in
    // brackets.
    const Case cases[] = {
        {"AutoSave=1", [](const TSampleSettings &s) { return s.AutoSave(); }},
        {"AutoSave=true", [](const TSampleSettings &s) { return s.AutoSave(); }},
        {"AutoSave=0", [](const TSampleSettings &s) { return !s.AutoSave(); }},
        {"AutoSave=maybe", [](const TSampleSettings &s) { return !s.AutoSave(); }}, // default False
        {"TabWidth=True", [](const TSampleSettings &s) { return s.TabWidth() == 1; }},
        {"TabWidth=-4", [](const TSampleSettings &s) { return s.TabWidth() == -4; }},
        {"TabWidth=abc", [](const TSampleSettings &s) { return s.TabWidth() == 2; }},
        {"TabWidth=", [](const TSampleSettings &s) { return s.TabWidth() == 2; }},
        {"TabWidth=99999999999", [](const TSampleSettings &s) { return s.TabWidth() == 2; }},
        {"Delay=4294967295", [](const TSampleSettings &s) { return s.Delay() == 4294967295u; }},
        {"Delay=-1", [](const TSampleSettings &s) { return s.Delay() == 300u; }},
        {"ColorTheme=Light [TM]", [](const TSampleSettings &s) { return s.ColorTheme() == "Light"; }},
        {"Caret=CSTHINVERTICALLINE",
         [](const TSampleSettings &s) { return s.Caret() == TCaretStyle::csThinVerticalLine; }},
        {"Caret=csNone", [](const TSampleSettings &s) { return s.Caret() == TCaretStyle::csBlock; }},
        {"Parts=[pBody]", [](const TSampleSettings &s) { return s.Parts() == TParts{TPart::pBody}; }},
        {"Parts=", [](const TSampleSettings &s) { return s.Parts().Empty(); }},
        {"Outline=ab", [](const TSampleSettings &s) { return s.Outline() == QChar('.'); }},
        {"Outline=#", [](const TSampleSettings &s) { return s.Outline() == QChar('#'); }},
        {"Ratio=0.25", [](const TSampleSettings &s) { return s.Ratio() == 0.25; }},
        // A field takes no "0"/"1" step: "1" names no Boolean member and gives the default.
        {"ShowRuler=0", [](const TSampleSettings &s) { return s.FShowRuler; }},
        {"ShowRuler=false", [](const TSampleSettings &s) { return !s.FShowRuler; }},
    };
    for (const Case &c : cases) {
        WriteText("[Options]\r\n" + c.Line + "\r\n");
        // A fresh object and a rewritten file for each row keep one case's value from satisfying
        // the next.
        TSampleSettings s;
        TIniPersist::Load(Path(), s);
        EXPECT_TRUE(c.Check(s)) << c.Line.constData();
    }
}

TEST_F(IniPersistTest, SaveFromScratchWritesPropertiesThenFields)
{
    TSampleSettings s;
    TIniPersist::NoIniFile(s);
    // Moves AutoSave off its default of False, so that the True read back below has to come from
    // the file.
    s.SetAutoSave(true);
    TIniPersist::Save(Path(), s);
    // Within Options the properties come first in table order and ShowRuler, a field, follows
    // them, although the table declares it first.
    EXPECT_EQ(SavedText(),
              "[Options]\r\nAutoSave=True\r\nTabWidth=2\r\nDelay=300\r\nColorTheme=Dark\r\n"
              "Caret=csBlock\r\nParts=pHeader,pFooter\r\nOutline=.\r\nRatio=1.5\r\nShowRuler=True\r\n"
              "\r\n[Other]\r\nBigSize=4294967296\r\n");
    TSampleSettings back;
    TIniPersist::Load(Path(), back);
    EXPECT_TRUE(back.AutoSave());
    EXPECT_EQ(back.Parts(), s.Parts());
    EXPECT_EQ(back.FBigSize, s.FBigSize);
}

TEST_F(IniPersistTest, SaveOfUnchangedValuesLeavesTheFileAlone)
{
    // The file starts with a comment line and one key that already holds the value to be saved.
    WriteText("; mine\r\n[Options]\r\nTabWidth=2\r\n");
    TSampleSettings s;
    TIniPersist::NoIniFile(s);
    TIniPersist::Save(Path(), s);
    const QByteArray first = SavedText();
    // The first save keeps the existing lines where they are and adds the missing keys behind them
    // in the same section.
    EXPECT_TRUE(first.startsWith("; mine\r\n[Options]\r\nTabWidth=2\r\nAutoSave=False\r\n"));
    const QDateTime stamp = QFileInfo(Path()).lastModified();
    // Lets the clock move on, so that a second write would leave a different modification time.
    QThread::msleep(20);
    TIniPersist::Save(Path(), s);
    EXPECT_EQ(SavedText(), first);
    EXPECT_EQ(QFileInfo(Path()).lastModified(), stamp);
}

TEST_F(IniPersistTest, UnsupportedTypeRaisesAndStopsTheWalk)
{
    TBrokenSettings b;
    try {
        TIniPersist::Save(Path(), b);
        // Reached only if Save returns normally; FAIL then leaves the test.
        FAIL() << "no exception";
    } catch (const EIniPersist &e) {
        EXPECT_EQ(e.Message(), "Type not Supported");
    }
    // What was written before the failure still reaches the file.
    EXPECT_EQ(SavedText(), "[Options]\r\nBefore=5\r\n");
    // With the member at 0, the 5 expected below can come only from the file saved above.
    b.FBefore = 0;
    EXPECT_THROW(TIniPersist::Load(Path(), b), EIniPersist);
    EXPECT_EQ(b.FBefore, 5);
    // Still the initial 6 and not the default 2: Load threw at When before it got to After.
    EXPECT_EQ(b.FAfter, 6);
    EXPECT_THROW(TIniPersist::NoIniFile(b), EIniPersist);
}

// BooleanValue tells whether the declared text is one of the words true or false in any letter
// case, not which of them it is. So "FALSE" gives true, while "1" and an empty text give false.
TEST(IniValueAttributeTest, BooleanValue)
{
    EXPECT_TRUE(TIniValueAttribute("S", "K", "true").BooleanValue());
    EXPECT_TRUE(TIniValueAttribute("S", "K", "FALSE").BooleanValue());
    EXPECT_FALSE(TIniValueAttribute("S", "K", "1").BooleanValue());
    EXPECT_FALSE(TIniValueAttribute("S", "K", "").BooleanValue());
}

} // namespace
