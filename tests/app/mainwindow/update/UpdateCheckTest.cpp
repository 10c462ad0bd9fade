// The update check against a site on loopback: which answers offer a download, the package choice
// and where it is remembered, the download window's progress, errors and cancel, and the signature a
// package needs before it is handed to the desktop.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Dialog.ConfirmDownload.h"
#include "app/mainwindow/Quillmate.Dialog.DownloadURL.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/DesktopEntry.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TlsServer.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives the text "<missing>" instead of an empty array, so a
// comparison tells an absent file from one that was saved empty and the failure message shows
// which it was.
QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only when the program ended by itself within 30 seconds with exit code 0. A program that
// cannot be started also gives false, because waitForFinished() then has nothing to wait for.
bool RunTool(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    // The tool's error output goes to the test's own, so the reason for a failed openssl call
    // stands in the log.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(AProgram, AArguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Runs AAct on the modal dialog of class T as soon as it shows.
template <class T> void WhenModal(std::function<void(T *)> AAct)
{
    // Returns at once and must be called before the code that opens the dialog: that code blocks
    // in the dialog's event loop, and it is there that the timer fires. Without a matching dialog
    // the timer goes on polling and acts on the next T that shows, even in a later test.
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, AAct] {
        // The cast gives null while no modal window is up or one of another class is, and the
        // polling simply goes on.
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before AAct runs, so that an event loop inside AAct cannot start it a second
            // time. The timer is deleted later and not here, since it owns the very lambda that is
            // running.
            timer->stop();
            timer->deleteLater();
            AAct(dialog);
        }
    });
    timer->start();
}

