// The asset-management plug-in's own interfaces: workgroup servers and
// their edits, the workgroup preferences, and the data of its commands.
#pragma once

#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelString.h"

#include <map>
#include <string>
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


// One member of a server folder as listed (class 0x9e1a). Every text is
// stored plain (never translated).
class IServerFileEntry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e09};
    virtual void SetURL(const ZelString& url) = 0;                   // 3
    virtual const ZelString& GetURL() = 0;                           // 4
    virtual void SetName(const ZelString& name) = 0;                 // 5
    virtual const ZelString& GetName() = 0;                          // 6
    virtual void SetOwner(const ZelString& owner) = 0;               // 7
    // 8: short: up to the first blank.
    virtual ZelString GetOwner(bool16 shortForm) = 0;
    virtual void SetSize(const ZelString& size) = 0;                 // 9
    // 10: formatted: "n KB" (rounded), empty for 0, a negative size or no number.
    virtual ZelString GetSize(bool16 formatted) = 0;
    virtual void SetContentType(const ZelString& type) = 0;          // 11
    // 12: the type of the name's extension, unless the name has none or
    // the server says the same.
    virtual ZelString GetType() = 0;
    virtual void SetModified(const ZelString& raw) = 0;              // 13
    virtual void SetIgnored(const ZelString& text) = 0;              // 14: dropped
    virtual ZelString GetModified(bool16 formatted) = 0;             // 15
    virtual void SetCheckedOut(bool16 checkedOut) = 0;               // 16
    virtual bool16 IsCheckedOut() = 0;                               // 17
    virtual void SetCollection(bool16 collection) = 0;               // 18
    virtual bool16 IsCollection() = 0;                               // 19
    virtual bool16 IsLayoutDocument() = 0;                           // 20

protected:
    ~IServerFileEntry() = default;
};

// The members of the folder a browser shows (on the browser list 0x9e23).
class IServerFileArrivals;
class IServerFileList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e0c};
    // 3: lists the folder (an empty folder URL: no members); false when the
    // server could not list it (the operation has reported why).
    virtual bool16 Load(const ZelString& serverURL, const ZelString& folderURL, int32_t ignored, bool16 notify) = 0;
    // 4: the entries, no added references.
    virtual const std::vector<IServerFileEntry*>& GetEntries() = 0;
    // 5: Load, telling arrivals (when not null) of the entries while the
    // listing still arrives.
    virtual bool16 LoadArriving(const ZelString& serverURL, const ZelString& folderURL,
                                IServerFileArrivals* arrivals, bool16 notify) = 0;

protected:
    ~IServerFileList() = default;
};

// The listener of IServerFileList slot 5 (the caller's own object).
class IServerFileArrivals {
public:
    // The entries so far (no added references; valid until the next call
    // or until the load returns); those told before stay the first ones.
    // Taken back, they are told as none, then the new ones follow. A failed
    // load tells nothing more and ends with none.
    virtual void EntriesArrived(const std::vector<IServerFileEntry*>& entries) = 0;

protected:
    ~IServerFileArrivals() = default;
};

// Where a browser is: the server (its nickname), the folder shown and how
// deep it lies below the server's main URL, the sort, the type filter, and
// the last folder visited on each server (on the browser list 0x9e23; its
// stored form lives in the session workspace, IBrowseLocationRecord).
class IBrowseLocation : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e08};
    enum Change : int32_t { kSortColumnChange = 0, kSortDirectionChange = 1, kFolderChange = 2, kServerRenamed = 3,
                            kFilterChange = 4 };
    virtual void SetSortColumn(int32_t column, bool16 notify) = 0;                                   // 3
    virtual int32_t GetSortColumn() = 0;                                                             // 4
    virtual void SetAscending(bool16 ascending, bool16 notify) = 0;                                  // 5
    virtual bool16 IsAscending() = 0;                                                                // 6
    virtual void GoTo(const ZelString& url, const ZelString& nickname, int32_t ignored, bool16 notify) = 0; // 7
    virtual void SetFolder(const ZelString& url, int32_t depthChange, int32_t ignored, bool16 notify,
                           bool16 serverChanged) = 0;                                                // 8
    virtual void RenameServer(const ZelString& nickname, bool16 notify) = 0;                         // 9
    virtual ZelString GetServer() = 0;                                                               // 10
    // 11: the innermost folder first, then each one above it.
    virtual const std::vector<ZelString>& GetPathComponents() = 0;
    virtual void GoUp(int32_t levels, int32_t ignored, bool16 notify) = 0;                           // 12
    virtual ZelString GetFolder() = 0;                                                               // 13
    virtual void SetFilter(int32_t filter, bool16 notify) = 0;                                       // 14
    virtual int32_t GetFilter() = 0;                                                                 // 15
    virtual int32_t GetDepth() = 0;                                                                  // 16

