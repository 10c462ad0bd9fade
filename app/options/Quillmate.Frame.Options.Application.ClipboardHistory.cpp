/*
 * Builds a settings page whose controls are bound to the options container through getter and
 * setter pairs, and greys out the item count while the history is switched off.
 */
#include "app/options/Quillmate.Frame.Options.Application.ClipboardHistory.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>

TOptionsApplicationClipboardHistoryFrame::TOptionsApplicationClipboardHistoryFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxEnabled = b.Check(QStringLiteral("CheckBoxEnabled"), QStringLiteral("Enabled"),
                              &C::ClipboardHistoryEnabled, &C::SetClipboardHistoryEnabled);
    b.SpinText(QStringLiteral("SpinEditItemsCount"), QStringLiteral("Items count"), &C::ClipboardHistoryItemsCount,
               &C::SetClipboardHistoryItemsCount, 16, 1);
    b.Finish();
    // The clicked signal comes from the user's action, not from setChecked, so a value put in by
    // code does not run this handler.
    connect(CheckBoxEnabled, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void TOptionsApplicationClipboardHistoryFrame::UpdateControls()
{
    // The spin edit is not kept in a field but found by object name, so this text must match the
    // one given to the builder.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("SpinEditItemsCount")),
                             CheckBoxEnabled->isChecked());
}

TOptionsApplicationClipboardHistoryFrame *OptionsApplicationClipboardHistoryFrame(QWidget *AOwner)
{
    static QPointer<TOptionsApplicationClipboardHistoryFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
