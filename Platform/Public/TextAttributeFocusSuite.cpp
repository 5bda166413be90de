/*
 * Reads and changes the attributes of the selected text, held as ranges of text models. Reading
 * cuts the ranges into stretches over which neither strand's run changes, gathers the attributes
 * at the start of each, and sorts the classes into those that agree throughout and those that
 * don't. The counting and query calls repeat this pass each time and keep no result. Changing
 * issues commands range by range inside one command sequence, which is ended as a whole or aborted
 * at the first error.
 */
#include "Platform/Public/ITextAttributeSuite.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Two attributes of one class agree when they are one object (runs that
// share a list) or their values are equal.
bool SameValue(IZelUnknown* a, IZelUnknown* b)
{
    if (a == b)
        return true;
    // Each object goes alone into a list so that the lists' own comparison decides whether the
    // values are equal.
    AttributeBossList left, right;
    left.ApplyAttribute(a);
    right.ApplyAttribute(b);
    return left.IsEqual(right) != kFalse;
}

// Calls visit(model, start, end) for each stretch of the ranges over which
// neither strand's run changes.
template <class Visit>
void ForEachStretch(const Marrowby::TextRangeList& ranges, Visit visit)
{
    for (const Marrowby::TextRange& range : ranges) {
        ITextModel* model = range.model.get();
        if (!model)
            continue;
        InterfacePtr<IAttributeStrand> strands[] = {
            InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(
                model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID))),
            InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(
                model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)))};
        // Clamped to the text, so a range reaching past either end is cut short, and an empty one
        // gives no stretch.
        const int32_t end = std::min(range.end, model->TotalLength());
        for (int32_t at = std::max(range.start, int32_t(0)); at < end;) {
            // The nearest run end of the two strands closes the stretch. For a range 0 to 10 with
            // a character run ending at 4 and a paragraph run ending at 7, the visits are 0-4, 4-7
            // and 7-10.
            int32_t next = end;
            for (const auto& strand : strands) {
                int32_t runStart = 0, runLength = 0;
                if (strand)
                    strand->GetStyleUID(at, &runStart, &runLength);
                // A missing strand leaves both numbers 0 and so sets no limit. Taking only ends
                // beyond at keeps next greater than at, without which the loop would not advance.
                if (runStart + runLength > at)
                    next = std::min(next, runStart + runLength);
            }
            visit(model, at, next);
            at = next;
        }
    }
}

} // namespace

void CTextAttributeFocusSuite::CopyToAttributeLists(AttributeBossList* common, AttributeBossList* mixed)
{
    // The list belongs to this call. Without one, an empty list is passed on, so both outputs are
    // still cleared.
    std::unique_ptr<Marrowby::TextRangeList> ranges(QueryTextRanges());
    CopyRangeAttributesToLists(ranges ? *ranges : Marrowby::TextRangeList(), common, mixed);
}

void CopyRangeAttributesToLists(const Marrowby::TextRangeList& ranges, AttributeBossList* common,
                                AttributeBossList* mixed)
{
    if (common)
        common->ClearAllOverrides();
    if (mixed)
        mixed->ClearAllOverrides();
    AttributeBossList first; // each class's first value
    std::set<ClassID> differ;
    // Kept apart from first being empty: a first stretch with no attributes still counts, and
    // classes met later are then mixed.
    bool any = false;
    ForEachStretch(ranges, [&](ITextModel* model, int32_t start, int32_t) {
        InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
        if (!access)
            return;
        AttributeBossList here;
        // One position is enough, since no run changes before the stretch ends.
        access->GatherAttributesAt(start, &here);
        if (!any) {
            first = here;
            any = true;
            return;
        }
        // A class missing on either side, or of another value, is mixed.
        for (int32_t i = 0; i < first.CountBosses(); ++i) {
            const ClassID cls = first.GetClassN(i);
            // Once a class differs no later stretch can make it agree, so the comparison is
            // spared.
            if (differ.count(cls))
                continue;
            InterfacePtr<IZelUnknown> mine(first.QueryBossN(i, IID_IZELUNKNOWN));
            InterfacePtr<IZelUnknown> theirs(here.QueryByClassID(cls, IID_IZELUNKNOWN));
            if (!theirs || !SameValue(mine.get(), theirs.get()))
                differ.insert(cls);
        }
        // A class first met here was absent from an earlier stretch, so it's mixed at once. With
        // A=1, B=2 in one stretch and A=1, C=3 in the next, A is common while B and C are mixed.
        // Storing the value in first gives the mixed list the earliest value met.
        for (int32_t i = 0; i < here.CountBosses(); ++i)
            if (!first.ContainsClass(here.GetClassN(i))) {
                InterfacePtr<IZelUnknown> value(here.QueryBossN(i, IID_IZELUNKNOWN));
                first.ApplyAttribute(value);
                differ.insert(here.GetClassN(i));
            }
    });
    for (int32_t i = 0; i < first.CountBosses(); ++i) {
        // Either output may be null; its classes are then dropped.
        AttributeBossList* into = differ.count(first.GetClassN(i)) ? mixed : common;
        if (into) {
            InterfacePtr<IZelUnknown> value(first.QueryBossN(i, IID_IZELUNKNOWN));
            into->ApplyAttribute(value);
        }
    }
}

