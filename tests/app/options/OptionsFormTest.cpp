// The options window: its tree, page switching and the caption path, the pages' single commit, Cancel
// and "Open...", "Save as...", and what the window itself writes to the settings file.

#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Vimbrel.IniFile.h"
#include "platform/OptionalLibraries.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>
#include <QWindow>

#include <random>

#include <unistd.h>

namespace {

using optionstest::OptionsFixture;
using optionstest::ProbeCounts;
using optionstest::ProbeLog;

// Drives a live options window from callbacks: the fixture's Run hands the open TOptionsForm to a
// lambda, and its result is true after accept and false after a cancel. TreeRows flattens the tree
// into text for comparison, and ClickNode selects a page by its Tag as a mouse click would. The
// pages are probes reached through Probe(tag), which record their calls in ProbeCounts and
// ProbeLog. Since the pages die with the window, their values are checked inside the lambda or
// copied to locals first. The tests also share AppParams.UseIni, the settings file and the global
// options objects, so these are set before Run.
class OptionsFormTest : public OptionsFixture
{
protected:
    // Captions and Tags of the tree's nodes in tree order, children indented by two blanks.
    static QStringList TreeRows(TOptionsForm *AForm)
    {
        QStringList rows;
        QAbstractItemModel *model = AForm->VirtualDrawTreeOptions->model();
        // A std::function with a name, captured by reference, lets the lambda call itself for the
        // children. A row is added before its children are walked, which gives the order seen in a
        // fully expanded tree.
        std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &AParent, int ADepth) {
            for (int row = 0; row < model->rowCount(AParent); ++row) {
                const QModelIndex index = model->index(row, 0, AParent);
                // A node two levels down with Tag 20 becomes "    Bookmarks/20". The tests compare
                // these strings whole, so indentation, caption and Tag are all checked at once.
                rows << QString(ADepth * 2, QLatin1Char(' ')) + index.data().toString() + QLatin1Char('/') +
                            index.data(Qt::UserRole).toString();
                walk(index, ADepth + 1);
            }
        };
        // The invalid index stands for the root, so the walk starts at the top-level nodes with
        // depth 0.
        walk(QModelIndex(), 0);
        return rows;
    }
    static void ClickNode(TOptionsForm *AForm, int ATag)
    {
        QAbstractItemModel *model = AForm->VirtualDrawTreeOptions->model();
        // The search starts at the first top-level row and goes down into the children. It stops
        // after one hit, so the check below proves that the Tag exists, not that it is unique.
        const QModelIndexList hits =
            model->match(model->index(0, 0), Qt::UserRole, ATag, 1, Qt::MatchExactly | Qt::MatchRecursive);
        // A failed ASSERT leaves only this helper, not the calling test. It needs a function
        // returning void, and it keeps first() from being called on an empty list.
        ASSERT_EQ(hits.size(), 1) << ATag;
        AForm->VirtualDrawTreeOptions->setCurrentIndex(hits.first());
        // Changing the current index emits no clicked signal, so it is sent by hand to give the
        // form both events of a real click.
        Q_EMIT AForm->VirtualDrawTreeOptions->clicked(hits.first());
    }
};

