// Export providers: a format family that the File menu's "Export..." offers.
// A provider is a class that announces kExportProviderService (0x7801)
// through the service registry (its IK2ServiceProvider is the export
// plug-in's implementation 0x780c, listed in the provider's own class table)
// and carries IExportProvider (0x7802). Providers derive from
// CExportProvider and write only their formats and DoExportToFile; the
// dispatcher (IExportDispatch, found under kExportDispatchService) gathers
// every format, runs the save dialog and calls ExportToFile.
//
// Format names are untranslated string keys: the dispatcher translates a
// copy for the file-type list and hands the key itself back to
// CanExportThisFormat, GetFormatExtension and ExportToFile.
//
// An export reports failure through the global error code (ErrorUtils);
// ExportToFile itself answers nothing.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

class IDocument;

constexpr ServiceID kExportProviderService{0x7801};
// Providers that the dispatcher's preference-driven entry (ExportWithPrefs)
// offers; such a provider announces this ID with a provider of its own.
constexpr ServiceID kPrefsExportProviderService{0x10001};
// The dispatcher's own service: the Export action finds it under this ID.
constexpr ServiceID kExportDispatchService{0x7802};
// The service-provider implementation every provider class lists beside
// its IExportProvider (IID 0x124 -> 0x780c); it announces 0x7801.
constexpr ImplementationID kExportProviderServiceImpl{0x780c};
// The export preferences implementation (IID 0x7804 -> 0x780e) that other
// plug-ins' classes carry.
constexpr ImplementationID kExportPrefsImpl{0x780e};
constexpr ClassID kExportDispatchBoss{0x7801};

class IExportProvider : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7802};
    // The UI flags of an export: the dispatcher passes kFullUI.
    enum : int32_t { kSuppressUI = 0, kMinimalUI = 1, kFullUI = 2 };

    // 3: the dispatcher's entry; leads to DoExportToFile with the same
    // arguments.
    virtual void ExportToFile(const SysFile& file, IDocument* document, IZelUnknown* selection,
                              const ZelString& formatName, int32_t uiFlags) = 0;
    // 4: the format's export proper.
    virtual void DoExportToFile(const SysFile& file, IDocument* document, IZelUnknown* selection,
                                const ZelString& formatName, int32_t uiFlags) = 0;
    // 5: kFalse keeps the provider out of the file-type list altogether.
    virtual bool16 CanExportToFile() = 0;
    // 6: whether this format can be exported now from this document and
    // selection.
    virtual bool16 CanExportThisFormat(IDocument* document, IZelUnknown* selection, const ZelString& formatName) = 0;
    // 7-12: data exchange. A table's copy asks each provider of the service
    // CanExportThisFlavor for its table flavour.
    virtual bool16 CanExportForExternalize() = 0;
    virtual uint16_t GetInternalFlavor() = 0;
    virtual int32_t CountExternalFlavors() = 0;
    virtual uint16_t GetExternalFlavor(int32_t index) = 0;
    virtual bool16 CanExportThisFlavor(const uint16_t& flavor, ZelString& formatName) = 0;
    // 12: an error code, 0 for success.
    virtual int32_t ExportForExternalize(IDataExchangeHandler* handler, uint16_t flavor, IZelStream* stream) = 0;
    virtual int32_t CountFormats() = 0;                                     // 13
    virtual ZelString GetNthFormatName(int32_t n) = 0;                      // 14: 0-based, a key
    // 15: the file-name extension without the point.
    virtual ZelString GetFormatExtension(const ZelString& formatName) = 0;

protected:
    ~IExportProvider() = default;
};

// The provider base: answers the data-exchange operations (no flavours:
// nothing to externalize) and leads ExportToFile to DoExportToFile. A
// provider that does not override CanExportToFile is offered.
class CExportProvider : public CZelImplementation<IExportProvider> {
public:
    explicit CExportProvider(IZelUnknown* boss) : CZelImplementation(boss) {}

