#pragma once
// The base of every page of the options dialog. A page is made the first time its node is selected,
// hidden and shown on every page switch, loads its controls on its first show and commits once, when
// the dialog ends: its controls reach the settings object after OK, what it applied live is undone
// otherwise. The dialog calls Commit explicitly before it frees its pages; nothing else commits (a
// page whose native window is re-created, or that is hidden, keeps its controls and commits nothing).
//
// Most pages bind each control to one setting; the binding table (TOptionBinding) does the two
// directions for them with the rules every page shares.

#include "app/framework/Vimbrel.Types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class TOptionsContainer;

// How a control holds its setting.
enum class TOptionBindingKind {
    bkCheck, // check box: Boolean
    bkRadio, // radio button: Boolean, True for the one chosen of its group
    bkIndex, // drop-down list: the item index (Integer)
    bkValue, // spin box: Integer
    bkTextN, // text of an edit or drop-down that holds a number: Integer
    bkText,  // text of an edit or drop-down: String
    bkColor  // colour picker or list: the colour's text (String)
};

// One control bound to one setting of the settings object.
struct TOptionBinding
{
    QString ControlName;
    TOptionBindingKind Kind = TOptionBindingKind::bkCheck;
    std::function<QVariant(const TOptionsContainer &)> Get;
    std::function<void(TOptionsContainer &, const QVariant &)> Set;

    // Builds a binding from a setting's getter and setter: Bind("CheckBoxTabsToSpaces", bkCheck,
    // &TOptionsContainer::TabsToSpaces, &TOptionsContainer::SetTabsToSpaces).
    template <class T>
    static TOptionBinding Bind(const QString &AControlName, TOptionBindingKind AKind,
                               T (TOptionsContainer::*AGetter)() const, void (TOptionsContainer::*ASetter)(T))
    {
        TOptionBinding b;
        b.ControlName = AControlName;
        b.Kind = AKind;
        b.Get = [AGetter](const TOptionsContainer &AOptions) {
            return QVariant::fromValue((AOptions.*AGetter)());
        };
        b.Set = [ASetter](TOptionsContainer &AOptions, const QVariant &AValue) {
            (AOptions.*ASetter)(AValue.value<T>());
        };
        return b;
    }
};

// Settings to controls and back by a binding table. A control the page does not have is skipped. A
// pick list (a drop-down that cannot be typed into) whose stored text is not among its items shows no
// choice and keeps the stored text until the user picks an item.
void BindingsToControls(QWidget *APage, const QList<TOptionBinding> &ABindings,
                        const TOptionsContainer &AOptions);
void ControlsToBindings(QWidget *APage, const QList<TOptionBinding> &ABindings, TOptionsContainer &AOptions);
// A setting this system has no use for (a Windows look or file attribute): its control keeps showing
// and storing the value, disabled, with a hint that says so.
void ShowWithoutEffect(QWidget *AControl);

class TMyOptionsBaseFrame : public TFrame
{
    Q_OBJECT

public:
    // AOwner is the options window; the page is put into the window's page host (its TMyScrollBox).
    // Pages are made through MakeOptionsFrame, which finishes the construction.
    explicit TMyOptionsBaseFrame(QWidget *AOwner);
    ~TMyOptionsBaseFrame() override;

    // Shows the page; loads it on its first show or when AInitialize is set.
    void ShowFrame(bool AInitialize = false);
    // BeforeHide, then hides the page. Hiding commits nothing.
    void HideFrame();
    // Controls to settings without ending the dialog (the dialog's "Save as...").
    void PostData();
    // Settings to controls again (after Cancel and after "Open...").
    virtual void RefreshData();
    // Focuses the direct child control named exactly AName, when it can take the focus; controls
    // inside group boxes or panels are not searched.
    void SetControlFocus(const QString &AName);
    // The dialog's end: PutData when AOk, else RestoreData; a page commits once.
    void Commit(bool AOk);

    QWidget *OwnerForm() const { return FOwnerForm; }
    bool Initialized() const { return FInitialized; }

    // The second half of the construction, run by MakeOptionsFrame once the page's own constructor
    // has run: the component name (the class name without its "T"), the language texts, Init.
    void FinishCreate();

protected:
    // The page's operations, in this order; empty unless a page fills them in.
    virtual void RestoreData() {}
    virtual void BeforeHide() {}
    virtual void GetData();
    virtual void Init() {}
    virtual void PutData();
    virtual void UpdateControls() {}

    // The page's binding table; GetData and PutData of the base class apply it.
    QList<TOptionBinding> FBindings;

private:
    QWidget *FOwnerForm;
    bool FInitialized = false;
    bool FCommitted = false;
};

// The accessor of a page class: the one instance, made with AOwner on the first call. The instance
// variable empties itself when the page is freed with its window.
template <class TPage> TPage *MakeOptionsFrame(QPointer<TPage> &AInstance, QWidget *AOwner)
{
    if (!AInstance) {
        AInstance = new TPage(AOwner);
        AInstance->FinishCreate();
    }
    return AInstance;
}
