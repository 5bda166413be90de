// A document's metadata (SDK IMetadata.h): one stored implementation on the
// document (IMetadataStore) holds every value, and the SDK's interfaces read
// it; the six commands change it. Undo: the values are stored with the
// document, so the host's undo gives them back; each command is one step.
// A command fails with no change when its data names no document, or when
// the metadata file of a load or append is refused (MetadataFile.cpp).
#include "Platform/Host/Documents/MetadataPart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Documents/MetadataFile.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

namespace host {

namespace {

// Every write goes through Set and every read through Get, so the comparison and the dirty mark in
// Set cover each change a command makes. ReadWrite alone fills the values without passing through
// Set, because it restores what is already stored.
class CMetadataStore final : public CZelImplementation<IMetadataStore> {
public:
    explicit CMetadataStore(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The reference points into the store itself, so the next Set shows through it. A caller that
    // wants the old values must copy them first, as the command's Do does.
    const MetadataValues& Get() override { return m_values; }
    void Set(const MetadataValues& values) override
    {
        // Equal values end here, so a command that sets a title to the text it already has doesn't
        // mark the document as changed.
        if (values == m_values)
            return;
        m_values = values;
        // The mark comes after the assignment and tells the host that this object's stored form is
        // out of date. Without it the new values would live only in memory.
        ZelUnknownDirty();
    }
    // One routine serves both loading and saving. The implementation id isn't looked at, so the
    // layout depends only on the field order in MetadataValues::ReadWrite.
    void ReadWrite(IZelStream* s, ImplementationID) { m_values.ReadWrite(s); }

private:
    MetadataValues m_values;
};

// Reads the values through any interface on the same boss. A boss without a store gives the empty
// values, so the readers below need no null test of their own.
const MetadataValues& ValuesOf(IZelUnknown* boss)
{
    // Static because a reference to it is returned; a local object would be gone before the caller
    // read it.
    static const MetadataValues kNone;
    InterfacePtr<IMetadataStore> store(boss, IMetadataStore::kDefaultIID);
    return store ? store->Get() : kNone;
}

class CMetadataAccess final : public CZelImplementation<IMetadataAccess> {
public:
    explicit CMetadataAccess(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Counts the properties that found no field of their own when a metadata file was read. Known
    // fields such as the title are not in this number.
    int32_t CountExtraProperties() override { return int32_t(ValuesOf(this).extras.size()); }
};

class CMetadataFileWriter final : public CZelImplementation<IMetadataFileWriter> {
public:
    // Holds no values itself: Write takes them from the store at the moment of the call, so the
    // output includes the last command's change.
    explicit CMetadataFileWriter(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Answers 0 for success and 1 for failure, so the result must not be read as a boolean. The
    // last flag has no effect here.
    int32_t Write(IZelStream* stream, bool16 declaration, bool16 extras, bool16 indented, bool16) override
    {
        // A stream opened for reading is turned away, since XferBytes moves data in either
        // direction and would otherwise write into the string's buffer.
        if (!stream || !stream->IsWriting())
            return 1;
        // The whole file is built in memory before the first byte goes out, so the stream gets one
        // single transfer.
        const std::string bytes =
            WriteMetadataFile(ValuesOf(this), {declaration != kFalse, extras != kFalse, indented != kFalse});
        // The cast is there because XferBytes takes a writable pointer for its reading direction.
        // The stream is known to be writing at this point, so the const string is only read.
        stream->XferBytes(const_cast<char*>(bytes.data()), int32_t(bytes.size()));
        // The state is tested after the flush, so an error that shows up only when buffered bytes
        // are pushed out still turns the answer into 1.
        stream->Flush();
        return stream->GetStreamState() == kStreamStateGood ? 0 : 1;
    }
};

// Turns a stored date into the interface's form: the date through the pointer, and 1 or 0 for
// whether it is set. The pointer may be null when only the answer matters; an unset date is copied
// out as well.
int32_t DateOf(const metadata::DateTime& d, metadata::DateTime* out)
{
    if (out)
        *out = d;
    return d.IsSet() ? 1 : 0;
}

// A view without state: each getter looks the store up again and hands back a copy, so a caller's
// result stays the same when a later command changes the document.
class CBasicMetadata final : public CZelImplementation<IBasicMetadata> {
public:
    explicit CBasicMetadata(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetAuthor() override { return ValuesOf(this).author; }
    int32_t GetCreationDate(metadata::DateTime* d) override { return DateOf(ValuesOf(this).creationDate, d); }
    ZelString GetDescription() override { return ValuesOf(this).description; }
    std::vector<ZelString> GetKeywords() override { return ValuesOf(this).keywords; }
    int32_t GetModificationDate(metadata::DateTime* d) override { return DateOf(ValuesOf(this).modificationDate, d); }
    ZelString GetTitle() override { return ValuesOf(this).title; }
    metadata::AgentName GetCreatorTool() override { return ValuesOf(this).creatorTool; }
    ZelString GetBaseURL() override { return ValuesOf(this).baseURL; }
    ZelString GetNickname() override { return ValuesOf(this).nickname; }
};

class CJobMetadata final : public CZelImplementation<IJobMetadata> {
public:
    explicit CJobMetadata(IZelUnknown* boss) : CZelImplementation(boss) {}
    std::vector<IVeltraneBasicJobMetaData::Job> GetJobs() override { return ValuesOf(this).jobs; }
};

class CRightsMetadata final : public CZelImplementation<IRightsMetadata> {
public:
    explicit CRightsMetadata(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetCopyrightNotice() override { return ValuesOf(this).notice; }
    // Both flags are ignored and the stored status is returned as it is. It is kUnknown when
    // nothing has been set, the same value the file reader gives for a mark that is neither True
    // nor False.
    int32_t GetCopyrighted(bool16, bool16) override { return ValuesOf(this).copyrighted; }
    ZelString GetOwnerURL() override { return ValuesOf(this).ownerURL; }
};

// ---- the commands' data ------------------------------------------------------

// Every data names its document, which also becomes its command's item list
// (observers take the document from there).
template <class Interface>
class CDocumentData : public CZelImplementation<Interface> {
public:
    using CZelImplementation<Interface>::CZelImplementation;
    const UIDRef& GetDocument() override { return m_document; }

protected:
    void SetDocument(const UIDRef& document)
    {
        m_document = document;
        // The command is found on the same boss as this data, so the data must sit beside its
        // command for the item list to be filled. The list holds exactly one item, which
        // CMetadataAnnouncer checks before it tells anyone.
        if (InterfacePtr<ICommand> cmd{this, ICommand::kDefaultIID})
            cmd->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
    }

private:
    UIDRef m_document;
};

// Carries a flag beside each value. The flag, not an empty value, says whether a field is to
// change: setTitle with an empty title clears the title, while a false setTitle leaves it alone.
class CSetBasicMetadataCmdData final : public CDocumentData<ISetBasicMetadataCmdData> {
public:
    using CDocumentData::CDocumentData;
    void Set(const UIDRef& document, bool16 setTitle, const ZelString& title, bool16 setAuthor,
             const ZelString& author, bool16 setDescription, const ZelString& description, bool16 setKeywords,
             const std::vector<ZelString>& keywords, bool16 setCreationDate, const metadata::DateTime& creationDate,
             bool16 setModificationDate, const metadata::DateTime& modificationDate, bool16 setCreatorTool,
             const metadata::AgentName& creatorTool, bool16 setBaseURL, const ZelString& baseURL, bool16 setNickname,
             const ZelString& nickname) override
    {
        SetDocument(document);
        // This fills the aggregate by position: nine flags first, then nine values in the same
        // order. A new field must be put in the matching place in both halves, or values of the
        // same type would change places without a compile error.
        m_values = {setTitle,   setAuthor,    setDescription,   setKeywords,  setCreationDate,  setModificationDate,
                    setCreatorTool, setBaseURL, setNickname, title, author, description, keywords, creationDate,
                    modificationDate, creatorTool, baseURL, nickname};
    }
    const Values& GetValues() override { return m_values; }

private:
    Values m_values;
};

class CSetRightsMetadataCmdData final : public CDocumentData<ISetRightsMetadataCmdData> {
public:
    using CDocumentData::CDocumentData;
    void Set(const UIDRef& document, bool16 setCopyrighted, int32_t copyrighted, bool16 setNotice,
             const ZelString& notice, bool16 setOwnerURL, const ZelString& ownerURL) override
    {
        SetDocument(document);
        m_setCopyrighted = setCopyrighted;
        m_copyrighted = copyrighted;
        m_setNotice = setNotice;
        m_notice = notice;
        m_setOwnerURL = setOwnerURL;
        m_ownerURL = ownerURL;
    }
    void Get(bool16* setCopyrighted, int32_t* copyrighted, bool16* setNotice, ZelString* notice, bool16* setOwnerURL,
             ZelString* ownerURL) override
    {
        *setCopyrighted = m_setCopyrighted;
        *copyrighted = m_copyrighted;
        *setNotice = m_setNotice;
        *notice = m_notice;
        *setOwnerURL = m_setOwnerURL;
        *ownerURL = m_ownerURL;
    }

private:
    bool16 m_setCopyrighted = kFalse, m_setNotice = kFalse, m_setOwnerURL = kFalse;
    // Starts at the unknown status, and the flags above start false, so a command run before Set
    // was called changes no rights field.
    int32_t m_copyrighted = IRightsMetadata::kUnknown;
    ZelString m_notice, m_ownerURL;
};

class CSetJobMetadataCmdData final : public CDocumentData<ISetJobMetadataCmdData> {
public:
    using CDocumentData::CDocumentData;
    void Set(const UIDRef& document, const std::vector<IVeltraneBasicJobMetaData::Job>& jobs) override
    {
        SetDocument(document);
        // The list is a full replacement and not an addition, so an empty vector removes every job
        // from the document.
        m_jobs = jobs;
    }
    const std::vector<IVeltraneBasicJobMetaData::Job>& GetJobs() override { return m_jobs; }

private:
    std::vector<IVeltraneBasicJobMetaData::Job> m_jobs;
};

// Load and append need the same data, a document and a file, but each has its own interface, and
// the command finds its data by that interface's id. The template gives both the same body.
template <class Interface>
class CMetadataFileCmdData final : public CDocumentData<Interface> {
public:
    using CDocumentData<Interface>::CDocumentData;
    void Set(const UIDRef& document, const SysFile& file) override
    {
        // The this-> is required: the base class depends on the template parameter, so the
        // compiler would not find the inherited name without it.
        this->SetDocument(document);
        m_file = file;
    }
    const SysFile& GetFile() override { return m_file; }

private:
    SysFile m_file;
};

class CDropExtraMetadataCmdData final : public CDocumentData<IDropExtraMetadataCmdData> {
public:
    using CDocumentData::CDocumentData;
    void Set(const UIDRef& document) override { SetDocument(document); }
};

// ---- the commands ----------------------------------------------------------------

// Changes the values of the data's document; Change answers false to fail
// the command, which then changes nothing.
template <class Data>
class CMetadataCmd : public Command {
public:
    using Command::Command;

protected:
    // Gets a copy of the document's values to edit. An implementation may give up halfway, since
    // the copy reaches the store only after it has answered true.
    virtual bool Change(Data& data, MetadataValues& values) = 0;

