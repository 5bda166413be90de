// Table-of-contents styles: the style list on both workspace classes, the
// stored styles, "[Default]" given to every new workspace, and the new,
// save and delete commands. Everything is stored data changed inside a
// command, so each command is one undo step.
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <string>

namespace host {

namespace {

constexpr ImplementationID kTOCStyleListImpl{0x7f720};
constexpr ImplementationID kTOCStyleImpl{0x7f721};
constexpr ImplementationID kTOCStyleCmdDataImpl{0x11604};
constexpr ImplementationID kTOCStyleNameDataImpl{0x7f723};
constexpr ImplementationID kNewTOCStyleCmdImpl{0x7f724};
constexpr ImplementationID kSaveTOCStyleCmdImpl{0x7f725};
constexpr ImplementationID kDeleteTOCStyleCmdImpl{0x7f726};
constexpr ImplementationID kTOCWorkspaceResponderImpl{0x7f727};
constexpr ClassID kTOCWorkspaceResponderBoss{0x7f728};

constexpr const char* kDefaultTOCStyleName = "[Default]";

// The fewest bytes an entry takes in a stream (its strings' lengths aside):
// a count claiming more entries than that leaves room for fails the read.
constexpr int32_t kEntryMinimumBytes = 26;

bool CountFits(IZelStream* s, int32_t n, int32_t bytesEach)
{
    return n >= 0 && int64_t(n) * bytesEach <= s->Size() - s->Tell();
}

void XferSettings(IZelStream* s, TOCStyleSettings& t)
{
    s->XferString(t.name);
    s->XferString(t.title);
    s->XferReference(t.titleStyle);
    s->XferBool16(t.includeHiddenLayers);
    s->XferBool16(t.includeBookDocuments);
    s->XferBool16(t.runIn);
    s->XferInt32(t.frameOrientation);
    int32_t n = int32_t(t.entries.size());
    s->XferInt32(n);
    if (s->IsReading()) {
        t.entries.clear();
        if (!CountFits(s, n, kEntryMinimumBytes))
            return s->SetFailed();
        t.entries.resize(size_t(n));
    }
    for (TOCEntry& e : t.entries) {
        s->XferString(e.styleName);
        s->XferReference(e.style);
        s->XferInt16(e.level);
        s->XferInt16(e.sortAlphabetically);
        s->XferInt32(e.pageNumberPosition);
        s->XferReference(e.entryStyle);
        s->XferString(e.separator);
        s->XferReference(e.pageNumberStyle);
        s->XferInt32(e.reserved);
        s->XferString(e.runInSeparator);
        s->XferInt16(e.include);
        if (s->GetStreamState() != kStreamStateGood)
            return s->SetFailed();
    }
}

class CTOCStyle final : public CZelImplementation<ITOCStyle> {
public:
    explicit CTOCStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    const TOCStyleSettings& GetSettings() override { return m_settings; }
    void SetSettings(const TOCStyleSettings& settings) override
    {
        m_settings = settings;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID) { XferSettings(s, m_settings); }

private:
    TOCStyleSettings m_settings;
};

class CTOCStyleList final : public CZelImplementation<ITOCStyleList> {
public:
    explicit CTOCStyleList(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CountStyles() override { return int32_t(m_styles.size()); }
    UID GetCurrentStyle() override
    {
        return std::find(m_styles.begin(), m_styles.end(), m_current) != m_styles.end() ? m_current : GetNthStyle(0);
    }
    UID GetNthStyle(int32_t n) override { return n >= 0 && n < CountStyles() ? m_styles[size_t(n)] : kInvalidUID; }
    ZelString GetNthStyleName(int32_t n) override
    {
        InterfacePtr<ITOCStyle> style(::GetDataBase(this), GetNthStyle(n), ITOCStyle::kDefaultIID);
        return style ? style->GetSettings().name : ZelString();
    }
    int32_t GetStyleIndex(const ZelString& name) override
    {
        for (int32_t i = 0; i < CountStyles(); ++i)
            if (GetNthStyleName(i) == name)
                return i;
        return -1;
    }
    UID FindStyle(const ZelString& name) override { return GetNthStyle(GetStyleIndex(name)); }
    ZelString ProposeStyleName() override
    {
        for (int32_t i = 1;; ++i) {
            ZelString name("TOC Style ");
            name.Append(std::to_string(i));
            if (GetStyleIndex(name) < 0)
                return name;
        }
    }

    // Inside a command.
    void Add(UID style)
    {
        m_styles.push_back(style);
        ZelUnknownDirty();
    }
    void Remove(UID style)
    {
        m_styles.erase(std::remove(m_styles.begin(), m_styles.end(), style), m_styles.end());
        ZelUnknownDirty();
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t n = int32_t(m_styles.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_styles.clear();
            if (!CountFits(s, n, 4))
                return s->SetFailed();
            m_styles.resize(size_t(n));
        }
        for (UID& uid : m_styles)
            s->XferReference(uid);
        s->XferReference(m_current);
    }

private:
    std::vector<UID> m_styles;
    UID m_current = kInvalidUID;
};


class CTOCStyleCmdData final : public CZelImplementation<ITOCStyleCmdData> {
public:
    explicit CTOCStyleCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetSettings(const TOCStyleSettings& settings) override { m_settings = settings; }
    const TOCStyleSettings& GetSettings() override { return m_settings; }

private:
    TOCStyleSettings m_settings;
};

class CTOCStyleNameData final : public CZelImplementation<ITOCStyleNameData> {
public:
    explicit CTOCStyleNameData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetName(const ZelString& name) override { m_name = name; }
    const ZelString& GetName() override { return m_name; }

private:
    ZelString m_name;
};

// The workspace that is the command's one item, and its list.
CTOCStyleList* ListOf(ICommand* cmd, IDataBase*& db)
{
    const UIDList* items = cmd->GetItemList();
    db = items && items->Length() == 1 ? items->GetDataBase() : nullptr;
    InterfacePtr<ITOCStyleList> list(db, db ? (*items)[0] : kInvalidUID, ITOCStyleList::kDefaultIID);
    return static_cast<CTOCStyleList*>(list.get()); // the database keeps the object while the command runs
}

UID NewStyle(IDataBase* db, CTOCStyleList* list, const TOCStyleSettings& settings)
{
    const UID style = db->NewUID(kTOCStyleBoss);
    InterfacePtr<ITOCStyle> made(db, style, ITOCStyle::kDefaultIID);
    if (!made)
        return kInvalidUID;
    made->SetSettings(settings);
    list->Add(style);
    return style;
}

void Fail()
{
    ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
}

class CNewTOCStyleCmd final : public Command {
public:
    explicit CNewTOCStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<ITOCStyleCmdData> data(this, ITOCStyleCmdData::kDefaultIID);
        if (!list || !data || data->GetSettings().name.IsEmpty() || list->GetStyleIndex(data->GetSettings().name) >= 0 ||
            NewStyle(db, list, data->GetSettings()) == kInvalidUID)
            return Fail();
    }
    ZelString* CreateName() override { return new ZelString("New TOC Style"); }
};

class CSaveTOCStyleCmd final : public Command {
public:
    explicit CSaveTOCStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<ITOCStyleCmdData> data(this, ITOCStyleCmdData::kDefaultIID);
        if (!list || !data || data->GetSettings().name.IsEmpty())
            return Fail();
        const UID named = list->FindStyle(data->GetSettings().name);
        if (named == kInvalidUID) {
            if (NewStyle(db, list, data->GetSettings()) == kInvalidUID)
                Fail();
            return;
        }
        InterfacePtr<ITOCStyle> style(db, named, ITOCStyle::kDefaultIID);
        if (!style)
            return Fail();
        style->SetSettings(data->GetSettings());
    }
    ZelString* CreateName() override { return new ZelString("Save TOC Style"); }
};

class CDeleteTOCStyleCmd final : public Command {
public:
    explicit CDeleteTOCStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<ITOCStyleNameData> data(this, ITOCStyleNameData::kDefaultIID);
        const int32_t index = list && data ? list->GetStyleIndex(data->GetName()) : -1;
        if (index <= 0) // "[Default]" stays
            return Fail();
        const UID style = list->GetNthStyle(index);
        list->Remove(style);
        db->DeleteUID(style);
    }
    ZelString* CreateName() override { return new ZelString("Delete TOC Style"); }
};

