// The table-of-contents style mapper.
#include "Plug-ins/Filters/Quennet/attributes/ContentsMapper.h"
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"

namespace quennet {

using namespace orvelle;

namespace {

// The host style converted for a style reference; kInvalidUID when none.
UID StyleOf(const std::unique_ptr<Value>& got)
{
    // A ref of -1 means no reference was read, and the map is then not asked at all. The result of
    // GetStyleUID is ignored because uid starts as kInvalidUID, which is what callers test for.
    int32_t ref = -1;
    GetReferenceValue(got.get(), ref);
    UID uid = kInvalidUID;
    if (ref != -1)
        GetStyleUID(static_cast<ElementID>(ref), uid);
    return uid;
}

// Fills the whole settings record before it creates any command, so a throw on the way, such as
// the one for no entries, leaves the document as it was. Map catches what is thrown here.
void Convert(const ORVTOCStyle& element, int32_t elementID)
{
    const UIDRef& target = GetTargetDocument();
    IDataBase* db = target.GetDataBase();
    InterfacePtr<IDocument> document(target, IDocument::kDefaultIID);
    ThrowIfNil(document.get(), "Unable to acquire IDocument");
    const UID workspace = document->GetDocWorkSpace();

    TOCStyleSettings settings;
    GetTextValue(element.GetTitle().get(), settings.title);
    GetTextValue(element.GetName().get(), settings.name);
    settings.titleStyle = StyleOf(element.GetTOCTitleStyle());
    int32_t hidden = 0;
    GetBooleanValue(element.GetIncludeParagraphsOnHiddenLayers().get(), hidden);
    settings.includeHiddenLayers = hidden ? kTrue : kFalse;

    if (const Element* entries = element.GetChild(EL::kORVTOCEntryList)) {
        for (int32_t i = 0; i < entries->GetChildCount(); ++i) {
            const auto* e = dynamic_cast<const ORVTOCEntry*>(entries->GetNthChild(i));
            if (!e)
                continue;
            TOCEntry entry;
            entry.style = StyleOf(e->GetStyleID());
            // With styles 12 and 11 converted and 13 not, entries 12, 13, 11 become two entries,
            // 12 then 11.
            if (entry.style == kInvalidUID)
                continue; // its paragraph style was not converted
            // An entry without a level goes to level 1.
            int32_t level = 1;
            if (auto got = e->GetLevel())
                GetIntegerValue(got.get(), level);
            entry.level = static_cast<int16_t>(level);
            entry.entryStyle = StyleOf(e->GetFormatStyleID());
            // Without a separator the entry keeps the one TOCEntry starts with, which the test
            // expects to be a tab.
            if (auto got = e->GetSeparator())
                GetTextValue(got.get(), entry.separator);
            entry.pageNumberStyle = StyleOf(e->GetPageNumberingStyle());
            int32_t format = -1;
            GetEnumValue<ValueTableOfContentsFormatEnum>(e->GetTableOfContentsFormat().get(), format);
            // Format 1 gives position 1, format 2 gives 0, and everything else gives 2, including
            // the -1 that stands for no format read.
            entry.pageNumberPosition = format == 1 ? 1 : format == 2 ? 0 : 2;
            // The name comes from the converted host style, not from the element. An entry whose
            // style has no IStyleInfo is still kept, without a name.
            InterfacePtr<IStyleInfo> info(db, entry.style, IStyleInfo::kDefaultIID);
            if (info)
                entry.styleName = info->GetName();
            settings.entries.push_back(entry);
        }
    }
    if (settings.entries.empty())
        throw BadParameter("No TOC Entries are populated");

    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewTOCStyleCmdBoss));
    InterfacePtr<ITOCStyleCmdData> data(cmd, ITOCStyleCmdData::kDefaultIID);
    ThrowIfNil(data.get(), "Unable to acquire ITOCStyleCmdData");
    data->SetSettings(settings);
    // The command works on the document's workspace, the same object whose style list is searched
    // below.
    cmd->SetItemList(UIDList(db, std::vector<UID>{workspace}));
    if (CmdUtils::ProcessCommand(cmd) != 0) {
        // Map swallows the exception, so the global error is cleared first; left set, it would
        // outlast this style and be seen by later work.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        throw Exception("Unable to create the TOC style");
    }
    InterfacePtr<ITOCStyleList> list(db, workspace, ITOCStyleList::kDefaultIID);
    ThrowIfNil(list.get(), "Unable to acquire ITOCStyleList");
    // The new style's UID is found by its name, then recorded under the element's ID so that later
    // lookups by that ID reach it.
    const UID made = list->FindStyle(settings.name);
    if (made != kInvalidUID)
        AddStyleUID(made, static_cast<ElementID>(elementID));
}

} // namespace

void TOCMapper::Map(IDataBase* /*db*/, UIDRef* /*document*/, int32_t pass)
{
    // The mapper can be run for several passes; without this test each one would create the style
    // again.
    if (pass != 1)
        return;
    const auto* element = dynamic_cast<const ORVTOCStyle*>(GetElement());
    if (!element)
        return;
    // Only types derived from Exception stop here; other exceptions go on to the caller.
    try {
        Convert(*element, GetElementID());
    } catch (const Exception&) {
    }
}

} // namespace quennet
