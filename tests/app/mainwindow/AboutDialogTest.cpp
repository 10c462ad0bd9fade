// The About dialog: its page's colours without a skin, the memory and version texts, the divider
// that shows when the page is drawn, and the feedback action's error.

#include "app/framework/Vimbrel.Utils.h"
#include "app/mainwindow/Quillmate.Dialog.About.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// MemoryText takes the locale as an argument, so the expected group separators do not depend on
// the settings of the machine that runs the test.
TEST(AboutDialog, MemoryAndVersionTexts)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct TCase
    {
        qint64 Bytes;
        const char *Text;
    };
    // 8589934592 bytes / 1024 = 8388608 KB. 1023 bytes must give 0, so the division drops the
    // remainder instead of rounding.
    for (const TCase &c : {TCase{8589934592LL, "8,388,608 KB"}, TCase{1023, "0 KB"}, TCase{2048, "2 KB"},
                           TCase{1024LL * 1234567, "1,234,567 KB"}})
        EXPECT_EQ(TAboutDialog::MemoryText(c.Bytes, english), QString::fromLatin1(c.Text)) << c.Bytes;
    EXPECT_EQ(TAboutDialog::MemoryText(8589934592LL, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("8.388.608 KB"));
    EXPECT_EQ(TAboutDialog::VersionText(QStringLiteral("2.1.0")), QStringLiteral("Version 2.1.0 (64-bit)"));
}

TEST(AboutDialog, WithoutASkinThePageIsBlackOnWhiteWithASilverLine)
{
    const TSkinInfo noSkin;
    const QString html = TAboutDialog::GetAboutHTML(noSkin);
    EXPECT_FALSE(html.contains(QStringLiteral("/*")));
    EXPECT_TRUE(html.contains(QStringLiteral("background-color: #FFFFFF")));
    EXPECT_TRUE(html.contains(QStringLiteral("color: #000000")));
    EXPECT_TRUE(html.contains(QStringLiteral("a { color: #000080")));
    EXPECT_EQ(html.count(QStringLiteral("color: #808080")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("#C0C0C0")));
    EXPECT_TRUE(html.contains(QStringLiteral(" KB")));

    // Drawn, the divider leaves silver pixels.
    QTextDocument document;
    // The width is set before the size is read, because the height depends on where the lines
    // wrap. The added row covers the fraction that the cast to int cuts off.
    document.setHtml(html);
    document.setTextWidth(400);
    QImage image(400, int(document.size().height()) + 1, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the count below could find silver
    // that nobody drew.
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    painter.end();
    int silver = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            silver += image.pixelColor(x, y) == QColor(0xC0, 0xC0, 0xC0);
    // The image is 400 pixels wide, so even a line one pixel high passes if it covers more than
    // three quarters of the width.
    EXPECT_GT(silver, 300);
}

TEST(AboutDialog, FeedbackWithoutAMailProgramSaysSo)
{
    QTemporaryDir dir;
    UsePrivateSettings(dir);
    QStringList asked;
    std::deque<int> answers;
    // Both kinds of message, the dialog form and the message box, are caught in the same list. The
    // previous hooks are kept because they are global and are put back at the end.
    const TMessageDialogFactory old = SetMessageDialogFactory(AnswerFromQueue(asked, answers));
    const TMessageBoxHook oldHook =
        SetMessageBoxHook([&asked](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            asked << AText;
            return mrOk;
        });
    QUrl opened;
    // Returning false plays a system that cannot open the address. The address is kept for the
    // checks, and no real program is started.
    TAboutDialog::OnOpenUrl = [&opened](const QUrl &AUrl) {
        opened = AUrl;
        return false;
    };
    {
        // The inner block destroys the dialog while the replaced hooks are still in place.
        TAboutDialog dialog;
        dialog.FormShow(&dialog);
        EXPECT_TRUE(dialog.LabelVersion->text().startsWith(QStringLiteral("Version ")));
        EXPECT_TRUE(dialog.LabelVersion->text().endsWith(QStringLiteral(" (64-bit)")));
        dialog.ActionFeedback->trigger();
        EXPECT_EQ(opened.scheme(), QStringLiteral("mailto"));
        // The count is asserted first because first() needs a non-empty list.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first(), QStringLiteral("Cannot find program to send e-mail"));
        dialog.ActionDonations->trigger();
        EXPECT_TRUE(opened.toString().endsWith(QStringLiteral("support/donations/")));
        EXPECT_EQ(asked.size(), 1) << "the donations page fails silently";
    }
    TAboutDialog::OnOpenUrl = nullptr;
    SetMessageDialogFactory(old);
    SetMessageBoxHook(oldHook);
}

} // namespace
