// The AI-chat settings of the chosen service: its key, its model, its addresses and the model names
// offered for it.

#include "app/framework/Quillmate.Options.Container.h"

#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"

#include <QRegularExpression>

namespace {

// The models each service offered when this list was made, in the order the settings page shows
// them; the page replaces them by what the service itself lists.
constexpr const char16_t *OpenAIModels[] = {
    u"chatgpt-4o-latest",
    u"codex-mini-latest",
    u"gpt-3.5-turbo",
    u"gpt-3.5-turbo-16k",
    u"gpt-4",
    u"gpt-4-turbo",
    u"gpt-4.1",
    u"gpt-4.1-mini",
    u"gpt-4.1-nano",
    u"gpt-4o",
    u"gpt-4o-mini",
    u"gpt-5",
    u"gpt-5-chat",
    u"gpt-5-codex",
    u"gpt-5-mini",
    u"gpt-5-nano",
    u"gpt-5-pro",
    u"gpt-5.1",
    u"gpt-5.1-chat-latest",
    u"gpt-5.1-codex",
    u"gpt-5.2",
    u"gpt-5.2-chat-latest",
    u"gpt-5.2-pro",
    u"o1",
    u"o1-pro",
    u"o3",
    u"o3-mini",
    u"o4-mini",
};

// Used when neither the cached list nor the settings file gives a name for this service. The names
// go out in the order they have here, as nothing sorts them afterwards.
constexpr const char16_t *DeepSeekModels[] = {
    u"deepseek-chat",
    u"deepseek-reasoner",
};

// A slash belongs to the name, and so do differences in case such as "Qwen/" beside "qwen/": the
// entries are copied letter for letter. The "name=" stripping of GetAIChatModelStrings is not
// applied to this list.
constexpr const char16_t *AIMLModels[] = {
    u"aai/slam-1",
    u"aai/universal",
    u"alibaba/qwen3-32b",
    u"alibaba/qwen3-235b-a22b-thinking-2507",
    u"alibaba/qwen3-coder-480b-a35b-instruct",
    u"alibaba/qwen3-max-instruct",
    u"alibaba/qwen3-max-preview",
    u"alibaba/qwen3-next-80b-a3b-instruct",
    u"alibaba/qwen3-next-80b-a3b-thinking",
    u"alibaba/qwen3-omni-30b-a3b-captioner",
    u"alibaba/qwen3-tts-flash",
    u"alibaba/qwen3-vl-32b-instruct",
    u"alibaba/qwen3-vl-32b-thinking",
    u"alibaba/qwen3-vl-flash",
    u"alibaba/qwen3-vl-plus",
    u"alibaba/qwen-max",
    u"alibaba/qwen-max-2025-01-25",
    u"alibaba/qwen-plus",
    u"alibaba/qwen-text-embedding-v3",
    u"alibaba/qwen-text-embedding-v4",
    u"alibaba/qwen-turbo",
    u"alibaba/wan2.1-t2v-plus",
    u"alibaba/wan2.1-t2v-turbo",
    u"alibaba/wan2.2-14b-animate-move",
    u"alibaba/wan2.2-14b-animate-replace",
    u"alibaba/wan2.2-i2v-plus",
    u"alibaba/wan2.2-t2i-flash",
    u"alibaba/wan2.2-t2i-plus",
    u"alibaba/wan2.2-t2v-plus",
    u"alibaba/wan2.2-vace-fun-a14b-depth",
    u"alibaba/wan2.2-vace-fun-a14b-inpainting",
    u"alibaba/wan2.2-vace-fun-a14b-outpainting",
    u"alibaba/wan2.2-vace-fun-a14b-pose",
    u"alibaba/wan2.2-vace-fun-a14b-reframe",
    u"alibaba/wan2.5-i2v-preview",
    u"alibaba/wan2.5-t2i-preview",
    u"alibaba/wan2.5-t2v-preview",
    u"anthracite-org/magnum-v4-72b",
    u"BAAI/bge-base-en-v1.5",
    u"BAAI/bge-large-en-v1.5",
    u"bagoodex/bagoodex-search-v1",
    u"blackforestlabs/flux-2",
    u"blackforestlabs/flux-2-edit",
    u"blackforestlabs/flux-2-lora",
    u"blackforestlabs/flux-2-lora-edit",
    u"blackforestlabs/flux-2-pro",
    u"blackforestlabs/flux-2-pro-edit",
    u"bytedance/omnihuman",
    u"bytedance/omnihuman/v1.5",
    u"bytedance/seedance-1-0-lite-i2v",
    u"bytedance/seedance-1-0-lite-t2v",
    u"bytedance/seedance-1-0-pro-fast",
    u"bytedance/seedance-1-0-pro-i2v",
    u"bytedance/seedance-1-0-pro-t2v",
    u"bytedance/seededit-3.0-i2i",
    u"bytedance/seedream-3.0",
    u"bytedance/seedream-4-5",
    u"bytedance/seedream-v4-edit",
    u"bytedance/uso",
    u"chatgpt-4o-latest",
    u"claude-3-5-haiku-20241022",
    u"claude-3-7-sonnet-20250219",
    u"claude-3-haiku-20240307",
    u"claude-3-opus-20240229",
    u"claude-haiku-4-5-20251001",
    u"claude-opus-4-1-20250805",
    u"claude-opus-4-5-20251101",
    u"claude-opus-4-20250514",
    u"claude-sonnet-4-5-20250929",
    u"claude-sonnet-4-20250514",
    u"cohere/command-a",
    u"dall-e-2",
    u"dall-e-3",
    u"deepseek/deepseek-chat-v3.1",
    u"deepseek/deepseek-non-reasoner-v3.1-terminus",
    u"deepseek/deepseek-non-thinking-v3.2-exp",
    u"deepseek/deepseek-prover-v2",
    u"deepseek/deepseek-reasoner-v3.1",
    u"deepseek/deepseek-reasoner-v3.1-terminus",
    u"deepseek/deepseek-thinking-v3.2-exp",
    u"deepseek/deepseek-v3.2-speciale",
    u"deepseek-chat",
    u"deepseek-reasoner",
    u"elevenlabs/eleven_multilingual_v2",
    u"elevenlabs/eleven_music",
    u"elevenlabs/eleven_turbo_v2_5",
    u"elevenlabs/v3_alpha",
    u"fallback-openai/sora-2-i2v",
    u"fallback-openai/sora-2-pro-i2v",
    u"fallback-openai/sora-2-pro-t2v",
    u"fallback-openai/sora-2-t2v",
    u"flux/dev",
    u"flux/schnell",
    u"flux/srpo",
    u"flux-pro",
    u"flux-pro/v1.1",
    u"flux-pro/v1.1-ultra",
    u"flux-realism",
    u"gen3a_turbo",
    u"google/gemini-2.0-flash",
    u"google/gemini-2.0-flash-exp",
    u"google/gemini-2.5-flash",
    u"google/gemini-2.5-flash-lite-preview",
    u"google/gemini-2.5-pro",
    u"google/gemini-3-pro-preview",
    u"google/gemma-3-4b-it",
    u"google/gemma-3-12b-it",
    u"google/gemma-3-27b-it",
    u"google/gemma-3n-e4b-it",
    u"google/lyria2",
    u"google/nano-banana-pro",
    u"google/nano-banana-pro-edit",
    u"google/veo3",
    u"google/veo-3.0-fast",
    u"google/veo-3.0-i2v",
    u"google/veo-3.0-i2v-fast",
    u"google/veo-3.1-i2v",
    u"google/veo-3.1-i2v-fast",
    u"google/veo-3.1-t2v",
    u"google/veo-3.1-t2v-fast",
    u"gpt-3.5-turbo",
    u"gpt-3.5-turbo-0125",
    u"gpt-3.5-turbo-1106",
    u"gpt-3.5-turbo-instruct",
    u"gpt-4",
    u"gpt-4-0125-preview",
    u"gpt-4-1106-preview",
    u"gpt-4o-2024-05-13",
    u"gpt-4o-2024-08-06",
    u"gpt-4o-audio-preview",
    u"gpt-4o-mini",
    u"gpt-4o-mini-2024-07-18",
    u"gpt-4o-mini-audio-preview",
    u"gpt-4o-mini-search-preview",
    u"gpt-4o-search-preview",
    u"gpt-4-turbo",
    u"gpt-4-turbo-2024-04-09",
    u"gryphe/mythomax-l2-13b",
    u"hume/octave-2",
    u"inworld/tts-1",
    u"inworld/tts-1-max",
    u"klingai/avatar-pro",
    u"klingai/avatar-standard",
    u"longcat/distilled/480p",
    u"longcat/distilled/720p",
    u"ltxv/ltxv-2",
    u"ltxv/ltxv-2-fast",
    u"luma/ray-1-6",
    u"luma/ray-2",
    u"luma/ray-flash-2",
    u"meta-llama/Llama-3.2-3B-Instruct-Turbo",
    u"meta-llama/Llama-3.3-70B-Instruct-Turbo",
    u"meta-llama/llama-3.3-70b-versatile",
    u"meta-llama/Llama-3-70b-chat-hf",
    u"meta-llama/llama-4-maverick",
    u"meta-llama/llama-4-scout",
    u"meta-llama/LlamaGuard-2-8b",
    u"meta-llama/Llama-Guard-3-11B-Vision-Turbo",
    u"meta-llama/Meta-Llama-3.1-8B-Instruct-Turbo",
    u"meta-llama/Meta-Llama-3.1-70B-Instruct-Turbo",
    u"meta-llama/Meta-Llama-3.1-405B-Instruct-Turbo",
    u"meta-llama/Meta-Llama-3-8B-Instruct-Lite",
    u"meta-llama/Meta-Llama-Guard-3-8B",
    u"microsoft/vibevoice-1.5b",
    u"microsoft/vibevoice-7b",
    u"minimax/hailuo-02",
    u"minimax/hailuo-2.3",
    u"minimax/hailuo-2.3-fast",
    u"minimax/m1",
    u"minimax/m2",
    u"minimax/music-1.5",
    u"minimax/music-2.0",
    u"minimax/speech-2.5-hd-preview",
    u"minimax/speech-2.5-turbo-preview",
    u"minimax/speech-2.6-hd",
    u"minimax/speech-2.6-turbo",
    u"minimax-music",
    u"MiniMax-Text-01",
    u"mistral/mistral-ocr-latest",
    u"mistralai/Mistral-7B-Instruct-v0.2",
    u"mistralai/Mistral-7B-Instruct-v0.3",
    u"mistralai/mistral-nemo",
    u"mistralai/mistral-tiny",
    u"mistralai/Mixtral-8x7B-Instruct-v0.1",
    u"moonshot/kimi-k2-0905-preview",
    u"moonshot/kimi-k2-preview",
    u"moonshot/kimi-k2-turbo-preview",
    u"music-01",
    u"nousresearch/hermes-4-405b",
    u"nvidia/llama-3.1-nemotron-70b-instruct",
    u"nvidia/nemotron-nano-9b-v2",
    u"nvidia/nemotron-nano-12b-v2-vl",
    u"o1",
    u"o3-mini",
    u"openai/gpt-4.1-2025-04-14",
    u"openai/gpt-4.1-mini-2025-04-14",
    u"openai/gpt-4.1-nano-2025-04-14",
    u"openai/gpt-4o",
    u"openai/gpt-4o-mini-transcribe",
    u"openai/gpt-4o-mini-tts",
    u"openai/gpt-4o-transcribe",
    u"openai/gpt-5-1",
    u"openai/gpt-5-1-chat-latest",
    u"openai/gpt-5-1-codex",
    u"openai/gpt-5-1-codex-mini",
    u"openai/gpt-5-2",
    u"openai/gpt-5-2-chat-latest",
    u"openai/gpt-5-2-pro",
    u"openai/gpt-5-2025-08-07",
    u"openai/gpt-5-chat-latest",
    u"openai/gpt-5-mini-2025-08-07",
    u"openai/gpt-5-nano-2025-08-07",
    u"openai/gpt-5-pro",
    u"openai/gpt-audio",
    u"openai/gpt-audio-mini",
    u"openai/gpt-oss-20b",
    u"openai/gpt-oss-120b",
    u"openai/o3-2025-04-16",
    u"openai/o3-pro",
    u"openai/o4-mini-2025-04-16",
    u"openai/sora-2-i2v",
    u"openai/sora-2-pro-i2v",
    u"openai/sora-2-pro-t2v",
    u"openai/sora-2-t2v",
    u"openai/tts-1",
    u"openai/tts-1-hd",
    u"perplexity/sonar",
    u"perplexity/sonar-pro",
    u"pixverse/lip-sync",
    u"pixverse/v5/transition",
    u"Qwen/Qwen2.5-7B-Instruct-Turbo",
    u"Qwen/Qwen2.5-72B-Instruct-Turbo",
    u"qwen/qwen-2.5-vl-7b-instruct",
    u"Qwen/Qwen3-235B-A22B-fp8-tput",
    u"recraft-v3",
    u"runway/act_two",
    u"runway/gen4_aleph",
    u"runway/gen4_turbo",
    u"sber-ai/kandinsky5-distill-t2v",
    u"sber-ai/kandinsky5-t2v",
    u"stable-audio",
    u"stable-diffusion-v3-medium",
    u"stable-diffusion-v35-large",
    u"tencent/hunyuan-part",
    u"text-embedding-3-large",
    u"text-embedding-3-small",
    u"text-embedding-ada-002",
    u"textembedding-gecko@003",
    u"textembedding-gecko-multilingual@001",
    u"text-multilingual-embedding-002",
    u"togethercomputer/m2-bert-80M-32k-retrieval",
    u"topaz-labs/sharpen",
    u"topaz-labs/sharpen-gen",
    u"triposr",
    u"veed/fabric-1.0",
    u"veed/fabric-1.0-fast",
    u"veo2",
    u"voyage-2",
    u"voyage-code-2",
    u"voyage-finance-2",
    u"voyage-large-2",
    u"voyage-large-2-instruct",
    u"voyage-law-2",
    u"voyage-multilingual-2",
    u"x-ai/grok-3-beta",
    u"x-ai/grok-3-mini-beta",
    u"x-ai/grok-4-1-fast-non-reasoning",
    u"x-ai/grok-4-1-fast-reasoning",
    u"x-ai/grok-4-07-09",
    u"x-ai/grok-4-fast-non-reasoning",
    u"x-ai/grok-4-fast-reasoning",
    u"x-ai/grok-code-fast-1",
    u"zhipu/glm-4.5",
    u"zhipu/glm-4.5-air",
    u"zhipu/glm-4.6",
};

// Taking the array by reference lets the compiler deduce N, so a model can be added to or removed
// from a list without a count to keep in step. A plain pointer parameter would lose the length.
// The names are appended; what AItems already holds stays.
template <std::size_t N> void AddNames(QStringList &AItems, const char16_t *const (&ANames)[N])
{
    // fromUtf16 gets no length, so it reads up to the terminating zero that each u"" literal
    // carries.
    for (const char16_t *name : ANames)
        AItems.append(QString::fromUtf16(name));
}

} // namespace

