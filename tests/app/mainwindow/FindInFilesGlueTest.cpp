// A find-in-files run from the main window: a result tab's re-run searches the folder on the worker
// pool, the end report reaches the status bar, and a double click opens the file at the hit.
#include "app/framework/Quillmate.Options.Container.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FindInFilesGlueTest, RunReportsAndOpensTheHit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OptionsContainer()->NoIni();
    AppParams = TAppParams();
    AppParams.UseIni = false;
    AppParams.IniPath = dir.filePath(QStringLiteral("settings"));
    QDir().mkpath(AppParams.IniPath);
    OptionsContainer()->NoIni();
    const QString folder = dir.filePath(QStringLiteral("tree"));
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/a.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one\ntwo\n  three foo\n");
    }
    auto form = std::make_unique<TMainForm>(QStringList{});
    form->show();
    TOutput *output = form->Output();
    TVirtualDrawTree *tree =
        output->AddTreeView(QStringLiteral("foo"), QStringLiteral("*.txt"), folder, false, false, false, true,
                            false, QStringLiteral("Normal"), nullptr, false);
    output->Refresh();
    const QDeadlineTimer deadline(60000);
    while (form->FindInFilesRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(form->FindInFilesRunning());
    EXPECT_FALSE(output->ProcessingTabSheet());
    EXPECT_TRUE(
        form->LabelStatusBarHint->text().startsWith(QStringLiteral("1 occurence(s) have been found in ")))
        << form->LabelStatusBarHint->text().toStdString();
    ASSERT_EQ(tree->TopLevelCount(), 1);
    const TOutputTreeModel::TNode *hit = tree->Model()->Root()->Children[0]->Children[0].get();
    EXPECT_EQ(hit->Data.Line, 2);
    EXPECT_EQ(hit->Data.Character, 9);
    tree->selectionModel()->select(tree->Model()->IndexOf(hit), QItemSelectionModel::ClearAndSelect);
    form->OutputDblClickActionExecute();
    TWrenpad *editor = form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(QFileInfo(editor->FullFilename()).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    EXPECT_EQ(editor->TextPosition().Line, 2);
    form.reset();
    AppParams = TAppParams();
}

} // namespace
