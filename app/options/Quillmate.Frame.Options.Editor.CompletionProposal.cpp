/*
 * Builds the page for completion proposal settings and supplies a list of shortcut texts for its
 * shortcut combo. The constructor binds each control to the options container, Init fills the two
 * combos, and UpdateControls enables or disables most of the page to follow the Active box.
 * OptionsShortcutChoices is a free function without state, so it can be called independently of
 * the page.
 */
#include "app/options/Quillmate.Frame.Options.Editor.CompletionProposal.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "platform/Keys.h"

#include <QCheckBox>

QStringList OptionsShortcutChoices()
{
    // The empty first entry stands for no shortcut. With it come 26 letters with Ctrl, 26 with
    // Ctrl and Alt, 48 function key entries and 11 editing keys, 112 in all.
    QStringList choices{QString()};
    const auto add = [&choices](std::uint16_t AKey, TShiftState AShift) {
        choices << ShortCutToText(ShortCut(AKey, AShift));
    };
    // The virtual key codes of the letters equal their capital ASCII codes, so the characters
    // serve as keys directly.
    for (std::uint16_t key = 'A'; key <= 'Z'; ++key)
        add(key, ssCtrlOnly);
    for (std::uint16_t key = 'A'; key <= 'Z'; ++key)
        add(key, ssCtrlAlt);
    // Function key codes are consecutive, so VK_F1 plus 0 to 11 covers F1 to F12, once for each of
    // the four shift states.
    for (const TShiftState shift : {ssNone, ssCtrlOnly, ssShiftOnly, ssCtrlShift})
        for (std::uint16_t key = VK_F1; key < VK_F1 + 12; ++key)
            add(key, shift);
    add(VK_RETURN, ssCtrlOnly);
    add(VK_SPACE, ssCtrlOnly);
    add(VK_RETURN, ssShiftOnly);
    add(VK_BACK, ssAltOnly);
    add(VK_BACK, TShiftState{TShiftStateItem::ssShift, TShiftStateItem::ssAlt});
    add(VK_DELETE, ssNone);
    add(VK_DELETE, ssCtrlOnly);
    add(VK_DELETE, ssShiftOnly);
    add(VK_INSERT, ssNone);
    add(VK_INSERT, ssCtrlOnly);
    add(VK_INSERT, ssShiftOnly);
    return choices;
}

TOptionsEditorCompletionProposalFrame::TOptionsEditorCompletionProposalFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxActive = b.Check(QStringLiteral("CheckBoxActive"), QStringLiteral("Active"),
                             &C::CompletionProposalActive, &C::SetCompletionProposalActive);
    b.Check(QStringLiteral("CheckBoxAddHighlighterKeywords"), QStringLiteral("Add highlighter keywords"),
            &C::CompletionProposalAddHighlighterKeywords, &C::SetCompletionProposalAddHighlighterKeywords);
    b.Check(QStringLiteral("CheckBoxAutoInvoke"), QStringLiteral("Auto invoke"),
            &C::CompletionProposalAutoInvoke, &C::SetCompletionProposalAutoInvoke);
    b.Check(QStringLiteral("CheckBoxMatchCase"), QStringLiteral("Match case"),
            &C::CompletionProposalCaseSensitive, &C::SetCompletionProposalCaseSensitive);
    b.Check(QStringLiteral("CheckBoxParseWordsFromText"), QStringLiteral("Parse words from text"),
            &C::CompletionProposalParseWordsFromText, &C::SetCompletionProposalParseWordsFromText);
    b.Check(QStringLiteral("CheckBoxShowBorder"), QStringLiteral("Show border"),
            &C::CompletionProposalShowBorder, &C::SetCompletionProposalShowBorder);
    b.Check(QStringLiteral("CheckBoxShowShadow"), QStringLiteral("Show shadow"),
            &C::CompletionProposalShowShadow, &C::SetCompletionProposalShowShadow);
    b.Check(QStringLiteral("CheckBoxShowSnippets"), QStringLiteral("Show snippets"),
            &C::CompletionProposalShowSnippets, &C::SetCompletionProposalShowSnippets);
    b.SpinText(QStringLiteral("SpinEditNumberOfRows"), QStringLiteral("Number of rows"),
               &C::CompletionProposalNumberOfRows, &C::SetCompletionProposalNumberOfRows, 8, 1, INT_MAX,
               false);
    // Bound by text, unlike the keyword case below, which is bound by index. Reordering the
    // shortcuts therefore leaves the stored value alone, but their wording must stay what
    // ShortCutToText gives.
    ComboBoxShortcut = b.ComboText(QStringLiteral("ComboBoxShortcut"), QStringLiteral("Shortcut"),
                                   &C::CompletionProposalShortcut, &C::SetCompletionProposalShortcut);
    ComboBoxKeywordCase =
        b.ComboIndex(QStringLiteral("ComboBoxKeywordCase"), QStringLiteral("Keyword case"),
                     &C::CompletionProposalKeywordCase, &C::SetCompletionProposalKeywordCase);
    b.Finish();
    // Only user clicks arrive here, because setChecked does not emit clicked; after a load,
    // UpdateControls has to be called separately.
    connect(CheckBoxActive, &QCheckBox::clicked, this, [this] { CheckBoxActiveClick(); });
}

// Must run before values are loaded, so that the entries can be selected. Keyword case is stored
// by position: lower case 0, upper case 1, sentence case 2. Both combos are appended to without
// clearing, so one call per frame is expected.
void TOptionsEditorCompletionProposalFrame::Init()
{
    ComboBoxShortcut->addItems(OptionsShortcutChoices());
    ComboBoxKeywordCase->addItem(OptionsConstant(QStringLiteral("LowerCase"), QStringLiteral("Lower case")));
    ComboBoxKeywordCase->addItem(OptionsConstant(QStringLiteral("UpperCase"), QStringLiteral("Upper case")));
    ComboBoxKeywordCase->addItem(
        OptionsConstant(QStringLiteral("SentenceCase"), QStringLiteral("SentenceCase")));
}

// Eight controls follow the Active box. Most have no member pointer, so they are looked up by the
// object names given in the constructor; renaming one there means renaming it here, since
// findChild returns null for an unknown name and the compiler cannot notice.
void TOptionsEditorCompletionProposalFrame::UpdateControls()
{
    // The list's look stays editable without the list.
    for (const char *name : {"CheckBoxAddHighlighterKeywords", "CheckBoxAutoInvoke", "CheckBoxMatchCase",
                             "CheckBoxParseWordsFromText", "CheckBoxShowSnippets", "ComboBoxKeywordCase",
                             "ComboBoxShortcut", "SpinEditNumberOfRows"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)),
                                 CheckBoxActive->isChecked());
}

void TOptionsEditorCompletionProposalFrame::CheckBoxActiveClick()
{
    UpdateControls();
}

TOptionsEditorCompletionProposalFrame *OptionsEditorCompletionProposalFrame(QWidget *AOwner)
{
    // The pointer survives between calls but resets to null once the frame is destroyed.
    static QPointer<TOptionsEditorCompletionProposalFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
