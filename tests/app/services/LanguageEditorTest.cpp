// The language file editor: loading a UTF-16 language file into the tree, routing the suffixed keys,
// editing in place, saving (checked byte by byte and by an independent ini parser), New, and the
// modified mark kept apart from the file name.

#include "app/services/Quillmate.Form.LanguageEditor.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Exercises the language file editor on real files: a UTF-16 text is written to a temporary
// folder, loaded into the tree, edited through the cell editors and saved, and the bytes are read
// back. The fixture text is shaped for this, with sections out of order, suffixed keys before and
// after their plain key, and ":t" marks. Object rows are fetched only when a section is expanded,
// so the tests expand before they address a cell. Message boxes and the save dialog are replaced
// by hooks, and the state shared with other tests is reset in TearDown.
const char *const LanguageFixture = "[MainForm]\r\n"
                                    "ActionFileSave=Save\r\n"
                                    "ActionFileSave:h=Save the file\r\n"
                                    "ActionFileSave:t=1\r\n"
                                    "ActionFileOpen=Open\r\n"
                                    "ActionFileOpen:s=Ctrl+O\r\n"
                                    "[OptionsFrame]\r\n"
                                    "Label=Text\r\n"
                                    "[About Language File]\r\n"
                                    "Name=English\r\n"
                                    "[FormDialog]\r\n"
                                    "ButtonOK=OK\r\n"
                                    "ButtonOK:h=Accept\r\n"
                                    "ButtonOK:t=x\r\n"
                                    "[AskYesOrNo]\r\n"
                                    "Q=Sure?\r\n"
                                    "[FileTypes]\r\n"
                                    "Text=Text files (*.txt)|*.txt\r\n"
                                    "[Constant]\r\n"
                                    "zeta=Z\r\n"
                                    "alpha=A\r\n"
                                    "[aardvark]\r\n"
                                    "x:t=1\r\n"
                                    "x=Ant\r\n"
                                    "[Routing]\r\n"
                                    "a:th=1\r\n"
                                    "a:h=2\r\n"
                                    "a:s2=3\r\n"
                                    "a:s=4\r\n"
                                    "a:t=5\r\n"
                                    "a=6\r\n";

// Puts the byte order mark ff fe in front of the text's UTF-16 units, two bytes for each. On a
// little-endian machine "Ab" becomes ff fe 41 00 62 00. The units are copied in the machine's own
// byte order, which has to match the mark.
QByteArray LanguageUtf16(const QString &AText)
{
    return QByteArray("\xff\xfe", 2) +
           QByteArray(reinterpret_cast<const char *>(AText.utf16()), AText.size() * 2);
}

