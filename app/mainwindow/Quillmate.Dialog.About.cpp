#include "app/mainwindow/Quillmate.Dialog.About.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.License.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPushButton>
#include <QSysInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Looks a text up in the current language and falls back to the English one when the lookup comes
// back empty, so a title is not left blank by an incomplete language file.
QString AboutLanguageText(const char *AName, const char *AFallback)
{
    const QString text = LanguageDataModule->GetConstant(QString::fromLatin1(AName));
    return text.isEmpty() ? QString::fromUtf8(AFallback) : text;
}

// The physical memory free for use, in bytes; 0 when the kernel does not tell.
qint64 AboutAvailableMemoryBytes()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The label "MemAvailable:" has 13 characters, which mid(13) cuts off. From "MemAvailable:
    // 8388608 kB" the first word left is 8388608, and times 1024 that is 8589934592 bytes. A
    // number that cannot be parsed counts as 0.
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

bool OpenAboutUrl(const QUrl &AUrl)
{
    // The result says whether something took the address; ActionFeedbackExecute relies on it to
    // report a missing mail program.
    return TAboutDialog::OnOpenUrl ? TAboutDialog::OnOpenUrl(AUrl) : QDesktopServices::openUrl(AUrl);
}

// Qt's rich text ignores a block's height: a one-cell table in the divider's colour draws the line.
const char AboutDivider[] = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin: 8px 0\">"
                            "<tr><td bgcolor=\"/*divider*/\" height=\"1\" style=\"font-size: 1px\">&nbsp;</td></tr></table>";

} // namespace

QString QuillmateSite()
{
    const QString site = qEnvironmentVariable("QUILLMATE_SITE");
    if (!site.isEmpty()) {
        const QUrl url(site);
        // QHostAddress parses literal addresses only and resolves no names, so plain http to
        // "localhost" does not count as loopback and is refused.
        const bool loopback = QHostAddress(url.host()).isLoopback();
        // The slash is added because callers append relative paths such as "support/donations/"
        // directly.
        if (url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && loopback))
            return site.endsWith(QLatin1Char('/')) ? site : site + QLatin1Char('/');
    }
    // Also reached when the variable holds an address that is not accepted; it is then ignored
    // without a message.
    return QStringLiteral("https://www.quillmate.org/");
}

TAboutDialog::TAboutDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About Quillmate"));
    // Set before the dialog is first shown, since changing window flags hides a visible window in
    // Qt.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Maps 0..255 to an opacity of 0.0..1.0: 51 gives 0.2, and an out-of-range 300 is clamped to
    // 1.0. At 255 the opacity is not touched at all.
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    resize(520, 480);
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("<b>Quillmate</b>"), this);
    name->setObjectName(QStringLiteral("LabelName"));
    layout->addWidget(name);
    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    layout->addWidget(LabelVersion);
    LabelLicense = new QLabel(QStringLiteral("Released under the MIT license"), this);
    LabelLicense->setObjectName(QStringLiteral("LabelLicense"));
    layout->addWidget(LabelLicense);

    FHtmlViewer = new QTextBrowser(this);
    FHtmlViewer->setObjectName(QStringLiteral("HtmlViewer"));
    FHtmlViewer->setFrameShape(QFrame::NoFrame);
    // The viewer must not follow links itself, or a click would replace the page. With this off it
    // only emits anchorClicked, which HtmlViewerLinkClick handles.
    FHtmlViewer->setOpenLinks(false);
    FHtmlViewer->document()->setDocumentMargin(0);
    connect(FHtmlViewer, &QTextBrowser::anchorClicked, this, [this](const QUrl &AUrl) { HtmlViewerLinkClick(AUrl); });
    // This is the one place where the dialog renders the page, so the memory figure is the one
    // read during construction and does not follow later changes.
    static const TSkinInfo noSkin;
    FHtmlViewer->setHtml(GetAboutHTML(noSkin));
    layout->addWidget(FHtmlViewer, 1);

    PanelCopyright = new QLabel(this);
    PanelCopyright->setObjectName(QStringLiteral("PanelCopyright"));
    PanelCopyright->setFixedHeight(28);
    layout->addWidget(PanelCopyright);

    auto *bottom = new QHBoxLayout;
    // Creates an action and a push button that triggers it, so a click and a trigger from code run
    // the same handler. The action is stored in the member passed by reference. AHandler is
    // captured by value in the inner lambda because the parameter is gone when the action fires.
    const auto button = [this, bottom](QAction *&AAction, const char *AName, const QString &ACaption,
                                       void (TAboutDialog::*AHandler)()) {
        AAction = new QAction(ACaption, this);
        AAction->setObjectName(QString::fromLatin1(AName));
        connect(AAction, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); });
        auto *push = new QPushButton(ACaption, this);
        // mid(6) drops the word "Action", so "ActionLicense" names its button "ButtonLicense". A
        // name passed here must therefore start with that word.
        push->setObjectName(QStringLiteral("Button") + QString::fromLatin1(AName).mid(6));
        // In a dialog an auto-default button takes over the Enter key while it has the focus;
        // switching that off leaves Enter to OK.
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, AAction, &QAction::trigger);
        bottom->addWidget(push);
    };
    button(ActionLicense, "ActionLicense", QStringLiteral("License..."), &TAboutDialog::ActionLicenseExecute);
    button(ActionDonations, "ActionDonations", QStringLiteral("Donations"), &TAboutDialog::ActionDonationsExecute);
    button(ActionFeedback, "ActionFeedback", QStringLiteral("Feedback"), &TAboutDialog::ActionFeedbackExecute);
    bottom->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    bottom->addWidget(ButtonOK);
    layout->addLayout(bottom);
    // Comes last, when all child widgets exist and have their object names.
    Loaded();
}

