// The character map window: its status text, inserting into an editor, the enlarged glyph and its
// settings.

#include "app/services/Quillmate.Form.CharacterMap.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.CharacterMap.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/control/Wrenpad.h"

#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the character map window through its public widgets and checks what reaches a real
// editor, the status text and the settings file. The small source class stands between window and
// editor: the window asks it for the active editor, and a test can set that to null. The fixture
// points the application-wide settings at a temporary folder, so closing and reopening the window
// goes through a real ini file. Glyph drawing is checked apart, on the bitmap alone.
class CharacterMapSource : public TCharacterMapEditorSource
{
public:
    TCustomWrenpad *Editor = nullptr;
    TCustomWrenpad *GetActiveEditor() override { return Editor; }
};

// The window is handed the address of FSource, which in turn points at FEditor. Neither is owned
// by the window, so TearDown deletes the form before these members are destroyed.
class CharacterMapWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        AppParams.UseIni = true;
        // The path needs its trailing slash because the settings file name is appended to it.
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        FSource.Editor = &FEditor;
    }
    void TearDown() override
    {
        // FForm is a QPointer and turns null when the window has already been destroyed by a
        // test's Close(), so nothing is deleted twice.
        if (FForm)
            delete FForm.data();
        AppParams.UseIni = true;
    }
    void Open()
    {
        FForm = CharacterMapForm();
        FForm->Open(&FSource);
        FForm->resize(17 * 20 + 20, 402);
        // Lets the pending layout work run, so that ColCount() and the mouse positions belong to
        // the new size.
        QCoreApplication::processEvents();
    }
    void Select(int ARow, int ACol)
    {
        FForm->CharacterMap->SetRow(ARow);
        FForm->CharacterMap->SetCol(ACol);
    }
    void Close()
    {
        FForm->close();
        // No event loop runs in a test, so an object waiting for deleteLater() would stay alive.
        // Sending the deferred deletes here makes the next Open() start with a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTemporaryDir FDir;
    TWrenpad FEditor;
    CharacterMapSource FSource;
    QPointer<TCharacterMapForm> FForm;
};

TEST_F(CharacterMapWindow, InsertsTheSelectedCharacterAsOneUndoStep)
{
    Open();
    const int columns = FForm->CharacterMap->ColCount();
    ASSERT_GT(columns, 0);
    FEditor.SetText(QStringLiteral("xy"));
    // A cell's code is row * columns + column. With 20 columns, 0x41 = 65 would be row 3, column
    // 5.
    Select(0x41 / columns, 0x41 % columns);
    FForm->ActionInsertExecute();
    EXPECT_EQ(FEditor.Text(), QStringLiteral("Axy"));
    FEditor.DoUndo();
    EXPECT_EQ(FEditor.Text(), QStringLiteral("xy"));

    // Enter on the grid inserts too.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The undo left the selection alone, so Enter inserts the same "A" again.
    QCoreApplication::sendEvent(FForm->CharacterMap, &enter);
    EXPECT_EQ(FEditor.Text(), QStringLiteral("Axy"));

    // A read-only editor, a lone surrogate, a code past U+FFFF and no editor insert nothing.
    FEditor.SetText(QStringLiteral("xy"));
    FEditor.SetReadOnly(true);
    FForm->ActionInsertExecute();
    EXPECT_EQ(FEditor.Text(), QStringLiteral("xy"));
    FEditor.SetReadOnly(false);
    Select(0xD800 / columns, 0xD800 % columns);
    FForm->ActionInsertExecute();
    // The division rounds down to the first cell of a row, yet the code stays above 0xFFFF: 17
    // columns would give 4117 * 17 = 69989.
    Select(70000 / columns, 0);
    FForm->ActionInsertExecute();
    FSource.Editor = nullptr;
    Select(0, 0x42);
    FForm->ActionInsertExecute();
    // One check serves the three inserts before it, since a character from one of them would still
    // be in the text.
    EXPECT_EQ(FEditor.Text(), QStringLiteral("xy"));
}

