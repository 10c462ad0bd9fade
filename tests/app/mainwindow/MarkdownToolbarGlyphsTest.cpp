// The Markdown toolbar's buttons show the glyphs the window hands its document managers.

#include "app/documents/Quillmate.Editor.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/MessageDialog.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// Opens a Markdown file in a real main window and checks the icons on the tab's toolbar. Each icon
// is rendered to pixels, which must not be fully transparent, and the pixel bytes go into a set
// whose final size shows whether two buttons share a picture.
TEST(MarkdownToolbarGlyphs, EveryButtonShowsAGlyphOfItsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsePrivateSettings(dir);
    auto form = std::make_unique<TMainForm>(QStringList{});
    // Answers No without a dialog, which would otherwise wait for a user.
    form->ConfirmSaveChanges = [] { return int(mrNo); };
    form->show();
    const QString path = dir.filePath(QStringLiteral("doc.md"));
    {
        // The inner scope closes the file, flushing its text to disk before the editor opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Title\n");
    }
    form->ActiveEditor()->Open(path);
    TsTabSheet *tab = form->ActiveEditor()->GetActivePage();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->FMarkdownToolbarPanel, nullptr);
    const QList<QToolButton *> buttons = tab->FMarkdownToolbarPanel->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 17);
    QSet<QByteArray> pictures;
    for (QToolButton *button : buttons) {
        SCOPED_TRACE(button->defaultAction()->objectName().toStdString());
        ASSERT_FALSE(button->icon().isNull());
        // One fixed 32-bit format leaves no row padding, so equal pictures give equal bytes.
        const QImage image = button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        // Something is drawn on the transparent square.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn);
        // QByteArray copies the pixels, so the entry outlives the image; a duplicate would leave
        // the set at 16.
        pictures.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), 17) << "each button has a picture of its own";

    // The window goes first, while the parameters and directory still exist; then the global is
    // reset for later tests.
    form.reset();
    AppParams = TAppParams();
}
