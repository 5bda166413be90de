// The session plug-in's interfaces besides IKestrumSession, as the other
// workgroup plug-in sees them (IDs in the block 0x8100-0x81ff), and the
// asset-management interfaces that the session plug-in calls by ID.
#pragma once

#include "Plug-ins/Workflow/Shared/IKestrumSession.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelGeometry.h"

constexpr ServiceID kAssetManagementService{0x813c};
constexpr ClassID kAssetManagementServiceProviderBoss{0x9d04};
constexpr ClassID kPlaceAssetCmdBoss{0x8104};
constexpr ClassID kAssetURLScrapBoss{0x8105};
constexpr ClassID kLogOnCmdBoss{0x8115};
constexpr ClassID kLogOnDialogBoss{0x8116};
constexpr ClassID kPasswordEditBoxWidgetBoss{0x8117};
constexpr ClassID kPubInfoBoss{0x811b};
// The asset URL panel: a palette panel of 207 points or wider and 112 high,
// for a component that shows it (the plug-in places it nowhere itself).
constexpr ClassID kAssetURLPanelBoss{0x811c};
constexpr ClassID kKestrumCollectionEnumeratorBoss{0x811f};
constexpr ClassID kKestrumMountEnumeratorBoss{0x8120};

class IDialog;

// IAssetLinkService (0x8127): the asset-management plug-in's operations on
// documents and links, offered on its service provider (class 0x9d04).
// Documents and items are UIDRefs; those passed by pointer are updated to
// the reopened document or the placed content. Paths are the host's.
class IAssetLinkService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8127};
    virtual bool16 LockResource(const ZelString& url, bool16 forLayout, ZelString* lockText) = 0;       // 3
    virtual bool16 AssetExists(const ZelString& url) = 0;                                               // 4
    virtual bool16 ValidateURL(const ZelString& url, const UIDRef& link, bool16 showErrors, bool16 skipExists) = 0; // 5
    virtual void OpenFromServer(const ZelString& url, bool16 checkOut) = 0;                             // 6
    virtual void AddDocument(UIDRef* document, const ZelString& url, bool16 keepCheckedOut) = 0;        // 7
    virtual void CheckOut(UIDRef* document, bool16 discardLocalChanges) = 0;                            // 8
    virtual void CheckIn(const UIDRef& document) = 0;                                                   // 9
    virtual void UndoCheckOut(UIDRef* document) = 0;                                                    // 10
    virtual void Upload(UIDRef* document) = 0;                                                          // 11
    virtual void Download(UIDRef* document, bool16 flag) = 0;                                           // 12
    virtual void UpdateDesign(const UIDRef& document) = 0;                                              // 13
    virtual void AddLink(const ZelString& url, UIDRef item, bool16 keepCheckedOut) = 0;                 // 14
    virtual void CheckOutPlacement(const ZelString& url, UIDRef item) = 0;                              // 15
    virtual void CheckInPlacement(const ZelString& url, const UIDRef& item) = 0;                        // 16
    virtual void DownloadPlacement(const ZelString& url, const UIDRef& item, bool16 a, bool16 b) = 0;   // 17
    virtual void ReleaseLinkLock(const ZelString& url, const UIDRef& item) = 0;                         // 18
    virtual void UploadLink(const ZelString& url, const UIDRef& item) = 0;                              // 19
    virtual void PlaceLink(const ZelString& url, const UIDRef& target) = 0;                             // 20
    virtual void DragPlaceLink(const ZelString& url, const UIDRef& target) = 0;                         // 21
    virtual void VerifyDataLink(const ZelString& url) = 0;                                              // 22
    virtual void DownloadAllLinks(const UIDRef& document, bool16 flag) = 0;                             // 23
    virtual void VerifyAllLinks(const UIDRef& document) = 0;                                            // 24
    virtual void GetReplicaState(const ZelString& url, bool16* present, ZelString* text1, ZelString* text2,
                                 bool16* modified, bool16* checkedOut, ZelString* extra) = 0;           // 25
    virtual bool16 DownloadFromServer(const ZelString& url) = 0;                                        // 26
    virtual int32_t GetReplicaPath(const ZelString& url, ZelString* path) = 0;                          // 27
    virtual void GetResourceURL(const ZelString& path, ZelString* url) = 0;                             // 28
    virtual void PlaceItemPlacement(UIDRef* item, const ZelString& url, int32_t option) = 0;            // 29
    virtual int32_t SetLinkURL(const UIDRef& link, const ZelString& url) = 0;                           // 30
    // 31-33: the dialog (one reference), not shown; null when it cannot be made.
    virtual IDialog* CreatePlaceDialog(const ZelString& title) = 0;
    virtual IDialog* CreateDefaultPlaceDialog() = 0;
    virtual IDialog* CreateSaveAsDialogWithText(const ZelString& text) = 0;
    virtual void ShowError(const ZelString& text) = 0;                                                  // 34
    virtual int16_t AskOKCancel(const ZelString& text) = 0;                                             // 35
    virtual int16_t AskYesNo(const ZelString& text) = 0;                                                // 36
    virtual int16_t AskYesNoCancel(const ZelString& text, int32_t kind) = 0;                            // 37
    virtual bool16 FindMountForPath(const ZelString& path, ZelString* url, int32_t* index) = 0;         // 38
    virtual int32_t FindServerIndex(const UIDRef& document) = 0;                                        // 39
    virtual bool16 IsFrontDocumentCheckedOut() = 0;                                                     // 40
    virtual void SetWorkgroupURL(const UIDRef& item, const ZelString& text) = 0;                        // 41
    virtual bool16 RequireOnline(const ZelString& operationName) = 0;                                   // 42
    virtual bool16 IsOnline() = 0;                                                                      // 43
    virtual void DownloadReplica(const ZelString& url, bool16* downloaded, bool16 a, bool16 b, bool16 c,
                                 const ZelString* extra) = 0;                                           // 44