// Plays the update site with an HTTP server on its own thread, while the form and the dialogs run
// in the test's thread. A test sets FAnswer, FPackage, FSignature and FSaveAs, starts a check or
// download, and then reads what the hooks recorded in FBoxes, FSaveDialogFile and FOpened. The
// handlers read the served data without a lock, so change it only between requests.
class UpdateCheckTest : public ::testing::Test
{
protected:
    // The order counts: handlers are registered before the thread starts to listen, and the port
    // must be bound before Url() can give the address for QUILLMATE_SITE.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        UsePrivateSettings(FDir);
        AppParams.UseIni = true;
        // 1 MiB of reproducible bytes from 0 to 250. The i / 1000 term shifts the pattern slowly,
        // so a piece written twice or at the wrong place shows up: byte 0 is 0, while byte 65536,
        // the start of the second 64 KiB piece, is (65536 * 31 + 65) % 251 = 87.
        for (int i = 0; i < 1024 * 1024; ++i)
            FPackage += char((i * 31 + i / 1000) % 251);
        FServer.Get("/newversioncheck.php",
                    [this](const httplib::Request &ARequest, httplib::Response &AResponse) {
                        // Kept from the latest version request, for a test to look at after the
                        // check has returned.
                        FCacheControl = ARequest.get_header_value("Cache-Control");
                        const std::string answer = FAnswer;
                        AResponse.set_content(answer, "text/plain");
                    });
        FServer.Get("/silent/newversioncheck.php",
                    [this](const httplib::Request &, httplib::Response &AResponse) {
                        // Holds the answer back for up to 100 * 20 ms = 2 s, and leaves early once
                        // TearDown sets FStopping. The 9.9.9 that follows would be offered if the
                        // client waited for it.
                        for (int i = 0; i < 100 && !FStopping; ++i)
                            std::this_thread::sleep_for(20ms);
                        AResponse.set_content("9.9.9", "text/plain");
                    });
        FServer.Get(
            "/downloads/Quillmate64.zip", [this](const httplib::Request &, httplib::Response &AResponse) {
                AResponse.set_content(FPackage.constData(), size_t(FPackage.size()), "application/zip");
            });
        FServer.Get("/downloads/Quillmate64.zip.sig",
                    [this](const httplib::Request &, httplib::Response &AResponse) {
                        // An empty FSignature plays a site that has no signature file for the
                        // package.
                        if (FSignature.isEmpty()) {
                            AResponse.status = 404;
                            return;
                        }
                        AResponse.set_content(FSignature.constData(), size_t(FSignature.size()),
                                              "application/octet-stream");
                    });
        // Without a length: the body comes in pieces, the total stays unknown.
        FServer.Get("/chunked.bin", [this](const httplib::Request &, httplib::Response &AResponse) {
            // The server calls the provider again and again with the offset reached so far. The 1
            // MiB package goes out in 16 pieces of 65536 bytes; the next call comes with offset
            // 1048576 and ends the body with done().
            AResponse.set_chunked_content_provider(
                "application/octet-stream", [this](size_t AOffset, httplib::DataSink &ASink) {
                    if (AOffset < size_t(FPackage.size()))
                        ASink.write(FPackage.constData() + AOffset,
                                    std::min<size_t>(65536, FPackage.size() - AOffset));
                    else
                        ASink.done();
                    return true;
                });
        });
        // A slow body: 64 KiB every 50 ms.
        FServer.Get("/slow.bin", [this](const httplib::Request &, httplib::Response &AResponse) {
            // The 16 pieces take about 16 * 50 ms = 0.8 s, long enough for a test to cancel in the
            // middle. Here the length is announced, and ALength is what is still to be sent.
            AResponse.set_content_provider(size_t(FPackage.size()), "application/octet-stream",
                                           [this](size_t AOffset, size_t ALength, httplib::DataSink &ASink) {
                                               std::this_thread::sleep_for(50ms);
                                               // Returning false breaks off the response, so a
                                               // download still running does not hold up the end of
                                               // the test.
                                               if (FStopping)
                                                   return false;
                                               ASink.write(FPackage.constData() + AOffset,
                                                           std::min<size_t>(65536, ALength));
                                               return true;
                                           });
        });
        FServer.Get("/moved.bin", [](const httplib::Request &, httplib::Response &AResponse) {
            // The target is a path without a host, which the client has to resolve against the
            // address it asked.
            AResponse.set_redirect("/downloads/Quillmate64.zip");
        });
        // The system picks a free port, so test runs side by side do not collide. Binding apart
        // from listening makes the port known before the thread exists.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        ASSERT_GT(FPort, 0);
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        // Gives the listening thread up to 200 * 10 ms = 2 s to come up before the first request.
        for (int i = 0; i < 200 && !FServer.is_running(); ++i)
            std::this_thread::sleep_for(10ms);
        // The address ends in a slash and the program appends the name of the version page to it.
        // The form reads the variable at each check, which is why a test can point it elsewhere
        // after the form was made.
        qputenv("QUILLMATE_SITE", Url("/").toUtf8());
        // Stands in for every message box: the box is kept as "Title: Text" and answered with the
        // next entry of FAnswers. With no entry left the answer is No, so a question a test did
        // not plan for starts nothing.
        FOldHook = SetMessageBoxHook(
            [this](const QString &ATitle, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FBoxes << ATitle + QStringLiteral(": ") + AText;
                const int answer = FAnswers.empty() ? mrNo : FAnswers.front();
                if (!FAnswers.empty())
                    FAnswers.pop_front();
                return answer;
            });
        // The save dialog is not shown. The name it proposes is recorded and FSaveAs is returned
        // as the user's choice; an empty FSaveAs means the dialog was cancelled.
        TDownloadURLDialog::OnExecuteSaveDialog = [this](QFileDialog &ADialog) {
            FSaveDialogFile = ADialog.selectedFiles().value(0);
            return FSaveAs;
        };
        // Reports success without opening anything, so FOpened lists exactly the packages the form
        // would have handed to the desktop.
        TMainForm::OnOpenPackage = [this](const QString &AFileName) {
            FOpened << AFileName;
            return true;
        };
    }

    // The form and the download window go first, while the server and the hooks they may use still
    // exist. Then the server is stopped, and last the process-wide settings are put back for the
    // next test.
    void TearDown() override
    {
        Form.reset();
        // Null when no window exists, which delete ignores.
        delete DownloadURLDialogIfExists();
        // Set before stop(), because the slow and silent handlers poll it; the join below has to
        // wait for handlers that are still running.
        FStopping = true;
        FServer.stop();
        // Not joinable when SetUp gave up before starting the thread; join() would throw then.
        if (FThread.joinable())
            FThread.join();
        qunsetenv("QUILLMATE_SITE");
        SetMessageBoxHook(FOldHook);
        TDownloadURLDialog::OnExecuteSaveDialog = nullptr;
        TMainForm::OnOpenPackage = nullptr;
        // A static outlives the fixture, so a test that shortened the wait must not pass it on.
        TMainForm::VersionReadTimeoutMs = 15000;
        AppParams = TAppParams();
    }

    QString Url(const char *APath) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(APath);
    }

    void MakeForm()
    {
        Form = std::make_unique<TMainForm>(QStringList{});
        // A modified document is dropped without a dialog, which nobody could answer here. A test
        // that needs another answer replaces the callback after this call.
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->show();
    }

    // Answers the package choice with the radio button's kind and OK, or Cancel.
    void ChooseKind(QRadioButton *TConfirmDownloadDialog::*AKind)
    {
        // Acts on one dialog only, so it has to be called again before each check. A null AKind
        // means Cancel.
        WhenModal<TConfirmDownloadDialog>([this, AKind](TConfirmDownloadDialog *ADialog) {
            // The checked button is noted before it is changed: 0 for EXE, 1 for MSI, 2 for Zip, 3
            // for anything else. These are the numbers the settings store under "Checked".
            FCheckedAtShow = ADialog->RadioButtonEXEInstaller->isChecked()   ? 0
                             : ADialog->RadioButtonMSIInstaller->isChecked() ? 1
                             : ADialog->RadioButtonZipPackage->isChecked()   ? 2
                                                                             : 3;
            if (AKind) {
                (ADialog->*AKind)->setChecked(true);
                ADialog->ButtonOK->click();
            } else
                ADialog->ButtonCancel->click();
        });
    }

    // Looks through all boxes since FBoxes was last cleared, so a test with several cases clears
    // it before each one.
    bool Offered() const
    {
        return std::any_of(FBoxes.begin(), FBoxes.end(), [](const QString &ABox) {
            return ABox.contains(QStringLiteral("A new version"));
        });
    }

    // Declared first and so destroyed last: the settings and downloads in it outlast the other
    // members.
    QTemporaryDir FDir;
    QByteArray FPackage;
    QByteArray FSignature;
    std::string FAnswer = "2.1.0";
    std::string FCacheControl;
    // Atomic because the test's thread sets it while handlers on the server's threads poll it.
    std::atomic<bool> FStopping = false;
    httplib::Server FServer;
    int FPort = 0;
    // Must be joined before the fixture is destroyed; destroying a running std::thread ends the
    // process.
    std::thread FThread;
    TMessageBoxHook FOldHook;
    QStringList FBoxes;
    std::deque<int> FAnswers;
    QString FSaveAs;
    QString FSaveDialogFile;
    QStringList FOpened;
    // Stays -1 until ChooseKind has seen a dialog, so a choice that never appeared is not taken
    // for one of the kinds.
    int FCheckedAtShow = -1;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(UpdateCheckTest, AnswersThatOfferANewVersionAndThoseThatDoNot)
{
    MakeForm();
    struct Case
    {
        std::string Answer;
        const char *Current;
        bool Report;
        bool Offer;
        bool Latest; // "You are using the latest version." shown
    };
    // A newer answer is offered whatever Report says; otherwise the "latest version" box depends
    // on Report alone. "2.1" counts as equal to "2.1.0", white space around the answer does not
    // matter, and an empty answer is reported like an equal version. Letters and a 10 MiB body are
    // no version at all and offer nothing.
    const Case cases[] = {
        {"2.1.0", "2.0.0", false, true, false},
        {"2.1.0", "2.1.0", true, false, true},
        {"2.1.0", "2.1.0", false, false, false},
        {"2.1", "2.1.0", true, false, true},
        {"2.1.0\n", "2.1.0", false, false, false},
        {"2.1.1\n", "2.1.0", false, true, false},
        {" 2.1.1\r\n", "2.1.0", false, true, false},
        {"abc", "2.1.0", false, false, false},
        {"", "2.1.0", true, false, true},
        {std::string(10 * 1024 * 1024, 'x'), "2.1.0", false, false, false},
    };
    for (const Case &c : cases) {
        // Cut to 20 characters, or the 10 MiB answer would land in the trace.
        SCOPED_TRACE(c.Answer.substr(0, 20) + " against " + c.Current);
        FAnswer = c.Answer;
        FBoxes.clear();
        // Assigned afresh, so a No left over from a case without an offer does not pile up.
        FAnswers = {mrNo};
        Form->CheckForNewVersion(QStringLiteral("Quillmate"), QString::fromLatin1(c.Current), c.Report);
        EXPECT_EQ(Offered(), c.Offer) << FBoxes.join(QLatin1Char('|')).left(300).toStdString();
        EXPECT_EQ(FBoxes.contains(QStringLiteral("Information: You are using the latest version.")),
                  c.Latest);
        // Override cursors are a stack shared by the whole application; one left behind by any of
        // these paths would stay on every window.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(FCacheControl, "no-cache");
    // Help > Check for updates reports an up-to-date program; the start-up and close checks do not.
    QAction *help = Form->Action(QStringLiteral("ActionHelpCheckForUpdates"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    // Low enough to count as older than the running program, so the two calls below differ only in
    // whether they report.
    FAnswer = "0.0.1";
    FBoxes.clear();
    help->trigger();
    EXPECT_EQ(FBoxes, QStringList{QStringLiteral("Information: You are using the latest version.")});
    FBoxes.clear();
    Form->ProcessCommand(TEditorCommand::ecCheckForUpdates);
    EXPECT_TRUE(FBoxes.isEmpty());
    // The offer names the trimmed version and the title, a blank line before the question.
    FAnswer = "2.1.1\n";
    FBoxes.clear();
    Form->CheckForNewVersion(QStringLiteral("Quillmate"), QStringLiteral("2.1.0"), false);
    EXPECT_EQ(FBoxes, QStringList{QStringLiteral(
                          "Confirmation: A new version 2.1.1 of Quillmate is available.\r\n\r\n"
                          "Would you like to download it from the Internet?")});
}

TEST_F(UpdateCheckTest, ASilentOrUntrustedSiteOffersNothing)
{
    MakeForm();
    // Far below the 2 s the silent page takes. With the usual 15000 ms the read would last until
    // 9.9.9 arrived, and the check would offer it.
    TMainForm::VersionReadTimeoutMs = 300;
    qputenv("QUILLMATE_SITE", Url("/silent/").toUtf8());
    // Run with reporting on: a timeout ends in the same box as a site with nothing newer.
    Form->CheckForNewVersion(QStringLiteral("Quillmate"), QStringLiteral("2.0.0"), true);
    EXPECT_FALSE(Offered());
    EXPECT_EQ(FBoxes, QStringList{QStringLiteral("Information: You are using the latest version.")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // https with a certificate nobody vouches for: the answer is never read.
    testsupport::TSelfSignedTlsServer server;
    ASSERT_TRUE(server.Start());
    const QString site = server.Url();
    // First the read on its own, then the whole check. The check passes 0.0.1 as the current
    // version, so that practically any version read from the server would be offered and show up
    // in FBoxes.
    EXPECT_EQ(TMainForm::ReadURLText(site + QStringLiteral("newversioncheck.php"), 3000), QString());
    qputenv("QUILLMATE_SITE", site.toUtf8());
    FBoxes.clear();
    Form->CheckForNewVersion(QStringLiteral("Quillmate"), QStringLiteral("0.0.1"), false);
    EXPECT_TRUE(FBoxes.isEmpty()) << FBoxes.join(QLatin1Char('|')).toStdString();
    server.Stop();
    // Plain http goes to the loopback address only.
    EXPECT_EQ(TMainForm::ReadURLText(QStringLiteral("http://192.0.2.1/newversioncheck.php"), 300), QString());
}

TEST_F(UpdateCheckTest, TheChoiceOffersOnlyTheZipPackageOfThisSystem)
{
    // The installers and the 7-Zip archive are not offered; whatever kind was stored, the Zip
    // package is the one checked, and it is what is stored again.
    bool shown[4] = {};
    WhenModal<TConfirmDownloadDialog>([&](TConfirmDownloadDialog *ADialog) {
        const QRadioButton *const kinds[] = {ADialog->RadioButtonEXEInstaller,
                                             ADialog->RadioButtonMSIInstaller, ADialog->RadioButtonZipPackage,
                                             ADialog->RadioButton7ZipPackage};
        // Read while the dialog is up, since a widget in a hidden window reports itself as not
        // visible.
        for (int i = 0; i < 4; ++i)
            shown[i] = kinds[i]->isVisible();
        ADialog->ButtonOK->click();
    });
    // OK with the Zip package gives 3 and Cancel gives 2. These results are not the stored
    // numbers, in which the Zip package itself is 2.
    EXPECT_EQ(TConfirmDownloadDialog::ClassShowModal(nullptr), 3);
    EXPECT_FALSE(shown[0]);
    EXPECT_FALSE(shown[1]);
    EXPECT_TRUE(shown[2]);
    EXPECT_FALSE(shown[3]);
    // 0 to 3 are the four kinds; 7 is outside the range, as a damaged settings file could have it.
    for (const int stored : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(stored);
        {
            // The block ends the object's life before the dialog opens, and UpdateFile() has put
            // the value on disk by then.
            TIniFile ini(GetSettingsFileName(2));
            ini.WriteInteger(QStringLiteral("ConfirmDownloadDialog"), QStringLiteral("Checked"), stored);
            ini.UpdateFile();
        }
        // Cancelled on purpose: the corrected kind and the window position are stored even so.
        ChooseKind(nullptr);
        EXPECT_EQ(TConfirmDownloadDialog::ClassShowModal(nullptr), 2);
        EXPECT_EQ(FCheckedAtShow, 2);
        // A new object reads the file again, so it sees what the dialog wrote. The default of -1
        // tells a missing entry from a stored one.
        TIniFile ini(GetSettingsFileName(2));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("ConfirmDownloadDialog"), QStringLiteral("Checked"), -1), 2);
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("ConfirmDownloadDialog"), QStringLiteral("Left")));
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("ConfirmDownloadDialog"), QStringLiteral("Top")));
    }
    ChooseKind(&TConfirmDownloadDialog::RadioButtonZipPackage);
    EXPECT_EQ(TConfirmDownloadDialog::ClassShowModal(nullptr), 3);
}

