// A document's metadata: its interfaces on the document (class 0xe01) and
// the commands that change it, each one undo step, kept with the document.
//
// Reaching it: IMetadataAccess (0x12601) of the document, then the others by
// interface ID. The document's server URL is the workgroup text of
// IDocumentInfo (0x12606, IDocument.h), which is the managed-asset face of
// the same metadata (IManagedAssetMetadata below).
//
// Changes are announced on the document's subject (0x119) with the
// command's class as the change and the command as the cause, once done and
// after each undo and redo: the set-basic command under 0x12603, set-job
// under 0x12604, set-rights under 0x12605, load, append and drop under
// 0x12610.
//
// Metadata files (extension "xmp") are RDF/XML: the load and append commands
// read them (no document type declaration, no entity, at most
// kMaxMetadataFileSize bytes; anything else fails the command and changes
// nothing) and IMetadataFileWriter writes them.
#pragma once

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

namespace metadata {

// The program that last wrote the metadata.
struct AgentName {
    ZelString name;
    bool operator==(const AgentName&) const = default;
};

// A date as six 16-bit fields; all zero is no date.
struct DateTime {
    uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime&) const = default;
    bool IsSet() const { return year != 0; }
};

// The largest metadata file the reader takes.
constexpr int64_t kMaxMetadataFileSize = 16 * 1024 * 1024;

} // namespace metadata

class IVeltraneBasicJobMetaData {
public:
    // A job the document belongs to: its name and its identifier.
    struct Job {
        ZelString name;
        ZelString id;
        bool operator==(const Job&) const = default;
    };
};

constexpr ClassID kSetBasicMetadataCmdBoss{0x12602};
constexpr ClassID kSetRightsMetadataCmdBoss{0x12603};
constexpr ClassID kSetJobMetadataCmdBoss{0x12604};
constexpr ClassID kAppendMetadataCmdBoss{0x1260e};
constexpr ClassID kLoadMetadataCmdBoss{0x1260f};
constexpr ClassID kDropExtraMetadataCmdBoss{0x12614};

constexpr ZelIID IID_IBASICMETADATAPROTOCOL{0x12603};
constexpr ZelIID IID_IJOBMETADATAPROTOCOL{0x12604};
constexpr ZelIID IID_IRIGHTSMETADATAPROTOCOL{0x12605};
constexpr ZelIID IID_IMETADATAFILEPROTOCOL{0x12610};

// Present on every document.
class IMetadataAccess : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12601};
    // 3: how many properties of the document's metadata have no field of
    // their own ("additional information", kept and written back as read).
    virtual int32_t CountExtraProperties() = 0;

protected:
    ~IMetadataAccess() = default;
};

class IMetadataFileWriter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12602};
    // 3: the metadata as a metadata file; 0 when all of it went into the
    // stream, 1 when the stream failed. withDeclaration writes the XML
    // declaration first, withExtras the additional properties, indented a
    // line per property; the last flag is not used.
    virtual int32_t Write(IZelStream* stream, bool16 withDeclaration, bool16 withExtras, bool16 indented,
                          bool16 unused) = 0;

protected:
    ~IMetadataFileWriter() = default;
};

class IBasicMetadata : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12603};
    virtual ZelString GetAuthor() = 0;                                  // 3
    virtual int32_t GetCreationDate(metadata::DateTime* date) = 0;      // 4: non-zero when there is one
    virtual ZelString GetDescription() = 0;                             // 5
    virtual std::vector<ZelString> GetKeywords() = 0;                   // 6
    virtual int32_t GetModificationDate(metadata::DateTime* date) = 0;  // 7: non-zero when there is one
    virtual ZelString GetTitle() = 0;                                   // 8
    virtual metadata::AgentName GetCreatorTool() = 0;                   // 9
    virtual ZelString GetBaseURL() = 0;                                 // 10
    virtual ZelString GetNickname() = 0;                                // 11

protected:
    ~IBasicMetadata() = default;
};

class IJobMetadata : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12604};
    virtual std::vector<IVeltraneBasicJobMetaData::Job> GetJobs() = 0; // 3

protected:
    ~IJobMetadata() = default;
};