protected:
    ~IAssetLinkService() = default;
};

// IAssetManagementDescriptor (0x9d02): the asset-management plug-in's
// operation progress and failure handling, for operations begun elsewhere.
class IAssetManagementDescriptor : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9d02};
    virtual void BeginMultiPartOperation(const ZelString& name, int32_t stepCount) = 0;  // 3
    virtual void StepMultiPartOperation(const ZelString& text) = 0;                     // 4
    virtual void SkipMultiPartOperation(const ZelString& text, int32_t count) = 0;      // 5
    virtual void SetOperationError(int32_t code, bool16 suppressAlert) = 0;             // 6
    virtual void ClearOperationError() = 0;                                             // 7
    virtual void CancelOperation() = 0;                                                 // 8
    virtual bool16 IsInOperation() = 0;                                                 // 9
    virtual bool16 OperationHasError() = 0;                                             // 10
    virtual void EndMultiPartOperation() = 0;                                           // 11
    virtual void SetOperationResourceURL(const ZelString& text) = 0;                    // 12
    virtual void SetOperationURL(const ZelString& text) = 0;                            // 13
    virtual void SetOperationItemName(const ZelString& text) = 0;                       // 14
    virtual void SetOperationFileName(const ZelString& text) = 0;                       // 15
    virtual void SetOperationLockOwner(const ZelString& text) = 0;                      // 16
    virtual void SetOperationNumber(int32_t value) = 0;                                 // 17
    virtual void SetOperationFolderPath(const ZelString& text) = 0;                     // 18
    virtual void SetOperationExtraText(const ZelString& text) = 0;                      // 19
    virtual void SetOperationFailureReason(const ZelString& reason) = 0;                // 20
    virtual ZelString GetOperationResourceURL() = 0;                                    // 21
    virtual ZelString GetOperationURL() = 0;                                            // 22
    virtual ZelString GetOperationItemName() = 0;                                       // 23
    virtual ZelString GetOperationFileName() = 0;                                       // 24
    virtual ZelString GetOperationLockOwner() = 0;                                      // 25
    virtual int32_t GetOperationNumber() = 0;                                           // 26
    virtual ZelString GetOperationFolderPath() = 0;                                     // 27
    virtual ZelString GetOperationExtraText() = 0;                                      // 28
    virtual ZelString GetOperationFailureText() = 0;                                    // 29
    virtual int32_t GetOperationErrorCode() = 0;                                        // 30
    virtual void ClearLastOperationStatus() = 0;                                        // 31
    virtual int32_t GetLastOperationStatus() = 0;                                       // 32