int32_t CTextAttributeFocusSuite::CountAttributes()
{
    AttributeBossList common;
    CopyToAttributeLists(&common, nullptr);
    return common.CountBosses();
}

// n indexes the common list, which is rebuilt here, so an index from CountAttributes holds only
// while the selection and its attributes stay the same. The returned reference keeps the object
// alive after the local list goes.
IZelUnknown* CTextAttributeFocusSuite::QueryAttributeN(int32_t n, ZelIID iid)
{
    AttributeBossList common;
    CopyToAttributeLists(&common, nullptr);
    return common.QueryBossN(n, iid);
}

// Counts stretches, not distinct styles: two ranges inside a single run count as two, and an
// insertion point counts as none.
int32_t CTextAttributeFocusSuite::CountSelectedRuns()
{
    std::unique_ptr<Marrowby::TextRangeList> ranges(QueryTextRanges());
    int32_t count = 0;
    if (ranges)
        ForEachStretch(*ranges, [&](ITextModel*, int32_t, int32_t) { ++count; });
    return count;
}

bool16 CTextAttributeFocusSuite::CanApplyAttributes()
{
    std::unique_ptr<Marrowby::TextRangeList> ranges(QueryTextRanges());
    if (!ranges || !GetTableDataBase())
        return kFalse;
    // One range with text in it is enough; a selection of bare insertion points can't take
    // attributes here.
    for (const Marrowby::TextRange& range : *ranges)
        if (range.model && range.end > range.start)
            return kTrue;
    return kFalse;
}

// Wraps the attribute in a list of one so that it takes the same path as a whole list, with
// nothing to remove.
int32_t CTextAttributeFocusSuite::ApplyAttribute(const IZelUnknown* attribute)
{
    AttributeBossList list;
    list.ApplyAttribute(attribute);
    return ApplyAttributes(&list, nullptr, 0);
}

int32_t CTextAttributeFocusSuite::ApplyAttributes(const AttributeBossList* apply, const AttributeBossList* remove,
                                                  int32_t x)
{
    std::unique_ptr<Marrowby::TextRangeList> ranges(QueryTextRanges());
    return ApplyToRanges(ranges ? *ranges : Marrowby::TextRangeList(), apply, remove, x);
}

// Returns 0 on success. A negative keepValues leaves the command's flag as it was made; 0 clears
// it and a positive number sets it.
int32_t CTextAttributeFocusSuite::ApplyToRanges(const Marrowby::TextRangeList& ranges, const AttributeBossList* apply,
                                                const AttributeBossList* remove, int32_t x, int32_t keepValues)
{
    Utils<ICmdUtils> cmds;
    Utils<ITextAttrUtils> attrs;
    if (!cmds || !attrs)
        return 1;
    // From here each path must end or abort the sequence, so errors leave the loops by way of
    // error instead of returning. With no ranges the sequence is ended empty.
    ICommandSequence* seq = cmds->BeginCommandSequence();
    if (!seq)
        return 1;
    // One story serves every range: the selection's text lies in one.
    ITextModel* model = ranges.empty() ? nullptr : ranges.front().model.get();
    int32_t error = 0;
    for (const Marrowby::TextRange& range : ranges) {
        if (error != 0)
            break;
        if (apply) {
            InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model, range.start, range.end - range.start, 0, x));
            InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
            if (cmd && data) {
                // The command is credited to the first class in the list, as it has room for one
                // creator; GetClassN(0) needs a list that isn't empty.
                if (apply->CountBosses() > 0)
                    cmd->SetCreatorID(apply->GetClassN(0));
                data->GetAttributeList()->ApplyAttributes(apply);
                if (keepValues >= 0)
                    if (InterfacePtr<IBoolData> keep{cmd, IID_IKEEPTEXTVALUES})
                        keep->Set(keepValues ? kTrue : kFalse);
                error = cmds->ProcessCommand(cmd);
            }
        }
        // Removal takes one command per class and follows the apply, so within a range a class in
        // both lists is removed last. A failed apply skips it.
        for (int32_t i = 0; remove && error == 0 && i < remove->CountBosses(); ++i) {
            InterfacePtr<ICommand> cmd(
                attrs->MakeRemoveAttributeCmd(model, range.start, range.end - range.start, remove->GetClassN(i), x));
            if (cmd) {
                cmd->SetCreatorID(remove->GetClassN(i));
                error = cmds->ProcessCommand(cmd);
            }
        }
    }
    if (error != 0) {
        cmds->AbortCommandSequence(seq);
        return error;
    }
    return cmds->EndCommandSequence(seq);
}

// Several changes may report into one message list; the check keeps this suite's entry from being
// added twice.
void CTextAttributeFocusSuite::MarkAffected(SelectionMessageList* outgoing)
{
    if (outgoing && !outgoing->Has(ITextAttributeSuite::kDefaultIID))
        outgoing->Add(ITextAttributeSuite::kDefaultIID, nullptr);
}

void CTextAttributeFocusSuite::SelectionChanged(IZelUnknown*, SelectionMessageList* outgoing) { MarkAffected(outgoing); }

void CTextAttributeFocusSuite::SelectionAttributesChanged(SelectionMessageList* outgoing, IZelUnknown*)
{
    MarkAffected(outgoing);
}