class IRightsMetadata : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12605};
    enum Copyrighted : int32_t { kCopyrighted = 0, kPublicDomain = 1, kUnknown = 2 };
    virtual ZelString GetCopyrightNotice() = 0; // 3
    // 4: 0 yes, 1 no, 2 unknown; the flags are not used.
    virtual int32_t GetCopyrighted(bool16 first, bool16 second) = 0;
    virtual ZelString GetOwnerURL() = 0; // 5

protected:
    ~IRightsMetadata() = default;
};

// The server URL of a managed document: the workgroup text.
using IManagedAssetMetadata = IDocumentInfo;

// The data of the set-basic command (0x12607): each value with its flag; a
// value whose flag is off stays as the document has it.
class ISetBasicMetadataCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12607};
    struct Values {
        bool16 setTitle = kFalse, setAuthor = kFalse, setDescription = kFalse, setKeywords = kFalse;
        bool16 setCreationDate = kFalse, setModificationDate = kFalse, setCreatorTool = kFalse;
        bool16 setBaseURL = kFalse, setNickname = kFalse;
        ZelString title, author, description;
        std::vector<ZelString> keywords;
        metadata::DateTime creationDate, modificationDate;
        metadata::AgentName creatorTool;
        ZelString baseURL, nickname;
    };
    // 3
    virtual void Set(const UIDRef& document, bool16 setTitle, const ZelString& title, bool16 setAuthor,
                     const ZelString& author, bool16 setDescription, const ZelString& description,
                     bool16 setKeywords, const std::vector<ZelString>& keywords, bool16 setCreationDate,
                     const metadata::DateTime& creationDate, bool16 setModificationDate,
                     const metadata::DateTime& modificationDate, bool16 setCreatorTool,
                     const metadata::AgentName& creatorTool, bool16 setBaseURL, const ZelString& baseURL,
                     bool16 setNickname, const ZelString& nickname) = 0;
    virtual const UIDRef& GetDocument() = 0; // 4
    virtual const Values& GetValues() = 0;   // 5

protected:
    ~ISetBasicMetadataCmdData() = default;
};

// The data of the set-rights command (0x12608).
class ISetRightsMetadataCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12608};
    // 3
    virtual void Set(const UIDRef& document, bool16 setCopyrighted, int32_t copyrighted, bool16 setNotice,
                     const ZelString& notice, bool16 setOwnerURL, const ZelString& ownerURL) = 0;
    virtual const UIDRef& GetDocument() = 0; // 4
    // 5: the flags and values as set.
    virtual void Get(bool16* setCopyrighted, int32_t* copyrighted, bool16* setNotice, ZelString* notice,
                     bool16* setOwnerURL, ZelString* ownerURL) = 0;

protected:
    ~ISetRightsMetadataCmdData() = default;
};

// The data of the set-job command (0x12609): the whole job list.
class ISetJobMetadataCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12609};
    virtual void Set(const UIDRef& document, const std::vector<IVeltraneBasicJobMetaData::Job>& jobs) = 0; // 3
    virtual const UIDRef& GetDocument() = 0;                                                            // 4
    virtual const std::vector<IVeltraneBasicJobMetaData::Job>& GetJobs() = 0;                           // 5

protected:
    ~ISetJobMetadataCmdData() = default;
};

// The data of the append (0x1260f) and load (0x12610) commands: the file.
class IMetadataFileCmdData : public IZelUnknown {
public:
    virtual void Set(const UIDRef& document, const SysFile& file) = 0; // 3
    virtual const UIDRef& GetDocument() = 0;                           // 4
    virtual const SysFile& GetFile() = 0;                              // 5

protected:
    ~IMetadataFileCmdData() = default;
};
class IAppendMetadataCmdData : public IMetadataFileCmdData {
public:
    static constexpr ZelIID kDefaultIID{0x1260f};
};
class ILoadMetadataCmdData : public IMetadataFileCmdData {
public:
    static constexpr ZelIID kDefaultIID{0x12610};
};

// The data of the drop command (0x12612): the document whose additional
// properties go.
class IDropExtraMetadataCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12612};
    virtual void Set(const UIDRef& document) = 0; // 3
    virtual const UIDRef& GetDocument() = 0;      // 4

protected:
    ~IDropExtraMetadataCmdData() = default;
};