protected:
    ~IAssetManagementDescriptor() = default;
};

// IAssetManagementService (0x811b): document hooks, drag
// placing, class queries and option flags.
class IAssetManagementService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x811b};
    virtual ClassID GetDocumentURLDataClass() = 0;                          // 3
    virtual ClassID GetAssetURLDataClass() = 0;                             // 4
    virtual ClassID GetURLDataClass() = 0;                                  // 5
    virtual ClassID GetDocFileHandlerClass() = 0;                           // 6
    virtual ClassID GetReservedClass1() = 0;                                // 7
    virtual ClassID GetReservedClass2() = 0;                                // 8
    virtual ClassID GetReservedClass3() = 0;                                // 9
    virtual void DragPlaceLink(const UIDRef& target, const ZelString& url) = 0;     // 10
    virtual void DocumentOpened(const ZelString& path, const UIDRef& document) = 0; // 11
    // 12: a refusal sets the global error code 2.
    virtual void BeforeOpenDocument(const SysFile& file) = 0;
    // 13, 14: source is the source document's database as its 32-bit value.
    virtual void CopyUpdateDesignDataA(const UIDRef& target, int32_t source) = 0;
    virtual void CopyUpdateDesignDataB(const UIDRef& target, int32_t source) = 0;
    virtual void SetRecoveredCheckOnOpen(bool16 on) = 0;                    // 15
    virtual void SetCurrentCheckOnOpen(bool16 on) = 0;                      // 16
    virtual void SetCheckOutDecided(bool16 decided) = 0;                    // 17
    virtual void SetCheckOutWanted(bool16 wanted) = 0;                      // 18

protected:
    ~IAssetManagementService() = default;
};

// IWorkflowURLData (0x8116): the server URL of a management record (the
// records are the asset-management plug-in's).
constexpr ZelIID IID_IWORKFLOWURLDATA{0x8116};
class IWorkflowURLData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8116};
    virtual void SetURL(const ZelString& url) = 0;        // 3
    virtual ZelString* GetURL() = 0;                      // 4: a new copy; the caller deletes it
    virtual ZelString* GetLocalPath() = 0;                // 5: the replica path (empty when none); the caller deletes it
    virtual int32_t GetLocalFile(SysFile* file) = 0;      // 6: 0, 16 no mount point, or a recorded failure

protected:
    ~IWorkflowURLData() = default;
};

class IWorkflowUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x811a};
    virtual IAssetLinkService* GetLinkService() = 0;                         // 3
    virtual IAssetManagementDescriptor* GetDescriptor() = 0;                 // 4
    virtual IAssetManagementService* GetManagementService() = 0;             // 5
    virtual int32_t WritePreviewToFile(const UIDRef& item, const SysFile& file) = 0; // 6
    // 7: basePath + number + ".jpg", written; the caller deletes the answer;
    // null when that file is locked or read-only, or nothing could be written.
    virtual ZelString* WritePreview(IZelUnknown* item, int32_t number, const ZelString& basePath) = 0;
    virtual int32_t PlaceAsset(IZelUnknown* dataSource, IZelUnknown* target) = 0; // 8
    // 9, 10: kFalse (and an empty file) when there is no shared folder.
    virtual bool16 GetWorkflowFolder(SysFile& folder) = 0;
    virtual bool16 GetWebFolder(SysFile& folder) = 0;
    // 11: the caller deletes the answer; null when the URL gives no safe path.
    virtual ZelString* URLToLocalPath(const ZelString& url) = 0;
    virtual ZelString* LocalPathToURL(const ZelString& path) = 0;           // 12
    virtual bool16 IsManagedDocument(IZelUnknown* document) = 0;            // 13

