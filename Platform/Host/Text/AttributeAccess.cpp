// The attribute in force at a story's text: the character strand's run,
// then the paragraph strand's (each its override, then its style and the
// styles that style is based on), then the workspace's text defaults; and
// the run style a position's attributes in force write themselves into.
#include "Platform/Host/Text/StoryPart.h"

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <set>
#include <vector>

namespace host {

bool IsParagraphAttribute(ClassID cls)
{
    constexpr int32_t kParagraphLevel = 1;
    InterfacePtr<IAttributeReporter> reporter(
        static_cast<IAttributeReporter*>(CreateObject(cls, IAttributeReporter::kDefaultIID)));
    return reporter && reporter->GetLevel() == kParagraphLevel;
}

namespace {

// The character and paragraph runs that hold index: their overrides and
// styles.
RunAttributes RunsAt(ITextModel* model, int32_t index)
{
    RunAttributes runs;
    for (ClassID strandClass : {kCharacterStrandBoss, kParagraphStrandBoss}) {
        InterfacePtr<IAttributeStrand> strand(
            static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IAttributeStrand::kDefaultIID)));
        if (!strand)
            continue;
        const bool chars = strandClass == kCharacterStrandBoss;
        (chars ? runs.characterOverrides : runs.paragraphOverrides) = strand->GetOverrides(index);
        (chars ? runs.characterStyle : runs.paragraphStyle) = strand->GetStyleUID(index, nullptr, nullptr);
    }
    return runs;
}


// The style's attribute of the class, else its based-on style's, and so on;
// a chain that comes round again ends there.
IZelUnknown* QueryFromStyles(IDataBase* db, UID style, ClassID cls, ZelIID iid)
{
    std::set<UID> seen;
    while (style != kInvalidUID && seen.insert(style).second) {
        InterfacePtr<ITextAttributes> attributes(db, style, ITextAttributes::kDefaultIID);
        if (attributes)
            if (IZelUnknown* found = attributes->QueryByClassID(cls, iid))
                return found;
        InterfacePtr<IStyleInfo> info(db, style, IStyleInfo::kDefaultIID);
        style = info ? info->GetBasedOn() : kInvalidUID;
    }
    return nullptr;
}

// The text defaults of the database's workspace.
ITextAttributes* QueryTextDefaults(IDataBase* db)
{
    return static_cast<ITextAttributes*>(InstantiateOrNil(db, GetWorkspaceUID(db), ITextAttributes::kDefaultIID));
}

class CTextAttributeAccess final : public CZelImplementation<ITextAttributeAccess> {
public:
    explicit CTextAttributeAccess(IZelUnknown* boss) : CZelImplementation(boss) {}

    IZelUnknown* QueryAttributeAt(int32_t start, int32_t end, ClassID cls, ZelIID iid) override
    {
        InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
        if (!model || start < 0 || end <= start || end > model->TotalLength())
            return nullptr;
        return QueryAttributeInForce(model.get(), start, cls, iid, nullptr);
    }

    IZelUnknown* QueryRunStyleAt(int32_t index, ZelIID iid) override
    {
        InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
        if (!model || index < 0 || index >= model->TotalLength())
            return nullptr;
        InterfacePtr<IRunStyle> style(static_cast<IRunStyle*>(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID)));
        if (!style)
            return nullptr;
        IDataBase* db = ::GetDataBase(this);
        style->SetDataBase(db);
        style->SetStory(::GetUID(this));
        // The runs that hold the index are read once for every class (each
        // class found as QueryAttributeAt finds it).
        const RunAttributes runs = RunsAt(model.get(), index);
        for (ClassID cls : ClassesAt(model.get(), index)) {
            InterfacePtr<IAttributeReporter> reporter(static_cast<IAttributeReporter*>(QueryAttributeOfRuns(
                db, runs, IsParagraphAttribute(cls), cls, IAttributeReporter::kDefaultIID, nullptr)));
            if (reporter)
                reporter->Apply(style.get(), style.get());
        }
        return style->QueryInterface(iid);
    }

    void GatherAttributesAt(int32_t index, AttributeBossList* into) override
    {
        InterfacePtr<ITextModel> model(this, ITextModel::kDefaultIID);
        if (!model || !into || index < 0 || index >= model->TotalLength())
            return;
        // The runs that hold the index are read once for every class.
        const RunAttributes runs = RunsAt(model.get(), index);
        IDataBase* db = ::GetDataBase(this);
        for (ClassID cls : ClassesAt(model.get(), index))
            if (InterfacePtr<IZelUnknown> found{
                    QueryAttributeOfRuns(db, runs, IsParagraphAttribute(cls), cls, IID_IZELUNKNOWN, nullptr)})
                into->ApplyAttribute(found);
    }