TAboutDialog::~TAboutDialog() = default;

void TAboutDialog::ClassShowModal(QWidget *AOwner)
{
    // The dialog lives on the stack, so it and its child widgets are destroyed before this
    // returns.
    TAboutDialog dialog(AOwner);
    dialog.ShowModal();
}

QString TAboutDialog::MemoryText(qint64 ABytes, const QLocale &ALocale)
{
    // Works on a copy, as the caller's locale is const. The option is cleared because some
    // locales, Qt's C locale among them, leave the separators out by default.
    QLocale locale = ALocale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // The division drops a started kilobyte: 8589934592 bytes give 8388608, and 1023 bytes give 0.
    return locale.toString(ABytes / 1024) + QStringLiteral(" KB");
}

QString TAboutDialog::VersionText(const QString &AVersion)
{
    return QStringLiteral("Version %1 (64-bit)").arg(AVersion);
}

QString TAboutDialog::GetAboutHTML(const TSkinInfo &ASkin)
{
    // These colours stay in force unless ASkin is active. They are written as upper-case #RRGGBB,
    // the form that the skin branch produces as well.
    QString background = QStringLiteral("#FFFFFF");
    QString foreground = QStringLiteral("#000000");
    QString link = QStringLiteral("#000080");
    QString divider = QStringLiteral("#C0C0C0");
    QString darker = QStringLiteral("#808080");
    if (ASkin.Active) {
        const QPalette palette = QApplication::palette();
        const QColor font = ColorToQColor(ASkin.EditFontColor, palette);
        background = ColorToQColor(ASkin.EditColor, palette).name(QColor::HexRgb).toUpper();
        foreground = font.name(QColor::HexRgb).toUpper();
        // Link and divider colours come from the application's palette even with a skin; only text
        // and background are taken from ASkin.
        link = palette.color(QPalette::Link).name(QColor::HexRgb).toUpper();
        divider = palette.color(QPalette::Mid).name(QColor::HexRgb).toUpper();
        // Scales a channel by 160/255 for the dimmer titles, and adding 127 rounds to the nearest
        // value: 255 becomes 160, 128 becomes 80 and 0 stays 0. Black text therefore gets black
        // titles.
        const auto scaled = [](int AValue) { return (AValue * 160 + 127) / 255; };
        darker = QColor(scaled(font.red()), scaled(font.green()), scaled(font.blue())).name(QColor::HexRgb).toUpper();
    }
    // The markers look like CSS comments, so one that is left unreplaced in the style block is
    // ignored there, but in the body it would show up as text. A new marker needs its own replace
    // call below.
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><style>"
        "body { margin: 0; padding: 0; background-color: /*background*/; color: /*foreground*/; }"
        ".content { padding: 4px 16px; }"
        ".info-section { margin-bottom: 12px; }"
        ".section-title { margin: 8px 0 4px 0; color: /*darker*/; }"
        ".section-content { line-height: 1.5; margin: 0 0 8px 0; }"
        ".section-content-link { line-height: 1.5; margin: 0 0 8px 0; color: /*darker*/; }"
        "a { color: /*link*/; text-decoration: none; }"
        "</style></head><body bgcolor=\"/*background*/\"><div class=\"content\">"
        "<div class=\"info-section\"><div class=\"section-title\">/*windowsversion*/</div>"
        "<div class=\"section-content\">/*operatingsystem*/</div>"
        "<div class=\"section-title\">/*availablememory*/</div>"
        "<div class=\"section-content\">/*memory*/</div></div>");
    // The divider carries a colour marker of its own, so every divider has to be appended before
    // the replacements start.
    html += QString::fromLatin1(AboutDivider);
    html += QStringLiteral(
        "<div class=\"info-section\"><div class=\"section-title\">/*contributors*/</div>"
        "<div class=\"section-content\">The translators of the language files</div></div>");
    html += QString::fromLatin1(AboutDivider);
    html += QStringLiteral(
        "<div class=\"info-section\"><div class=\"section-title\">/*opensource*/</div>"
        "<div class=\"section-content-link\">TQuorrel (MIT), TVosspane (MIT), TWrenpad (MIT), TSprucel (MIT)</div></div>");
    html += QString::fromLatin1(AboutDivider);
    html += QStringLiteral(
        "<div class=\"info-section\"><div class=\"section-title\">/*3rdparty*/</div>"
        "<div class=\"section-content-link\">"
        "<a href=\"https://www.qt.io/\">Qt</a> (LGPL 3), <a href=\"https://icu.unicode.org/\">ICU</a> (Unicode), "
        "<a href=\"https://www.pcre.org/\">PCRE2</a> (BSD), <a href=\"https://curl.se/\">libcurl</a> (curl), "
        "<a href=\"https://www.openssl.org/\">OpenSSL</a> (Apache 2.0), "
        "<a href=\"https://libzip.org/\">libzip</a> (BSD), <a href=\"https://gitlab.gnome.org/GNOME/libxml2\">libxml2</a> (MIT), "
        "<a href=\"https://github.com/nlohmann/json\">nlohmann-json</a> (MIT), "
        "<a href=\"https://hunspell.github.io/\">Hunspell</a> (LGPL 2.1), <a href=\"https://www.libssh.org/\">libssh</a> (LGPL 2.1), "
        "<a href=\"https://poppler.freedesktop.org/\">Poppler</a> (GPL 2), "
        "<a href=\"https://www.html-tidy.org/\">tidy-html5</a> (W3C), "
        "<a href=\"https://github.com/espeak-ng/espeak-ng\">eSpeak NG</a> (GPL 3), "
        "<a href=\"https://wiki.gnome.org/Projects/Libsecret\">libsecret</a> (LGPL 2.1)"
        "</div></div>");
    html += QString::fromLatin1(AboutDivider);
    // Closes the content block and the body opened in the first piece as well, so a new section
    // has to go in before this one.
    html += QStringLiteral(
        "<div class=\"info-section\"><div class=\"section-title\">/*icons*/</div>"
        "<div class=\"section-content-link\">The desktop's icon theme (freedesktop icon names)</div></div>"
        "</div></body></html>");
    // Each call replaces every occurrence: the background marker stands both in the style and in
    // the body's bgcolor attribute, the darker one in two rules.
    html.replace(QStringLiteral("/*background*/"), background);
    html.replace(QStringLiteral("/*foreground*/"), foreground);
    html.replace(QStringLiteral("/*link*/"), link);
    html.replace(QStringLiteral("/*divider*/"), divider);
    html.replace(QStringLiteral("/*darker*/"), darker);
    // The title over the operating system's description names no system of its own.
    html.replace(QStringLiteral("/*windowsversion*/"), AboutLanguageText("System", "System"));
    html.replace(QStringLiteral("/*availablememory*/"), AboutLanguageText("AvailableMemory", "Available memory"));
    html.replace(QStringLiteral("/*contributors*/"), AboutLanguageText("Contributors", "Language file contributors"));
    html.replace(QStringLiteral("/*opensource*/"), AboutLanguageText("OpenSource", "Open source"));
    html.replace(QStringLiteral("/*3rdparty*/"), AboutLanguageText("3rdParty", "3rd party"));
    html.replace(QStringLiteral("/*icons*/"), AboutLanguageText("Icons", "Icons"));
    // The description comes from the system, not from the template, so it is escaped: a "<" or "&"
    // in it would otherwise be read as markup.
    html.replace(QStringLiteral("/*operatingsystem*/"),
                 (QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelType() + QLatin1Char(' ') +
                  QSysInfo::kernelVersion())
                     .toHtmlEscaped());
    // When the free memory could not be read, the page shows "0 KB".
    html.replace(QStringLiteral("/*memory*/"), MemoryText(AboutAvailableMemoryBytes(), QLocale()));
    return html;
}