TEST_F(OptionsFormTest, TreeListsThePagesInTreeOrderAndLeavesOutMissingLibraries)
{
    // Adjacent nodes are checked as "index + 1 equals index". A missing second row fails too: its
    // index is -1, while the left side is never below 0.
    QStringList rows;
    Run([&](TOptionsForm *AForm) { rows = TreeRows(AForm); });
    ASSERT_GE(rows.size(), 70);
    EXPECT_EQ(rows.first(), QStringLiteral("Application/0"));
    // The three places where the tree leaves the order of the Tags.
    EXPECT_EQ(rows.indexOf(QStringLiteral("  Special chars/30")) + 1,
              rows.indexOf(QStringLiteral("  Sort/29")));
    EXPECT_EQ(rows.indexOf(QStringLiteral("Image view/42")) + 1,
              rows.indexOf(QStringLiteral("HTML export/41")));
    EXPECT_EQ(rows.indexOf(QStringLiteral("  Capitalization/69")) + 1,
              rows.indexOf(QStringLiteral("  Formatting/68")));
    EXPECT_TRUE(rows.contains(QStringLiteral("    Bookmarks/20")));
    EXPECT_TRUE(rows.contains(QStringLiteral("    Font/36")));
    EXPECT_EQ(rows.last(), QStringLiteral("XML formatter/83"));
    // Every Tag at most once, and every one there except those of missing libraries.
    QSet<int> tags;
    for (const QString &row : std::as_const(rows)) {
        // Takes everything after the first slash, so "Application/0" gives 0. A caption with a
        // slash of its own would not parse and would also give 0, which then shows up as a
        // duplicate.
        const int tag = row.section(QLatin1Char('/'), 1).toInt();
        EXPECT_FALSE(tags.contains(tag)) << row.toStdString();
        tags << tag;
    }
    for (int tag = 0; tag < OptionsPageCount; ++tag) {
        // Tags 31 and 72 to 79 may be absent without failing here; a gap at another Tag below
        // OptionsPageCount is an error.
        const bool optional = tag == 31 || (tag >= 72 && tag <= 79);
        EXPECT_TRUE(optional || tags.contains(tag)) << tag;
    }
    // Spell check is optional in the loop above but not arbitrary: its node must be there exactly
    // when the library is.
    EXPECT_EQ(tags.contains(31), HunspellLibraryPresent());
}

TEST_F(OptionsFormTest, WithoutTheSpellCheckLibraryThereIsNoSpellCheckNode)
{
    // The variable belongs to the whole process, so it is set before the window is built and
    // removed right after Run; otherwise later tests would also see the libraries as missing.
    qputenv("QUILLMATE_WITHOUT", "hunspell,tidy");
    {
        // The inner block ends the life of this object before the window opens, so the page number
        // 31 is in the file by then and no second writer is left over.
        TIniFile ini(SettingsFile());
        ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), 31);
        ini.UpdateFile();
    }
    QStringList rows;
    // The start values differ from what is expected below, so the test also fails if the callback
    // never runs.
    int selected = -1;
    bool pageShown = false;
    QString caption;
    Run([&](TOptionsForm *AForm) {
        rows = TreeRows(AForm);
        selected = AForm->SelectedIndex();
        // Probe gives null for a page that was not made, hence the test before isVisible.
        pageShown = Probe(31) && Probe(31)->isVisible();
        caption = AForm->windowTitle();
    });
    qunsetenv("QUILLMATE_WITHOUT");
    EXPECT_FALSE(rows.contains(QStringLiteral("  Spell check/31")));
    EXPECT_EQ(rows.filter(QStringLiteral("Tidy")).size(), 0);
    EXPECT_TRUE(rows.contains(QStringLiteral("  Sync edit/32")));
    // The stored page is shown all the same, while the tree keeps the first node.
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(caption, QStringLiteral("Options  >  Application"));
    TIniFile ini(SettingsFile());
    // What is stored is the selected node, not the page on view: the 31 written above has become
    // 0.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), -1), 0);
}

TEST_F(OptionsFormTest, CaptionNamesThePathOfTheSelectedPage)
{
    QString bookmarks;
    QString formatting;
    int shown = -1;
    Run([&](TOptionsForm *AForm) {
        // Bookmarks lies two levels below its top node and Formatting one, so the path is tried
        // with four parts and with three.
        ClickNode(AForm, 20);
        bookmarks = AForm->windowTitle();
        ClickNode(AForm, 68);
        formatting = AForm->windowTitle();
        shown = AForm->FrameIndex();
    });
    EXPECT_EQ(bookmarks, QStringLiteral("Options  >  Editor  >  Left margin  >  Bookmarks"));
    EXPECT_EQ(formatting, QStringLiteral("Options  >  SQL Formatter  >  Formatting"));
    EXPECT_EQ(shown, 68);
}

TEST_F(OptionsFormTest, StoredPageOutOfRangeShowsAnEmptyPageWithApplicationSelected)
{
    {
        TIniFile ini(SettingsFile());
        ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), 99);
        ini.UpdateFile();
    }
    int selected = -2;
    int visiblePages = -1;
    QString caption;
    Run([&](TOptionsForm *AForm) {
        selected = AForm->SelectedIndex();
        // Set to zero only here, so that -1 still tells a callback that never ran from a window
        // with no visible page.
        visiblePages = 0;
        for (TMyOptionsBaseFrame *frame : AForm->Frames())
            visiblePages += frame->isVisible() ? 1 : 0;
        caption = AForm->windowTitle();
    });
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(visiblePages, 0);
    EXPECT_EQ(caption, QStringLiteral("Options  >  Application"));
    // The selected node is stored on leaving.
    TIniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), -1), 0);
}