// Turns the service setting's text into the enum that the accessors below switch on. The
// comparison is exact and minds the case: "DeepSeek" gives caDeepSeek, while "deepseek" falls
// through to caAIML.
TAIChatAPI TOptionsContainer::GetAIChatAPI() const
{
    if (FAIChatAPI == QLatin1String("OpenAI"))
        return TAIChatAPI::caOpenAI;
    if (FAIChatAPI == QLatin1String("DeepSeek"))
        return TAIChatAPI::caDeepSeek;
    // An empty or unknown service name ends here too, so there is a service to work with whatever
    // the setting holds.
    return TAIChatAPI::caAIML;
}

// Each service has its own key field, so switching the service and back again brings the earlier
// key back without asking for it anew.
QString TOptionsContainer::AIChatAPIKey() const
{
    // The switch has no default, so that a compiler can warn when TAIChatAPI gains a value that is
    // not handled. The last case breaks out to the final return, which gives the function a result
    // on every path. The other switches on the service follow the same pattern.
    switch (GetAIChatAPI()) {
    case TAIChatAPI::caOpenAI:
        return FAIChatAPIKeyOpenAI;
    case TAIChatAPI::caDeepSeek:
        return FAIChatAPIKeyDeepSeek;
    case TAIChatAPI::caAIML:
        break;
    }
    return FAIChatAPIKeyAIML;
}

