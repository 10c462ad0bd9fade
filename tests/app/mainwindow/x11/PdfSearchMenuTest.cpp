// The Search menu's Find next and Find previous on a PDF tab step through the view's hits (with the
// window on the test display, as a user sees it).

#include "app/documents/Quillmate.Editor.h"
#include "app/documents/Vosspane.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/MessageDialog.h"
#include "tests/app/PrivateSettings.h"
#include "tests/app/documents/PdfFixtures.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Opens a small PDF in a real main window, searches it through the view and then steps through the
// hits with the window's own Find next and Find previous actions. The view's hit index is the
// shared state: the search leaves it at 0, each action moves it by one, and the action states are
// computed from it anew before they are read.
TEST(PdfSearchMenu, FindNextAndPreviousStepThroughThePdfHits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsePrivateSettings(dir);
    const QString file = dir.filePath(QStringLiteral("words.pdf"));
    // One "alpha" on the first page and two on the second make the three hits, numbered 0 to 2.
    documents::WritePdfFixture(
        file, {{QSizeF(612, 792), Qt::white, {QStringLiteral("alpha one"), QStringLiteral("beta")}},
               {QSizeF(612, 792), Qt::white, {QStringLiteral("alpha two alpha three")}}});
    auto form = std::make_unique<TMainForm>(QStringList{});
    // Answers a question about saving with No, so that closing the form cannot wait for a user.
    form->ConfirmSaveChanges = [] { return int(mrNo); };
    form->show();
    form->ActiveEditor()->Open(file);
    TsTabSheet *tab = form->ActiveEditor()->GetActivePage();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->FVosspane, nullptr) << "the PDF opens in its view";
    auto *view = static_cast<TCustomVosspane *>(tab->FVosspane);
    ASSERT_EQ(view->SearchAll(QStringLiteral("alpha"), true, false, false), 3);
    ASSERT_EQ(view->SearchIndex(), 0);

    QAction *next = form->Action(QStringLiteral("ActionSearchFindNext"));
    QAction *previous = form->Action(QStringLiteral("ActionSearchFindPrevious"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    const int expected[] = {1, 2};
    for (int index : expected) {
        // trigger() does nothing on a disabled action, so the states are brought up to date before
        // each step.
        form->UpdateActionStates();
        ASSERT_TRUE(next->isEnabled());
        next->trigger();
        EXPECT_EQ(view->SearchIndex(), index);
    }
    form->UpdateActionStates();
    EXPECT_FALSE(next->isEnabled()) << "no hit after the last";
    ASSERT_TRUE(previous->isEnabled());
    previous->trigger();
    EXPECT_EQ(view->SearchIndex(), 1);
    // Hits 1 and 2 are both on the second page, so a step back from 2 to 1 stays on page index 1.
    EXPECT_EQ(view->PageIndex(), 1);

    form.reset();
    AppParams = TAppParams();
}
