/*
 * Builds the selection page of the options dialog and cleans up the prefix characters before they
 * are stored. The constructor creates the controls, ties them to TOptionsContainer and connects
 * the two check boxes that other controls depend on. Their clicks lead to UpdateControls, while
 * PutData adds the trimming to what the base frame does.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Selection.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorSelectionFrame::TOptionsEditorSelectionFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"), &C::SelectionVisible,
            &C::SetSelectionVisible);
    b.Check(QStringLiteral("CheckBoxALTSetsColumnMode"), QStringLiteral("ALT sets column mode"),
            &C::ALTSetsColumnMode, &C::SetALTSetsColumnMode);
    b.Check(QStringLiteral("CheckBoxAutoCopyToClipboard"), QStringLiteral("Auto copy to clipboard"),
            &C::SelectionAutoCopyToClipboard, &C::SetSelectionAutoCopyToClipboard);
    CheckBoxExpandPrefixCharacters =
        b.Check(QStringLiteral("CheckBoxExpandPrefixCharacters"), QStringLiteral("Expand prefix characters"),
                &C::SelectionExpandPrefixCharacters, &C::SetSelectionExpandPrefixCharacters);
    // Has no caption of its own; the check box created just before it serves as its label and also
    // decides whether it is enabled.
    EditExpandPrefixCharacters = b.Edit(QStringLiteral("EditExpandPrefixCharacters"), QString(),
                                        &C::SelectionPrefixCharacters, &C::SetSelectionPrefixCharacters);
    b.Check(QStringLiteral("CheckBoxExpandRealNumbers"), QStringLiteral("Expand real numbers"),
            &C::SelectionExpandRealNumbers, &C::SetSelectionExpandRealNumbers);
    CheckBoxHighlightSimilarTerms =
        b.Check(QStringLiteral("CheckBoxHighlightSimilarTerms"), QStringLiteral("Highlight similar terms"),
                &C::HighlightSimilarTerms, &C::SetHighlightSimilarTerms);
    CheckBoxTermsMatchCase =
        b.Check(QStringLiteral("CheckBoxTermsMatchCase"), QStringLiteral("Terms match case"),
                &C::SelectionTermsCaseSensitive, &C::SetSelectionTermsCaseSensitive);
    CheckBoxTermsMatchCase->setContentsMargins(16, 0, 0, 0);
    b.Check(QStringLiteral("CheckBoxTripleClickRowSelect"), QStringLiteral("Triple-click row select"),
            &C::TripleClickRowSelect, &C::SetTripleClickRowSelect);
    b.Finish();
    connect(CheckBoxExpandPrefixCharacters, &QCheckBox::clicked, this,
            [this] { CheckBoxExpandPrefixCharactersClick(); });
    connect(CheckBoxHighlightSimilarTerms, &QCheckBox::clicked, this,
            [this] { CheckBoxHighlightSimilarTermsClick(); });
}

void TOptionsEditorSelectionFrame::PutData()
{
    // The base has to go first: the edit is bound to the same setter, so calling it last would put
    // the untrimmed text back.
    TMyOptionsBaseFrame::PutData();
    // Blanks and control characters at either end are no prefix characters.
    QString prefix = EditExpandPrefixCharacters->text();
    // The range from..to closes in from both ends. For " #$ " from stops at 1 and to at 3, so
    // mid(1, 2) gives "#$". Text of blanks alone brings from up to to, and an empty string is
    // stored. Blanks between other characters stay. The comparison covers codes 0 to 32, so a
    // no-break space is kept.
    qsizetype from = 0, to = prefix.size();
    while (from < to && prefix.at(from) <= QLatin1Char(' '))
        ++from;
    while (to > from && prefix.at(to - 1) <= QLatin1Char(' '))
        --to;
    OptionsContainer()->SetSelectionPrefixCharacters(prefix.mid(from, to - from));
}

// Each dependent control follows one check box, and the two pairs do not affect each other.
void TOptionsEditorSelectionFrame::UpdateControls()
{
    SetOptionsControlEnabled(CheckBoxTermsMatchCase, CheckBoxHighlightSimilarTerms->isChecked());
    SetOptionsControlEnabled(EditExpandPrefixCharacters, CheckBoxExpandPrefixCharacters->isChecked());
}

void TOptionsEditorSelectionFrame::CheckBoxExpandPrefixCharactersClick()
{
    UpdateControls();
}

void TOptionsEditorSelectionFrame::CheckBoxHighlightSimilarTermsClick()
{
    UpdateControls();
}

TOptionsEditorSelectionFrame *OptionsEditorSelectionFrame(QWidget *AOwner)
{
    // Keeps the page between calls without owning it; the pointer is null again once the page is
    // deleted.
    static QPointer<TOptionsEditorSelectionFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
