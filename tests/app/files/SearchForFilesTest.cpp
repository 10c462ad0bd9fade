/*
 * Runs the file search window on real folders in a temporary directory. The fixture creates files,
 * opens the folder in a form made on first use, and reads back the model's visible rows and the
 * status text. The tests look at the results as soon as Open returns, so the listing must be
 * complete by then. The form can also delete itself after closing, so the fixture holds it by a
 * guarded pointer. The elapsed-time texts are checked without a window.
 */
#include "app/files/Quillmate.Form.SearchForFiles.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "tests/app/PrivateSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

class SearchForFilesTest : public ::testing::Test
{
protected:
    // Runs before the test body and so before the first call of Form(), which makes the window.
    void SetUp() override { UsePrivateSettings(FSettings); }
    void TearDown() override
    {
        // The pointer turns null when the form is destroyed, so a form that went by itself is not
        // deleted twice.
        if (FForm)
            delete FForm.data();
    }

    void Touch(const QString &ARelative)
    {
        const QString path = FRoot.filePath(ARelative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    TSearchForFilesForm *Form()
    {
        // After the form is gone another call would make a new one, so a test that checks its end
        // must look at FForm itself.
        if (!FForm)
            FForm = SearchForFilesForm(nullptr);
        return FForm;
    }

    // The full paths of the rows shown, in order.
    QStringList Rows()
    {
        // Read through the visible nodes, so both the filter and the sort order show in the
        // result.
        QStringList rows;
        TSearchForFilesModel *model = Form()->Model();
        for (int i = 0; i < model->rowCount(); ++i)
            rows << model->VisibleNode(i)->FilePath + QLatin1Char('/') + model->VisibleNode(i)->Filename;
        return rows;
    }

    QString Status() { return Form()->StatusBar->findChild<QLabel *>()->text(); }

    // TearDown deletes the form before these members are destroyed, so both folders outlive the
    // window.
    QTemporaryDir FSettings;
    QTemporaryDir FRoot;
    QPointer<TSearchForFilesForm> FForm;
};

// The listing holds what find lists as regular files: hidden folders entered, links to folders
// listed as nothing and never followed (a loop does not hang), and it says how many.
TEST_F(SearchForFilesTest, ListsTheFilesFindLists)
{
    Touch(QStringLiteral("readme.txt"));
    Touch(QStringLiteral("sub/notes.TXT"));
    Touch(QStringLiteral(".hidden/inner/secret.md"));
    Touch(QStringLiteral("sub/deeper/b.cpp"));
    ASSERT_TRUE(QFile::link(FRoot.path(), FRoot.filePath(QStringLiteral("sub/loop"))));
    ASSERT_TRUE(QFile::link(FRoot.filePath(QStringLiteral("readme.txt")), FRoot.filePath(QStringLiteral("alias.txt"))));
    // Resolves links in the temporary path itself, so that the paths can be compared as text.
    const QString root = QDir(FRoot.path()).canonicalPath();

    QProcess find;
    // For a link, -xtype looks at the target: alias.txt counts as a file, sub/loop does not.
    find.start(QStringLiteral("find"), {root, QStringLiteral("-xtype"), QStringLiteral("f")});
    ASSERT_TRUE(find.waitForFinished(10000));
    QStringList expected = QString::fromUtf8(find.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four files made by Touch plus alias.txt.
    ASSERT_EQ(expected.size(), 5);

    Form()->Open(root);
    QStringList rows = Rows();
    // find lists in folder order and the model by name, so both lists are sorted before comparing.
    expected.sort();
    rows.sort();
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("5 file(s) have been found in "))) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(QStringLiteral(" s")));
    EXPECT_TRUE(Form()->windowTitle().endsWith(QStringLiteral(" - ") + root));
    EXPECT_FALSE(Form()->EditSearchFor->isReadOnly());
    EXPECT_TRUE(Form()->ProgressBar()->isHidden());

    // Sorted by name alone, without regard to case.
    QStringList names;
    for (int i = 0; i < Form()->Model()->rowCount(); ++i)
        names << Form()->Model()->VisibleNode(i)->Filename;
    EXPECT_EQ(names, (QStringList{"alias.txt", "b.cpp", "notes.TXT", "readme.txt", "secret.md"}));
}

