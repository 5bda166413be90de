// The model behind the server browser: the listed members of a folder
// (entries and the list that loads them), the browse location with the
// last folder of each server, its stored form in the session workspace, and
// the result record of the browse and server dialogs.
//
// The trap: a listing and a remembered folder come from outside. Load keeps
// only members that lie inside the listed folder, and a remembered folder
// counts only while its depth leads back to its server's main URL.
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/MimeTypes.h"
#include "Plug-ins/Workflow/Lumerin/ErrorCodes.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/ServerFileText.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"

#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"

#include <algorithm>

namespace lumerin {

namespace {

// More remembered servers than anyone defines: a stored count beyond it is
// a broken record.
constexpr int32_t kMaxRememberedFolders = 4096;

class CServerFileEntry : public CZelImplementation<IServerFileEntry> {
public:
    explicit CServerFileEntry(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetURL(const ZelString& url) override { m_url = url; }
    const ZelString& GetURL() override { return m_url; }
    void SetName(const ZelString& name) override
    {
        m_name = name;
        m_typeKnown = false;
    }
    const ZelString& GetName() override { return m_name; }
    void SetOwner(const ZelString& owner) override { m_owner = owner; }
    ZelString GetOwner(bool16 shortForm) override
    {
        return shortForm ? ZelString(ShortOwnerText(m_owner.GetPlatformString())) : m_owner;
    }
    void SetSize(const ZelString& size) override { m_size = size; }
    ZelString GetSize(bool16 formatted) override
    {
        return formatted ? ZelString(FormatSizeText(m_size.GetPlatformString())) : m_size;
    }
    void SetContentType(const ZelString& type) override
    {
        m_type = type;
        m_typeKnown = false;
    }
    // Worked out once from the name and the content type: the list asks for
    // it for every row's icon, filter and Place check.
    ZelString GetType() override { return EffectiveType(); }
    void SetModified(const ZelString& raw) override
    {
        m_modified = raw;
        m_modifiedText = ZelString(FormatModifiedText(raw.GetPlatformString()));
    }
    // The same, with the library's date text of the same raw text: the
    // library parses an HTTP date and formats it with the very functions
    // FormatModifiedText tries first, in this process, as each member
    // arrives; so a text it made is taken as it is and only the dates it
    // could not read are read here (by hand).
    void SetModifiedWithText(ZelString raw, ZelString libraryText)
    {
        if (libraryText.IsEmpty()) {
            SetModified(raw);
            return;
        }
        m_modified = std::move(raw);
        m_modifiedText = std::move(libraryText);
    }
    // A listed member's texts, taken over as the listing made them.
    void TakeListed(ZelString url, const ZelString& name, ZelString owner, ZelString size, ZelString type)
    {
        m_url = std::move(url);
        m_name = name;
        m_owner = std::move(owner);
        m_size = std::move(size);
        m_type = std::move(type);
        m_typeKnown = false;
    }
    void SetIgnored(const ZelString&) override {}
    ZelString GetModified(bool16 formatted) override { return formatted ? m_modifiedText : m_modified; }
    void SetCheckedOut(bool16 checkedOut) override { m_checkedOut = checkedOut; }
    bool16 IsCheckedOut() override { return m_checkedOut; }
    void SetCollection(bool16 collection) override { m_collection = collection; }
    bool16 IsCollection() override { return m_collection; }
    bool16 IsLayoutDocument() override
    {
        EffectiveType();
        return m_layoutDocument;
    }

private:
    const ZelString& EffectiveType()
    {
        if (!m_typeKnown) {
            ZelString byName;
            GetMIMETypeOfName(m_name, &byName);
            const bool hasExtension = m_name.GetPlatformString().find('.') != std::string::npos;
            m_typeByName = !(byName == m_type || !hasExtension);
            if (m_typeByName)
                m_typeOfName = std::move(byName);
            m_layoutDocument = IsLayoutDocumentMIMEType(m_typeByName ? m_typeOfName : m_type);
            m_typeKnown = true;
        }
        return m_typeByName ? m_typeOfName : m_type;
    }

    ZelString m_url, m_name, m_owner, m_size, m_type, m_modified, m_modifiedText;
    ZelString m_typeOfName; // the type the name's extension gives, when it differs from m_type
    bool m_typeByName = false;
    bool m_typeKnown = false;
    bool16 m_layoutDocument = kFalse;
    bool16 m_checkedOut = kFalse;
    bool16 m_collection = kFalse;
};

bool HasControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7f; });
}

