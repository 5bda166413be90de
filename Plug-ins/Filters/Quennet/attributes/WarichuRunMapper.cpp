// The warichu run mapper.
#include "Plug-ins/Filters/Quennet/attributes/WarichuRunMapper.h"

#include "Plug-ins/Filters/Quennet/ChangeBracket.h"
#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/StoryDrivers.h"
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

namespace quennet {

using namespace orvelle;

// The cast gives null for any other kind of driver, and Map then returns at once.
WarichuRunMapper::WarichuRunMapper(Element* element, int32_t ownerID, DriverSet& driver)
    : ElementMapper(element, ownerID, driver), m_story(dynamic_cast<StoryDriver*>(&driver))
{}

void WarichuRunMapper::Map(IDataBase* /*db*/, UIDRef* /*document*/, int32_t pass)
{
    const auto* run = dynamic_cast<const ORVWarichuRun*>(GetElement());
    if (!run || !m_story)
        return;
    // Only the positions are stored here; a missing one reads as 0. They stay in the members until
    // pass 2.
    if (pass == 1) {
        GetIntegerValue(run->GetStartCharacterPosition().get(), m_start);
        GetIntegerValue(run->GetEndCharacterPosition().get(), m_end);
        return;
    }
    if (pass != 2)
        return;
    try {
        StoryDriver& story = *m_story;
        // This moves the story's cursor past the run even if a later check returns without
        // applying anything, so the runs that follow still count on from here. They must therefore
        // come in source order.
        const std::optional<HostRange> range = WarichuHostRange(
            story.GetCursor(), m_start, m_end, [&story](int32_t position) { return story.FindEncodingRun(position); });
        if (!range)
            return;
        m_length = range->length;
        // The range counts characters from the start of the cursor's own count; the story's start
        // and offset turn that into a position in the text model.
        const int32_t start = range->start + story.GetStoryStart() + story.GetOffset();
        const std::unique_ptr<AttributeBossList> list = ConvertWarichuAttributes(run->GetNthChild(0));
        // The length can be 0 for a valid range: a single unit of a two-byte run is half a
        // character, and 1 / 2 gives 0.
        if (!list || m_length <= 0)
            return;
        const UIDRef& storyRef = story.GetStory();
        InterfacePtr<ITextModel> model(storyRef, ITextModel::kDefaultIID);
        // A range may end exactly at TotalLength but not beyond it: start 8 with length 4 is
        // refused in a text of 9.
        if (!model || start < 0 || start + m_length > model->TotalLength())
            return;
        InterfacePtr<IAttributeStrand> strand(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        if (!strand)
            return;
        // Declared before the change and in the same scope, so the bracket is still alive while
        // the overrides are applied.
        const ChangeBracket bracket(storyRef.GetDataBase(), "Warichu");
        strand->ApplyOverrides(start, m_length, *list);
    } catch (const Exception&) {
        // Ends the pass quietly.
    }
}

} // namespace quennet
