// The companion editorial application's services as the host offers them:
// the story service (0xa311, on the session) exports and imports
// design-update files, exports stories and keeps the lock flag of frames
// whose stories it has reserved; a document's save flag (0xa301) says that
// a save is the workgroup's own. Their inner working is the companion
// application's; without it the session lacks 0xa311 and callers go on
// without.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"

constexpr ZelIID IID_ISTORYSERVICE{0xa311};
constexpr ZelIID IID_IDOCUMENTSAVEFLAG{0xa301};

class IStoryService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xa311};
    // Results of the exchanges: 0 success; kMissingStory a frame the file
    // names is gone; kBadStory the file's contents are wrong.
    enum : int32_t { kMissingStory = 0xa401, kBadStory = 0xa403 };

    // 3, 4: the document's design (its frames) written to the file, or read
    // from it into the document (mode 2: the whole document).
    virtual int32_t ExportDesignUpdate(const UIDRef& document, const SysFile& file, int32_t mode) = 0;
    virtual int32_t ImportDesignUpdate(const UIDRef& document, const SysFile& file, int32_t mode) = 0;
    // 5: the story of the item written to the file.
    virtual int32_t ExportStory(const UIDRef& item, const SysFile& file) = 0;
    virtual uint8_t GetFrameLock(const UIDRef& frame) = 0;                 // 6
    // 7: sets the frame's lock flag; 1 when done.
    virtual uint8_t SetFrameLock(const UIDRef& frame, bool16 flag) = 0;
    // 8: whether the session's documents are the companion application's
    // (their records are asset records).
    virtual uint8_t GetServiceFlag() = 0;

protected:
    ~IStoryService() = default;
};

class IDocumentSaveFlag : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xa301};
    virtual bool16 Get() = 0;            // 3
    virtual void Set(bool16 flag) = 0;   // 4

protected:
    ~IDocumentSaveFlag() = default;
};