TEST_F(UpdateCheckTest, DownloadWindowProgressErrorsAndCancel)
{
    // A folder of its own, so that the listing after the cancel below counts nothing but what a
    // download left.
    const QString target = FDir.filePath(QStringLiteral("out/pkg.zip"));
    FSaveAs = target;
    // With a length the bar runs to 100.
    TDownloadURLDialog *dialog = GetDownloadURLDialog();
    // Open() returns only when the download is over: the saved file's path on success, an empty
    // string after an error or a cancel.
    EXPECT_EQ(dialog->Open(QStringLiteral("Quillmate64.zip"), Url("/downloads/Quillmate64.zip")), target);
    EXPECT_TRUE(FSaveDialogFile.endsWith(QStringLiteral("/Quillmate64.zip")))
        << FSaveDialogFile.toStdString();
    EXPECT_EQ(ReadAll(target), FPackage);
    EXPECT_EQ(dialog->ProgressBar->value(), 100);
    EXPECT_EQ(dialog->LabelInformation->text(), QStringLiteral("Done."));
    EXPECT_EQ(dialog->ButtonStatus->text(), QStringLiteral("OK"));
    // A finished window stays and is used again by the next download.
    EXPECT_EQ(GetDownloadURLDialog(), dialog);

    // Without one it stays where it is; a redirect is followed.
    QFile::remove(target);
    EXPECT_EQ(dialog->Open(QStringLiteral("Quillmate64.zip"), Url("/chunked.bin")), target);
    EXPECT_EQ(ReadAll(target), FPackage);
    // The download before left the bar at 100, so 0 also shows that Open() starts it afresh.
    EXPECT_EQ(dialog->ProgressBar->value(), 0);
    QFile::remove(target);
    EXPECT_EQ(dialog->Open(QStringLiteral("Quillmate64.zip"), Url("/moved.bin")), target);
    EXPECT_EQ(ReadAll(target), FPackage);

    // An error is shown and nothing is saved.
    QFile::remove(target);
    EXPECT_EQ(dialog->Open(QStringLiteral("Quillmate64.zip"), Url("/downloads/none.zip")), QString());
    // FBoxes has not been cleared since the test began, so this also proves that the three
    // successful downloads showed no box.
    EXPECT_EQ(FBoxes, QStringList{QStringLiteral("Error: Unexpected response 404 - Not Found")});
    EXPECT_FALSE(QFile::exists(target));

    // Closing the window mid-way stops the download: no result and no partial file.
    QTimer::singleShot(200, dialog, [dialog] { dialog->ButtonStatus->click(); });
    // The click arrives in the event loop that runs inside Open(), after about 4 of the 16 pieces.
    EXPECT_EQ(dialog->Open(QStringLiteral("Quillmate64.zip"), Url("/slow.bin")), QString());
    // Hidden files are listed too, so a temporary file with a leading dot would be found.
    EXPECT_EQ(QDir(FDir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{});
    // The window deletes itself through a posted event, which no running event loop would deliver
    // here. After this line the dialog pointer is stale and has to be fetched again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DownloadURLDialogIfExists(), nullptr);

    // Cancelling the save dialog closes the window.
    FSaveAs.clear();
    dialog = GetDownloadURLDialog();
    EXPECT_EQ(dialog->Open(QStringLiteral("Quillmate64.msi"), Url("/downloads/Quillmate64.msi")), QString());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DownloadURLDialogIfExists(), nullptr);
    // The index follows the file extension in any case, counted from 1 in the order 7z, zip, exe,
    // msi.
    EXPECT_EQ(TDownloadURLDialog::FilterIndexOf(QStringLiteral("a.MSI")), 4);
    EXPECT_EQ(TDownloadURLDialog::FilterIndexOf(QStringLiteral("a.exe")), 3);
    EXPECT_EQ(TDownloadURLDialog::FilterIndexOf(QStringLiteral("a.zip")), 2);
    EXPECT_EQ(TDownloadURLDialog::FilterIndexOf(QStringLiteral("a.7z")), 1);
}