protected:
    ~IBrowseLocation() = default;
};

// The browse location as the session keeps it between runs (persistent, on
// the session workspace): folder, server, sort column, ascending, filter,
// depth and the remembered folders, in that stored order.
struct RememberedFolder {
    ZelString folder;
    int32_t depth = 0;
};
struct BrowseLocationState {
    ZelString folder;
    ZelString server;
    int32_t sortColumn = 0;
    bool16 ascending = kTrue;
    int32_t filter = 0;
    int32_t depth = 0;
    std::map<std::string, RememberedFolder> remembered; // by nickname
};
class IBrowseLocationRecord : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e40};
    virtual const BrowseLocationState& Get() = 0;                    // 3
    virtual void Set(const BrowseLocationState& state) = 0;          // 4: marks the workspace changed

protected:
    ~IBrowseLocationRecord() = default;
};

// Which of the five entries the workgroup submenu offers that it adds and
// removes for the front document (persistent, on the session workspace):
// Check Out, Check In, Cancel Check Out, Update, Revert, in that stored
// order. All start true: the menu resource adds every entry.
class IWorkgroupMenuFlags : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9d2d};
    enum Entry : int32_t { kCheckOut = 0, kCheckIn = 1, kCancelCheckOut = 2, kUpdate = 3, kRevert = 4, kEntries = 5 };
    virtual bool16 IsPresent(Entry entry) = 0;                       // 3
    // 4: marks the workspace changed when the flag changes.
    virtual void SetPresent(Entry entry, bool16 present) = 0;

protected:
    ~IWorkgroupMenuFlags() = default;
};

// The data of the URL entry dialogs (Add To Workgroup, Open From
// Workgroup): the URL, the text of the last validation's lock request, and
// the choices.
class IURLDialogData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9d04};
    virtual void SetURL(const ZelString& url) = 0;                   // 3
    virtual ZelString GetURL() = 0;                                  // 4: a copy
    virtual void SetMode(bool16 mode) = 0;                           // 5
    virtual bool16 GetMode() = 0;                                    // 6
    virtual bool16 IsOpen() = 0;                                     // 7
    virtual void SetOpen(bool16 open) = 0;                           // 8
    virtual bool16 GetKeepCheckedOut() = 0;                          // 9
    virtual void SetKeepCheckedOut(bool16 keep) = 0;                 // 10
    virtual const ZelString& GetMessage() = 0;                       // 11
    virtual void SetMessage(const ZelString& message) = 0;           // 12

protected:
    ~IURLDialogData() = default;
};

// The file browser of the browse dialogs (on the browser list 0x9e23): the
// rows of the current folder, sorted and filtered, and what is selected.
// Row indexes are positions in the list box (rows the filter shows).
class IServerBrowserList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9e07};
    virtual void Refresh() = 0;                                      // 3
    virtual void Populate() = 0;                                     // 4
    virtual void Resort() = 0;                                       // 5
    virtual void Rebuild() = 0;                                      // 6
    virtual void RebuildAgain() = 0;                                 // 7
    virtual bool16 AnySelectedIsCollection() = 0;                    // 8
    virtual bool16 AnySelectedIsHostDocument() = 0;                  // 9
    virtual bool16 AnySelectedIsFile() = 0;                          // 10
    virtual bool16 AnySelectedIsCheckedOut() = 0;                    // 11
    virtual ZelString URLAt(int32_t index) = 0;                      // 12
    virtual ZelString SelectedURL() = 0;                             // 13
    virtual ZelString CurrentFolderURL() = 0;                        // 14
    virtual int32_t SelectedIndex() = 0;                             // 15
    virtual ZelString SelectedName() = 0;                            // 16
    virtual void SelectedIndices(std::vector<int32_t>& indices) = 0; // 17
    virtual int32_t SelectedCount() = 0;                             // 18
    // 19: the row's entry with one reference; null for -1.
    virtual IServerFileEntry* EntryAt(int32_t index) = 0;

protected:
    ~IServerBrowserList() = default;
};

} // namespace lumerin