// Writes the key of the service that is chosen at the time of the call, so FAIChatAPI has to be
// set first. With "DeepSeek" chosen, FAIChatAPIKeyDeepSeek changes and the other two keys keep
// their values. The value is taken as given; AIChatAPIKeyIsValid is a separate step.
void TOptionsContainer::SetAIChatAPIKey(const QString &AValue)
{
    switch (GetAIChatAPI()) {
    case TAIChatAPI::caOpenAI:
        FAIChatAPIKeyOpenAI = AValue;
        return;
    case TAIChatAPI::caDeepSeek:
        FAIChatAPIKeyDeepSeek = AValue;
        return;
    case TAIChatAPI::caAIML:
        break;
    }
    FAIChatAPIKeyAIML = AValue;
}

// The model is kept per service, since a name from one service's list need not exist at another.
// GetAIChatModelStrings relies on this to add the right model to the right list.
QString TOptionsContainer::AIChatModel() const
{
    switch (GetAIChatAPI()) {
    case TAIChatAPI::caOpenAI:
        return FAIChatOpenAIModel;
    case TAIChatAPI::caDeepSeek:
        return FAIChatDeepSeekModel;
    case TAIChatAPI::caAIML:
        break;
    }
    return FAIChatAIMLModel;
}

// Like the key setter, this depends on the service chosen beforehand. The name is not compared
// with the offered models, so one typed in by hand is accepted, and GetAIChatModelStrings then
// adds it to the list.
void TOptionsContainer::SetAIChatModel(const QString &AValue)
{
    switch (GetAIChatAPI()) {
    case TAIChatAPI::caOpenAI:
        FAIChatOpenAIModel = AValue;
        return;
    case TAIChatAPI::caDeepSeek:
        FAIChatDeepSeekModel = AValue;
        return;
    case TAIChatAPI::caAIML:
        break;
    }
    FAIChatAIMLModel = AValue;
}