void TAboutDialog::HtmlViewerLinkClick(const QUrl &AUrl)
{
    // A link that does not open fails silently.
    OpenAboutUrl(AUrl);
}

void TAboutDialog::ActionLicenseExecute()
{
    // The two calls are a pair: without the second one this dialog would no longer repaint after
    // the licence call returns.
    setUpdatesEnabled(false);
    TLicenseForm::ClassShowModal(this);
    setUpdatesEnabled(true);
}

void TAboutDialog::ActionDonationsExecute()
{
    // Going through QuillmateSite means that an accepted QUILLMATE_SITE redirects this page too.
    OpenAboutUrl(QUrl(QuillmateSite() + QStringLiteral("support/donations/")));
}

void TAboutDialog::ActionFeedbackExecute()
{
    // Unlike page links and donations, a failure is reported here, with an English text when the
    // language data has no message.
    if (!OpenAboutUrl(QUrl(QStringLiteral("mailto:feedback@quillmate.org")))) {
        const QString message =
            LanguageDataModule->GetErrorMessage(QStringLiteral("DefaultEmailProgramNotFound"));
        ShowError(message.isEmpty() ? QStringLiteral("Cannot find program to send e-mail") : message);
    }
}

void TAboutDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    // Changes a copy of the label's own palette and sets it back, so its other colours stay as
    // they are.
    QPalette palette = LabelLicense->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    LabelLicense->setPalette(palette);
    LabelVersion->setText(VersionText(GetFileVersionText(QString())));
    PanelCopyright->setText(QStringLiteral("Copyright \u00a9 2017-%1 The Quillmate authors").arg(QDate::currentDate().year()));
}