// Holds one editor window, the messages it shows and the answer they get. Settings are off by
// default here; the geometry test switches them on for itself.
class LanguageEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        AppParams.UseIni = false;
        FPrevious =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FMessages << AText;
                // FAnswer is read when a box appears, not when the hook is installed, so a test
                // can change the answer midway.
                return FAnswer;
            });
        FForm = LanguageEditorForm();
    }
    void TearDown() override
    {
        // The dialog hook is static and may hold references to a test's local variables, so it
        // must not outlive the test.
        TLanguageEditorForm::OnSaveDialog = nullptr;
        // Deleted while the message hook is still in place, so a question asked on the way out
        // cannot open a real dialog.
        if (FForm)
            delete FForm.data();
        SetMessageBoxHook(FPrevious);
        AppParams.UseIni = true;
        // These files lie in the application's Languages folder, which the temporary directory
        // does not clean up.
        for (const QString &file : FWritten)
            QFile::remove(file);
        OptionsContainer()->SetLanguage(QStringLiteral("English"));
    }
    // Returns the full path for loading. The file is closed when the function returns, so its
    // content is on disk by then.
    QString Write(const QString &AName, const QString &AText)
    {
        const QString name = FDir.filePath(AName);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LanguageUtf16(AText));
        return name;
    }
    static QByteArray Read(const QString &AName)
    {
        QFile file(AName);
        // The marker keeps a file that cannot be opened apart from one that is merely empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QAbstractItemModel *Model() const { return FForm->VirtualDrawTree->model(); }
    // Sections are the top-level rows and are found by the text of their first column. If none
    // matches, the failure names the section and an invalid index is returned.
    QModelIndex Section(const QString &AName) const
    {
        for (int i = 0; i < Model()->rowCount({}); ++i)
            if (Model()->index(i, 0, {}).data().toString() == AName)
                return Model()->index(i, 0, {});
        ADD_FAILURE() << "no section " << AName.toStdString();
        return {};
    }
    QModelIndex Expand(const QString &ASection)
    {
        const QModelIndex section = Section(ASection);
        FForm->VirtualDrawTree->expand(section);
        // Expanding the view may already have fetched the rows; if not, they are fetched here. The
        // returned index is the parent that Cell() and Model()->index() need.
        if (Model()->canFetchMore(section))
            Model()->fetchMore(section);
        return section;
    }
    QString Cell(const QModelIndex &ASection, int ARow, int AColumn) const
    {
        return Model()->index(ARow, AColumn, ASection).data().toString();
    }
    // An in-place edit of a cell, ended by AKey in the editor.
    void EditCell(const QModelIndex &AIndex, const QString &AText, Qt::Key AKey = Qt::Key_Return)
    {
        // The window is shown first, so that the cell editor is a live widget that can take key
        // presses.
        FForm->show();
        FForm->VirtualDrawTree->setCurrentIndex(AIndex);
        FForm->VirtualDrawTree->edit(AIndex);
        QWidget *editor = FForm->VirtualDrawTree->indexWidget(AIndex);
        // When the view does not give the editor for the index, the line edit found inside the
        // tree is taken.
        if (!editor)
            editor = FForm->VirtualDrawTree->findChild<QLineEdit *>();
        // Ends only this helper. The calling test goes on, and its next check of the cell will
        // fail too.
        ASSERT_NE(editor, nullptr);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setEditText(AText);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(AText);
        QWidget *target = editor;
        // In an editable combo box the typing goes to the inner line edit, so the closing key is
        // sent there.
        if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::keyClick(target, AKey);
        // Committing and closing an editor can be queued, so the events run before the caller
        // looks at the cell.
        QCoreApplication::processEvents();
    }

    QTemporaryDir FDir;
    QPointer<TLanguageEditorForm> FForm;
    TMessageBoxHook FPrevious;
    QStringList FMessages;
    TModalResult FAnswer = mrNo;
    QStringList FWritten;
};

