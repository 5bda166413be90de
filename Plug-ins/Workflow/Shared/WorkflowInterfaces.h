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
constexpr ClassID kKestrumCollectionEnumeratorBoss{0x811f};
constexpr ClassID kKestrumMountEnumeratorBoss{0x8120};

class IAssetLinkService : public IZelUnknown { // 0x8127
public:
    static constexpr ZelIID kDefaultIID{0x8127};

protected:
    ~IAssetLinkService() = default;
};

class IAssetManagementDescriptor : public IZelUnknown { // 0x9d02
public:
    static constexpr ZelIID kDefaultIID{0x9d02};

protected:
    ~IAssetManagementDescriptor() = default;
};

// IAssetManagementService (0x811b) as far as the session plug-in
// calls it.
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
    virtual void BeforeOpenDocument(const SysFile& file) = 0;                      // 12

protected:
    ~IAssetManagementService() = default;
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
