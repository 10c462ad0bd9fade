/*
 * Exercises the licence window both as a running modal dialog and as a form that is built but not
 * shown. The modal tests queue an action before the dialog starts and let it inspect and close the
 * form from inside the dialog's event loop. The others call LoadLicenseText directly to check the
 * colours with and without a skin and the handling of a text that does not decode.
 */
#include "app/framework/Vimbrel.License.h"

#include "app/framework/Vimbrel.Messages.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows the form modally, lets AAct run on it, and gives the modal result.
int ShowLicense(std::function<void(TLicenseForm *)> AAct)
{
    // Queued first because ClassShowModal blocks until the form closes; the timer fires in the
    // dialog's own event loop. AAct therefore has to close the form, or the call does not return.
    QTimer::singleShot(0, [AAct] {
        auto *form = qobject_cast<TLicenseForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        AAct(form);
    });
    return TLicenseForm::ClassShowModal(nullptr);
}

TEST(LicenseForm, ShowsTheDecodedTextWithThisYearReadOnly)
{
    QString text;
    bool readOnly = false;
    const int result = ShowLicense([&](TLicenseForm *AForm) {
        // Text and state are copied out before the click that ends the modal run.
        text = AForm->Editor->Text();
        readOnly = AForm->Editor->GetReadOnly();
        AForm->ButtonOK->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(text.contains(QString::number(QDate::currentDate().year())));
    // A remaining placeholder would mean the year was not filled in.
    EXPECT_FALSE(text.contains(QStringLiteral("%d")));
    EXPECT_TRUE(text.contains(QStringLiteral("https://quillmate.org")));
    EXPECT_TRUE(readOnly);
}

TEST(LicenseForm, EscAndEnterBothClose)
{
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        const int result = ShowLicense([key](TLicenseForm *AForm) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // Sent to the focused widget, where a real key press would arrive, or to the form when
            // nothing has focus.
            QApplication::sendEvent(AForm->focusWidget() ? AForm->focusWidget() : AForm, &press);
            if (AForm->isVisible()) {
                ADD_FAILURE() << "key " << key << " left the window open";
                // Ends the modal loop so that a key without effect fails the test instead of
                // hanging it; the 0 also differs from the expected result.
                AForm->done(0);
            }
        });
        EXPECT_EQ(result, 1) << key;
    }
}

TEST(LicenseForm, WithoutASkinLinksShowInTheHighlightColourOnTheWindowColour)
{
    TLicenseForm form;
    form.LoadLicenseText();
    // A reference, so the checks after the second load see the skin's colours through it.
    const TWrenpadColors &colors = form.Editor->Colors();
    EXPECT_EQ(colors.EditorBackground(), clWindow);
    EXPECT_EQ(colors.EditorForeground(), clWindowText);
    EXPECT_EQ(colors.EditorWebLinkBackground(), clWindow);
    EXPECT_EQ(colors.EditorWebLinkForeground(), clHighlight);
    // The highlighter takes them for its web-link element.
    const auto &elements = form.Editor->HighlighterDefinition().Colors().Elements();
    ASSERT_TRUE(elements.contains(QStringLiteral("WebLink")));
    EXPECT_EQ(elements.value(QStringLiteral("WebLink")).Foreground, clHighlight);
    EXPECT_EQ(elements.value(QStringLiteral("WebLink")).Background, clWindow);

    TSkinInfo skin;
    skin.Active = true;
    skin.EditColor = ColorValue(0x00202020);
    skin.EditFontColor = ColorValue(0x00E0E0E0);
    skin.HighlightColor = ColorValue(0x000080FF);
    skin.HighlightFontColor = clWhite;
    form.LoadLicenseText(skin);
    EXPECT_EQ(colors.EditorBackground(), skin.EditColor);
    EXPECT_EQ(colors.EditorWebLinkForeground(), skin.HighlightColor);
    EXPECT_EQ(colors.SelectionBackground(), skin.HighlightColor);
    EXPECT_EQ(colors.SelectionForeground(), clWhite);
}

TEST(LicenseForm, AFailingDecodeIsShownAndTheWindowStaysUsable)
{
    QStringList shown;
    // Takes the place of the error box, which could otherwise wait for a user.
    const TMessageBoxHook saved =
        SetMessageBoxHook([&shown](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            shown << AText;
            return mrOk;
        });
    TLicenseForm form;
    // The asterisk and the accented letter lie outside the base64 alphabet. The text has to be set
    // before LoadLicenseText reads it.
    form.LicenseText = QStringLiteral("not*base64\u00e9");
    form.LoadLicenseText();
    // The hook refers to the local list, and the assertion below may leave the test early, so the
    // old hook goes back first.
    SetMessageBoxHook(saved);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown.first().isEmpty());
    EXPECT_TRUE(form.Editor->GetReadOnly());
    EXPECT_TRUE(form.ButtonOK->isEnabled());
}

} // namespace
