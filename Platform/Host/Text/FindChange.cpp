// Find and change of text attributes over a document's stories. The engine
// reads the attributes in force run by run (where both the character and
// the paragraph strand's runs hold), notes every run whose attributes match
// the settings' find list, and only then applies the change list to each
// through the attribute utility's commands, inside one sequence: applying
// changes no positions, so the runs noted stay right.
#include "Platform/Host/Text/FontFaces.h"

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFindChange.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace host {

namespace {

// Keeps one set of find and change settings on the session workspace and runs a change-all from
// it. Two commands write the settings: each carries its values on a data interface of its own
// boss, and its Do hands them over through QuerySettings. The engine gets nothing from its caller
// but a place for the count; database, find list and change list come from those same settings.
// The attributes command therefore has to be processed before ChangeAll has anything to search.
constexpr ImplementationID kFindChangeSettingsImpl{0x7f9f2};
constexpr ImplementationID kFindChangeAttributesDataImpl{0x7f9f3};
constexpr ImplementationID kFindChangeAttributesCmdImpl{0x7f9f4};
constexpr ImplementationID kFindChangeOptionsDataImpl{0x7f9f5};
constexpr ImplementationID kFindChangeOptionsCmdImpl{0x7f9f6};
constexpr ImplementationID kFindChangeEngineImpl{0x7f9f7};

// Gives null when there are no front document utilities, so callers test the result. Each caller
// here puts the pointer straight into an InterfacePtr, which takes over the reference.
IFindChangeSettings* QuerySettings()
{
    Utils<IFrontDocUtils> front;
    return front ? static_cast<IFindChangeSettings*>(front->QuerySessionWorkspace(IFindChangeSettings::kDefaultIID)) : nullptr;
}

// The session's copy of what to find and what to change. It holds its own lists, so the command
// that delivered them can go away afterwards.
class CFindChangeSettings : public CZelImplementation<IFindChangeSettings> {
public:
    explicit CFindChangeSettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Through the database table, so a document closed since is none.
    IDataBase* GetDataBase() override
    {
        Utils<IDataBaseTable> table;
        return m_db && table ? table->FromValue32(m_db) : nullptr;
    }
    const AttributeBossList& GetFindAttributes() override { return m_find; }
    const AttributeBossList& GetChangeAttributes() override { return m_change; }
    UID GetFindStyle() override { return m_findStyle; }
    UID GetChangeStyle() override { return m_changeStyle; }
    FindChangeOptions GetOptions() override { return m_options; }
    void SetAttributes(IDataBase* db, const AttributeBossList& find, const AttributeBossList& change, UID findStyle,
                       UID changeStyle) override
    {
        // The database is remembered by number, with 0 for none. A stored pointer would dangle
        // once the document closed, while a number is looked up afresh on each GetDataBase.
        m_db = db ? db->GetValue32() : 0;
        m_find = find;
        m_change = change;
        m_findStyle = findStyle;
        m_changeStyle = changeStyle;
    }
    void SetOptions(const FindChangeOptions& options) override { m_options = options; }

private:
    int32_t m_db = 0;
    AttributeBossList m_find, m_change;
    UID m_findStyle = kInvalidUID, m_changeStyle = kInvalidUID;
    FindChangeOptions m_options;
};

// Carries the attributes command's input until Do runs. The interface's methods here only reset or
// set, so the fields are public for the command to read.
class CFindChangeAttributesData : public CZelImplementation<IFindChangeAttributesData> {
public:
    explicit CFindChangeAttributesData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void ResetFindAttributes() override { m_find.ClearAllOverrides(); }
    void ResetChangeAttributes() override { m_change.ClearAllOverrides(); }
    void ResetFindStyle() override { m_findStyle = kInvalidUID; }
    void ResetChangeStyle() override { m_changeStyle = kInvalidUID; }
    // Empties the find list alone; database, style and change list stay. Called after
    // SetFindAttributes it would throw away the list just set, so it belongs before it.
    void PrepareFind() override { m_find.ClearAllOverrides(); }
    void SetDataBase(IDataBase* db) override { m_db = db; }
    void SetFindAttributes(const AttributeBossList& list) override { m_find = list; }
    void PrepareChange() override { m_change.ClearAllOverrides(); }
    void SetChangeAttributes(const AttributeBossList& list) override { m_change = list; }
    void SetFindStyle(UID style) override { m_findStyle = style; }
    void SetChangeStyle(UID style) override { m_changeStyle = style; }

    IDataBase* m_db = nullptr;
    AttributeBossList m_find, m_change;
    UID m_findStyle = kInvalidUID, m_changeStyle = kInvalidUID;
};

class CFindChangeAttributesCmd : public Command {
public:
    explicit CFindChangeAttributesCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    // Replaces the database, both lists and both styles in one call. A value the caller never set
    // goes over as its default, so a command without a database leaves the settings with none and
    // ChangeAll then searches nothing.
    void Do() override
    {
        InterfacePtr<IFindChangeAttributesData> data(this, IFindChangeAttributesData::kDefaultIID);
        InterfacePtr<IFindChangeSettings> settings(QuerySettings());
        // The command fails before the settings are touched, so the earlier ones stay whole.
        if (!data || !settings)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The cast holds only because RegisterFindChangePart puts CFindChangeAttributesData on
        // this command's boss. Another implementation under the same interface ID would make it
        // undefined behaviour.
        auto* d = static_cast<CFindChangeAttributesData*>(data.get());
        settings->SetAttributes(d->m_db, d->m_find, d->m_change, d->m_findStyle, d->m_changeStyle);
    }
    ZelString* CreateName() override { return new ZelString("Find and Change Attributes"); }
};

class CFindChangeOptionsData : public CZelImplementation<IFindChangeOptionsData> {
public:
    explicit CFindChangeOptionsData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const FindChangeOptions& options) override { m_options = options; }
    FindChangeOptions Get() override { return m_options; }

private:
    FindChangeOptions m_options;
};

class CFindChangeOptionsCmd : public Command {
public:
    explicit CFindChangeOptionsCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    // Works like the attributes command, but the data interface has a Get, so no cast to the
    // implementation is needed.
    void Do() override
    {
        InterfacePtr<IFindChangeOptionsData> data(this, IFindChangeOptionsData::kDefaultIID);
        InterfacePtr<IFindChangeSettings> settings(QuerySettings());
        if (!data || !settings)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        settings->SetOptions(data->Get());
    }
    ZelString* CreateName() override { return new ZelString("Find and Change Options"); }
};

// Whether each attribute of the list is in force over [at, next).
bool Matches(ITextAttributeAccess* access, int32_t at, int32_t next, const AttributeBossList& find)
{
    // An empty list matches everything, since no attribute is there to fail; ChangeAll turns such
    // a list away before it gets here.
    for (int32_t n = 0; n < find.CountBosses(); ++n) {
        InterfacePtr<IZelUnknown> wanted(find.QueryBossN(n, IID_IZELUNKNOWN));
        InterfacePtr<IZelUnknown> inForce(access->QueryAttributeAt(at, next, find.GetClassN(n), IID_IZELUNKNOWN));
        // An attribute missing on either side counts as a mismatch. The comparison covers the
        // attribute's value as well as its class, so a run in another family does not match.
        if (!wanted || !inForce || !AttributeBossUtilities::AttrCompletelyEqual(wanted, inForce))
            return false;
    }
    return true;
}

class CFindChangeEngine : public CZelImplementation<IFindChangeEngine> {
public:
    explicit CFindChangeEngine(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Works in two passes: the first collects matching runs from all stories, the second processes
    // one command for each. The count may be null; otherwise it is zeroed first, so the early
    // returns report 0.
    int32_t ChangeAll(int32_t* count) override
    {
        if (count)
            *count = 0;
        InterfacePtr<IFindChangeSettings> settings(QuerySettings());
        IDataBase* db = settings ? settings->GetDataBase() : nullptr;
        // An empty find list would match every run of the document, so it is treated as nothing to
        // search for.
        if (!settings || !db || settings->GetFindAttributes().CountBosses() == 0)
            return kNotSearched;
        // Both lists are copied, because the getters return references into the settings, and the
        // copies stay fixed while the commands below run.
        const AttributeBossList find = settings->GetFindAttributes();
        const AttributeBossList change = settings->GetChangeAttributes();
        // A matching stretch of one story, as a start position and a length.
        struct Run {
            UID story;
            int32_t start, length;
        };
        std::vector<Run> runs;
        for (UID story : db->UIDsOfClass(kTextStoryBoss)) {
            InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
            InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
            if (!model || !access)
                continue;
            InterfacePtr<IAttributeStrand> chars(
                static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
            InterfacePtr<IAttributeStrand> paras(
                static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
            const int32_t total = model->TotalLength();
            for (int32_t at = 0; at < total;) {
                // Finds the nearest end of a run in either strand, so the attributes are constant
                // over [at, next). With at = 3, a total of 11, a character run of 3 to 4 and a
                // paragraph run of 0 to 11, next becomes 4.
                int32_t next = total;
                for (IAttributeStrand* strand : {chars.get(), paras.get()}) {
                    int32_t runStart = 0, runLength = 0;
                    if (strand)
                        strand->GetStyleUID(at, &runStart, &runLength);
                    // A missing strand leaves the length at 0 and is passed over, as is a run that
                    // ends at or before this position. So next stays greater than at, and the loop
                    // always moves forward.
                    if (runLength > 0 && runStart + runLength > at)
                        next = std::min(next, runStart + runLength);
                }
                if (Matches(access, at, next, find)) {
                    // Matching stretches that touch are joined: 0 to 4 and 4 to 8 become one run
                    // of length 8, which costs one command and counts once. A gap that does not
                    // match, or a new story, starts another run.
                    if (!runs.empty() && runs.back().story == story && runs.back().start + runs.back().length == at)
                        runs.back().length += next - at; // one run across strand boundaries
                    else
                        runs.push_back({story, at, next - at});
                }
                at = next;
            }
        }
        if (runs.empty())
            return kNothingFound;
        // Without a change list the call only counts: it reports the runs found and opens no
        // sequence, so the text is untouched.
        if (change.CountBosses() == 0) {
            if (count)
                *count = int32_t(runs.size());
            return kChanged;
        }
        // Stays in scope until the function returns, so every command processed below falls into
        // the same undo step.
        CmdUtils::SequenceContext sequence(ZelString("Change All"));
        Utils<ITextAttrUtils> utils;
        int32_t changed = 0;
        for (const Run& run : runs) {
            InterfacePtr<ITextModel> model(db, run.story, ITextModel::kDefaultIID);
            InterfacePtr<ICommand> cmd(utils ? utils->MakeApplyAttributesCmd(model, run.start, run.length, 0, 0) : nullptr);
            // The command is made without its attributes; they are written into its list data here
            // and must be there before it is processed.
            InterfacePtr<IAttributeListData> list(cmd, IAttributeListData::kDefaultIID);
            if (!cmd || !list)
                break;
            *list->GetAttributeList() = change;
            if (CmdUtils::ProcessCommand(cmd) != 0)
                break;
            ++changed;
        }
        if (count)
            *count = changed;
        return changed == int32_t(runs.size()) ? kChanged : kNotSearched;
    }
};

} // namespace

// Returns the joined error texts of the class registrations, empty when none of them reported any.
// A failing one does not stop those after it.
std::string RegisterFindChangePart(HostRegistrar& r)
{
    r.Implementation<CFindChangeSettings>(kFindChangeSettingsImpl);
    r.Implementation<CFindChangeAttributesData>(kFindChangeAttributesDataImpl);
    r.Implementation<CFindChangeAttributesCmd>(kFindChangeAttributesCmdImpl);
    r.Implementation<CFindChangeOptionsData>(kFindChangeOptionsDataImpl);
    r.Implementation<CFindChangeOptionsCmd>(kFindChangeOptionsCmdImpl);
    r.Implementation<CFindChangeEngine>(kFindChangeEngineImpl);
    // Adds the settings to the session workspace's boss, which is where QuerySettings looks for
    // them. Without this line both commands fail and the engine searches nothing.
    r.AddIn(kSessionWorkspaceBoss, {{IFindChangeSettings::kDefaultIID.Get(), kFindChangeSettingsImpl.Get()}});
    std::string e;
    // Command and data sit on the same boss, which is what lets Do query its data from itself.
    e += r.Class(kFindChangeAttributesCmdBoss, kInvalidClass,
                 {{0x1001, kFindChangeAttributesCmdImpl.Get()},
                  {IFindChangeAttributesData::kDefaultIID.Get(), kFindChangeAttributesDataImpl.Get()}});
    e += r.Class(kFindChangeOptionsCmdBoss, kInvalidClass,
                 {{0x1001, kFindChangeOptionsCmdImpl.Get()}, {IFindChangeOptionsData::kDefaultIID.Get(), kFindChangeOptionsDataImpl.Get()}});
    e += r.Class(kFindChangeEngineBoss, kInvalidClass, {{IFindChangeEngine::kDefaultIID.Get(), kFindChangeEngineImpl.Get()}});
    return e;
}

} // namespace host
