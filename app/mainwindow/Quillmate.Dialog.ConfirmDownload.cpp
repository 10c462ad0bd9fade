/*
 * Asks which package kind to download and returns the choice as a dialog result, which
 * ExtensionOfResult turns into a file extension. ClassShowModal is the way in: it creates the
 * dialog, sets the translated captions and runs it. When the settings file is in use, FormShow
 * restores the position and the last choice from it, and the destructor stores them again through
 * FormDestroy. Both sides use one numbering of the kinds, 0 to 3, which must stay the same
 * everywhere.
 */
#include "app/mainwindow/Quillmate.Dialog.ConfirmDownload.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "platform/ResourceStrings.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// FormShow reads from this section and FormDestroy writes to it; a new name would lose the stored
// values.
const char ConfirmSection[] = "ConfirmDownloadDialog";

// The package kinds by their stored index (EXE, MSI, Zip, 7-Zip) that this system can install: the
// installers are programs of another system, and the packages are unpacked with the system's own
// tools, which read Zip archives.
constexpr bool ConfirmKindOffered[] = {false, false, true, false};
// Has to be the index of an offered kind, because FormShow uses it without a further check;
// otherwise a hidden button would end up selected.
constexpr int ConfirmDefaultKind = 2;

} // namespace

TConfirmDownloadDialog::TConfirmDownloadDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ConfirmDownloadDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ImageQuestion = new QLabel(this);
    ImageQuestion->setObjectName(QStringLiteral("ImageQuestion"));
    ImageQuestion->setAlignment(Qt::AlignTop);
    top->addWidget(ImageQuestion);
    auto *choices = new QVBoxLayout;
    LabelConfirmation = new QLabel(this);
    LabelConfirmation->setObjectName(QStringLiteral("LabelConfirmation"));
    choices->addWidget(LabelConfirmation);
    // The buttons share this dialog as their parent, which makes Qt treat them as one exclusive
    // group: checking one clears the others.
    const auto radio = [this, choices](QRadioButton *&AButton, const char *AName) {
        AButton = new QRadioButton(this);
        AButton->setObjectName(QString::fromLatin1(AName));
        choices->addWidget(AButton);
    };
    radio(RadioButtonEXEInstaller, "RadioButtonEXEInstaller");
    radio(RadioButtonMSIInstaller, "RadioButtonMSIInstaller");
    radio(RadioButtonZipPackage, "RadioButtonZipPackage");
    radio(RadioButton7ZipPackage, "RadioButton7ZipPackage");
    // Only the kinds this system can use are offered; the first of them is the form's own choice,
    // kept when the stored one names no kind offered here.
    QRadioButton *const kinds[] = {RadioButtonEXEInstaller, RadioButtonMSIInstaller, RadioButtonZipPackage,
                                   RadioButton7ZipPackage};
    // Kinds that are not offered are hidden but still created, so the code that reads or checks
    // the buttons needs no null tests.
    for (int i = 0; i < 4; ++i)
        kinds[i]->setVisible(ConfirmKindOffered[i]);
    RadioButtonZipPackage->setChecked(true);
    top->addLayout(choices, 1);
    layout->addLayout(top);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, &TConfirmDownloadDialog::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // FormCreate fills the image and both buttons, so it must run after they have been created.
    FormCreate();
    Loaded();
}

TConfirmDownloadDialog::~TConfirmDownloadDialog()
{
    // Runs while the child widgets still exist: QObject deletes them only after this body, so the
    // radio buttons can still be read. The values are stored however the dialog was closed, Cancel
    // included.
    FormDestroy();
}

void TConfirmDownloadDialog::FormCreate()
{
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Opacity runs from 0.0 to 1.0 for 0..255, and values outside that range are clamped; 255
    // leaves the window as it is.
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    // The desktop theme's help icon, else the style's question mark.
    QIcon icon = QIcon::fromTheme(QStringLiteral("help-browser"));
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this);
    // The size comes from the style, so the picture matches the icons of the desktop's message
    // boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    ImageQuestion->setPixmap(icon.pixmap(size, size));
    ButtonOK->setText(LoadResString(SMsgDlgOK));
    ButtonCancel->setText(LoadResString(SMsgDlgCancel));
}

void TConfirmDownloadDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    FormShow(this);
}