TEST_F(CharacterMapWindow, StatusShowsTheCodeAndTheGlyphShowsWhileTheButtonIsHeld)
{
    Open();
    Select(0, 0);
    QKeyEvent none(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(FForm->CharacterMap, &none);
    EXPECT_EQ(FForm->StatusText(), QStringLiteral("U+0000"));
    // Column 65 in row 0 counts as a plain offset, so the code is 0x41 whatever the column count.
    // The Home key sent next must leave that column selected.
    Select(0, 0x41);
    QCoreApplication::sendEvent(FForm->CharacterMap, &none);
    EXPECT_EQ(FForm->StatusText(), QStringLiteral("U+0041"));

    QWidget *viewport = FForm->CharacterMap->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(25, 45));
    EXPECT_TRUE(FForm->PanelImage->isVisible());
    const QRect grid = FForm->CharacterMap->geometry();
    EXPECT_TRUE(grid.contains(FForm->PanelImage->geometry().topLeft()));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(25, 45));
    EXPECT_FALSE(FForm->PanelImage->isVisible());
    // The point (25, 45) lies in row 2, column 1. With 20 columns that is code 41, shown as
    // "U+0029".
    EXPECT_EQ(FForm->StatusText(), QStringLiteral("U+%1")
                                       .arg(2 * FForm->CharacterMap->ColCount() + 1, 4, 16, QLatin1Char('0'))
                                       .toUpper());
}

TEST(CharacterMapGlyph, IsATwoColourPictureOfTheCharacter)
{
    const QImage glyph = CreateGlyphBitmap(QStringLiteral("DejaVu Sans"), QLatin1Char('W'), 125);
    EXPECT_EQ(glyph.format(), QImage::Format_Mono);
    EXPECT_EQ(glyph.size(), QSize(125, 125));
    int black = 0;
    int leftHalf = 0;
    for (int y = 0; y < 125; ++y)
        for (int x = 0; x < 125; ++x)
            if (glyph.pixelColor(x, y) == Qt::black) {
                ++black;
                // Columns 0 to 61 count as left, 62 to 124 as right; the tolerance of 0.1 absorbs
                // the uneven split.
                leftHalf += x < 62 ? 1 : 0;
            }
    EXPECT_GT(black, 500);
    // Centred: about as much ink on either side.
    EXPECT_NEAR(double(leftHalf) / black, 0.5, 0.1);
}

TEST_F(CharacterMapWindow, KeepsItsSettingsAndSkipsAFontThatIsNotInstalled)
{
    Open();
    const QString font = QStringLiteral("DejaVu Sans");
    ASSERT_GE(FForm->ComboBoxFont->findText(font), 0);
    FForm->ComboBoxFont->setCurrentIndex(FForm->ComboBoxFont->findText(font));
    Select(3, 5);
    Close();
    TIniFile ini(GetSettingsFileName(2));
    QStringList keys;
    ini.ReadSection(QStringLiteral("CharacterMapPosition"), keys);
    // The list comparison also fixes the order in which the keys are written.
    EXPECT_EQ(keys, (QStringList{"Left", "Top", "Row", "Col", "FontName"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("CharacterMapPosition"), QStringLiteral("FontName"), QString()),
              font);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Row"), 0), 3);

    Open();
    EXPECT_EQ(FForm->CharacterMap->Row(), 3);
    EXPECT_EQ(FForm->CharacterMap->Col(), 5);
    EXPECT_EQ(FForm->ComboBoxFont->currentText(), font);
    Close();

    {
        TIniFile edit(GetSettingsFileName(2));
        edit.WriteString(QStringLiteral("CharacterMapPosition"), QStringLiteral("FontName"),
                         QStringLiteral("No Such Font Here"));
        edit.WriteInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Row"), 99999);
        edit.UpdateFile();
    }
    Open();
    // An unknown font leaves the box without a selection, and then the status is empty and an
    // insert does nothing.
    EXPECT_EQ(FForm->ComboBoxFont->currentIndex(), -1);
    EXPECT_EQ(FForm->StatusText(), QString());
    FEditor.SetText(QStringLiteral("z"));
    FForm->ActionInsertExecute();
    EXPECT_EQ(FEditor.Text(), QStringLiteral("z"));
}

} // namespace
