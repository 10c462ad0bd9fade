// A PDF form filled in the program's view and saved under a typed name: qpdf reads the typed text
// and the ticked check box back; with form editing off nothing reaches the fields. Closing the program
// over a filled form asks, and Yes saves it under the name typed. A PDF protected by
// a user password, opened with it and saved as a copy, comes out unencrypted with the same text.

#include "tests/app/documents/PdfFixtures.h"
#include "tests/e2e/ProgramFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

using e2e::WaitMs;

class PdfFormTest : public e2e::ProgramFixture
{
protected:
    // The program with its settings folder holding AIni.
    QString StartWith(const QByteArray &AIni, const QStringList &AFiles)
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"), AIni);
        Start(QStringList{QStringLiteral("-inipath=") + settings} + AFiles);
        return WaitForWindow();
    }

    // The middle of the largest patch of AColour in the window (the field painted in it: the page's
    // thumbnail shows it smaller), waiting for the page to show; a null point when it did not.
    QPoint FindColour(const QString &AWindow, const QColor &AColour)
    {
        QElapsedTimer timer;
        timer.start();
        do {
            const QImage shot = Screenshot(AWindow);
            auto matches = [&](int AX, int AY) {
                const QColor c = shot.pixelColor(AX, AY);
                return std::abs(c.red() - AColour.red()) + std::abs(c.green() - AColour.green()) +
                           std::abs(c.blue() - AColour.blue()) <
                       40;
            };
            // The longest run of the colour along a row, then the column through its middle.
            int bestY = -1, bestLeft = 0, bestLength = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width();) {
                    int end = x;
                    while (end < shot.width() && matches(end, y))
                        ++end;
                    if (end - x > bestLength) {
                        bestLength = end - x;
                        bestLeft = x;
                        bestY = y;
                    }
                    x = end + 1;
                }
            if (bestLength > 8) {
                const int x = bestLeft + bestLength / 2;
                int top = bestY, bottom = bestY;
                while (top > 0 && matches(x, top - 1))
                    --top;
                while (bottom + 1 < shot.height() && matches(x, bottom + 1))
                    ++bottom;
                if (bottom - top > 8)
                    return QPoint(x, (top + bottom) / 2);
            }
            QThread::msleep(200);
        } while (timer.elapsed() < WaitMs);
        return QPoint();
    }

    // Save as (Ctrl+Alt+S) under AFilename, typed into the save dialog.
    void SaveAs(const QString &AWindow, const QString &AFilename)
    {
        Keys(AWindow, {QStringLiteral("ctrl+alt+s")});
        const QString save = WaitForNamedWindow(QStringLiteral("^Save [Aa]s$"));
        ASSERT_FALSE(save.isEmpty()) << "no save dialog";
        Keys(save, {QStringLiteral("ctrl+a")});
        Type(save, AFilename);
        Keys(save, {QStringLiteral("Return")});
        ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Save [Aa]s$")));
    }

    static QByteArray Run(const QString &AProgram, const QStringList &AArguments)
    {
        QProcess process;
        process.start(AProgram, AArguments);
        process.waitForFinished(WaitMs);
        return process.readAllStandardOutput();
    }

    // The form's values as qpdf reads them (field name to value), once the file is complete.
    static std::map<QString, QString> WaitForFormValues(const QString &AFilename)
    {
        QElapsedTimer timer;
        timer.start();
        std::map<QString, QString> values;
        do {
            const QJsonObject form =
                QJsonDocument::fromJson(
                    Run(QStringLiteral("/usr/bin/qpdf"),
                        {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), AFilename}))
                    .object()
                    .value(QStringLiteral("acroform"))
                    .toObject();
            for (const QJsonValue &field : form.value(QStringLiteral("fields")).toArray())
                values[field.toObject().value(QStringLiteral("fullname")).toString()] =
                    field.toObject().value(QStringLiteral("value")).toString();
            if (!values.empty())
                break;
            QThread::msleep(200);
        } while (timer.elapsed() < WaitMs);
        return values;
    }

    // Clicks the text field, types, clicks the check box and saves the form as AFilename.
    void FillAndSave(const QString &AWindow, const QString &AFilename)
    {
        const QPoint name = FindColour(AWindow, Qt::blue);
        const QPoint agree = FindColour(AWindow, Qt::green);
        ASSERT_FALSE(name.isNull()) << "the text field did not show";
        ASSERT_FALSE(agree.isNull()) << "the check box did not show";
        Click(AWindow, name.x(), name.y());
        XDoTool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Ada")});
        QThread::msleep(300);
        Click(AWindow, agree.x(), agree.y());
        SaveAs(AWindow, AFilename);
    }
};

TEST_F(PdfFormTest, FieldsFilledInTheViewAreSaved)
{
    const QString form = FilesDir() + QStringLiteral("/form.pdf");
    documents::WritePdfFormFixture(form);
    const QString window =
        StartWith(QByteArrayLiteral("[Options]\r\nPDFViewAllowFormFieldEdit=True\r\n"), {form});
    ASSERT_FALSE(window.isEmpty());
    const QString filled = FilesDir() + QStringLiteral("/filled.pdf");
    FillAndSave(window, filled);
    std::map<QString, QString> values = WaitForFormValues(filled);
    EXPECT_EQ(values[QStringLiteral("name")], QStringLiteral("u:Ada"));
    EXPECT_EQ(values[QStringLiteral("agree")], QStringLiteral("/Yes"));
    // The original stays as it was.
    EXPECT_EQ(WaitForFormValues(form)[QStringLiteral("name")], QStringLiteral("u:"));
}