TEST_F(UpdateCheckTest, OnlyAPackageSignedWithTheProgramsKeyIsOpenedAndTheWindowClosesFirst)
{
    const QString privateKey = FDir.filePath(QStringLiteral("update.key"));
    const QString publicKey = FDir.filePath(QStringLiteral("update.pem"));
    const QString package = FDir.filePath(QStringLiteral("served.zip"));
    const QString signature = FDir.filePath(QStringLiteral("served.zip.sig"));
    // Needs the openssl program on the path. The signature is a separate file over the package's
    // SHA-256 digest, made with a key pair created for this run.
    ASSERT_TRUE(RunTool(QStringLiteral("openssl"), {"genpkey", "-algorithm", "EC", "-pkeyopt",
                                                    "ec_paramgen_curve:P-256", "-out", privateKey}));
    ASSERT_TRUE(
        RunTool(QStringLiteral("openssl"), {"pkey", "-in", privateKey, "-pubout", "-out", publicKey}));
    {
        // The block closes the file, which flushes it before openssl reads it.
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FPackage);
    }
    ASSERT_TRUE(RunTool(QStringLiteral("openssl"),
                        {"dgst", "-sha256", "-sign", privateKey, "-out", signature, package}));
    const QByteArray validSignature = ReadAll(signature);
    {
        // Only the public half goes into the settings. Zip is stored as the kind, as it would be
        // after an earlier choice.
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteString(QStringLiteral("UpdateCheck"), QStringLiteral("PublicKeyFile"), publicKey);
        ini.WriteInteger(QStringLiteral("ConfirmDownloadDialog"), QStringLiteral("Checked"), 2);
        ini.UpdateFile();
    }
    EXPECT_EQ(TMainForm::UpdatePublicKeyFile(), publicKey);
    MakeForm();
    FAnswer = "9.9.9";
    FSaveAs = FDir.filePath(QStringLiteral("pkg.zip"));

    struct Case
    {
        const char *Name;
        QByteArray Served;
        QByteArray Signature;
        bool Opens;
    };
    QByteArray changed = FPackage;
    // Flips one bit in the middle of the package, here 214 to 215. The length stays the same, so
    // nothing but the signature can tell the difference.
    changed[4711] = char(changed[4711] ^ 1);
    // A copy, since each case overwrites FPackage, the body being served.
    const QByteArray original = FPackage;
    // The signed package comes last because it closes the form; the refused ones leave it open for
    // the next case.
    const Case cases[] = {
        {"changed byte", changed, validSignature, false},
        {"no signature", original, QByteArray(), false},
        {"signed", original, validSignature, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FPackage = c.Served;
        FSignature = c.Signature;
        FBoxes.clear();
        FOpened.clear();
        // Yes to the download, Yes to installing.
        FAnswers = {mrYes, mrYes};
        ChooseKind(&TConfirmDownloadDialog::RadioButtonZipPackage);
        Form->CheckForNewVersion(QStringLiteral("Quillmate"), QStringLiteral("2.0.0"), false);
        // The file is saved in all three cases: the signature decides about opening it, not about
        // the download.
        EXPECT_EQ(ReadAll(FSaveAs), c.Served);
        // The boxes come in order: 0 is the offer, 1 the question about installing, 2 the error if
        // there is one. The assertion guards the at(1) below.
        ASSERT_GE(FBoxes.size(), 2);
        EXPECT_EQ(FBoxes.at(1), QStringLiteral("Confirmation: Install the new software version?"));
        if (c.Opens) {
            EXPECT_EQ(FOpened, QStringList{FSaveAs});
            EXPECT_FALSE(Form->isVisible());
            EXPECT_EQ(FBoxes.size(), 2);
        } else {
            EXPECT_TRUE(FOpened.isEmpty());
            EXPECT_TRUE(Form->isVisible());
            ASSERT_EQ(FBoxes.size(), 3);
            EXPECT_TRUE(FBoxes.at(2).startsWith(
                QStringLiteral("Error: The signature of pkg.zip could not be verified")))
                << FBoxes.at(2).toStdString();
        }
        // Removed so that the next case cannot read the package of this one.
        QFile::remove(FSaveAs);
    }
}