TEST_F(OptionsFormTest, PageLoadsOnceAndCommitsOnceAtTheEnd)
{
    Run([&](TOptionsForm *AForm) {
        ClickNode(AForm, 34);
        ClickNode(AForm, 12);
        // The second visit to 34 must reuse the page made by the first; a reload would raise the
        // Init and GetData counts to 2.
        ClickNode(AForm, 34);
        // A native window made anew while the dialog runs commits nothing.
        Probe(34)->winId();
        // The winId call above gives the page a native window of its own. Without a handle there
        // would be nothing to destroy and create again in the next lines.
        ASSERT_NE(Probe(34)->windowHandle(), nullptr);
        Probe(34)->windowHandle()->destroy();
        Probe(34)->windowHandle()->create();
        EXPECT_EQ(ProbeCounts[34].PutData + ProbeCounts[34].RestoreData, 0);
        AForm->accept();
    });
    EXPECT_EQ(ProbeCounts[34].Init, 1);
    EXPECT_EQ(ProbeCounts[34].GetData, 1);
    EXPECT_EQ(ProbeCounts[34].UpdateControls, 1);
    EXPECT_EQ(ProbeCounts[34].PutData, 1);
    EXPECT_EQ(ProbeCounts[12].PutData, 1);
    EXPECT_EQ(ProbeCounts[0].PutData, 1); // the first page shown
    EXPECT_EQ(ProbeCounts[34].RestoreData, 0);
    // Looks the page up with count because the index operator would insert an entry for a page
    // that was never made.
    EXPECT_EQ(ProbeCounts.count(50), 0u) << "a page never selected was made";
    EXPECT_EQ(Probe(34), nullptr) << "the pages are freed with the window";
}