TEST_F(LanguageEditor, LoadsSectionsSortedWithTheirImagesAndStates)
{
    FForm->LoadLanguageFile(Write(QStringLiteral("x.lng"), QString::fromLatin1(LanguageFixture)));
    QStringList sections;
    for (int i = 0; i < Model()->rowCount({}); ++i)
        sections << Model()->index(i, 0, {}).data().toString();
    // The order ignores case. Sorted by character code, "aardvark" would come last, behind all the
    // capitals.
    EXPECT_EQ(sections, (QStringList{"aardvark", "About Language File", "AskYesOrNo", "Constant", "FileTypes",
                                     "FormDialog", "MainForm", "OptionsFrame", "Routing"}));
    const struct
    {
        const char *Section;
        int Image;
    } images[] = {{"About Language File", 0}, {"FormDialog", 1}, {"MainForm", 2}, {"OptionsFrame", 3},
                  {"AskYesOrNo", 4},          {"FileTypes", 5},  {"Constant", 6}};
    for (const auto &image : images)
        EXPECT_EQ(FForm->DataOf(Section(QLatin1String(image.Section)))->ImageIndex, image.Image)
            << image.Section;
    // Each kind is drawn with its own image in the first column, object rows and other columns without.
    QSet<qint64> drawn;
    for (const auto &image : images) {
        const QModelIndex section = Section(QLatin1String(image.Section));
        const QIcon icon = section.data(Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull()) << image.Section;
        drawn.insert(icon.cacheKey());
        EXPECT_FALSE(section.siblingAtColumn(1).data(Qt::DecorationRole).isValid()) << image.Section;
    }
    // Copies of one icon share a cache key, so two kinds drawn alike would make the set smaller
    // than the seven entries above.
    EXPECT_EQ(drawn.size(), 7);
    FForm->VirtualDrawTree->resize(600, 400);
    FForm->VirtualDrawTree->show();
    QApplication::processEvents();
    const QModelIndex about = Section(QStringLiteral("About Language File"));
    const QRect aboutRow = FForm->VirtualDrawTree->visualRect(about);
    const QImage tree = FForm->VirtualDrawTree->viewport()->grab().toImage();
    const QImage tile = about.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    // One pixel near the left edge at half height serves as the tile's fingerprint.
    const QRgb tileColour = tile.pixel(2, 8);
    bool found = false;
    // Searches the first 40 pixels of the row for that colour and stops at the first hit. The
    // grabbed image can be larger than the viewport on a scaled display, so positions are
    // converted: with a 600 pixel viewport and a 1200 pixel image, x = 10 is read at 20.
    for (int y = aboutRow.top(); y <= aboutRow.bottom() && !found; ++y)
        for (int x = aboutRow.left(); x < aboutRow.left() + 40 && !found; ++x)
            found =
                tree.pixel(x * tree.width() / FForm->VirtualDrawTree->viewport()->width(),
                           y * tree.height() / FForm->VirtualDrawTree->viewport()->height()) == tileColour;
    EXPECT_TRUE(found) << "the section image is not drawn in its row";
    // Before any expansion: the sections with a ":t" key are marked, in light red.
    EXPECT_EQ(Section(QStringLiteral("aardvark")).siblingAtColumn(5).data().toString(), QString());
    // The mark is kept in Value[6] of the row's data; the display column 5 checked above stays
    // empty.
    EXPECT_EQ(FForm->DataOf(Section(QStringLiteral("aardvark")))->Value[6],
              QStringLiteral("Translation needed"));
    EXPECT_EQ(FForm->DataOf(Section(QStringLiteral("Constant")))->Value[6], QString());
    EXPECT_EQ(Section(QStringLiteral("aardvark")).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 107, 107));
    // No object rows exist yet, so the marks above must come from loading the file and not from
    // expanding.
    EXPECT_EQ(Model()->rowCount(Section(QStringLiteral("Constant"))), 0);

    // Object rows keep file order; the suffixes of one name fill one row.
    const QModelIndex constant = Expand(QStringLiteral("Constant"));
    EXPECT_EQ(Cell(constant, 0, 0), QStringLiteral("zeta"));
    EXPECT_EQ(Cell(constant, 1, 0), QStringLiteral("alpha"));
    const QModelIndex dialog = Expand(QStringLiteral("FormDialog"));
    ASSERT_EQ(Model()->rowCount(dialog), 1);
    EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("OK"));
    EXPECT_EQ(Cell(dialog, 0, 2), QStringLiteral("Accept"));
    // The ":t" key has no cell of its own. Its value lands in Value[6], the same slot that later
    // shows "Changed".
    EXPECT_EQ(FForm->DataOf(Model()->index(0, 0, dialog))->Value[6], QStringLiteral("x"));
    const QModelIndex routing = Expand(QStringLiteral("Routing"));
    ASSERT_EQ(Model()->rowCount(routing), 1);
    const TLanguageEditorForm::TTreeDataRec *row = FForm->DataOf(Model()->index(0, 0, routing));
    // Value[0] is the name, followed by the plain key, :h, :th, :s, :s2 and :t. The fixture lists
    // them in another order with distinct numbers, so a:th=1 must end up in slot 3 and a:s2=3 in
    // slot 5. Matching only the start of a suffix would confuse :t with :th or :s with :s2.
    EXPECT_EQ(row->Value, (std::array<QString, 7>{"a", "6", "2", "1", "4", "3", "5"}));
    // The types follow the same slots; only the two shortcut slots, 4 and 5, have type 1.
    EXPECT_EQ(row->ValueType, (std::array<quint8, 6>{0, 0, 0, 0, 1, 1}));
}