private:
    // The classes that may be in force at index: every class any source
    // names, once each, in ascending order. Gathered in one vector (a run
    // style names dozens of classes, and a node for each would be asked of
    // the heap every time a composer reads a run).
    std::vector<ClassID> ClassesAt(ITextModel* model, int32_t index)
    {
        IDataBase* db = ::GetDataBase(this);
        std::vector<ClassID> classes;
        classes.reserve(64);
        auto add = [&](const AttributeBossList* list) {
            for (int32_t i = 0; list && i < list->CountBosses(); ++i)
                classes.push_back(list->GetClassN(i));
        };
        if (InterfacePtr<ITextAttributes> defaults{QueryTextDefaults(db)})
            add(defaults->GetList());
        for (ClassID strandClass : {kCharacterStrandBoss, kParagraphStrandBoss}) {
            InterfacePtr<IAttributeStrand> strand(
                static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IAttributeStrand::kDefaultIID)));
            if (!strand)
                continue;
            add(strand->GetOverrides(index));
            std::set<UID> seen;
            for (UID s = strand->GetStyleUID(index, nullptr, nullptr); s != kInvalidUID && seen.insert(s).second;) {
                if (InterfacePtr<ITextAttributes> attributes{db, s, ITextAttributes::kDefaultIID})
                    add(attributes->GetList());
                InterfacePtr<IStyleInfo> info(db, s, IStyleInfo::kDefaultIID);
                s = info ? info->GetBasedOn() : kInvalidUID;
            }
        }
        std::sort(classes.begin(), classes.end());
        classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
        return classes;
    }
};

} // namespace

IZelUnknown* QueryAttributeOfRuns(IDataBase* db, const RunAttributes& runs, bool paragraph, ClassID cls, ZelIID iid,
                                  bool* fromDefaults)
{
    if (fromDefaults)
        *fromDefaults = false;
    if (!paragraph) {
        if (runs.characterOverrides)
            if (IZelUnknown* found = runs.characterOverrides->QueryByClassID(cls, iid))
                return found;
        if (IZelUnknown* found = QueryFromStyles(db, runs.characterStyle, cls, iid))
            return found;
    }
    if (runs.paragraphOverrides)
        if (IZelUnknown* found = runs.paragraphOverrides->QueryByClassID(cls, iid))
            return found;
    if (IZelUnknown* found = QueryFromStyles(db, runs.paragraphStyle, cls, iid))
        return found;
    if (fromDefaults)
        *fromDefaults = true;
    InterfacePtr<ITextAttributes> defaults(QueryTextDefaults(db));
    return defaults ? defaults->QueryByClassID(cls, iid) : nullptr;
}

IZelUnknown* QueryAttributeInForce(ITextModel* model, int32_t index, ClassID cls, ZelIID iid, bool* fromDefaults)
{
    if (fromDefaults)
        *fromDefaults = false;
    if (!model || index < 0 || index >= model->TotalLength())
        return nullptr;
    const RunAttributes runs = RunsAt(model, index);
    return QueryAttributeOfRuns(::GetDataBase(model), runs, IsParagraphAttribute(cls), cls, iid, fromDefaults);
}

void RegisterTextAttributeAccess(HostRegistrar& r) { r.Implementation<CTextAttributeAccess>(kTextAttributeAccessImpl); }

} // namespace host
