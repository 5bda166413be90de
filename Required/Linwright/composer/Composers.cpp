// The four composers: a service provider of the composer service (named by
// a translated key, one of them the default by the interface's feature set)
// and the composer on each of the four classes. A Japanese variant is the
// same code with its Japanese flag set.
#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/composer/ComposeLine.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/measure/HostInlineObjects.h"
#include "Required/Linwright/measure/HostRunValues.h"

#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/ITextComposer.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"

namespace linwright {

namespace {

enum class DefaultRule { kRoman, kJapanese, kNever };

// One provider class; its four instances differ in the key and the rule.
class ComposerServiceProvider : public CZelImplementation<IK2ServiceProvider> {
public:
    ComposerServiceProvider(IZelUnknown* boss, const char* key, DefaultRule rule)
        : CZelImplementation(boss), m_key(key), m_rule(rule)
    {
    }
    void GetName(ZelString* name) override
    {
        if (name)
            name->SetCString(m_key, kTrue);
    }
    ServiceID GetServiceID() override { return kTextComposerService; }
    bool16 IsDefaultServiceProvider() override
    {
        if (m_rule == DefaultRule::kNever)
            return kFalse;
        const bool japanese = WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet;
        return (m_rule == DefaultRule::kJapanese) == japanese ? kTrue : kFalse;
    }
    bool16 IsSessionServiceProvider() override { return kFalse; }
    bool16 HasMultipleIDs() override { return kFalse; }
    // One service, answered by GetServiceID: the list is left as it is.
    void GetServiceIDs(std::vector<ServiceID>&) override {}

private:
    const char* m_key;
    DefaultRule m_rule;
};

class ParagraphComposerProvider final : public ComposerServiceProvider {
public:
    explicit ParagraphComposerProvider(IZelUnknown* boss)
        : ComposerServiceProvider(boss, "Linwright", DefaultRule::kRoman)
    {
    }
};
class JapaneseParagraphComposerProvider final : public ComposerServiceProvider {
public:
    explicit JapaneseParagraphComposerProvider(IZelUnknown* boss)
        : ComposerServiceProvider(boss, "Linwright J", DefaultRule::kJapanese)
    {
    }
};
class SingleLineComposerProvider final : public ComposerServiceProvider {
public:
    explicit SingleLineComposerProvider(IZelUnknown* boss)
        : ComposerServiceProvider(boss, "Linwright Single", DefaultRule::kNever)
    {
    }
};
class JapaneseSingleLineComposerProvider final : public ComposerServiceProvider {
public:
    explicit JapaneseSingleLineComposerProvider(IZelUnknown* boss)
        : ComposerServiceProvider(boss, "Linwright Single J", DefaultRule::kNever)
    {
    }
};

// The vertical flag of the text being composed: the story's writing
// direction (the host's frame object, its parcel model, answers none).
int16_t VerticalOf(IZelUnknown* textBoss)
{
    InterfacePtr<IStoryOptions> options(textBoss, IStoryOptions::kDefaultIID);
    return options && options->IsVertical() ? 1 : 0;
}

// Both composers: the context is acquired for the object's life; a line the
// context does not compose goes to the default composer unless that is
// this very object.
class Composer : public CZelImplementation<ITextComposer> {
public:
    Composer(IZelUnknown* boss, int32_t japanese, bool singleLine)
        : CZelImplementation(boss), m_japanese(japanese), m_singleLine(singleLine), m_context(AcquireComposerContext())
    {
    }
    ~Composer() override
    {
        if (m_context)
            ReleaseComposerContext();
    }
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    // The paragraph composers compose the paragraph's lines together (the
    // paragraph strategy). The single-line composers hand it back (kFalse,
    // the container untouched): the single-line strategy fits one line
    // after the other, which is the host asking line by line.
    bool16 ComposeParagraph(IZelUnknown* textBoss, int32_t startIndex, IZelUnknown* frameObject, int32_t* targetKey,
                            ZelReal* startOffset, IZelUnknown* lineContainer) override
    {
        if (m_singleLine || !m_context || !targetKey || !startOffset)
            return kFalse;
        const int16_t vertical = VerticalOf(textBoss);
        double offset = double(*startOffset);
        auto compose = [&] {
            return ComposeParagraphInStory(*m_context, textBoss, startIndex, frameObject, targetKey, &offset,
                                           lineContainer, m_japanese, vertical);
        };
        const bool16 composed = WithRunMeasure(textBoss, compose);
        *startOffset = offset;
        return composed;
    }

    bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t startIndex, IZelUnknown* textBoss,
                         IZelUnknown* frameObject) override
    {
        if (m_context && (ComposeWithRunMeasure(lineTarget, startIndex, textBoss, frameObject) ||
                          m_context->ComposeLineAt(lineTarget, startIndex, textBoss, frameObject, m_japanese,
                                                   VerticalOf(textBoss))))
            return kTrue;
        InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(
            registry ? registry->QueryDefaultServiceProvider(kTextComposerService) : nullptr);
        InterfacePtr<ITextComposer> other(provider, ITextComposer::kDefaultIID);
        if (!other || other.get() == static_cast<ITextComposer*>(this))
            return kFalse;
        return other->ComposeLineAt(lineTarget, startIndex, textBoss, frameObject);
    }

    int32_t IsJapanese() const { return m_japanese; }

private:
    // The line through the single-line strategy, measured by the module's
    // own run measure over the host's run styles. The measure lives for this
    // one line: its reader keeps every run style it is asked about (with a
    // reference) for its life, and each line's text source makes run styles
    // of its own, so a measure kept across lines would hold the styles of
    // every line ever composed. The fonts its reader finds (handles, no
    // style) are kept by the composer across lines, so that a line does not
    // ask the font configuration for the same family again. A measure
    // already in the context (a caller's own) is used as it is.
    bool16 ComposeWithRunMeasure(IZelUnknown* lineTarget, int32_t startIndex, IZelUnknown* textBoss,
                                 IZelUnknown* frameObject)
    {
        const int16_t vertical = VerticalOf(textBoss);
        return WithRunMeasure(textBoss, [&] {
            return ComposeLineInStory(*m_context, lineTarget, startIndex, textBoss, frameObject, m_japanese, vertical);
        });
    }
    // Runs compose with the context's measure, or, without one, with the
    // module's own for this call: page numbers and section markers from the
    // context's special text, inline objects' widths from the story.
    template <class Compose>
    bool16 WithRunMeasure(IZelUnknown* textBoss, Compose&& compose)
    {
        if (m_context->LineRunMeasure())
            return compose();
        HostRunMeasure measure(m_japanese != 0, &m_fonts, &m_shaper);
        measure.SetSpecialText(&m_context->SpecialText());
        InterfacePtr<ITextModel> model(textBoss, ITextModel::kDefaultIID);
        HostInlineObjects anchored(model.get());
        measure.SetInlineObjects(&anchored);
        m_context->SetLineRunMeasure(&measure);
        const bool16 composed = compose();
        m_context->SetLineRunMeasure(nullptr);
        return composed;
    }

    int32_t m_japanese;
    bool m_singleLine;
    ComposerContext* m_context;
    HostFontTable m_fonts;
    GlyphShaper m_shaper; // its scratch kept across lines
};

class ParagraphComposer final : public Composer {
public:
    explicit ParagraphComposer(IZelUnknown* boss) : Composer(boss, 0, false) {}
};
class JapaneseParagraphComposer final : public Composer {
public:
    explicit JapaneseParagraphComposer(IZelUnknown* boss) : Composer(boss, 1, false) {}
};
class SingleLineComposer final : public Composer {
public:
    explicit SingleLineComposer(IZelUnknown* boss) : Composer(boss, 0, true) {}
};
class JapaneseSingleLineComposer final : public Composer {
public:
    explicit JapaneseSingleLineComposer(IZelUnknown* boss) : Composer(boss, 1, true) {}
};

} // namespace

} // namespace linwright

ZEL_REGISTER_IMPLEMENTATION(linwright::ParagraphComposerProvider, kParagraphComposerProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::JapaneseParagraphComposerProvider, kJapaneseParagraphComposerProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::SingleLineComposerProvider, kSingleLineComposerProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::JapaneseSingleLineComposerProvider, kJapaneseSingleLineComposerProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::ParagraphComposer, kParagraphComposerImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::JapaneseParagraphComposer, kJapaneseParagraphComposerImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::SingleLineComposer, kSingleLineComposerImpl)
ZEL_REGISTER_IMPLEMENTATION(linwright::JapaneseSingleLineComposer, kJapaneseSingleLineComposerImpl)