    void Do() override
    {
        // The data interface sits on the command's own boss, and Data::kDefaultIID picks the one
        // that belongs to this command.
        InterfacePtr<Data> data(this, Data::kDefaultIID);
        const UIDRef document = data ? data->GetDocument() : UIDRef();
        IDataBase* db = document.GetDataBase();
        // The order matters: the database is tested before it is used, and the UID is known to be
        // valid before its class is asked for. The class test keeps a UID that names some other
        // object from being treated as a document.
        if (!data || !db || !db->IsValidUID(document.GetUID()) || db->GetClass(document.GetUID()) != kDocBoss)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        InterfacePtr<IMetadataStore> store(document, IMetadataStore::kDefaultIID);
        if (!store)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // This is a copy, which keeps the stored values whole while Change works and lets Set
        // compare old with new. The single Set at the end is the only point where the document
        // changes.
        MetadataValues values = store->Get();
        if (!Change(*data, values))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        store->Set(values);
    }
};

class CSetBasicMetadataCmd final : public CMetadataCmd<ISetBasicMetadataCmdData> {
public:
    using CMetadataCmd::CMetadataCmd;

protected:
    bool Change(ISetBasicMetadataCmdData& data, MetadataValues& v) override
    {
        // Each field is taken only when its flag is set. With only setAuthor true, the author is
        // replaced and the other eight fields go back to the store as they were.
        const ISetBasicMetadataCmdData::Values& d = data.GetValues();
        if (d.setTitle)
            v.title = d.title;
        if (d.setAuthor)
            v.author = d.author;
        if (d.setDescription)
            v.description = d.description;
        if (d.setKeywords)
            v.keywords = d.keywords;
        if (d.setCreationDate)
            v.creationDate = d.creationDate;
        if (d.setModificationDate)
            v.modificationDate = d.modificationDate;
        if (d.setCreatorTool)
            v.creatorTool = d.creatorTool;
        if (d.setBaseURL)
            v.baseURL = d.baseURL;
        if (d.setNickname)
            v.nickname = d.nickname;
        return true;
    }
    ZelString* CreateName() override { return new ZelString("Set Document Information"); }
};

class CSetRightsMetadataCmd final : public CMetadataCmd<ISetRightsMetadataCmdData> {
public:
    using CMetadataCmd::CMetadataCmd;

protected:
    bool Change(ISetRightsMetadataCmdData& data, MetadataValues& v) override
    {
        bool16 setCopyrighted, setNotice, setOwnerURL;
        int32_t copyrighted;
        ZelString notice, ownerURL;
        // Get fills all six variables, which is why they can be declared without starting values.
        data.Get(&setCopyrighted, &copyrighted, &setNotice, &notice, &setOwnerURL, &ownerURL);
        // The status is checked before any field is taken, and only when it is to be set. The test
        // relies on kCopyrighted being the lowest and kUnknown the highest status, so a new status
        // has to lie between them.
        if (setCopyrighted && (copyrighted < IRightsMetadata::kCopyrighted || copyrighted > IRightsMetadata::kUnknown))
            return false;
        if (setCopyrighted)
            v.copyrighted = copyrighted;
        if (setNotice)
            v.notice = notice;
        if (setOwnerURL)
            v.ownerURL = ownerURL;
        return true;
    }
    ZelString* CreateName() override { return new ZelString("Set Document Information"); }
};

class CSetJobMetadataCmd final : public CMetadataCmd<ISetJobMetadataCmdData> {
public:
    using CMetadataCmd::CMetadataCmd;

protected:
    bool Change(ISetJobMetadataCmdData& data, MetadataValues& v) override
    {
        v.jobs = data.GetJobs();
        return true;
    }
    ZelString* CreateName() override { return new ZelString("Set Document Information"); }
};

template <class Data, bool kAppend>
class CMetadataFileCmd final : public CMetadataCmd<Data> {
public:
    using CMetadataCmd<Data>::CMetadataCmd;

protected:
    bool Change(Data& data, MetadataValues& v) override
    {
        // Receives the reason for a refusal. It stays in this method; callers see only that the
        // command failed.
        std::string why;
        std::optional<std::string> bytes = ReadMetadataFileBytes(data.GetFile().GetPath(), &why);
        // Parsing is tried only when the bytes could be read. Either failure leaves the optional
        // empty, so the one test below covers both.
        std::optional<MetadataValues> file = bytes ? ParseMetadataFile(*bytes, &why) : std::nullopt;
        if (!file)
            return false;
        // Append keeps what the document has and fills the gaps. Load replaces everything, so a
        // field that the file lacks is empty afterwards, even if the document had it.
        if (kAppend)
            v.Append(*file);
        else
            v = std::move(*file);
        return true;
    }
    ZelString* CreateName() override
    {
        return new ZelString(kAppend ? "Append Document Information" : "Load Document Information");
    }
};

class CDropExtraMetadataCmd final : public CMetadataCmd<IDropExtraMetadataCmdData> {
public:
    using CMetadataCmd::CMetadataCmd;

protected:
    bool Change(IDropExtraMetadataCmdData&, MetadataValues& v) override
    {
        // Only the additional properties go. Running this with none present leaves the values
        // equal, and the store then skips the dirty mark.
        v.extras.clear();
        return true;
    }
    ZelString* CreateName() override { return new ZelString("Set Document Information"); }
};

// Tells the document's subject, under the command's protocol, once a
// command is done and after each undo, redo or putting back.
class CMetadataAnnouncer final : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CMetadataAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override
    {
        if (!cmd || cmd->GetCommandState() == ICommand::kNotDone)
            return;
        InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
        const UIDList* items = cmd->GetItemList();
        IDataBase* db = items ? items->GetDataBase() : nullptr;
        // Exactly one item is expected, as CDocumentData sets it. The UID is tested again because
        // the item could have gone from the database since the command's data was filled.
        if (!identity || !db || items->Length() != 1 || !db->IsValidUID(items->GetRef(0).GetUID()))
            return;
        const ClassID c = identity->GetClass();
        // Load, append and dropping the extras share the last protocol. A load can change the
        // title too, so an observer that shows the title has to watch IID_IMETADATAFILEPROTOCOL as
        // well as the basic one.
        const ZelIID protocol = c == kSetBasicMetadataCmdBoss    ? IID_IBASICMETADATAPROTOCOL
                                : c == kSetJobMetadataCmdBoss    ? IID_IJOBMETADATAPROTOCOL
                                : c == kSetRightsMetadataCmdBoss ? IID_IRIGHTSMETADATAPROTOCOL
                                                                 : IID_IMETADATAFILEPROTOCOL;
        if (InterfacePtr<ISubject> subject{items->GetRef(0), ISubject::kDefaultIID})
            subject->Change(c, protocol, cmd);
    }
};

} // namespace

std::string RegisterMetadataPart(HostRegistrar& r)
{
    r.Implementation<CMetadataStore>(kMetadataStoreImpl);
    r.Implementation<CMetadataAccess>(kMetadataAccessImpl);
    r.Implementation<CMetadataFileWriter>(kMetadataFileWriterImpl);
    r.Implementation<CBasicMetadata>(kBasicMetadataImpl);
    r.Implementation<CJobMetadata>(kJobMetadataImpl);
    r.Implementation<CRightsMetadata>(kRightsMetadataImpl);
    r.Implementation<CSetBasicMetadataCmdData>(kSetBasicMetadataCmdDataImpl);
    r.Implementation<CSetRightsMetadataCmdData>(kSetRightsMetadataCmdDataImpl);
    r.Implementation<CSetJobMetadataCmdData>(kSetJobMetadataCmdDataImpl);
    r.Implementation<CMetadataFileCmdData<IAppendMetadataCmdData>>(kAppendMetadataCmdDataImpl);
    r.Implementation<CMetadataFileCmdData<ILoadMetadataCmdData>>(kLoadMetadataCmdDataImpl);
    r.Implementation<CDropExtraMetadataCmdData>(kDropExtraMetadataCmdDataImpl);
    r.Implementation<CSetBasicMetadataCmd>(kSetBasicMetadataCmdImpl);
    r.Implementation<CSetRightsMetadataCmd>(kSetRightsMetadataCmdImpl);
    r.Implementation<CSetJobMetadataCmd>(kSetJobMetadataCmdImpl);
    r.Implementation<CMetadataFileCmd<IAppendMetadataCmdData, true>>(kAppendMetadataCmdImpl);
    r.Implementation<CMetadataFileCmd<ILoadMetadataCmdData, false>>(kLoadMetadataCmdImpl);
    r.Implementation<CDropExtraMetadataCmd>(kDropExtraMetadataCmdImpl);
    r.Implementation<CMetadataAnnouncer>(kMetadataAnnouncerImpl);

    // Puts the store and its five readers on the document's boss together. They depend on that:
    // ValuesOf looks for the store on the boss it is handed and gives empty values where there is
    // none.
    r.AddIn(kDocBoss, {{IMetadataStore::kDefaultIID.Get(), kMetadataStoreImpl.Get()},
                       {IMetadataAccess::kDefaultIID.Get(), kMetadataAccessImpl.Get()},
                       {IMetadataFileWriter::kDefaultIID.Get(), kMetadataFileWriterImpl.Get()},
                       {IBasicMetadata::kDefaultIID.Get(), kBasicMetadataImpl.Get()},
                       {IJobMetadata::kDefaultIID.Get(), kJobMetadataImpl.Get()},
                       {IRightsMetadata::kDefaultIID.Get(), kRightsMetadataImpl.Get()}});
    const uint32_t command = ICommand::kDefaultIID.Get(), announcer = ICommandAnnouncer::kDefaultIID.Get(),
                   announcerImpl = kMetadataAnnouncerImpl.Get();
    // One row per command: its boss, the command, and the data interface with its implementation.
    // The announcer is the same for all six and is therefore added in the loop.
    struct Row {
        ClassID boss;
        ImplementationID cmd;
        uint32_t data;
        ImplementationID dataImpl;
    };
    const Row rows[] = {
        {kSetBasicMetadataCmdBoss, kSetBasicMetadataCmdImpl, ISetBasicMetadataCmdData::kDefaultIID.Get(),
         kSetBasicMetadataCmdDataImpl},
        {kSetRightsMetadataCmdBoss, kSetRightsMetadataCmdImpl, ISetRightsMetadataCmdData::kDefaultIID.Get(),
         kSetRightsMetadataCmdDataImpl},
        {kSetJobMetadataCmdBoss, kSetJobMetadataCmdImpl, ISetJobMetadataCmdData::kDefaultIID.Get(),
         kSetJobMetadataCmdDataImpl},
        {kAppendMetadataCmdBoss, kAppendMetadataCmdImpl, IAppendMetadataCmdData::kDefaultIID.Get(),
         kAppendMetadataCmdDataImpl},
        {kLoadMetadataCmdBoss, kLoadMetadataCmdImpl, ILoadMetadataCmdData::kDefaultIID.Get(),
         kLoadMetadataCmdDataImpl},
        {kDropExtraMetadataCmdBoss, kDropExtraMetadataCmdImpl, IDropExtraMetadataCmdData::kDefaultIID.Get(),
         kDropExtraMetadataCmdDataImpl},
    };
    std::string e;
    // A new command needs a row here as well as its two implementations above; without the row no
    // boss would carry them. What Class returns for each row is joined into one string for the
    // caller.
    for (const Row& row : rows)
        e += r.Class(row.boss, kInvalidClass,
                     {{command, row.cmd.Get()}, {row.data, row.dataImpl.Get()}, {announcer, announcerImpl}});
    return e;
}

} // namespace host
