// Tables as elements of text (0xb6ab): the tables anchored in the stretch of
// a story that a story, a text frame, a paragraph or a cell stands for,
// counted, found by index or position, made there (a new empty table at an
// insertion point, or the stretch's text made a table), and a table's place
// in its story.
#include "Required/Gridmere/scripting/TableScripting.h"

#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextScriptUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/CellTextLocator.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <vector>

namespace gridmere {

namespace {

constexpr ImplementationID kTablesScriptProviderImpl{0xb6ab};

// A stretch of a story: [start, start + length).
struct TextStretch {
    InterfacePtr<ITextModel> story;
    int32_t start = 0;
    int32_t length = 0;
    // The kind tells Make how much trimming is still due: a kStory stretch is measured again from
    // the primary thread, a kRange may still include its thread's last character, and a kCell has
    // already lost its closing return.
    enum Kind { kStory, kRange, kCell } kind = kStory;
};

// Resolves a script object by trying three readings in turn: a story, a text range, then a table
// area. The order decides the kind when an object answers to more than one. Callers must check the
// result before using out, since a range whose story cannot be had fails after out has been
// written.
int32_t StretchOf(IScript* object, TextStretch& out)
{
    if (!object)
        return kScriptFailure;
    if (InterfacePtr<ITextModel> story{object, ITextModel::kDefaultIID}) {
        out = {story, 0, story->TotalLength(), TextStretch::kStory};
        return kScriptNoError;
    }
    Utils<ITextScriptUtils> text;
    UIDRef story;
    int32_t start = 0, length = 0;
    if (text && text->GetTextRange(object, &story, &start, &length) == kScriptNoError) {
        out = {InterfacePtr<ITextModel>(story, ITextModel::kDefaultIID), start, length, TextStretch::kRange};
        return out.story ? kScriptNoError : kScriptFailure;
    }
    InterfacePtr<ITableScriptArea> where(object, ITableScriptArea::kDefaultIID);
    if (!where)
        return kScriptFailure;
    InterfacePtr<IGridmere> table(where->QueryTable());
    GridArea area;
    const int32_t result = where->GetArea(&area);
    if (result != kScriptNoError)
        return result;
    // Only the top left cell of the area is used, so an area of several cells stands for the text
    // of its first one.
    CellTextLocator cells(table);
    if (!cells.IsValid())
        return kScriptFailure;
    // The cell's text without its closing return.
    const RangeData range = cells.GetTextRange({area.topRow, area.leftCol});
    // The guard keeps an empty range at length 0 instead of -1. A cell range of 12 to 18 gives
    // start 12 and length 5.
    out = {InterfacePtr<ITextModel>(cells.QueryStory()), range.start, range.Length() > 0 ? range.Length() - 1 : 0,
           TextStretch::kCell};
    return kScriptNoError;
}

// The tables anchored in the stretch, in text order: owned items that are
// a table's anchoring frame (the further frames of a table over several
// frames do not count again).
std::vector<UIDRef> TablesIn(const TextStretch& s)
{
    std::vector<UIDRef> tables;
    Utils<ITextNormalizer> text;
    std::vector<OwnedItemData> items;
    if (!text || !s.story)
        return tables;
    text->CollectOwnedItems(s.story, s.start, s.length, &items);
    IDataBase* db = ::GetDataBase(s.story);
    for (const OwnedItemData& item : items) {
        if (item.cls != kTableFrameBoss)
            continue;
        InterfacePtr<ITableLayout> layout(db, item.uid, ITableLayout::kDefaultIID);
        const UIDRef table = layout ? layout->GetTableRef() : UIDRef();
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        // A continuation frame leads to the same table but is not the item the link names, so it
        // is dropped here and the table is listed once.
        if (link && link->GetOwnedItem() == item.uid)
            tables.push_back(table);
    }
    return tables;
}

// A position moved out of a table's text (its anchor and row characters):
// forward to its end or back to its start when it falls strictly inside.
// Only the tables of the position's own thread can hold it.
int32_t OutOfTables(ITextModel* story, int32_t position, bool forward)
{
    InterfacePtr<ITableTextRanges> tables(story, ITableTextRanges::kDefaultIID);
    std::vector<RangeData> ranges;
    if (tables)
        tables->CollectTableRanges(position, &ranges);
    for (const RangeData& r : ranges)
        if (r.start < position && position < r.end)
            return forward ? r.end : r.start;
    return position;
}

// Serves tables as children of text objects. Describe registers the collection, events and
// properties; GetObject, the count event and the pidx property all number tables through TablesIn,
// so their answers agree; Make handles creation. A new code needs both an entry in Describe and a
// branch in the matching handler, because unmatched codes go to the base class.
class CTablesScriptProvider : public RepresentScriptProvider {
public:
    explicit CTablesScriptProvider(IZelUnknown* boss) : RepresentScriptProvider(boss) {}
    void Describe(ScriptProviderTable& table) override
    {
        const std::vector<ScriptID> parents{FourCC("txtf"), FourCC("cflo"), FourCC("ctxt"), FourCC("cha "),
                                            FourCC("cwor"), FourCC("clin"), FourCC("cpar"), FourCC("Ccol"),
                                            FourCC("txsr"), FourCC("cins"), kCellScriptType};
        table.Collection(FourCC("Tbls"), kTableScriptType, parents, kTablesAutomationGUID);
        for (ScriptID p : parents)
            for (ScriptID e : {FourCC("cnte"), FourCC("crel")})
                table.Event(p, e);
        table.Property({kTableScriptType}, FourCC("STof"), false);
        table.Property({kTableScriptType}, FourCC("pidx"), false);
    }

