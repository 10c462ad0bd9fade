#include "app/options/Quillmate.Frame.Options.Editor.Defaults.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorDefaultsFrame::TOptionsEditorDefaultsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // Both actions have to exist before the builder runs, because b.Browse takes them as
    // arguments. The frame is their parent and deletes them.
    ActionBrowserButtonClick = new QAction(QStringLiteral("..."), this);
    ActionBrowserButtonClick->setObjectName(QStringLiteral("ActionBrowserButtonClick"));
    ActionCustomDirectoryButton = new QAction(QStringLiteral("..."), this);
    ActionCustomDirectoryButton->setObjectName(QStringLiteral("ActionCustomDirectoryButton"));

    TOptionsPageBuilder b(this, FBindings);
    ComboBoxDefaultColor = b.ComboText(QStringLiteral("ComboBoxDefaultColor"), QStringLiteral("Color theme"),
                                       &C::DefaultColor, &C::SetDefaultColor);
    ComboBoxDefaultEncoding =
        b.ComboIndex(QStringLiteral("ComboBoxDefaultEncoding"), QStringLiteral("Encoding"),
                     &C::DefaultEncoding, &C::SetDefaultEncoding);
    ComboBoxDefaultHighlighter =
        b.ComboText(QStringLiteral("ComboBoxDefaultHighlighter"), QStringLiteral("Highlighter "),
                    &C::DefaultHighlighter, &C::SetDefaultHighlighter);
    ComboBoxDefaultSQLHighlighter =
        b.ComboText(QStringLiteral("ComboBoxDefaultSQLHighlighter"), QStringLiteral("SQL highlighter "),
                    &C::DefaultSQLHighlighter, &C::SetDefaultSQLHighlighter);
    b.Line();
    EditBrowser = b.Edit(QStringLiteral("EditBrowser"), QStringLiteral("Browser"), &C::DefaultBrowser,
                         &C::SetDefaultBrowser);
    b.Browse(QStringLiteral("SpeedButtonBrowser"), ActionBrowserButtonClick);
    b.EndLine();
    GroupBoxDirectory = b.Group(QStringLiteral("GroupBoxDirectory"), QStringLiteral(" Directory "));
    // The four radio buttons are made without a getter or setter. Their bindings are added by hand
    // after Finish, since the order needed there differs from the order on the page: Latest is
    // second here but bound last, so it wins over a Custom that is also True.
    RadioButtonActiveFileFolder =
        b.Radio(QStringLiteral("RadioButtonActiveFileFolder"), QStringLiteral(" Active file folder"));
    RadioButtonLatestDirectory =
        b.Radio(QStringLiteral("RadioButtonLatestDirectory"), QStringLiteral(" Latest directory"));
    RadioButtonCurrentWindowsDirectory = b.Radio(QStringLiteral("RadioButtonCurrentWindowsDirectory"),
                                                 QStringLiteral(" Current Windows directory"));
    RadioButtonCustomDirectory =
        b.Radio(QStringLiteral("RadioButtonCustomDirectory"), QStringLiteral(" Custom directory"));
    b.Line();
    EditCustomDirectory = b.Edit(QStringLiteral("EditCustomDirectory"), QString(), &C::DefaultCustomDirectory,
                                 &C::SetDefaultCustomDirectory);
    b.Browse(QStringLiteral("SpeedButtonCustomDirectory"), ActionCustomDirectoryButton);
    b.EndLine();
    b.Finish();
    // Set in this order, so that a later True wins when several are True.
    FBindings << TOptionBinding::Bind(RadioButtonActiveFileFolder->objectName(), TOptionBindingKind::bkRadio,
                                      &C::DefaultDirectoryActiveFileFolder,
                                      &C::SetDefaultDirectoryActiveFileFolder)
              << TOptionBinding::Bind(RadioButtonCurrentWindowsDirectory->objectName(),
                                      TOptionBindingKind::bkRadio, &C::DefaultDirectoryCurrentWindows,
                                      &C::SetDefaultDirectoryCurrentWindows)
              << TOptionBinding::Bind(RadioButtonCustomDirectory->objectName(), TOptionBindingKind::bkRadio,
                                      &C::DefaultDirectoryCustom, &C::SetDefaultDirectoryCustom)
              << TOptionBinding::Bind(RadioButtonLatestDirectory->objectName(), TOptionBindingKind::bkRadio,
                                      &C::DefaultDirectoryLatest, &C::SetDefaultDirectoryLatest);

    // The dialogs hang on the actions, not on the buttons, so disabling an action also blocks its
    // dialog.
    connect(ActionBrowserButtonClick, &QAction::triggered, this,
            [this] { ActionBrowserButtonClickExecute(); });
    connect(ActionCustomDirectoryButton, &QAction::triggered, this,
            [this] { ActionCustomDirectoryButtonExecute(); });
    // The clicked signal comes from the user's clicks, not from setChecked. Code that checks a
    // button itself therefore has to see to UpdateControls.
    for (QRadioButton *button : DirectoryButtons())
        connect(button, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
}

