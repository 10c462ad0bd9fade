/*
 * Asks for the path of a folder to create and closes with mrOk only when the trimmed text is not
 * empty. The caller presets the text with SetPath, shows the dialog and reads Path afterwards;
 * creating the folder is left to the caller.
 */
#include "app/files/Quillmate.Dialog.NewFolder.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TNewFolderDialog::TNewFolderDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("NewFolderDialog"));
    setWindowTitle(QStringLiteral("New folder"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // 255 means opaque and leaves the window's opacity alone; other values are clamped and scaled,
    // so 51 gives 0.2.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    EditPath = new TMyEdit(this);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setMaxLength(32767);
    fields->addRow(QStringLiteral("Path"), EditPath);
    layout->addLayout(fields);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    // Keeps Cancel from becoming the default button when it gains focus.
    ButtonCancel->setAutoDefault(false);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    resize(400, 100);
    Loaded();
}

QString TNewFolderDialog::Path() const
{
    return EditPath->text().trimmed();
}

void TNewFolderDialog::SetPath(const QString &AValue)
{
    EditPath->setText(AValue);
}

bool TNewFolderDialog::ActionOKExecute()
{
    // Tests the same trimmed text that the caller will read, so spaces alone count as blank.
    if (Path().isEmpty()) {
        ShowError(LanguageDataModule->GetErrorMessage(QStringLiteral("EnterPath")));
        EditPath->setFocus();
        return false;
    }
    done(mrOk);
    return true;
}