TEST_F(UpdateCheckTest, InstallingWaitsForTheCloseQuery)
{
    const QString privateKey = FDir.filePath(QStringLiteral("update.key"));
    const QString publicKey = FDir.filePath(QStringLiteral("update.pem"));
    // An RSA key this time, where the test above uses an elliptic curve.
    ASSERT_TRUE(RunTool(QStringLiteral("openssl"), {"genpkey", "-algorithm", "RSA", "-out", privateKey}));
    ASSERT_TRUE(
        RunTool(QStringLiteral("openssl"), {"pkey", "-in", privateKey, "-pubout", "-out", publicKey}));
    const QString package = FDir.filePath(QStringLiteral("served.zip"));
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FPackage);
    }
    ASSERT_TRUE(RunTool(QStringLiteral("openssl"),
                        {"dgst", "-sha256", "-sign", privateKey, "-out", package + ".sig", package}));
    // The signature is valid, so only the cancelled close can keep the package from being opened.
    FSignature = ReadAll(package + ".sig");
    {
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteString(QStringLiteral("UpdateCheck"), QStringLiteral("PublicKeyFile"), publicKey);
        ini.UpdateFile();
    }
    MakeForm();
    // Without hot exit the close asks about the modified document.
    OptionsContainer()->SetHotExit(false);
    // A modified document whose save question is cancelled keeps the window, and nothing is opened.
    TWrenpad *editor = Form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    editor->SetText(QStringLiteral("unsaved"));
    editor->SetModified(true);
    int asked = 0;
    // Replaces the No that MakeForm() set; the counter shows that the question came exactly once.
    Form->ConfirmSaveChanges = [&asked] {
        ++asked;
        return int(mrCancel);
    };
    FAnswer = "9.9.9";
    FSaveAs = FDir.filePath(QStringLiteral("pkg.zip"));
    FAnswers = {mrYes, mrYes};
    ChooseKind(&TConfirmDownloadDialog::RadioButtonZipPackage);
    // The Help action's check: the program's title and version.
    const QString name = QApplication::applicationName();
    // The name belongs to the whole process and is put back right after the check.
    QApplication::setApplicationName(QStringLiteral("Quillmate"));
    Form->CheckForNewVersion(1);
    QApplication::setApplicationName(name);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(FOpened.isEmpty());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(editor->Text(), QStringLiteral("unsaved"));
}