TEST_F(LanguageEditor, EditsInPlaceAndMarksTheRowsAndTheCaption)
{
    const QString name = Write(QStringLiteral("x.lng"), QString::fromLatin1(LanguageFixture));
    FForm->LoadLanguageFile(name);
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Language Editor - ") + name);
    const QModelIndex constant = Expand(QStringLiteral("Constant"));
    // Column 0 and section rows are not edited.
    EXPECT_FALSE(Model()->flags(Model()->index(0, 0, constant)) & Qt::ItemIsEditable);
    EXPECT_FALSE(Model()->flags(constant.siblingAtColumn(1)) & Qt::ItemIsEditable);

    // Esc restores; Enter commits.
    EditCell(Model()->index(0, 1, constant), QStringLiteral("Zed"), Qt::Key_Escape);
    EXPECT_EQ(Cell(constant, 0, 1), QStringLiteral("Z"));
    EXPECT_FALSE(FForm->Modified());
    EXPECT_FALSE(FForm->ActionFileSave->isEnabled());
    // Long enough to show that neither the editor nor the model cuts a text short.
    const QString longText(2000, QLatin1Char('w'));
    EditCell(Model()->index(0, 1, constant), longText);
    EXPECT_EQ(Cell(constant, 0, 1), longText);
    EXPECT_TRUE(FForm->Modified());
    EXPECT_TRUE(FForm->ActionFileSave->isEnabled());
    EXPECT_EQ(FForm->DataOf(Model()->index(0, 0, constant))->Value[6], QStringLiteral("Changed"));
    // After the first change, every ended edit marks its row, also one that changed nothing.
    EditCell(Model()->index(1, 1, constant), QStringLiteral("A"));
    // The text "A" was already there, so the mark comes from ending the edit and not from a
    // difference.
    EXPECT_EQ(FForm->DataOf(Model()->index(1, 0, constant))->Value[6], QStringLiteral("Changed"));
    // One "~" ends the caption's file name; the file name itself is not touched.
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Language Editor - ") + name + QLatin1Char('~'));
    EXPECT_EQ(FForm->LanguageFilename(), name);
    // A shortcut cell offers the shortcut list.
    const QModelIndex main = Expand(QStringLiteral("MainForm"));
    // Row 1 is ActionFileOpen, since the three ActionFileSave keys before it share row 0. Column 4
    // holds the ":s" shortcut.
    EditCell(Model()->index(1, 4, main), QStringLiteral("Ctrl+Alt+M"));
    EXPECT_EQ(Cell(main, 1, 4), QStringLiteral("Ctrl+Alt+M"));
    // The size and both ends fix the list, so an entry added or lost is noticed.
    EXPECT_EQ(LanguageEditorShortCutTexts().size(), 111);
    EXPECT_EQ(LanguageEditorShortCutTexts().first(), QStringLiteral("Ctrl+A"));
    EXPECT_EQ(LanguageEditorShortCutTexts().last(), QStringLiteral("Shift+Ins"));

    ASSERT_TRUE(FForm->SaveLanguageFile());
    EXPECT_FALSE(FForm->Modified());
    EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Language Editor - ") + name);
    // Saving clears the row marks together with the modified state, without a reload.
    EXPECT_EQ(FForm->DataOf(Model()->index(0, 0, constant))->Value[6], QString());
}