TEST_F(PdfFormTest, WithFormEditingOffNothingCanBeTyped)
{
    const QString form = FilesDir() + QStringLiteral("/form.pdf");
    documents::WritePdfFormFixture(form);
    const QString window =
        StartWith(QByteArrayLiteral("[Options]\r\nPDFViewAllowFormFieldEdit=False\r\n"), {form});
    ASSERT_FALSE(window.isEmpty());
    const QString copy = FilesDir() + QStringLiteral("/copy.pdf");
    FillAndSave(window, copy);
    std::map<QString, QString> values = WaitForFormValues(copy);
    EXPECT_EQ(values[QStringLiteral("name")], QStringLiteral("u:"));
    EXPECT_EQ(values[QStringLiteral("agree")], QStringLiteral("/Off"));
}

TEST_F(PdfFormTest, SaveAsRemovesThePasswordProtection)
{
    const QString plain = FilesDir() + QStringLiteral("/plain.pdf");
    documents::WritePdfFixture(plain,
                               {{QSizeF(612, 792), Qt::red, {QStringLiteral("protected words here")}}});
    const QString locked = FilesDir() + QStringLiteral("/locked.pdf");
    QProcess encrypt;
    encrypt.start(QStringLiteral("/usr/bin/qpdf"),
                  {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                   QStringLiteral("256"), QStringLiteral("--"), plain, locked});
    ASSERT_TRUE(encrypt.waitForFinished(WaitMs));
    ASSERT_EQ(encrypt.exitCode(), 0);
    const QByteArray original = ReadAll(locked);
    Start({QStringLiteral("-noini"), locked});
    const QString password = WaitForNamedWindow(QStringLiteral("^Password$"));
    ASSERT_FALSE(password.isEmpty()) << "the password was not asked for";
    Type(password, QStringLiteral("user"));
    Keys(password, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Password$")));
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // The red page shows once the document is open; a click on it gives the window the keys.
    const QPoint page = FindColour(window, Qt::red);
    ASSERT_FALSE(page.isNull()) << "the protected document did not show";
    Click(window, page.x(), page.y());
    const QString copy = FilesDir() + QStringLiteral("/open.pdf");
    SaveAs(window, copy);
    QElapsedTimer timer;
    timer.start();
    QByteArray encryption;
    while (timer.elapsed() < WaitMs) {
        encryption = Run(QStringLiteral("/usr/bin/qpdf"), {QStringLiteral("--show-encryption"), copy});
        if (encryption.contains("File is not encrypted"))
            break;
        QThread::msleep(200);
    }
    EXPECT_TRUE(encryption.contains("File is not encrypted")) << encryption.constData();
    EXPECT_EQ(Run(QStringLiteral("/usr/bin/pdftotext"), {copy, QStringLiteral("-")}),
              Run(QStringLiteral("/usr/bin/pdftotext"),
                  {QStringLiteral("-upw"), QStringLiteral("user"), locked, QStringLiteral("-")}));
    EXPECT_EQ(ReadAll(locked), original);
}

TEST_F(PdfFormTest, ClosingTheProgramOverAFilledFormAsksAndSaves)
{
    const QString form = FilesDir() + QStringLiteral("/form.pdf");
    documents::WritePdfFormFixture(form);
    const QByteArray original = ReadAll(form);
    // A settings file, and with it hot exit: the typed values have no hot-exit copy, so it asks.
    const QString settings = FHome.filePath(QStringLiteral("settings"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              QByteArrayLiteral("[Options]\r\nPDFViewAllowFormFieldEdit=True\r\n"));
    QProcess *program = Start({QStringLiteral("-inipath=") + settings, form});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    const QPoint name = FindColour(window, Qt::blue);
    ASSERT_FALSE(name.isNull()) << "the text field did not show";
    Click(window, name.x(), name.y());
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Ada")});
    QThread::msleep(300);

    Keys(window, {QStringLiteral("alt+F4")});
    const QString question = WaitForNamedWindow(QStringLiteral("^Save changed files$"));
    ASSERT_FALSE(question.isEmpty()) << "closing over the filled form did not ask";
    Keys(question, {QStringLiteral("alt+y")});
    const QString saveAs = WaitForNamedWindow(QStringLiteral("^Save [Aa]s$"));
    ASSERT_FALSE(saveAs.isEmpty()) << "the form was not offered a name";
    const QString filled = FilesDir() + QStringLiteral("/filled.pdf");
    Keys(saveAs, {QStringLiteral("ctrl+a")});
    Type(saveAs, filled);
    Keys(saveAs, {QStringLiteral("Return")});
    EXPECT_TRUE(EndsNormally(program));
    EXPECT_EQ(WaitForFormValues(filled)[QStringLiteral("name")], QStringLiteral("u:Ada"));
    EXPECT_EQ(ReadAll(form), original);
}

} // namespace