// The window's settings carry the desktop entry: on at every application, in the language applied,
// off again without a trace.
TEST(ShellContextMenuEntry, FollowsItsSettingAndTheLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UsePrivateSettings(dir);
    // A null array means the variable was not set, unlike one set to nothing; the end of the test
    // needs the difference to restore it.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Set before any settings are applied, so the entry lands in the temporary folder and not
    // among the user's own.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    const QString folder = dir.filePath(QStringLiteral("data/applications"));
    const QString entry = folder + QStringLiteral("/quillmate-open-with.desktop");
    // Reads the file anew at each call and gives an empty string when the file or the key is
    // missing. The "=" is part of the match, so "Name" does not pick up a line such as
    // "Name[de]=".
    const auto value = [&entry](const char *AKey) {
        QFile file(entry);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith(QByteArray(AKey) + '='))
                return QString::fromUtf8(line.mid(qstrlen(AKey) + 1));
        return QString();
    };
    TMyMultiStringHolderCollectionItem *openWith =
        LanguageDataModule->MultiStringHolderConstant->ItemByName(QStringLiteral("OpenWith"));
    ASSERT_NE(openWith, nullptr);
    // The strings belong to a shared language module; the originals are kept to be put back.
    const QStringList english = openWith->Strings();
    {
        TMainForm form(QStringList{});
        OptionsContainer()->SetAddProgramOpeningToContextMenu(true);
        form.ApplyWindowSettings();
        EXPECT_EQ(value("Name"), QStringLiteral("Open with Quillmate"));
        EXPECT_EQ(value("Exec"), desktopentry::QuoteExecArgument(
                                     QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath()) +
                                     QStringLiteral(" %f"));
        openWith->SetStrings({QStringLiteral("Öffnen mit")});
        form.ApplyWindowSettings();
        // Exactly one entry: a change of language rewrites the file and leaves no second one under
        // the old name.
        EXPECT_EQ(desktopentry::MarkedEntries(folder, QStringLiteral(" Quillmate")),
                  QStringList{QStringLiteral("quillmate-open-with.desktop")});
        EXPECT_EQ(value("Name"), QStringLiteral("Öffnen mit Quillmate"));
        openWith->SetStrings(english);
        OptionsContainer()->SetAddProgramOpeningToContextMenu(false);
        form.ApplyWindowSettings();
        EXPECT_FALSE(QFileInfo::exists(entry));
    }
    openWith->SetStrings(english);
    OptionsContainer()->NoIni();
    AppParams = TAppParams();
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

} // namespace