// A member is shown by a name it really has: one whose name holds a control
// character (its shown name would be cut at a NUL, its local name split by
// a line break) is not listed as a file to open.
bool HasPlainName(const std::string& url, const ZelString& shown)
{
    std::string segment = url;
    if (!segment.empty() && segment.back() == '/')
        segment.pop_back();
    segment.erase(0, segment.rfind('/') + 1);
    if (HasControlCharacter(shown.GetPlatformString()) || HasControlCharacter(segment))
        return false;
    // Without an escape the segment is its own decoding, checked above (the
    // most of a listing's members).
    if (segment.find('%') == std::string::npos)
        return true;
    return !(workflow::IsKeptEscapedSegment(segment) && HasControlCharacter(workflow::PercentDecode(segment)));
}

class CServerFileList : public CZelImplementation<IServerFileList> {
public:
    explicit CServerFileList(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CServerFileList() { ReleaseEntries(); }

    bool16 Load(const ZelString& serverURL, const ZelString& folderURL, int32_t, bool16 notify) override
    {
        return LoadArriving(serverURL, folderURL, nullptr, notify);
    }
    bool16 LoadArriving(const ZelString& serverURL, const ZelString& folderURL, IServerFileArrivals* arrivals,
                        bool16 notify) override
    {
        ReleaseEntries();
        if (!folderURL.IsEmpty()) {
            BeginMultiPartOperation(ZelString("0x9e_0090"), 1);
            // Each member's entry is made as the member arrives, while the
            // server still sends the rest.
            Arrivals taking(*this, folderURL.GetPlatformString(), arrivals);
            InterfacePtr<IKestrumSession> session(GetKestrumSession());
            InterfacePtr<IKestrumCollectionEnumerator> members(
                session ? session->EnumerateCollectionArriving(serverURL, folderURL, &taking) : nullptr);
            // A listing holds the folder itself: none at all is a listing
            // that failed. A failure takes back every entry it made.
            const int32_t n = members ? members->Count() : 0;
            if (n <= 0 || taking.Taken() != n || OperationHasError()) {
                ReleaseEntries();
                if (!OperationHasError())
                    SetOperationError(kErrServerContactErr, kFalse);
                EndMultiPartOperation();
                return kFalse;
            }
            // The members' bar, once the listing is whole (its size was not
            // known before): a step for all, named by the last member.
            BeginMultiPartOperation(ZelString("0x9e_0079"), n);
            SkipMultiPartOperation(taking.LastName(), n);
            EndMultiPartOperation();
            EndMultiPartOperation();
        }
        if (notify)
            if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
                subject->Change(ClassID(0), IServerFileList::kDefaultIID, nullptr);
        return kTrue;
    }
    const std::vector<IServerFileEntry*>& GetEntries() override { return m_entries; }

private:
    // Takes the members the session tells of into entries, and tells the
    // caller's listener of them.
    class Arrivals final : public IKestrumMemberArrivals {
    public:
        Arrivals(CServerFileList& list, std::string folder, IServerFileArrivals* listener)
            : m_list(list), m_folder(std::move(folder)), m_listener(listener)
        {
        }
        void MembersArrived(IKestrumCollectionEnumerator* members, int32_t count) override
        {
            if (count < m_taken) { // taken back: the enumerator stands at member 0
                m_list.ReleaseEntries();
                m_taken = 0;
                if (m_listener) // every entry told goes, whatever comes instead
                    m_listener->EntriesArrived(m_list.m_entries);
            }
            for (; m_taken < count; ++m_taken) {
                // Each field is asked once: every answer is decoded anew.
                ZelString url = members->GetURL();
                m_lastName = members->GetText6();
                const std::string& text = url.GetPlatformString();
                if (IsListedMember(text, m_folder) && HasPlainName(text, m_lastName))
                    m_list.Append(*members, std::move(url), m_lastName);
                members->Next();
            }
            if (m_listener)
                m_listener->EntriesArrived(m_list.m_entries);
        }
        int32_t Taken() const { return m_taken; }
        const ZelString& LastName() const { return m_lastName; }

    private:
        CServerFileList& m_list;
        const std::string m_folder;
        IServerFileArrivals* m_listener;
        int32_t m_taken = 0; // members read, listed or not
        ZelString m_lastName;
    };

    void Append(IKestrumCollectionEnumerator& m, ZelString url, const ZelString& name)
    {
        InterfacePtr<IServerFileEntry> entry(CreateObjectTyped<IServerFileEntry>(kServerFileEntryBoss));
        if (!entry)
            return;
        // Text 7 is the library's date text of text 4 (empty when it read
        // no HTTP date there). Our own entry takes the texts over as made.
        if (auto* ours = dynamic_cast<CServerFileEntry*>(entry.get())) {
            ours->TakeListed(std::move(url), name, m.GetText5(), m.GetText2(), m.GetText3());
            ours->SetModifiedWithText(m.GetText4(), m.GetText7());
        } else {
            entry->SetURL(url);
            entry->SetName(name);
            entry->SetOwner(m.GetText5());
            entry->SetSize(m.GetText2());
            entry->SetContentType(m.GetText3());
            entry->SetModified(m.GetText4());
        }
        entry->SetCheckedOut(m.GetFlag1());
        entry->SetCollection(m.GetFlag2());
        m_entries.push_back(entry.forget());
    }
    void ReleaseEntries()
    {
        for (IServerFileEntry* e : m_entries)
            e->Release();
        m_entries.clear();
    }

    std::vector<IServerFileEntry*> m_entries;
};

// ---- the browse location ---------------------------------------------------------

std::string WithoutLast(std::string s)
{
    if (!s.empty())
        s.pop_back();
    return s;
}

class CBrowseLocation : public CZelImplementation<IBrowseLocation> {
public:
    explicit CBrowseLocation(IZelUnknown* boss) : CZelImplementation(boss)
    {
        InterfacePtr<IBrowseLocationRecord> record(GetBrowseLocationRecord());
        if (record)
            m_state = record->Get();
        // What was stored counts only while it still leads to its server.
        if (!IsValid(m_state.server, m_state.folder, m_state.depth)) {
            m_state.server = ZelString();
            m_state.folder = ZelString();
            m_state.depth = 0;
        }
        std::erase_if(m_state.remembered, [&](const auto& r) {
            return !IsValid(ZelString(r.first), r.second.folder, r.second.depth);
        });
        RebuildPath();
    }