TEST_F(LanguageEditor, SavesOnlyWhatWasEditedSortedAndAsAnIniParserReadsIt)
{
    // Two equal copies are written; this one is never opened in the editor and serves as the
    // reference for the comparison.
    const QString original = Write(QStringLiteral("orig.lng"), QString::fromLatin1(LanguageFixture));
    const QString name = Write(QStringLiteral("x.lng"), QString::fromLatin1(LanguageFixture));
    FForm->LoadLanguageFile(name);
    const QModelIndex dialog = Expand(QStringLiteral("FormDialog"));
    // The row carries "ButtonOK:t=x". Editing it replaces that mark, so the saved file must have
    // lost the key.
    EditCell(Model()->index(0, 1, dialog), QStringLiteral("Fine"));
    // A blank cell deletes its key.
    const QModelIndex main = Expand(QStringLiteral("MainForm"));
    EditCell(Model()->index(1, 4, main), QStringLiteral("   "));
    ASSERT_TRUE(FForm->SaveLanguageFile());

    const QByteArray bytes = Read(name);
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xff\xfe", 2)));
    // Skips the two bytes of the mark and halves the rest, because the length is counted in 16-bit
    // units.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // The line feed in front ties the search to the start of a line.
    EXPECT_FALSE(text.contains(QLatin1Char('\n') + QStringLiteral("ButtonOK:t=")));
    EXPECT_FALSE(text.contains(QStringLiteral("ActionFileOpen:s=")));
    EXPECT_TRUE(text.contains(QStringLiteral("ButtonOK=Fine\r\n")));
    // Looks for a line feed without a carriage return before it, so a single wrong line ending is
    // found.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
    // Sections in sorted order; a never expanded section keeps every key.
    EXPECT_LT(text.indexOf(QStringLiteral("[aardvark]")),
              text.indexOf(QStringLiteral("[About Language File]")));
    EXPECT_LT(text.indexOf(QStringLiteral("[FormDialog]")), text.indexOf(QStringLiteral("[MainForm]")));
    // Routing and aardvark were never expanded, so their suffixed keys, including ":t", have to
    // survive from the loaded file.
    EXPECT_TRUE(text.contains(QStringLiteral("a:s2=3\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("x:t=1\r\n")));

    // The independent reading: every value as before but the edited ones.
    const char *script = R"(
import configparser, sys
def read(path):
    p = configparser.ConfigParser(delimiters=('=',), interpolation=None, comment_prefixes=(), strict=False)
    p.optionxform = str
    p.read_string(open(path, encoding='utf-16').read())
    return {s: dict(p[s]) for s in p.sections()}
a, b = read(sys.argv[1]), read(sys.argv[2])
a['FormDialog']['ButtonOK'] = 'Fine'
del a['FormDialog']['ButtonOK:t']
del a['MainForm']['ActionFileOpen:s']
print('same' if a == b else 'differ %r %r' % (a, b))
)";
    QByteArray output;
    // With -c, Python puts the first path at argv[1], so the original is read before the saved
    // file. The script applies the expected edits to the original and then wants equality, which
    // also catches keys that were added or lost. It splits at "=" only and keeps the case of
    // names, since a colon is part of keys such as "ButtonOK:h".
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(script), original, name},
                                     QByteArray(), "python3", output));
    EXPECT_EQ(output.trimmed(), QByteArray("same"));

    // Reloaded, the cells show what was saved.
    FForm->LoadLanguageFile(name);
    const QModelIndex again = Expand(QStringLiteral("FormDialog"));
    EXPECT_EQ(Cell(again, 0, 1), QStringLiteral("Fine"));
    // The ":t" key was dropped on saving, so the row comes back without a mark.
    EXPECT_EQ(FForm->DataOf(Model()->index(0, 0, again))->Value[6], QString());
}

TEST_F(LanguageEditor, AFileNamedWithATildeSavesToItselfAndAFailedWriteKeepsTheEdits)
{
    // The folder has a tilde as well, so cutting the path at the first one would also go wrong.
    QDir(FDir.path()).mkpath(QStringLiteral("a~b"));
    const QString sibling = Write(QStringLiteral("a~b/x.lng"), QString::fromLatin1(LanguageFixture));
    const QString tilde = Write(QStringLiteral("a~b/x.lng~"), QString::fromLatin1(LanguageFixture));
    const QByteArray siblingBytes = Read(sibling);
    FForm->LoadLanguageFile(tilde);
    const QModelIndex constant = Expand(QStringLiteral("Constant"));
    EditCell(Model()->index(0, 1, constant), QStringLiteral("Zed"));
    // One tilde belongs to the file name, the other is the modified mark.
    EXPECT_TRUE(FForm->windowTitle().endsWith(QStringLiteral("x.lng~~")));
    ASSERT_TRUE(FForm->SaveLanguageFile());
    // A file name recovered from the caption by stripping tildes would have hit this neighbour.
    EXPECT_EQ(Read(sibling), siblingBytes);
    // Both files started with equal content, so the neighbour's bytes stand for the old state of
    // this one.
    EXPECT_NE(Read(tilde), siblingBytes);
    EXPECT_EQ(FForm->LanguageFilename(), tilde);

    // A file that cannot be written: the error is reported, the edits and the mark stay, and closing
    // asks again.
    EditCell(Model()->index(1, 1, constant), QStringLiteral("Ay"));
    // Where the write would succeed anyway, the rest of the test proves nothing and is skipped.
    if (!testsupport::MakeUnwritable(tilde))
        GTEST_SKIP() << "cannot make a file unwritable here";
    const QByteArray before = Read(tilde);
    EXPECT_FALSE(FForm->SaveLanguageFile());
    // Undone before the checks, so the file is writable again whatever they find.
    testsupport::MakeWritable(tilde);
    EXPECT_FALSE(FMessages.isEmpty());
    EXPECT_TRUE(FForm->Modified());
    EXPECT_EQ(FForm->DataOf(Model()->index(1, 0, constant))->Value[6], QStringLiteral("Changed"));
    EXPECT_EQ(Read(tilde), before);
    // Cleared so that the single message counted below is the question asked on closing. The
    // answer No lets the edits go without another attempt to save.
    FMessages.clear();
    FAnswer = mrNo;
    FForm->close();
    EXPECT_EQ(FMessages.size(), 1);
}