// The one list of directory buttons, used to connect the clicks and to clear the checks. A new
// button belongs here as well as in the bindings. The pointers must be set before the call, so the
// constructor calls it after building the page.
QList<QRadioButton *> TOptionsEditorDefaultsFrame::DirectoryButtons() const
{
    return {RadioButtonActiveFileFolder, RadioButtonLatestDirectory, RadioButtonCurrentWindowsDirectory,
            RadioButtonCustomDirectory};
}

void TOptionsEditorDefaultsFrame::Init()
{
    ComboBoxDefaultColor->addItems(OptionsContainer()->HighlighterColorStrings());
    FillOptionsEncodingComboBox(ComboBoxDefaultEncoding);
    ComboBoxDefaultHighlighter->addItems(OptionsContainer()->HighlighterStrings());
    // Repainting is held back while the items go in one by one, and must be switched on again
    // after the loop or the box stays unpainted.
    ComboBoxDefaultSQLHighlighter->setUpdatesEnabled(false);
    // The test is case-sensitive: a name with "SQL" in it, such as "MySQL", is taken, while one
    // spelled "Sql" is left out.
    for (const QString &name : LanguageDataModule->GetHighlighters())
        if (name.contains(QStringLiteral("SQL"), Qt::CaseSensitive))
            ComboBoxDefaultSQLHighlighter->addItem(name);
    ComboBoxDefaultSQLHighlighter->setUpdatesEnabled(true);
}

// The radio buttons are cleared first because Qt does not let setChecked(false) uncheck the
// checked button of an exclusive group; a choice from an earlier load could otherwise remain.
void TOptionsEditorDefaultsFrame::GetData()
{
    // None is checked when every one of the four is False.
    ClearOptionsRadios(DirectoryButtons());
    // This has to run before the theme test below, which looks at the index the load leaves
    // behind. With five themes and an index of -1, index 4 is selected; an empty list stays
    // without a selection.
    TMyOptionsBaseFrame::GetData();
    // A theme that is not listed: the last one of the list stands in for it.
    if (ComboBoxDefaultColor->currentIndex() < 0 && ComboBoxDefaultColor->count() > 0)
        ComboBoxDefaultColor->setCurrentIndex(ComboBoxDefaultColor->count() - 1);
}

void TOptionsEditorDefaultsFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
}

void TOptionsEditorDefaultsFrame::UpdateControls()
{
    SetOptionsControlEnabled(EditCustomDirectory, RadioButtonCustomDirectory->isChecked());
    // The action copies the state of the edit, so the edit must be updated first.
    ActionCustomDirectoryButton->setEnabled(EditCustomDirectory->isEnabled());
}

void TOptionsEditorDefaultsFrame::RadioButtonClick()
{
    UpdateControls();
}

void TOptionsEditorDefaultsFrame::ActionBrowserButtonClickExecute()
{
    const QString file =
        OptionsChooseExecutable()(this, QStringLiteral("Select browser"), QDir::currentPath());
    // An empty result leaves the edit as it was. A chosen file goes into the edit alone; the
    // container is not touched here.
    if (!file.isEmpty())
        EditBrowser->setText(file);
}

void TOptionsEditorDefaultsFrame::ActionCustomDirectoryButtonExecute()
{
    const QString folder = OptionsChooseFolder()(this, QString());
    if (!folder.isEmpty())
        EditCustomDirectory->setText(folder);
}

TOptionsEditorDefaultsFrame *OptionsEditorDefaultsFrame(QWidget *AOwner)
{
    // QPointer turns null when the frame is deleted, so the static cannot be left pointing at a
    // dead widget.
    static QPointer<TOptionsEditorDefaultsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