    void SetSortColumn(int32_t column, bool16 notify) override
    {
        if (column == m_state.sortColumn)
            return;
        m_state.sortColumn = column;
        Changed();
        if (notify)
            Notify(kSortColumnChange);
    }
    int32_t GetSortColumn() override { return m_state.sortColumn; }
    void SetAscending(bool16 ascending, bool16 notify) override
    {
        const bool16 value = ascending ? kTrue : kFalse;
        if (value == m_state.ascending)
            return;
        m_state.ascending = value;
        Changed();
        if (notify)
            Notify(kSortDirectionChange);
    }
    bool16 IsAscending() override { return m_state.ascending; }

    void GoTo(const ZelString& url, const ZelString& nickname, int32_t, bool16 notify) override
    {
        if (IsValid(m_state.server, m_state.folder, m_state.depth))
            Remember(m_state.server, m_state.folder, m_state.depth);
        ZelString server = nickname;
        ZelString candidate = url;
        int32_t change = -m_state.depth;
        auto remembered = m_state.remembered.find(nickname.GetPlatformString());
        if (remembered != m_state.remembered.end() &&
            IsValid(nickname, remembered->second.folder, remembered->second.depth)) {
            candidate = remembered->second.folder;
            change += remembered->second.depth;
        }
        if (!url.IsEmpty() && !nickname.IsEmpty()) {
            int32_t asked = Ask(candidate);
            if (asked != kIsCollection && asked != kKestrumCancelled && candidate != url) {
                candidate = url;
                change = -m_state.depth;
                asked = Ask(url);
            }
            if (asked == kKestrumCancelled) {
                server = ZelString();
                candidate = ZelString();
                change = 0;
            } else if (asked != kIsCollection) {
                vistrel::CAlert::ErrorAlert(ZelString(asked == kNoCollection ? "0x9e_0067" : "Ewsku_ServerContact_Err"));
                server = m_state.server;
                candidate = m_state.folder;
                change = 0;
            }
        }
        bool16 serverChanged = kFalse;
        if (server != m_state.server) {
            m_state.server = server;
            serverChanged = kTrue;
            Changed();
        }
        SetFolder(candidate, change, 0, notify, serverChanged);
    }

