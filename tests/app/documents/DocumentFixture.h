#pragma once
// A document manager over a page control that holds only the new-tab sheet, filled as the main
// window fills it: the new-document names, the encoding list, message boxes answered from a queue
// and file dialogs that answer with a prepared name.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/documents/Quillmate.Dialog.SaveChanges.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "platform/Encoding.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

#include "tests/support/QStringPrinter.h"

namespace documents {

// A file dialog that answers without showing itself: Accepted with Answer, or Rejected when empty.
class TFakeFileDialog : public QFileDialog
{
public:
    TFakeFileDialog() { setOption(QFileDialog::DontUseNativeDialog); }
    int exec() override
    {
        ++Shown;
        Proposed = selectedFiles().value(0);
        StartFolder = directory().absolutePath();
        if (Answers.empty())
            return Rejected;
        const QStringList answer = Answers.front();
        Answers.pop_front();
        if (answer.isEmpty())
            return Rejected;
        // Each file selected as the user would: the names in the chosen folder.
        setDirectory(QFileInfo(answer.first()).absolutePath());
        QStringList names;
        for (const QString &file : answer)
            names << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
        selectFile(answer.size() == 1 ? QFileInfo(answer.first()).fileName() : names.join(QLatin1Char(' ')));
        return Accepted;
    }
    std::deque<QStringList> Answers;
    int Shown = 0;
    QString Proposed;
    QString StartFolder;
};

// An editor column's page control as the main window builds it: only the "+" sheet.
inline std::unique_ptr<TMyPageControl> MakeColumnPages()
{
    auto pages = std::make_unique<TMyPageControl>();
    auto *plus = new TMyTabSheet(pages.get());
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pages.get());
    return pages;
}

struct TMessageLog
{
    QStringList Messages;
    std::deque<int> Answers; // empty: the default button
};

class TDocumentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The declared defaults, and no recent files left from an earlier test.
        UsePrivateSettings(Dir);
        OptionsContainer()->ReopenFileStrings().clear();
        OptionsContainer()->MacroReopenFileStrings().clear();
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Log.Messages, Log.Answers));
        // The application's boxes answer from the same queue; unanswered, with Yes or OK.
        OldHook = SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType,
                                           TMsgDlgButtons AButtons) -> TModalResult {
            Log.Messages << AText;
            if (!Log.Answers.empty()) {
                const int answer = Log.Answers.front();
                Log.Answers.pop_front();
                return answer;
            }
            return AButtons.Contains(TMsgDlgBtn::mbYes) ? mrYes : mrOk;
        });
        // The save-changes list answers from the queue too, with every box as it stands.
        TSaveChangesDialog::OnShown = [this](TSaveChangesDialog &ADialog) {
            Log.Messages << ADialog.windowTitle();
            int answer = mrYes;
            if (!Log.Answers.empty()) {
                answer = Log.Answers.front();
                Log.Answers.pop_front();
            }
            ADialog.done(answer);
        };
        Pages = MakeColumnPages();
        Pages->resize(640, 480);
        Pages->show();
        MakeEditor();
    }

    void TearDown() override
    {
        Editor.reset();
        Pages.reset();
        SetMessageDialogFactory(OldFactory);
        SetMessageBoxHook(OldHook);
        TSaveChangesDialog::OnShown = nullptr;
        AppParams = TAppParams();
    }

    void MakeEditor()
    {
        Editor = std::make_unique<TEditor>(Pages.get());
        Editor->GetNewFilename = [this] { return QStringLiteral("Untitled%1").arg(++NewNumber); };
        Editor->EncodingAt = [](int AIndex) -> TEncoding * {
            switch (AIndex) {
            case 0:
                return TEncoding::ANSI();
            case 1:
                return TEncoding::ASCII();
            case 2:
                return TEncoding::UTF7();
            case 3:
                return TEncoding::UTF8();
            case 4:
                return UTF8WithoutBOMEncoding();
            case 5:
                return TEncoding::BigEndianUnicode();
            case 6:
                return TEncoding::Unicode();
            default:
                return nullptr;
            }
        };
        Editor->SetOpenDialog(&OpenDialog);
        Editor->SetSaveDialog(&SaveDialog);
        Editor->OnAllTabsClosed = [this](QObject *) { ++AllTabsClosed; };
    }

    QString Path(const QString &AName) const { return Dir.filePath(AName); }

    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Path(AName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ABytes);
        return path;
    }

    static QByteArray Read(const QString &APath)
    {
        QFile file(APath);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return file.readAll();
    }

    TsTabSheet *OpenText(const QString &AName)
    {
        TEditorOpenParams params = TEditorOpenParams::New();
        params.Filename = AName;
        return Editor->CreateDocumentTab(params);
    }

    // A document tab holding a text, modified, under a name (empty: unnamed).
    TsTabSheet *Modified(const QString &AName, const QString &AText)
    {
        TsTabSheet *tab = AName.isEmpty() ? Editor->CreateNewDocumentTab() : OpenText(AName);
        tab->FEditor->SetText(AText);
        Editor->SetEditorModified(tab->FEditor, true);
        return tab;
    }

    // Types a text at a position as the user would.
    static void Type(TWrenpad *AEditor, const TWrenpadTextPosition &APosition, const QString &AText)
    {
        AEditor->SetTextPosition(APosition);
        for (QChar c : AText)
            AEditor->CommandProcessor(TKeyCommands::Char, c, nullptr);
    }

    QTemporaryDir Dir;
    TMessageLog Log;
    TFakeFileDialog OpenDialog;
    TFakeFileDialog SaveDialog;
    std::unique_ptr<TMyPageControl> Pages;
    std::unique_ptr<TEditor> Editor;
    int NewNumber = 0;
    int AllTabsClosed = 0;

private:
    TMessageDialogFactory OldFactory;
    TMessageBoxHook OldHook;
};

} // namespace documents