    void ExportToFile(const SysFile& file, IDocument* document, IZelUnknown* selection, const ZelString& formatName,
                      int32_t uiFlags) final
    {
        DoExportToFile(file, document, selection, formatName, uiFlags);
    }
    bool16 CanExportToFile() override { return kTrue; }
    bool16 CanExportForExternalize() override { return kFalse; }
    uint16_t GetInternalFlavor() override { return 0; }
    int32_t CountExternalFlavors() override { return 0; }
    uint16_t GetExternalFlavor(int32_t) override { return 0; }
    bool16 CanExportThisFlavor(const uint16_t&, ZelString&) override { return kFalse; }
    // Nothing is externalized: a caller that asks anyway gets failure (1),
    // never a success with an empty stream.
    int32_t ExportForExternalize(IDataExchangeHandler*, uint16_t, IZelStream*) override { return 1; }
};

// The dispatcher (IID 0x7801 on class 0x7801). request is null from the
// Export action; with one, only providers with IExportRequestTarget are
// offered and the request reaches the chosen one before its export.
class IExportDispatch : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7801};
    virtual void ExportDocument(IZelUnknown* request) = 0;   // 3: the front document
    virtual void ExportWithPrefs(IZelUnknown* request) = 0;  // 4: the file name of the dispatcher's IExportPrefs

protected:
    ~IExportDispatch() = default;
};

// A provider's door for a request object (IID 0xa12 on the provider's
// boss): the dispatcher hands it the request before the export.
class IExportRequestTarget : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xa12};
    virtual void SetRequest(IZelUnknown* request) = 0;  // 3

protected:
    ~IExportRequestTarget() = default;
};

// What one export or output run covers (IID 0x7804): an ordered list of
// items (pages, spreads or page items by UIDRef, each with its document's
// file and its bounds), a target database, a file name and flags.
//
// Items may live in documents that are not open: GetItemRef with resolve
// opens such a document from its file. The documents opened that way are
// shared by every object of the process and close again when the use
// count that BeginUse and EndUse keep falls to 0, or one at a time (the
// earliest, never the target's) when more than 100 are open. They close
// without being saved: an export never writes into the documents it reads.
class IExportPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7804};
    virtual void BeginUse() = 0;                                           // 3
    virtual void EndUse() = 0;                                             // 4
    // 5: the database of the first item of the target (by file when the
    // target has one); may open its document. Null without a match.
    virtual IDataBase* GetTargetDataBase() = 0;
    virtual void SetTargetDataBase(IDataBase* db) = 0;                     // 6
    virtual bool16 GetWholeSpreads() = 0;                                  // 7
    virtual void SetWholeSpreads(bool16 wholeSpreads) = 0;                 // 8
    // 9: adds the list's items (does not clear); with whole spreads, each
    // page's spread once.
    virtual void SetItems(const UIDList& items, bool16 wholeSpreads) = 0;
    virtual void InsertItemFirst(const UIDRef& item) = 0;                  // 10
    // 11: the file is kept only when it exists and can be read.
    virtual void AddItemWithFile(const UIDRef& item, const SysFile* file, const ZelRect& bounds) = 0;
    virtual void AddItem(const UIDRef& item) = 0;                          // 12
    virtual void RemoveItem(int32_t index) = 0;                            // 13
    virtual void ClearItems() = 0;                                         // 14
    virtual int32_t FindItem(const UIDRef& item) = 0;                      // 15: -1 for none
    virtual int32_t CountItems() = 0;                                      // 16
    // 17: (null, kInvalidUID) outside; with resolve, the item in its open
    // document, which may be opened for it.
    virtual UIDRef GetItemRef(int32_t index, bool16 resolve) = 0;
    virtual const SysFile* GetItemFile(int32_t index) = 0;                 // 18: null outside or none
    virtual void SetItemBounds(int32_t index, const ZelRect& bounds) = 0;  // 19
    virtual ZelRect GetItemBounds(int32_t index) = 0;                      // 20: empty outside
    virtual bool16 GetAuxFlag() = 0;                                       // 21
    virtual void SetAuxFlag(bool16 flag) = 0;                              // 22
    virtual bool16 AllItemsSameSize() = 0;                                 // 23
    virtual void SetAllItemsSameSize(int16_t value) = 0;                   // 24: 1 yes, else no
    virtual void GetFileName(ZelString* name) = 0;                         // 25
    virtual void SetFileName(const ZelString& name) = 0;                   // 26
    virtual IZelUnknown* GetAssociatedObject() = 0;                        // 27: no reference added
    virtual void SetAssociatedObject(IZelUnknown* object) = 0;             // 28
    virtual void CopyFrom(IExportPrefs* other) = 0;                        // 29

protected:
    ~IExportPrefs() = default;
};