protected:
    ~IWorkflowUtils() = default;
};

class IWorkflowDocumentData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x811e};
    virtual bool16 IsManaged() = 0;                       // 3
    virtual bool16 IsManagedWithFlag() = 0;               // 4
    virtual void SetFlag(int16_t flag) = 0;               // 5
    virtual int16_t GetFlag() = 0;                        // 6
    virtual UID Reserved7() = 0;                          // 7
    virtual void Reserved8() = 0;                         // 8
    virtual UID GetRecord() = 0;                          // 9
    virtual void SetRecord(UID record) = 0;               // 10
    virtual bool16 IsRecordOfClass(ClassID cls) = 0;      // 11
    virtual bool16 HasRecord() = 0;                       // 12
    virtual int32_t Reserved13() = 0;                     // 13
    virtual IAssetManagementService* GetManagementService() = 0; // 14

protected:
    ~IWorkflowDocumentData() = default;
};

class IWorkflowDocumentState : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x811f};
    virtual void SetSecondRecord(UID uid) = 0;            // 3
    virtual UID GetSecondRecord() = 0;                    // 4
    virtual void SetText(const ZelString& text) = 0;      // 5
    virtual ZelString* GetText() = 0;                     // 6: the caller deletes it
    virtual void SetFirstRecord(UID uid) = 0;             // 7
    virtual UID GetFirstRecord() = 0;                     // 8

protected:
    ~IWorkflowDocumentState() = default;
};

class ILogOnData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8123};
    virtual void SetPassword(const ZelString& text) = 0;  // 3
    virtual ZelString* GetPassword() = 0;                 // 4: new string, the caller deletes it
    virtual void SetUserName(const ZelString& text) = 0;  // 5
    virtual ZelString* GetUserName() = 0;                 // 6
    virtual void SetSite(const ZelString& text) = 0;      // 7
    virtual void SetRealm(const ZelString& text) = 0;     // 8
    virtual ZelString* GetSite() = 0;                     // 9
    virtual ZelString* GetRealm() = 0;                    // 10
    virtual void SetCancelled(int16_t cancelled) = 0;     // 11
    virtual int16_t IsCancelled() = 0;                    // 12

protected:
    ~ILogOnData() = default;
};

class IPubInfoBuilder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8126};
    virtual void* Begin() = 0;                                                            // 3
    virtual int32_t AddSpread(const ZelReal& width, const ZelReal& height) = 0;           // 4
    virtual void AddPage(int32_t spread, const ZelRect& bounds) = 0;                      // 5
    virtual int32_t AddPlacement(const ZelString& assetRef, const ZelString& revision, bool16 isDummy) = 0; // 6
    virtual void AddFrame(int32_t spread, int32_t placement, const ZelRect& bounds, const ZelString& id) = 0; // 7
    virtual void Write(const SysFile& file) = 0;                                          // 8

protected:
    ~IPubInfoBuilder() = default;
};

class IAssetFrameData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x8118};
    virtual void ClearURL() = 0;                           // 3
    virtual bool16 IsEmpty() = 0;                          // 4
    virtual ZelString* GetURL() = 0;                       // 5: new string, the caller deletes it
    virtual const ZelString* PeekURL() = 0;                // 6
    virtual int32_t GetURLLength() = 0;                    // 7
    virtual const ZelString* SetURL(const ZelString& url) = 0; // 8
    virtual void Reserved10() {}
    virtual void Reserved11() {}

protected:
    ~IAssetFrameData() = default;
};

class IPlaceAssetCmdData : public IAssetFrameData {
public:
    static constexpr ZelIID kDefaultIID{0x8119};
    virtual void SetTargetItem(IZelUnknown* target) = 0;   // 12
    virtual IZelUnknown* GetTargetItem() = 0;              // 13

protected:
    ~IPlaceAssetCmdData() = default;
};