    void SetFolder(const ZelString& url, int32_t change, int32_t, bool16 notify, bool16 serverChanged) override
    {
        const bool folderChanged = url != m_state.folder;
        if (folderChanged) {
            m_state.folder = url;
            m_state.depth = url.IsEmpty() ? 0 : std::max(0, m_state.depth + change);
            Remember(m_state.server, m_state.folder, m_state.depth);
            Changed();
        }
        RebuildPath();
        if (notify && (folderChanged || serverChanged))
            Notify(kFolderChange);
    }

    void RenameServer(const ZelString& nickname, bool16 notify) override
    {
        if (nickname == m_state.server)
            return;
        m_state.remembered.erase(m_state.server.GetPlatformString());
        m_state.server = nickname;
        Remember(m_state.server, m_state.folder, m_state.depth);
        Changed();
        if (notify)
            Notify(kServerRenamed);
    }
    ZelString GetServer() override
    {
        ForgetWhenInvalid();
        return m_state.server;
    }
    const std::vector<ZelString>& GetPathComponents() override { return m_path; }
    void GoUp(int32_t levels, int32_t, bool16 notify) override
    {
        std::string folder = m_state.folder.GetPlatformString();
        int32_t climbed = 0;
        for (; climbed < levels && climbed < m_state.depth; ++climbed) {
            folder = WithoutLast(folder);
            const size_t slash = folder.rfind('/');
            folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
        }
        SetFolder(ZelString(folder), -climbed, 0, notify, kFalse);
    }
    ZelString GetFolder() override
    {
        ForgetWhenInvalid();
        return m_state.folder;
    }
    void SetFilter(int32_t filter, bool16 notify) override
    {
        m_state.filter = filter;
        Changed();
        if (notify)
            Notify(kFilterChange);
    }
    int32_t GetFilter() override { return m_state.filter; }
    int32_t GetDepth() override { return m_state.depth; }

private:
    enum Answer : int32_t { kIsCollection = -1, kNoCollection = -2 };

    // kIsCollection, kNoCollection (missing or not a collection), or the
    // session's status.
    static int32_t Ask(const ZelString& url)
    {
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        if (!session)
            return -1;
        bool16 exists = kFalse, collection = kFalse;
        const int32_t status = session->Exists(url, &exists, &collection);
        if (status == kKestrumNoSuchResource || status == kKestrumResourceMissing)
            return kNoCollection;
        if (status != 0)
            return status;
        return exists && collection ? kIsCollection : kNoCollection;
    }

    // The folder lies depth segments below the main URL of the server of
    // that nickname.
    static bool IsValid(const ZelString& nickname, const ZelString& folder, int32_t depth)
    {
        InterfacePtr<IWorkgroupServerList> servers(GetServerList());
        if (!servers || folder.IsEmpty() || depth < 0)
            return false;
        const int32_t index = servers->IndexOfNickname(nickname);
        if (index < 0)
            return false;
        std::string root = WithoutLast(folder.GetPlatformString());
        for (int32_t i = 0; i < depth; ++i) {
            const size_t slash = root.rfind('/');
            if (slash == std::string::npos)
                return false;
            root.resize(slash);
        }
        return servers->IndexOfURL(ZelString(root + "/")) == index;
    }

    void ForgetWhenInvalid()
    {
        if (IsValid(m_state.server, m_state.folder, m_state.depth))
            return;
        if (m_state.server.IsEmpty() && m_state.folder.IsEmpty())
            return;
        m_state.remembered.erase(m_state.server.GetPlatformString());
        m_state.server = ZelString();
        m_state.folder = ZelString();
        m_state.depth = 0;
        RebuildPath();
        Changed();
    }

    void Remember(const ZelString& nickname, const ZelString& folder, int32_t depth)
    {
        if (IsValid(nickname, folder, depth))
            m_state.remembered[nickname.GetPlatformString()] = {folder, depth};
        else
            m_state.remembered.erase(nickname.GetPlatformString());
    }