    // A request that matches no table succeeds and leaves found as it was; failure is kept for a
    // parent that is no text stretch or for missing request data.
    int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                      std::vector<InterfacePtr<IScript>>& found) override
    {
        TextStretch s;
        const int32_t result = StretchOf(parent, s);
        if (result != kScriptNoError || !data)
            return result != kScriptNoError ? result : kScriptFailure;
        const ScriptData& value = data->GetIndexValue();
        auto add = [&](const UIDRef& table) {
            if (InterfacePtr<IScript> script{table, IScript::kDefaultIID})
                found.push_back(script);
        };
        switch (data->GetIndexForm()) {
        case kFormByID: {
            int32_t uid = 0;
            IDataBase* db = ::GetDataBase(s.story);
            // The class is checked before the UID is used as a table, so the ID of some other kind
            // of object finds nothing.
            if (value.GetInt32(&uid) != kScriptNoError || !db || db->GetClass(UID(uint32_t(uid))) != kTableModelBoss)
                return kScriptNoError;
            add(UIDRef(db, UID(uint32_t(uid))));
            return kScriptNoError;
        }
        case kFormByIndex:
        case kFormByPosition: {
            const std::vector<UIDRef> tables = TablesIn(s);
            const int32_t c = int32_t(tables.size());
            int32_t n = 0;
            ScriptID where = 0;
            // A number is tried first; a value that is not a number is then read as an enumerated
            // position.
            if (value.GetInt32(&n) == kScriptNoError) {
                if (n < 0)
                    n += c + 1;
                if (n >= 1 && n <= c)
                    add(tables[size_t(n - 1)]);
                return kScriptNoError;
            }
            Utils<IScriptUtils> utils;
            std::vector<int32_t> positions;
            if (value.GetEnum(&where) != kScriptNoError || !utils ||
                utils->ChoosePositions(where, c, positions) != kScriptNoError)
                return kScriptNoError;
            for (int32_t p : positions)
                add(tables[size_t(p)]);
            return kScriptNoError;
        }
        default: return kScriptNoError;
        }
    }