// A new workspace gets "[Default]" as its making, no step to undo.
class CTOCWorkspaceResponder final : public CResponder {
public:
    explicit CTOCWorkspaceResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        IDataBase* db = workspace.GetDataBase();
        InterfacePtr<ITOCStyleList> list(workspace, ITOCStyleList::kDefaultIID);
        if (!db || !list || list->CountStyles() > 0)
            return;
        Utils<ICmdUtils> cmds;
        const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
        const bool modified = db->IsModified() != kFalse;
        db->BeginTransaction("Default TOC style");
        TOCStyleSettings settings;
        settings.name = ZelString(kDefaultTOCStyleName);
        settings.title = ZelString("Contents");
        (void)NewStyle(db, static_cast<CTOCStyleList*>(list.get()), settings);
        db->EndTransaction();
        if (!modified)
            db->SetModified(kFalse);
        if (cmds)
            (void)cmds->SetRecordingState(db, recording);
    }
};

} // namespace

std::string RegisterTOCStylesPart(HostRegistrar& r)
{
    r.Implementation<CTOCStyleList>(kTOCStyleListImpl);
    r.Implementation<CTOCStyle>(kTOCStyleImpl);
    r.Implementation<CTOCStyleCmdData>(kTOCStyleCmdDataImpl);
    r.Implementation<CTOCStyleNameData>(kTOCStyleNameDataImpl);
    r.Implementation<CNewTOCStyleCmd>(kNewTOCStyleCmdImpl);
    r.Implementation<CSaveTOCStyleCmd>(kSaveTOCStyleCmdImpl);
    r.Implementation<CDeleteTOCStyleCmd>(kDeleteTOCStyleCmdImpl);
    r.Implementation<CTOCWorkspaceResponder>(kTOCWorkspaceResponderImpl);
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{ITOCStyleList::kDefaultIID.Get(), kTOCStyleListImpl.Get()}});
    const uint32_t command = ICommand::kDefaultIID.Get();
    const uint32_t settings = ITOCStyleCmdData::kDefaultIID.Get();
    std::string e = r.Class(kTOCStyleBoss, kInvalidClass, {{ITOCStyle::kDefaultIID.Get(), kTOCStyleImpl.Get()}});
    e += r.Class(kNewTOCStyleCmdBoss, kInvalidClass, {{command, kNewTOCStyleCmdImpl.Get()}, {settings, kTOCStyleCmdDataImpl.Get()}});
    e += r.Class(kSaveTOCStyleCmdBoss, kInvalidClass, {{command, kSaveTOCStyleCmdImpl.Get()}, {settings, kTOCStyleCmdDataImpl.Get()}});
    e += r.Class(kDeleteTOCStyleCmdBoss, kInvalidClass,
                 {{command, kDeleteTOCStyleCmdImpl.Get()}, {ITOCStyleNameData::kDefaultIID.Get(), kTOCStyleNameDataImpl.Get()}});
    e += r.Class(kTOCWorkspaceResponderBoss, kInvalidClass,
                 {{IK2ServiceProvider::kDefaultIID.Get(), kNewWorkspaceSignalServiceImpl.Get()},
                  {IResponder::kDefaultIID.Get(), kTOCWorkspaceResponderImpl.Get()}});
    return e;
}

} // namespace host
