/*
 * Turns the clipboard's dataChanged signal into calls of OnChange. SetEnabled makes and cuts the
 * connection; each signal then runs Change, which calls DoChange inside a net for exceptions.
 */
#include "app/framework/Vimbrant.ClipboardMonitor.h"

#include "app/framework/Vimbrel.Messages.h"

#include <QClipboard>
#include <QGuiApplication>

#include <exception>

TMyClipboardMonitor::TMyClipboardMonitor(QObject *AOwner) : QObject(AOwner)
{
    SetEnabled(true);
}

TMyClipboardMonitor::~TMyClipboardMonitor()
{
    OnChange = nullptr;
    SetEnabled(false);
}

void TMyClipboardMonitor::SetEnabled(bool AValue)
{
    // Without this test a second SetEnabled(true) would connect again and report each change
    // twice.
    if (AValue == FEnabled)
        return;
    FEnabled = AValue;
    if (!AValue) {
        QObject::disconnect(FConnection);
        FConnection = {};
        return;
    }
    // The system clipboard only: the selection and the find buffer are clipboards of their own.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        FConnection = connect(clipboard, &QClipboard::dataChanged, this, [this] {
            if (FEnabled)
                Change();
        });
}

void TMyClipboardMonitor::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TMyClipboardMonitor::Change()
{
    // Change runs inside Qt's signal delivery, which an exception must not leave.
    try {
        DoChange();
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    } catch (...) {
        ShowError(QStringLiteral("The clipboard handler failed."));
    }
}