    int32_t AccessProperty(ScriptID code, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (code != FourCC("STof") && code != FourCC("pidx"))
            return RepresentScriptProvider::AccessProperty(code, data, object, flags);
        InterfacePtr<ITableStoryLink> link(object, ITableStoryLink::kDefaultIID);
        // Both properties can only be read; a request without the get flag fails.
        if (!link || !data || !(flags & kScriptGet))
            return kScriptFailure;
        if (code == FourCC("STof")) {
            data->AppendReturnData(object, code, ScriptData::Int32(link->GetTextIndex()));
            return kScriptNoError;
        }
        InterfacePtr<ITextModel> story(link->QueryStoryTextModel());
        if (!story)
            return kScriptFailure;
        // The index is counted over the whole story, whichever text object the table was reached
        // through. It therefore matches GetObject's numbering when the parent is the story, but
        // can differ for a paragraph or a cell.
        const std::vector<UIDRef> tables = TablesIn({story, 0, story->TotalLength(), TextStretch::kStory});
        const UID me = ::GetUID(link);
        for (size_t i = 0; i < tables.size(); ++i)
            if (tables[i].GetUID() == me) {
                // Script indexes start at 1, in step with the n - 1 in GetObject.
                data->AppendReturnData(object, code, ScriptData::Int32(int32_t(i + 1)));
                return kScriptNoError;
            }
        return kScriptFailure;
    }

    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        if (!data || !target)
            return kScriptFailure;
        if (event == FourCC("cnte")) {
            TextStretch s;
            // A target that cannot be resolved to a stretch counts as 0 tables and raises no
            // error.
            const int32_t n = StretchOf(target, s) == kScriptNoError ? int32_t(TablesIn(s).size()) : 0;
            data->AppendReturnData(target, event, ScriptData::Int32(n));
            return kScriptNoError;
        }
        if (event != FourCC("crel"))
            return RepresentScriptProvider::HandleEvent(event, data, target);
        return Make(data, target);
    }

private:
    // Works in two steps: the position and target are first reduced to a range from start to end
    // in one story, then an empty range or a reference table leads to a new table, and any other
    // range has its text converted. Collapsing start and end onto each other is thus how the code
    // below asks for an insertion.
    static int32_t Make(IScriptRequestData* data, IScript* target)
    {
        Utils<IScriptUtils> scripts;
        Utils<ITableUtils> utils;
        if (!target->GetDataBase() || !scripts || !utils)
            return kScriptFailure;
        ScriptID position = 0;
        IScript* raw = nullptr;
        int32_t result = scripts->GetLocation(data, &position, &raw);
        InterfacePtr<IScript> reference(raw);
        if (result != kScriptNoError)
            return result;
        InterfacePtr<ITextModel> story;
        int32_t start = 0, end = 0;
        // Before and after are measured from the reference table, while the other positions are
        // measured from the target.
        const bool beside = position == FourCC("befo") || position == FourCC("afte");
        const bool atStart = position == FourCC("bgng"), atEnd = position == FourCC("end ");
        if (beside) {
            if (!reference)
                return kScriptTypeMismatch;
            InterfacePtr<ITableStoryLink> link(reference, ITableStoryLink::kDefaultIID);
            InterfacePtr<IGridmere> table(reference, IGridmere::kDefaultIID);
            story = InterfacePtr<ITextModel>(link ? link->QueryStoryTextModel() : nullptr);
            if (!link || !table || !story)
                return kScriptPropertyNotFound;
            // The range covers the reference table's whole text, so start is the place just before
            // it and end the place just after it.
            start = link->GetTextIndex();
            end = start + link->GetTextLength(table->GetTotalArea());
        } else {
            TextStretch s;
            if (StretchOf(target, s) != kScriptNoError || !s.story)
                return kScriptReadOnly;
            story = s.story;
            // The story's own text (its cells' threads follow it); its final
            // character is never part of the range.
            const int32_t total = story->GetPrimaryStoryThreadSpan();
            if (s.kind == TextStretch::kStory) {
                // With a primary span of 11, no position gives 0 to 10 and converts the text, the
                // beginning gives 0 to 0, and the end gives 10 to 10. The last two insert an empty
                // table.
                start = atEnd ? total - 1 : 0;
                end = atStart ? 0 : total - 1;
            } else if (target->GetObjectType() == FourCC("cpar")) {
                // A paragraph's text stops before its paragraph end.
                end = s.length > 0 ? s.start + s.length - 1 : s.start;
                start = atEnd ? end : s.start;
                if (atStart)
                    end = start;
            } else {
                // A stretch that reaches the end of its thread (the story's
                // final character, a cell's closing return) stops before it.
                end = s.start + s.length;
                int32_t threadStart = 0, threadLength = 0;
                InterfacePtr<IZelUnknown> thread(story->QueryTextObject(s.start, &threadStart, &threadLength));
                // For a thread at 0 with length 10, a range ending at 10 is cut back to 9. A cell
                // is left out of this test because StretchOf has already taken off its return.
                if (s.kind == TextStretch::kRange && thread && end >= threadStart + threadLength)
                    end = threadStart + threadLength - 1;
                start = atEnd ? end : s.start;
                if (atStart)
                    end = start;
            }
        }
        UIDRef made;
        // A reference forces insertion even though its range is not empty; otherwise the reference
        // table's own text would be converted.
        if (start >= end || reference) {
            int32_t at = 0;
            // Insertion goes at the end of the range unless the position asks for before or the
            // beginning. The point is moved in the same direction, so that it never splits the
            // text of a table it falls within.
            if (position == FourCC("Unkn") || position == FourCC("afte") || atEnd)
                at = OutOfTables(story, end, true);
            else if (position == FourCC("befo") || atStart)
                at = OutOfTables(story, start, false);
            else
                return kScriptFailure;
            ZelReal height = 0.0, width = 0.0;
            // The size is worked out for the same 4 by 4 grid that InsertTable is given below, so
            // the two calls must change together.
            utils->GetNewTableCellSize(story, at, 4, 4, height, width);
            // The new table is the one the story did not list before: at a
            // position inside a cell, the text there is also the outer
            // table's.
            InterfacePtr<ITableTextRanges> listed(story, ITableTextRanges::kDefaultIID);
            if (!listed)
                return kScriptFailure;
            std::vector<UID> before;
            for (int32_t i = 0, n = listed->GetTableCount(); i < n; ++i)
                before.push_back(listed->GetTableUID(i));
            // The binary search below needs a sorted list, and the snapshot must be taken before
            // the insertion for the comparison to mean anything.
            std::sort(before.begin(), before.end());
            if ((result = utils->InsertTable(story, at, 0, 4, 4, ZelReal(0.0), width, kTextCellStoryThreadBoss, 0)) != 0)
                return result;
            for (int32_t i = 0, n = listed->GetTableCount(); i < n; ++i)
                if (!std::binary_search(before.begin(), before.end(), listed->GetTableUID(i)))
                    made = UIDRef(::GetDataBase(story), listed->GetTableUID(i));
        } else {
            // The range is widened so that a table is taken whole or not at all. With a table at 5
            // to 20, a range of 8 to 30 becomes 5 to 30.
            start = OutOfTables(story, start, false);
            end = OutOfTables(story, end, true);
            made = utils->ConvertTextToTable(story, RangeData{start, end, 0});
        }
        InterfacePtr<IScript> created(made, IScript::kDefaultIID);
        if (!created)
            return kScriptFailure;
        // By now the table exists, so if applying the properties fails, it is still handed back to
        // the script and the error is returned alongside it.
        if (!data->GetPropertiesRecord().empty())
            result = scripts->ApplyProperties(data->GetPropertiesRecord(), created, kTableScriptType);
        data->AppendReturnData(target, FourCC("crel"), ScriptData::Object(created));
        return result;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTablesScriptProvider, kTablesScriptProviderImpl)

} // namespace gridmere