// The address comes back as the setting holds it. An empty setting gives an empty string, as no
// default is put in its place here.
QString TOptionsContainer::AIChatBaseUrl() const
{
    switch (GetAIChatAPI()) {
    case TAIChatAPI::caOpenAI:
        return FAIChatOpenAIBaseUrl;
    case TAIChatAPI::caDeepSeek:
        return FAIChatDeepSeekBaseUrl;
    case TAIChatAPI::caAIML:
        break;
    }
    return FAIChatAIMLBaseUrl;
}

// The page where a key for the chosen service is obtained. It is fixed in the code and does not
// follow the base address setting, so a changed base address leaves it as it is.
QString TOptionsContainer::AIChatAPIKeyUrl() const
{
    switch (GetAIChatAPI()) {
    case TAIChatAPI::caOpenAI:
        return QStringLiteral("https://platform.openai.com/api-keys");
    case TAIChatAPI::caDeepSeek:
        return QStringLiteral("https://platform.deepseek.com/api_keys");
    case TAIChatAPI::caAIML:
        break;
    }
    return QStringLiteral("https://aimlapi.com/app/keys");
}

// Gives the name that belongs to the field AIChatAPIKey reads: the field's own name without the
// leading F. The two switches have to stay in step, or a key would be filed under another
// service's name.
QString TOptionsContainer::AIChatAPIKeyName() const
{
    switch (GetAIChatAPI()) {
    case TAIChatAPI::caOpenAI:
        return QStringLiteral("AIChatAPIKeyOpenAI");
    case TAIChatAPI::caDeepSeek:
        return QStringLiteral("AIChatAPIKeyDeepSeek");
    case TAIChatAPI::caAIML:
        break;
    }
    return QStringLiteral("AIChatAPIKeyAIML");
}

