// The document manager's speech: one voice per column, made on the first start and kept while tabs
// close, so that the text goes on being read after its tab is gone.

#include "app/documents/Quillmate.Editor.h"

#include "app/framework/Vimbrel.Messages.h"
#include "platform/SpVoice.h"

void TEditor::StartSpeaking()
{
    auto *voice = static_cast<TSpVoice *>(FVoice.get());
    if (FSpeakingPaused) {
        if (voice)
            voice->Resume();
        FSpeakingPaused = false;
        return;
    }
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    const QString text = editor->Text();
    if (text.isEmpty())
        return;
    // Without a sound device the text would be read to nobody: the user is told instead.
    if (!TSpVoice::OutputAvailable()) {
        ShowError(QStringLiteral("No sound output is available: the text cannot be spoken."));
        return;
    }
    FSpeaking = true;
    if (!voice) {
        auto created = std::make_unique<TSpVoice>();
        created->OnEndStream = [this](TSpVoice *) {
            FSpeaking = false;
            FSpeakingPaused = false;
        };
        voice = created.get();
        FVoice = std::move(created);
    }
    voice->Speak(text, TSpVoice::SVSFlagsAsync);
}

void TEditor::PauseSpeaking()
{
    auto *voice = static_cast<TSpVoice *>(FVoice.get());
    if (!voice)
        return;
    voice->Pause();
    FSpeakingPaused = true;
}

void TEditor::StopSpeaking()
{
    // Also without an active tab: the voice may still read a closed tab's text.
    FSpeaking = false;
    FSpeakingPaused = false;
    if (auto *voice = static_cast<TSpVoice *>(FVoice.get())) {
        voice->Speak(QString(), TSpVoice::SVSFPurgeBeforeSpeak);
        FVoice.reset();
    }
}
