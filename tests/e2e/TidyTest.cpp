// HTML Tidy in the running program: the user's override file gives "Run" a key; the key cleans the
// opened page and Ctrl+S saves what the library makes of it with the default settings.

#include "tests/e2e/ProgramFixture.h"

#include <QStandardPaths>
#include <QStringEncoder>

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace {

using e2e::WaitMs;

// The default Tidy settings as a configuration file of the command-line program.
const char *const TidyDefaultConfig =
    "doctype: auto\nshow-errors: 6\nshow-body-only: no\naccessibility-check: 0\nforce-output: yes\n"
    "show-meta-change: no\nwarn-proprietary-attributes: yes\ngnu-emacs: no\nquiet: yes\nshow-info: no\n"
    "markup: yes\nshow-warnings: yes\nadd-meta-charset: no\nadd-xml-decl: no\nadd-xml-space: no\n"
    "input-xml: no\noutput-html: yes\noutput-xhtml: no\noutput-xml: no\nkeep-time: no\nwrite-back: no\n"
    "char-encoding: utf8\ninput-encoding: utf8\noutput-encoding: utf8\nnewline: CRLF\noutput-bom: auto\n"
    "drop-empty-elements: yes\ndrop-empty-paras: yes\ndrop-proprietary-attributes: no\ngdoc: no\n"
    "logical-emphasis: no\nbare: no\nclean: no\nword-2000: no\nmerge-divs: auto\nmerge-spans: auto\n"
    "ascii-chars: no\nncr: no\nnumeric-entities: yes\npreserve-entities: no\nquote-ampersand: yes\n"
    "quote-marks: no\nquote-nbsp: yes\nanchor-as-name: yes\ncoerce-endtags: yes\nenclose-block-text: no\n"
    "enclose-text: no\nescape-scripts: yes\nfix-backslash: yes\nfix-uri: yes\nliteral-attributes: no\n"
    "lower-literals: yes\nfix-style-tags: yes\nskip-nested: yes\nstrict-tags-attributes: no\n"
    "uppercase-tags: no\ncss-prefix: c\ncustom-tags: blocklevel\nfix-bad-comments: auto\n"
    "repeated-attributes: keep-first\nuppercase-attributes: yes\nindent: yes\nbreak-before-br: no\n"
    "indent-attributes: no\nindent-cdata: no\nindent-with-tabs: no\nkeep-tabs: no\nomit-optional-tags: no\n"
    "punctuation-wrap: no\ntidy-mark: no\nwrap-asp: yes\nwrap-attributes: no\nwrap-jste: yes\nwrap-php: no\n"
    "wrap-script-literals: no\nwrap-sections: yes\nindent-spaces: 2\nsort-attributes: none\ntab-size: 8\n"
    "vertical-space: no\nwrap: 120\ndecorate-inferred-ul: no\nescape-cdata: no\nhide-comments: no\n"
    "join-classes: no\njoin-styles: yes\nmerge-emphasis: yes\nreplace-color: no\n";

class TidyTest : public e2e::ProgramFixture
{
protected:
    // A copy of the program in an installed layout whose Languages folder holds the override file.
    QString InstallCopy(const QString &AOverride)
    {
        return InstallProgram({{QStringLiteral("English.override"), AOverride}});
    }
    // `tidy -q -config <defaults>` over AInput: the installed program, or else the library reading the
    // same configuration file as the program does.
    QByteArray TidyOfDefaults(const QByteArray &AInput)
    {
        const QString config = FHome.filePath(QStringLiteral("tidy.conf"));
        WriteFile(config, TidyDefaultConfig);
        if (const QString program = QStandardPaths::findExecutable(QStringLiteral("tidy"));
            !program.isEmpty()) {
            QProcess process;
            process.start(program, {QStringLiteral("-q"), QStringLiteral("-config"), config});
            process.write(AInput);
            process.closeWriteChannel();
            EXPECT_TRUE(process.waitForFinished(WaitMs));
            return process.readAllStandardOutput();
        }
        TidyDoc doc = tidyCreate();
        TidyBuffer errors{}, input{}, output{};
        tidyBufInit(&errors);
        tidyBufInit(&input);
        tidyBufInit(&output);
        tidySetErrorBuffer(doc, &errors);
        EXPECT_GE(tidyLoadConfig(doc, config.toLocal8Bit().constData()), 0);
        tidyBufAppend(&input, const_cast<char *>(AInput.constData()), static_cast<uint>(AInput.size()));
        tidyParseBuffer(doc, &input);
        tidyCleanAndRepair(doc);
        tidyRunDiagnostics(doc);
        tidySaveBuffer(doc, &output);
        const QByteArray result(reinterpret_cast<const char *>(output.bp),
                                static_cast<qsizetype>(output.size));
        tidyBufFree(&errors);
        tidyBufFree(&input);
        tidyBufFree(&output);
        tidyRelease(doc);
        return result;
    }
};

TEST_F(TidyTest, RunFromItsKeyCleansThePageAndSaveWritesIt)
{
    const QString program = InstallCopy(QStringLiteral("[MainForm]\r\nActionEditTidyRun:s=Ctrl+Alt+Y\r\n"));
    const QByteArray page = "<title>Page</title>\n<p>One &amp; <b>two</b>\n<p class=x>caf\xC3\xA9   \n"
                            "<ul><li>a<li>b</ul>\n";
    const QString document = FilesDir() + QStringLiteral("/page.html");
    WriteFile(document, page);
    // The library's output in the document's line breaks (LF), trailing blanks removed.
    QByteArray expected;
    for (QByteArray line : TidyOfDefaults(page).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        while (line.endsWith(' '))
            line.chop(1);
        expected += line + '\n';
    }
    expected.chop(1);
    ASSERT_TRUE(expected.contains("<html>"));

    StartInstalled(program, {document});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // No window manager gives the focus: a click into the text does.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Keys(window, {QStringLiteral("ctrl+alt+y")});
    QThread::msleep(500);
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(document, expected, last)) << last.toHex(' ').constData() << "\n---\n"
                                                          << expected.toHex(' ').constData();
}

} // namespace