    void RebuildPath()
    {
        m_path.clear();
        std::string folder = WithoutLast(m_state.folder.GetPlatformString());
        for (int32_t i = 0; i < m_state.depth; ++i) {
            const size_t slash = folder.rfind('/');
            if (slash == std::string::npos)
                break;
            m_path.emplace_back(folder.substr(slash + 1));
            folder.resize(slash);
        }
    }

    void Changed()
    {
        InterfacePtr<IBrowseLocationRecord> record(GetBrowseLocationRecord());
        if (record)
            record->Set(m_state);
    }
    void Notify(int32_t change)
    {
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (subject)
            subject->Change(ClassID(uint32_t(change)), IBrowseLocation::kDefaultIID, nullptr);
    }

    BrowseLocationState m_state;
    std::vector<ZelString> m_path;
};

class CBrowseLocationRecord : public CZelImplementation<IBrowseLocationRecord> {
public:
    explicit CBrowseLocationRecord(IZelUnknown* boss) : CZelImplementation(boss) {}
    const BrowseLocationState& Get() override { return m_state; }
    void Set(const BrowseLocationState& state) override
    {
        m_state = state;
        ZelUnknownDirty(kInvalidImpl, kFalse);
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferString(m_state.folder);
        s->XferString(m_state.server);
        s->XferInt32(m_state.sortColumn);
        s->XferBool16(m_state.ascending);
        s->XferInt32(m_state.filter);
        s->XferInt32(m_state.depth);
        int32_t count = int32_t(m_state.remembered.size());
        s->XferInt32(count);
        if (s->IsWriting()) {
            for (auto& [nickname, r] : m_state.remembered) {
                ZelString name(nickname);
                s->XferString(name);
                s->XferString(r.folder);
                s->XferInt32(r.depth);
            }
            return;
        }
        m_state.remembered.clear();
        if (count < 0 || count > kMaxRememberedFolders) {
            s->SetFailed();
            m_state = BrowseLocationState();
            return;
        }
        for (int32_t i = 0; i < count && s->GetStreamState() == kStreamStateGood; ++i) {
            ZelString name;
            RememberedFolder r;
            s->XferString(name);
            s->XferString(r.folder);
            s->XferInt32(r.depth);
            m_state.remembered[name.GetPlatformString()] = r;
        }
        if (s->GetStreamState() != kStreamStateGood)
            m_state = BrowseLocationState();
    }

private:
    BrowseLocationState m_state;
};

class CBrowseDialogData : public CZelImplementation<IBrowseDialogData> {
public:
    explicit CBrowseDialogData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetURL(const ZelString& url) override { m_url = url; }
    const ZelString& GetURL() override { return m_url; }
    void SetFileName(const ZelString& name) override { m_fileName = name; }
    const ZelString& GetFileName() override { return m_fileName; }
    void SetServerName(const ZelString& name) override { m_serverName = name; }
    const ZelString& GetServerName() override { return m_serverName; }
    void SetCheckOut(bool16 checkOut) override { m_checkOut = checkOut; }
    bool16 GetCheckOut() override { return m_checkOut; }
    void SetKeepCheckedOut(bool16 keep) override { m_keep = keep; }
    bool16 GetKeepCheckedOut() override { return m_keep; }
    void SetConfirmed(bool16 confirmed) override { m_confirmed = confirmed; }
    bool16 GetConfirmed() override { return m_confirmed; }
    void SetMode(int32_t mode) override { m_mode = mode; }
    int32_t GetMode() override { return m_mode; }

private:
    ZelString m_url, m_fileName, m_serverName;
    bool16 m_checkOut = kFalse, m_keep = kFalse, m_confirmed = kFalse;
    int32_t m_mode = 0;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CServerFileEntry, kServerFileEntryImpl)
ZEL_REGISTER_IMPLEMENTATION(CServerFileList, kServerFileListImpl)
ZEL_REGISTER_IMPLEMENTATION(CBrowseLocation, kBrowseLocationImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CBrowseLocationRecord, kBrowseLocationRecordImpl)
ZEL_REGISTER_IMPLEMENTATION(CBrowseDialogData, kBrowseDialogDataImpl)

} // namespace lumerin