TEST_F(LanguageEditor, NewCopiesTheCurrentLanguageFileAndOpenNeedsTheFile)
{
    const QString folder = GetApplicationPath() + QStringLiteral("Languages/");
    QDir().mkpath(folder);
    // The process id keeps parallel runs apart and avoids the names of real language files in this
    // folder.
    const QString language = QStringLiteral("editor%1").arg(QCoreApplication::applicationPid());
    OptionsContainer()->SetLanguage(language);
    // No file of the language: Open shows nothing.
    FForm->Open();
    EXPECT_FALSE(FForm->isVisible());

    const QString current = folder + language + QStringLiteral(".lng");
    QFile file(current);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(LanguageUtf16(QString::fromLatin1(LanguageFixture)));
    // Closed here to flush the text, because the editor reads the file while this object still
    // exists.
    file.close();
    FWritten << current;
    const QString chosen = FDir.filePath(QStringLiteral("new.lng"));
    // The target already exists with other content, so New has to replace it and not merge into
    // it.
    Write(QStringLiteral("new.lng"), QStringLiteral("[Old]\r\nk=v\r\n"));
    TLanguageEditorForm::OnSaveDialog = [&](const QString &AFolder, const QString &AName) {
        // Canonical paths are compared, so a trailing slash or a symbolic link makes no
        // difference.
        EXPECT_EQ(QDir(AFolder).canonicalPath(), QDir(folder).canonicalPath());
        EXPECT_EQ(AName, QString());
        return chosen;
    };
    FForm->ActionFileNewExecute();
    // The copy is exact to the byte, and the editor then works on the new file, not on the
    // language's own.
    EXPECT_EQ(Read(chosen), Read(current));
    EXPECT_EQ(FForm->LanguageFilename(), chosen);
    EXPECT_EQ(Section(QStringLiteral("MainForm")).data().toString(), QStringLiteral("MainForm"));
    // A cancelled dialog changes nothing.
    TLanguageEditorForm::OnSaveDialog = [](const QString &, const QString &) { return QString(); };
    FForm->ActionFileNewExecute();
    EXPECT_EQ(FForm->LanguageFilename(), chosen);
}

TEST_F(LanguageEditor, GeometryDefaultsToHalfTheScreenAndIsWrittenOnlyWhenNormal)
{
    // SetUp left the settings off and has already created the form, so they are switched on before
    // it is shown.
    AppParams.UseIni = true;
    AppParams.IniPath = FDir.path() + QLatin1Char('/');
    FForm->show();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Halves are rounded, so a screen 1367 pixels wide would give 684.
    EXPECT_EQ(FForm->size(), QSize(qRound(screen.width() / 2.0), qRound(screen.height() / 2.0)));
    FForm->resize(500, 400);
    FForm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TIniFile ini(GetSettingsFileName(2));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LanguageEditorSize"), QStringLiteral("Width"), 0), 500);
    QStringList keys;
    ini.ReadSection(QStringLiteral("LanguageEditorPosition"), keys);
    // The position section holds these two keys and nothing else; the size has a section of its
    // own.
    EXPECT_EQ(keys, (QStringList{"Left", "Top"}));
}

} // namespace