TEST_F(SearchForFilesTest, FilterShowsMatchingNamesAndOpensOnDoubleClick)
{
    Touch(QStringLiteral("readme.txt"));
    Touch(QStringLiteral("sub/notes.TXT"));
    // Only the folder's name holds "txt" here; the filter must not match on it.
    Touch(QStringLiteral("sub/txtfolder/other.md"));
    Touch(QStringLiteral("a.cpp"));
    const QString root = QDir(FRoot.path()).canonicalPath();
    QStringList opened;
    Form()->SetOnOpenFile([&opened](QString &AFilename) { opened << AFilename; });
    Form()->Open(root);
    ASSERT_EQ(Form()->Model()->rowCount(), 4);

    struct TCase
    {
        const char *Filter;
        QStringList Rows;
        bool ClearButton;
    };
    // Rows come in name order, so notes.TXT stands before readme.txt. Three blanks match no name,
    // yet the clear button stays hidden.
    const TCase cases[] = {
        {"txt", {root + "/sub/notes.TXT", root + "/readme.txt"}, true},
        {"TXT", {root + "/sub/notes.TXT", root + "/readme.txt"}, true},
        {"NOTES", {root + "/sub/notes.TXT"}, true},
        {"zzz", {}, true},
        {"   ", {}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Filter);
        Form()->EditSearchFor->setText(QString::fromLatin1(c.Filter));
        EXPECT_EQ(Rows(), c.Rows);
        // isHidden tells the button's own state; isVisible would also depend on its parents being
        // shown.
        EXPECT_EQ(!Form()->ButtonClear->isHidden(), c.ClearButton);
    }
    Form()->EditSearchFor->setText(QStringLiteral("notes"));
    Form()->ButtonClear->click();
    EXPECT_TRUE(Form()->EditSearchFor->text().isEmpty());
    EXPECT_EQ(Rows().size(), 4);

    Form()->EditSearchFor->setText(QStringLiteral("readme"));
    // Row 0 counts among the filtered rows, here readme.txt alone. The handler is called directly,
    // so the current row must be set first.
    Form()->VirtualDrawTreeSearch->setCurrentIndex(Form()->Model()->index(0));
    Form()->VirtualDrawTreeSearchDblClick();
    EXPECT_EQ(opened, QStringList{root + QStringLiteral("/readme.txt")});
}

TEST_F(SearchForFilesTest, ClosingStopsTheListingAfterTheCurrentFile)
{
    for (int i = 0; i < 20; ++i)
        Touch(QStringLiteral("f%1.txt").arg(i));
    int listed = 0;
    // Called from within Open, so the form is closed while its listing still runs.
    Form()->OnFileListed = [&](const QString &) {
        if (++listed == 3)
            Form()->close();
    };
    Form()->Open(FRoot.path());
    EXPECT_EQ(listed, 3);
    // Closing must not destroy the form under the running Open; it is still there when Open
    // returns.
    ASSERT_TRUE(FForm);
    EXPECT_EQ(FForm->Model()->NodeCount(), 3);
    // The window goes once the listing has ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deferred deletion was delivered by hand above, as no event loop runs here.
    EXPECT_FALSE(FForm);
    EXPECT_EQ(SearchForFilesFormInstance(), nullptr);
}

TEST_F(SearchForFilesTest, EmptyFolderReportsNoFiles)
{
    Form()->Open(FRoot.path());
    EXPECT_EQ(Form()->Model()->rowCount(), 0);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("0 file(s) have been found in 0."))) << Status().toStdString();
    // An empty name lists nothing and changes nothing.
    const QString title = Form()->windowTitle();
    Form()->Open(QString());
    EXPECT_EQ(Form()->windowTitle(), title);
}

TEST(SearchForFilesElapsed, SecondsAndMinutes)
{
    // Minutes appear from 60 seconds on and never turn into hours: 3661000 ms is 61 × 60 + 1
    // seconds.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0.000 s"},           {12345, "12.345 s"},          {59999, "59.999 s"},
        {75000, "1 min 15.000 s"}, {3661000, "61 min 1.000 s"}};
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(TSearchForFilesForm::ElapsedText(ms), QString::fromLatin1(text)) << ms;
}

} // namespace