void TConfirmDownloadDialog::FormShow(QObject *)
{
    // These zeros also apply without a settings file. A checked value of 0 names the EXE kind,
    // which is not offered, so the Zip default is chosen below.
    int left = 0, top = 0, checked = 0;
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        left = ini.ReadInteger(QLatin1String(ConfirmSection), QStringLiteral("Left"), 0);
        top = ini.ReadInteger(QLatin1String(ConfirmSection), QStringLiteral("Top"), 0);
        checked = ini.ReadInteger(QLatin1String(ConfirmSection), QStringLiteral("Checked"), 0);
    }
    PositionForm(this, left, top);
    QRadioButton *const kinds[] = {RadioButtonEXEInstaller, RadioButtonMSIInstaller, RadioButtonZipPackage,
                                   RadioButton7ZipPackage};
    // The range is tested before the table is read, so a damaged setting cannot index outside it.
    // A stored 2 selects Zip; 0, 1 and 3 are not offered, and -1 or 7 is out of range, so all of
    // these end at the default 2.
    kinds[checked >= 0 && checked < 4 && ConfirmKindOffered[checked] ? checked : ConfirmDefaultKind]
        ->setChecked(true);
}

void TConfirmDownloadDialog::FormDestroy()
{
    if (!AppParams.UseIni)
        return;
    // 3 stands for the 7-Zip button and remains when none of the other three is checked. The
    // numbers follow the order of the kinds array in FormShow.
    int checked = 3;
    if (RadioButtonEXEInstaller->isChecked())
        checked = 0;
    else if (RadioButtonMSIInstaller->isChecked())
        checked = 1;
    else if (RadioButtonZipPackage->isChecked())
        checked = 2;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QLatin1String(ConfirmSection), QStringLiteral("Left"), x());
    ini.WriteInteger(QLatin1String(ConfirmSection), QStringLiteral("Top"), y());
    ini.WriteInteger(QLatin1String(ConfirmSection), QStringLiteral("Checked"), checked);
    // Comes after all three values are set, so they go out together.
    ini.UpdateFile();
}

void TConfirmDownloadDialog::ButtonOKClick()
{
    // Maps the checked button to its result code; as in FormDestroy, 7-Zip is what remains when no
    // other button is checked.
    if (RadioButtonEXEInstaller->isChecked())
        done(ResultEXE);
    else if (RadioButtonMSIInstaller->isChecked())
        done(ResultMSI);
    else if (RadioButtonZipPackage->isChecked())
        done(ResultZip);
    else
        done(Result7Zip);
}

int TConfirmDownloadDialog::ClassShowModal(QWidget *AOwner)
{
    TConfirmDownloadDialog dialog(AOwner);
    const QString confirmation = LanguageDataModule->GetConstant(QStringLiteral("Confirmation"));
    dialog.setWindowTitle(confirmation);
    dialog.LabelConfirmation->setText(LanguageDataModule->GetConstant(QStringLiteral("Download")));
    QString installer = LanguageDataModule->GetConstant(QStringLiteral("Installer"));
    // Lets a translation decide how the word is joined: "Installer" gives " EXE Installer",
    // "-Installer" gives " EXE-Installer", and an empty text leaves just " EXE".
    if (!installer.isEmpty() && !installer.startsWith(QLatin1Char('-')))
        installer.prepend(QLatin1Char(' '));
    dialog.RadioButtonEXEInstaller->setText(QStringLiteral(" EXE") + installer);
    dialog.RadioButtonMSIInstaller->setText(QStringLiteral(" MSI") + installer);
    const QString zip = LanguageDataModule->GetConstant(QStringLiteral("ZipPackage"));
    dialog.RadioButtonZipPackage->setText(QStringLiteral(" ") + zip);
    // Both captions share one translation: "Zip package" gives " Zip package" above and " 7-Zip
    // package" here, so the text has to read well after "7-".
    dialog.RadioButton7ZipPackage->setText(QStringLiteral(" 7-") + zip);
    // The result is taken before the local dialog is destroyed, and that destruction is what saves
    // the position and the choice.
    return dialog.ShowModal();
}

QString TConfirmDownloadDialog::ExtensionOfResult(int AResult)
{
    // Any other result, such as that of Cancel, gives an empty string, so a caller can tell that
    // no kind was chosen.
    switch (AResult) {
    case ResultEXE:
        return QStringLiteral(".exe");
    case ResultMSI:
        return QStringLiteral(".msi");
    case ResultZip:
        return QStringLiteral(".zip");
    case Result7Zip:
        return QStringLiteral(".7z");
    default:
        return QString();
    }
}