TEST_F(OptionsFormTest, OkStoresTheEditsOfPagesLeftEarlier)
{
    const bool ok = Run([&](TOptionsForm *AForm) {
        ClickNode(AForm, 34);
        // On this page Check stands for TabsToSpaces and Spin for TabWidth; on page 1 Spin stands
        // for FilePollingInterval.
        Probe(34)->Check->setChecked(true);
        Probe(34)->Spin->setValue(4);
        ClickNode(AForm, 1);
        Probe(1)->Spin->setValue(2500);
        // Both edited pages are out of view when OK comes. Page 0 shows the same width as page 34
        // but was made earlier, so it commits its old value first and the 4 from page 34 lands
        // last.
        ClickNode(AForm, 0);
        AForm->accept();
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(OptionsContainer()->TabsToSpaces());
    EXPECT_EQ(OptionsContainer()->TabWidth(), 4);
    EXPECT_EQ(OptionsContainer()->FilePollingInterval(), 2500);
}

TEST_F(OptionsFormTest, CancelRefreshesThenRestoresAndNeverPuts)
{
    for (const bool useIni : {true, false}) {
        SCOPED_TRACE(useIni ? "settings file" : "-noini");
        AppParams.UseIni = useIni;
        ProbeCounts.clear();
        // The order check below searches the log by position, so entries of the previous pass must
        // be gone.
        ProbeLog.clear();
        const QByteArray before = SettingsBytes();
        const QString other = FDir.filePath(QStringLiteral("other.ini"));
        WriteBytes(other, "[Options]\nTabWidth=7\nAllowExitWithEsc=True\nFilePollingInterval=1\n");
        const bool ok = Run([&](TOptionsForm *AForm) {
            ClickNode(AForm, 34);
            // The width goes through three values: 9 typed here, 7 after the file is opened, and 7
            // again when "Save as..." puts the control into the settings object. Cancel has to
            // undo the last of these as well.
            Probe(34)->Spin->setValue(9);
            ClickNode(AForm, 1);
            Probe(1)->Check->setChecked(true);
            AForm->OpenSettingsFile(other);
            // Open pages show what was read.
            EXPECT_EQ(Probe(34)->Spin->value(), 7);
            AForm->SaveSettingsFile(FDir.filePath(QStringLiteral("saved.ini")));
            AForm->reject();
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(SettingsBytes(), before);
        EXPECT_EQ(ProbeCounts[34].PutData, 1) << "only the one of Save as";
        EXPECT_EQ(ProbeCounts[34].RestoreData, 1);
        // Refreshed after Cancel, then restored at the window's end.
        const qsizetype refresh = ProbeLog.lastIndexOf(QStringLiteral("34:GetData"));
        const qsizetype restore = ProbeLog.indexOf(QStringLiteral("34:RestoreData"));
        EXPECT_LT(refresh, restore);
        EXPECT_GT(refresh, ProbeLog.indexOf(QStringLiteral("34:PutData")));
    }
}

TEST_F(OptionsFormTest, OkAfterOpenKeepsTheValuesOfPagesNeverOpened)
{
    const QString other = FDir.filePath(QStringLiteral("other.ini"));
    WriteBytes(other, "[Options]\nTabsToSpaces=True\nTabWidth=4\nFilePollingInterval=333\n");
    Run([&](TOptionsForm *AForm) {
        ClickNode(AForm, 1);
        // Page 1 is already loaded here. Had its controls not been refreshed from the file, OK
        // would commit the interval they held before over the 333 just read.
        AForm->OpenSettingsFile(other);
        AForm->accept();
    });
    EXPECT_TRUE(OptionsContainer()->TabsToSpaces());
    EXPECT_EQ(OptionsContainer()->TabWidth(), 4);
    EXPECT_EQ(OptionsContainer()->FilePollingInterval(), 333);
}

TEST_F(OptionsFormTest, OpenOfABadFileShowsAnErrorAndChangesNothing)
{
    // A file closed by its permissions needs a user the permissions bind: as root, the test runs again as
    // nobody.
    if (geteuid() == 0) {
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        // The child process has done the real work, so the parent stops here instead of failing on
        // the unreadable file.
        return;
    }
    const QString binary = FDir.filePath(QStringLiteral("binary.ini"));
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end: 10 + 11 characters of text and 3 binary bytes make 24.
    WriteBytes(binary, QByteArray("[Options]\nTabWidth=5\n\0\x01\x02", 24));
    const QString unreadable = FDir.filePath(QStringLiteral("unreadable.ini"));
    WriteBytes(unreadable, "[Options]\nTabWidth=6\n");
    QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
    // Makes sure the permissions really bind; if the file could be read, the third case below
    // would prove nothing.
    ASSERT_FALSE(QFile(unreadable).open(QIODevice::ReadOnly));
    const QByteArray before = SettingsBytes();
    Run([&](TOptionsForm *AForm) {
        ClickNode(AForm, 34);
        for (const QString &name : {FDir.filePath(QStringLiteral("missing.ini")), binary, unreadable}) {
            // Emptied for each file, so that the count of one belongs to this file alone.
            Errors.clear();
            AForm->OpenSettingsFile(name);
            EXPECT_EQ(Errors.size(), 1) << name.toStdString();
            // 2 is the width loaded before. The binary file holds 5 and the unreadable one 6, so a
            // value taken over from either would show.
            EXPECT_EQ(Probe(34)->Spin->value(), 2) << name.toStdString();
        }
        AForm->accept();
    });
    EXPECT_EQ(SettingsBytes(), before);
}

TEST_F(OptionsFormTest, SaveAsCarriesTheOtherSectionsAndTheControls)
{
    WriteBytes(SettingsFile(), "[Window]\nState=2\n[Options]\nTabWidth=3\n");
    // Brings the 3 into the settings object before the window opens, so the page starts from it
    // and Cancel has a known value to return to.
    OptionsContainer()->ReadIniFile();
    const QString target = FDir.filePath(QStringLiteral("export.ini"));
    // The target exists already with a section of its own, which shows that saving replaces the
    // old content rather than merging into it.
    WriteBytes(target, "[Stale]\nKey=1\n");
    Run([&](TOptionsForm *AForm) {
        ClickNode(AForm, 34);
        Probe(34)->Spin->setValue(8);
        AForm->SaveSettingsFile(target);
        AForm->reject();
    });
    TIniFile saved(target);
    EXPECT_EQ(saved.ReadString(QStringLiteral("Window"), QStringLiteral("State"), QString()),
              QStringLiteral("2"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Options"), QStringLiteral("TabWidth"), QString()),
              QStringLiteral("8"));
    EXPECT_FALSE(saved.SectionExists(QStringLiteral("Stale")));
    // Cancel took back what Save as put into the settings object.
    EXPECT_EQ(OptionsContainer()->TabWidth(), 3);

    // Onto the settings file itself: written in place, nothing deleted first.
    Run([&](TOptionsForm *AForm) {
        ClickNode(AForm, 34);
        Probe(34)->Spin->setValue(9);
        // Here source and target are the same file. Were it emptied first, the Window section
        // would be lost before it could be copied. The 9 stays in the file after Cancel, which
        // takes back the settings object but not a file already saved.
        AForm->SaveSettingsFile(SettingsFile());
        AForm->reject();
    });
    TIniFile settings(SettingsFile());
    EXPECT_EQ(settings.ReadString(QStringLiteral("Window"), QStringLiteral("State"), QString()),
              QStringLiteral("2"));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Options"), QStringLiteral("TabWidth"), QString()),
              QStringLiteral("9"));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(OptionsFormTest, WithoutSettingsFileNothingOfTheWindowIsWritten)
{
    AppParams.UseIni = false;
    // Gives the formatter options a value of their own, so the section missing from the export
    // below is not just a matter of there being nothing to write.
    SQLFormatterOptionsContainer().SetIndentLength(9);
    const QString target = FDir.filePath(QStringLiteral("export.ini"));
    Run([&](TOptionsForm *AForm) {
        ClickNode(AForm, 34);
        Probe(34)->Spin->setValue(6);
        AForm->SaveSettingsFile(target);
        AForm->accept();
    });
    EXPECT_FALSE(QFile::exists(SettingsFile()));
    TIniFile saved(target);
    EXPECT_EQ(saved.ReadString(QStringLiteral("Options"), QStringLiteral("TabWidth"), QString()),
              QStringLiteral("6"));
    EXPECT_FALSE(saved.SectionExists(QStringLiteral("OptionsSize")));
    EXPECT_FALSE(saved.SectionExists(QStringLiteral("SQLFormatter")));
}

TEST_F(OptionsFormTest, OkWritesTheSQLFormatterSectionOnlyWhenLoadedAndChanged)
{
    // Never loaded: its zeros are not the user's settings.
    const QByteArray stored = "[SQLFormatter]\nIndentLength=2\nAlwaysVisible=true\n";
    WriteBytes(SettingsFile(), stored);
    Run([](TOptionsForm *AForm) { AForm->accept(); });
    TIniFile first(SettingsFile());
    EXPECT_EQ(first.ReadString(QStringLiteral("SQLFormatter"), QStringLiteral("IndentLength"), QString()),
              QStringLiteral("2"));
    // Read as a string and not as a boolean, so that even a rewrite with the same meaning but
    // another spelling would be noticed.
    EXPECT_EQ(first.ReadString(QStringLiteral("SQLFormatter"), QStringLiteral("AlwaysVisible"), QString()),
              QStringLiteral("true"));

    // Loaded and unchanged: the section stays as it stands; changed: written.
    {
        TIniFile ini(SettingsFile());
        // From here on the formatter options count as loaded, with an indent of 2 to compare
        // against.
        SQLFormatterOptionsContainer().ReadIniFile(ini);
    }
    Run([](TOptionsForm *AForm) { AForm->accept(); });
    TIniFile second(SettingsFile());
    EXPECT_EQ(second.ReadString(QStringLiteral("SQLFormatter"), QStringLiteral("AlwaysVisible"), QString()),
              QStringLiteral("true"));
    Run([](TOptionsForm *AForm) {
        // Changed while the window is open, from the loaded 2 to 5, so this time OK has a
        // difference to write.
        SQLFormatterOptionsContainer().SetIndentLength(5);
        AForm->accept();
    });
    TIniFile third(SettingsFile());
    EXPECT_EQ(third.ReadString(QStringLiteral("SQLFormatter"), QStringLiteral("IndentLength"), QString()),
              QStringLiteral("5"));
}

TEST_F(OptionsFormTest, EscapeCancelsBeforeAnySearchAndHidesThePopupAfterOne)
{
    bool stillOpen = false;
    QString box;
    const bool ok = Run([&](TOptionsForm *AForm) {
        AForm->EditSearch->setText(QStringLiteral("caret"));
        AForm->RunSearch();
        AForm->ActionCloseSearch->trigger();
        stillOpen = AForm->isVisible();
        box = AForm->EditSearch->text();
        // The box is empty by now, yet the window must still stay open: what counts is that a
        // search has been run, not whether there is text.
        AForm->ActionCloseSearch->trigger();
        stillOpen = stillOpen && AForm->isVisible();
        AForm->accept();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_TRUE(ok);
    const bool second = Run([&](TOptionsForm *AForm) {
        // A new window without a search. The action alone must close it, as the callback calls
        // neither accept nor reject, and Run then reports a cancel.
        AForm->ActionCloseSearch->trigger();
        EXPECT_FALSE(AForm->isVisible());
    });
    EXPECT_FALSE(second);
}

// Random runs of the dialog over probe pages: visits, edits, "Open...", "Save as...", then OK or
// Cancel. The even probes show one setting and the odd ones another; the pages commit in the order
// they were made, so after OK each setting holds the control of the last made page of its kind (or
// what the settings object held when no such page was made); after Cancel everything is as before.
TEST_F(OptionsFormTest, RandomRunsKeepOkAndCancelApart)
{
    // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(20261216);
    const QString other = FDir.filePath(QStringLiteral("other.ini"));
    WriteBytes(other,
               "[Options]\nTabsToSpaces=True\nTabWidth=11\nAllowExitWithEsc=True\nFilePollingInterval=77\n");
    const QList<int> tags = {0, 1, 12, 34, 35, 40};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Rounds 0, 3, 6 and so on run without a settings file, the others with one.
        AppParams.UseIni = round % 3 != 0;
        const QByteArray before = SettingsBytes();
        int expectWidth = OptionsContainer()->TabWidth();
        int expectInterval = OptionsContainer()->FilePollingInterval();
        const bool accept = random() % 2 == 0;
        Run([&](TOptionsForm *AForm) {
            for (int step = 0; step < 8; ++step) {
                // Two of the four values lead to a visit with an edit, so about half the steps
                // change a control.
                switch (random() % 4) {
                case 0:
                case 1: {
                    const int tag = tags[static_cast<int>(random() % tags.size())];
                    ClickNode(AForm, tag);
                    Probe(tag)->Spin->setValue(int(random() % 500) + 1);
                    break;
                }
                case 2:
                    AForm->OpenSettingsFile(other);
                    break;
                default:
                    AForm->SaveSettingsFile(FDir.filePath(QStringLiteral("export.ini")));
                    break;
                }
            }
            bool oddMade = false;
            // Goes through the pages in order and lets later ones overwrite earlier ones. With
            // pages made as 0, 34, 1, 12 the expected width ends as the control of 12 and the
            // interval as that of 1. This must happen before accept or reject, while the pages
            // still exist.
            for (TMyOptionsBaseFrame *frame : AForm->Frames())
                for (int tag : tags)
                    if (Probe(tag) == frame) {
                        (tag % 2 == 0 ? expectWidth : expectInterval) = Probe(tag)->Spin->value();
                        oddMade = oddMade || tag % 2 == 1;
                    }
            // With no odd page to commit, the interval is whatever the settings object holds now.
            // The value noted before Run may be out of date, since "Open..." can have set it to
            // 77.
            if (!oddMade)
                expectInterval = OptionsContainer()->FilePollingInterval();
            if (accept)
                AForm->accept();
            else
                AForm->reject();
        });
        if (accept) {
            EXPECT_EQ(OptionsContainer()->TabWidth(), expectWidth);
            EXPECT_EQ(OptionsContainer()->FilePollingInterval(), expectInterval);
        } else {
            EXPECT_EQ(SettingsBytes(), before);
        }
        // Brings the settings file level with the settings object, so the next round with a file
        // does not start from two different states.
        if (AppParams.UseIni)
            OptionsContainer()->WriteIniFile();
    }
}

} // namespace