// Accepts printable ASCII, 0x20 to 0x7E, and nothing else. "sk-1" passes; a tab (0x09), a line
// break (0x0A) or "é" (0xE9) makes the key invalid. An empty key passes, since the loop finds
// nothing to object to, so a caller that needs a key must test for emptiness itself.
bool TOptionsContainer::AIChatAPIKeyIsValid(const QString &AKey)
{
    // The test runs over UTF-16 units. A character beyond the basic plane shows up as two
    // surrogates, both far above 0x7E, and is refused without special handling.
    for (const QChar c : AKey)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Turns a stored key into its plain form and reports whether that worked. The shape of the text
// decides: four-character groups of base64 letters are decoded, everything else is taken literally
// if its characters allow it. "QUJD" has the shape and decodes to "ABC"; "sk-abc12" also has eight
// characters but contains "-", so it is used as it stands.
bool TOptionsContainer::AIChatAPIKeyOfStored(const QString &AStored, QString &AKey)
{
    // Clearing first means that each false return leaves AKey empty and no older key lingers in
    // it. AStored and AKey must therefore be two different strings, because this would wipe the
    // input as well.
    AKey.clear();
    // No stored text means that no key was set, which is a valid state and not a failure.
    if (AStored.isEmpty())
        return true;
    // Static, so the pattern is compiled once and not at each call. It allows up to two "=" and
    // only at the end, where base64 padding stands.
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    // Base64 writes three bytes as four characters, so a padded text has a length divisible by
    // four. The pattern alone would let "abcde" through; its length of 5 sends it to the literal
    // branch.
    if (AStored.size() % 4 != 0 || !base64.match(AStored).hasMatch()) {
        // Written in by hand: a key as it stands, when it can be one.
        if (!AIChatAPIKeyIsValid(AStored))
            return false;
        AKey = AStored;
        return true;
    }
    // A text may have the right shape and still fail to decode. The exception stops here and
    // becomes false, so that one bad entry does not interrupt the caller.
    try {
        const QString plain = MIMEDecodeString(AStored);
        // The decoded text passes the same test as a handwritten key, and AKey is assigned only
        // afterwards. A text that merely looked like base64 and decodes to control characters is
        // thus refused with AKey still empty.
        if (!AIChatAPIKeyIsValid(plain))
            return false;
        AKey = plain;
        return true;
    } catch (const Exception &) {
        return false;
    }
}

// The counterpart of AIChatAPIKeyOfStored. An empty key stays an empty text. For the way back, the
// encoder's output must keep to the shape tested there: no line breaks, padded to a multiple of
// four. The key is not checked here, so one that AIChatAPIKeyIsValid refuses would be stored but
// not read back.
QString TOptionsContainer::AIChatStoredAPIKey(const QString &AKey)
{
    return AKey.isEmpty() ? QString() : MIMEEncodeString(AKey);
}

// These texts are the section names in the settings file, so their exact spelling is part of the
// stored format. Changing one letter would make the lists saved under the old name invisible, and
// the built-in names would return. The service is a parameter, so the section can be had without
// switching the setting.
QString TOptionsContainer::AIChatModelsSection(TAIChatAPI AApi)
{
    switch (AApi) {
    case TAIChatAPI::caOpenAI:
        return QStringLiteral("AICharOpenAIModels");
    case TAIChatAPI::caDeepSeek:
        return QStringLiteral("AICharDeepSeekModels");
    case TAIChatAPI::caAIML:
        break;
    }
    return QStringLiteral("AICharAIMLModels");
}

// Returns the member itself and not a copy: what the caller changes is changed in the cache. The
// reference is good as long as the container lives.
QStringList &TOptionsContainer::AIChatModelsStrings(TAIChatAPI AApi)
{
    switch (AApi) {
    case TAIChatAPI::caOpenAI:
        return FAIChatOpenAIModelsStrings;
    case TAIChatAPI::caDeepSeek:
        return FAIChatDeepSeekModelsStrings;
    case TAIChatAPI::caAIML:
        break;
    }
    return FAIChatAIMLModelsStrings;
}

// Collects the names to offer, from the first source that has any: the cache in memory, then the
// settings file, then the built-in list. The current model is added at the end if it is missing,
// so a selection list built from the result can show it.
void TOptionsContainer::GetAIChatModelStrings(QStringList &AItems)
{
    // Asked once, so that the cache, the section and the built-in list are those of one service.
    const TAIChatAPI api = GetAIChatAPI();
    // Has to be a reference: the names read from the file below are appended through it and serve
    // the next call, which then does not open the file.
    QStringList &cache = AIChatModelsStrings(api);
    QStringList items;
    // Noted before the file is read, because the reading fills the same list. Afterwards a filled
    // cache would no longer tell whether its lines were there before or have just come from the
    // file.
    const bool cached = !cache.isEmpty();
    if (!cached) {
        // The model names the settings page last fetched, as the main window stored them.
        TIniFile ini(GetSettingsFileName(2));
        QStringList keys;
        // Only the values matter; the keys serve to walk through the section in order. Without
        // keys the cache stays empty and the built-in names step in.
        ini.ReadSection(AIChatModelsSection(api), keys);
        for (const QString &key : std::as_const(keys))
            cache.append(ini.ReadString(AIChatModelsSection(api), key, QString()));
    }
    if (cache.isEmpty()) {
        // The built-in names go into items and not into the cache. The cache stays empty, so the
        // next call looks into the file again and finds a list that was stored in the meantime.
        switch (api) {
        case TAIChatAPI::caOpenAI:
            AddNames(items, OpenAIModels);
            break;
        case TAIChatAPI::caDeepSeek:
            AddNames(items, DeepSeekModels);
            break;
        case TAIChatAPI::caAIML:
            AddNames(items, AIMLModels);
            break;
        }
    } else if (cached) {
        // Lines the settings page filled may carry a "name=" before the model.
        for (const QString &line : std::as_const(cache)) {
            // The first "=" splits the line: "3=gpt-4o" has it at index 1, and mid(2) gives
            // "gpt-4o". Without one, indexOf returns -1 and the whole line is the name.
            const qsizetype equal = line.indexOf(QLatin1Char('='));
            items.append(equal < 0 ? line : line.mid(equal + 1));
        }
    } else {
        // These lines are the values alone, as the keys were left behind when they were read from
        // the file, so there is no prefix to cut.
        items = cache;
    }
    const QString model = AIChatModel();
    // The comparison ignores case and surrounding blanks: with "gpt-4o" in the list, the model
    // "GPT-4o " adds no second entry. A blank model adds nothing. The addition goes into items
    // alone, so a model chosen for a while does not settle in the cache.
    if (!model.trimmed().isEmpty() && !items.contains(model.trimmed(), Qt::CaseInsensitive))
        items.append(model);
    // Assigned at the very end: the caller's list is replaced and not extended, and it keeps its
    // old content if reading the settings file throws.
    AItems = items;
}
