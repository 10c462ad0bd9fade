/*
 * Binds two check boxes for the update search to their settings and makes the one for startup
 * depend on whether the program runs with a settings file.
 */
#include "app/options/Quillmate.Frame.Options.Application.Updates.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>

TOptionsApplicationUpdatesFrame::TOptionsApplicationUpdatesFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxCheckAtStartup"), QStringLiteral(" Check at startup"),
            &C::CheckForUpdatesAtStartup, &C::SetCheckForUpdatesAtStartup);
    b.Check(QStringLiteral("CheckBoxCheckWhenClosing"), QStringLiteral(" Check when closing"),
            &C::CheckForUpdatesWhenClosing, &C::SetCheckForUpdatesWhenClosing);
    b.Finish();
}

void TOptionsApplicationUpdatesFrame::Init()
{
    // Only the startup box depends on UseIni; the one for closing stays as the builder made it.
    // The name must match the one given in the constructor.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("CheckBoxCheckAtStartup")), AppParams.UseIni);
}

TOptionsApplicationUpdatesFrame *OptionsApplicationUpdatesFrame(QWidget *AOwner)
{
    // Becomes null by itself when the owner destroys the page.
    static QPointer<TOptionsApplicationUpdatesFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
