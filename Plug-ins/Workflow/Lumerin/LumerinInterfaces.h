// The asset-management plug-in's own interfaces: workgroup servers and
// their edits, the workgroup preferences, and the data of its commands.
#pragma once

#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

#include <vector>

namespace lumerin {

// A workgroup server: a nickname, its URLs (the first is the main one) and
// the local folder of its files (the mount point's root).
class IWorkgroupServerData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e04};
    virtual const ZelString& GetNickname() = 0;                      // 3
    virtual void SetNickname(const ZelString& nickname) = 0;         // 4
    virtual const std::vector<ZelString>& GetURLs() = 0;             // 5
    virtual void SetURLs(const std::vector<ZelString>& urls) = 0;    // 6
    virtual const ZelString& GetLocation() = 0;                      // 7
    virtual void SetLocation(const ZelString& location) = 0;         // 8

protected:
    ~IWorkgroupServerData() = default;
};

// The servers of the session (one per mount point of the client library).
class IWorkgroupServerList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e0b};
    virtual void Refresh() = 0;                                                  // 3
    virtual const std::vector<IWorkgroupServerData*>& GetServers() = 0;         // 4
    virtual int32_t GetCount() = 0;                                              // 5
    virtual int32_t IndexOfNickname(const ZelString& nickname) = 0;              // 6
    virtual int32_t IndexOfURL(const ZelString& url) = 0;                        // 7
    virtual int32_t IndexOfLocation(const ZelString& folder) = 0;                // 8: the same folder on disk
    virtual ZelString GetFilesLocation() = 0;                                    // 9: empty on failure
    virtual int32_t SetFilesLocation(const ZelString& folder) = 0;               // 10
    virtual IWorkgroupServerData* GetServer(int32_t index) = 0;                  // 11: one reference, or null

protected:
    ~IWorkgroupServerList() = default;
};

// The URLs added and removed while a server is edited, and its current ones.
class IServerURLChanges : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e0d};
    virtual void AddURL(const ZelString& url, bool16 atFront) = 0;                // 3
    virtual void RemoveURL(const ZelString& url) = 0;                            // 4
    virtual bool16 Contains(const ZelString& url) = 0;                           // 5
    virtual void SetAdded(const std::vector<ZelString>& urls) = 0;               // 6
    virtual void SetRemoved(const std::vector<ZelString>& urls) = 0;             // 7
    virtual void SetCurrent(const std::vector<ZelString>& urls) = 0;             // 8
    virtual const std::vector<ZelString>& GetAdded() = 0;                        // 9
    virtual const std::vector<ZelString>& GetRemoved() = 0;                      // 10
    virtual const std::vector<ZelString>& GetCurrent() = 0;                      // 11
    virtual void ClearAdded() = 0;                                               // 12
    virtual void ClearRemoved() = 0;                                             // 13
    virtual void ClearCurrent() = 0;                                             // 14

protected:
    ~IServerURLChanges() = default;
};

// The workgroup preferences. Policies: 0 always (no question), 1 ask, 2 never.
class IWorkgroupPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e06};
    enum Policy : int32_t { kAlways = 0, kAsk = 1, kNever = 2 };
    // 3: the stored flag, and only while the client library is loaded.
    virtual bool16 IsEnabled() = 0;
    virtual void SetEnabled(bool16 enabled) = 0;                     // 4
    virtual int32_t GetCheckOutOnOpen() = 0;                         // 5
    virtual void SetCheckOutOnOpen(int32_t policy) = 0;              // 6
    virtual int32_t GetUpdateOnOpen() = 0;                           // 7
    virtual void SetUpdateOnOpen(int32_t policy) = 0;                // 8
    virtual int32_t GetUpdateLinksOnOpen() = 0;                      // 9
    virtual void SetUpdateLinksOnOpen(int32_t policy) = 0;           // 10
    virtual int32_t GetUpdateLinkOnPlace() = 0;                      // 11
    virtual void SetUpdateLinkOnPlace(int32_t policy) = 0;           // 12
    virtual int32_t GetReplaceLinkedFile() = 0;                      // 13
    virtual void SetReplaceLinkedFile(int32_t policy) = 0;           // 14
    virtual bool16 IsOnline() = 0;                                   // 15
    virtual void SetOnline(bool16 online) = 0;                       // 16
    // The stored flag itself (what the Apply command swaps).
    virtual bool16 GetEnabledFlag() = 0;                             // 17

protected:
    ~IWorkgroupPrefs() = default;
};

// The data of Export Spread Preview.
class ISpreadPreviewData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9d00};
    virtual ZelString& GetPreviewText() = 0;                         // 3
    virtual void SetPreviewText(const ZelString& text) = 0;          // 4
    virtual int32_t GetSpreadIndex() = 0;                            // 5
    virtual void SetSpreadIndex(int32_t index) = 0;                  // 6
    virtual void SetResultPath(const ZelString& path) = 0;           // 7
    virtual ZelString GetResultPath() = 0;                           // 8
    // The document the preview is of (null: none; the command then stops).
    virtual void SetDocument(IDataBase* document) = 0;               // 9
    virtual IDataBase* GetDocument() = 0;                            // 10

protected:
    ~ISpreadPreviewData() = default;
};

// The source and target documents of Copy and Relocate Management Data, as
// their databases' 32-bit values.
class IDocumentPairData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9d26};
    virtual void SetSourceDatabase(int32_t value) = 0;               // 3
    virtual int32_t GetSourceDatabase() = 0;                         // 4
    virtual void SetTargetDatabase(int32_t value) = 0;               // 5
    virtual int32_t GetTargetDatabase() = 0;                         // 6
    virtual void SetPath(const ZelString& path) = 0;                 // 7
    virtual ZelString* GetPath() = 0;                                // 8: a new copy (the caller deletes it); null when none was set
    virtual void SetItemUID(UID uid) = 0;                            // 9
    virtual void GetItemUID(UID* uid) = 0;                           // 10

protected:
    ~IDocumentPairData() = default;
};

// How a browser row's column compares with another row's.
class IListColumnComparator : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e05};
    virtual bool16 IsEqual(IZelUnknown* other) = 0;                  // 3
    virtual bool16 IsLess(IZelUnknown* other) = 0;                   // 4

protected:
    ~IListColumnComparator() = default;
};

// The result record of the browse and server dialogs: the opener passes a
// mode and defaults in and reads the outcome back.
class IBrowseDialogData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e0a};
    virtual void SetURL(const ZelString& url) = 0;                   // 3
    virtual const ZelString& GetURL() = 0;                           // 4
    virtual void SetFileName(const ZelString& name) = 0;             // 5
    virtual const ZelString& GetFileName() = 0;                      // 6
    virtual void SetServerName(const ZelString& name) = 0;           // 7
    virtual const ZelString& GetServerName() = 0;                    // 8
    virtual void SetCheckOut(bool16 checkOut) = 0;                   // 9
    virtual bool16 GetCheckOut() = 0;                                // 10
    virtual void SetKeepCheckedOut(bool16 keep) = 0;                 // 11
    virtual bool16 GetKeepCheckedOut() = 0;                          // 12
    virtual void SetConfirmed(bool16 confirmed) = 0;                 // 13
    virtual bool16 GetConfirmed() = 0;                               // 14
    virtual void SetMode(int32_t mode) = 0;                          // 15
    virtual int32_t GetMode() = 0;                                   // 16

protected:
    ~IBrowseDialogData() = default;
};

} // namespace lumerin
