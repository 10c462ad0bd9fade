/*
 * Asks for the remote folder and file name of an upload and joins them into one path. SetFilename
 * and SetPath preset the two fields, ActionUploadExecute accepts only when both are filled, and
 * Filename then gives the joined result; the transfer itself is the caller's work.
 */
#include "app/files/Quillmate.Dialog.Upload.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TUploadDialog::TUploadDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("UploadDialog"));
    setWindowTitle(QStringLiteral("Upload"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // 255 leaves the window opaque; 51, for example, gives an opacity of 0.2.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    EditFilename = new TMyEdit(this);
    EditFilename->setObjectName(QStringLiteral("EditFilename"));
    EditFilename->setMaxLength(32767);
    EditPath = new TMyEdit(this);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setMaxLength(32767);
    fields->addRow(QStringLiteral("Filename"), EditFilename);
    fields->addRow(QStringLiteral("Path"), EditPath);
    layout->addLayout(fields);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    ButtonCancel->setAutoDefault(false);
    setTabOrder(EditFilename, EditPath);
    setTabOrder(EditPath, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionUploadExecute(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    resize(400, 120);
    Loaded();
}

QString TUploadDialog::Filename() const
{
    // "/var/www" and "a.txt" give "/var/www/a.txt", while "/" gives "/a.txt" with no second slash.
    // A blank path adds no slash, so the bare name comes back.
    QString path = EditPath->text().trimmed();
    // Path and name never run into each other.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + EditFilename->text().trimmed();
}

void TUploadDialog::SetFilename(const QString &AValue)
{
    EditFilename->setText(AValue);
}

void TUploadDialog::SetPath(const QString &AValue)
{
    EditPath->setText(AValue);
}

bool TUploadDialog::ActionUploadExecute()
{
    // The order of the pairs decides which error comes first when both fields are blank. Each pair
    // ties a field to its message key, so the focus lands on the field the error is about.
    const std::pair<TMyEdit *, const char *> required[] = {{EditFilename, "EnterFilename"}, {EditPath, "EnterPath"}};
    for (const auto &[field, message] : required)
        if (field->text().trimmed().isEmpty()) {
            ShowError(LanguageDataModule->GetErrorMessage(QString::fromLatin1(message)));
            field->setFocus();
            return false;
        }
    done(mrOk);
    return true;
}
