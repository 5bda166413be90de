// IDs of the book-panel plug-in Binderon (plug-in 0x10101; its classes,
// implementations, widgets and actions lie in 0x10100-0x101ff).
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/ZelString.h"
#include "Platform/Public/ZelImplementation.h"

constexpr PluginID kBinderonPluginID{0x10101};

// Classes.
constexpr ClassID kBinderonWidgetBoss{0x10101};
constexpr ClassID kBookContentListBoxWidgetBoss{0x10107};
constexpr ClassID kBookContentRowWidgetBoss{0x1010a};
constexpr ClassID kStyleSourceIconWidgetBoss{0x1010b};
constexpr ClassID kDocumentIconWidgetBoss{0x10125};
constexpr ClassID kDocumentNameWidgetBoss{0x1010d};
constexpr ClassID kPageRangeWidgetBoss{0x1010e};
constexpr ClassID kDocumentStatusIconWidgetBoss{0x1010f};
constexpr ClassID kSynchronizeButtonBoss{0x1011d};
constexpr ClassID kSaveBookButtonBoss{0x10126};
constexpr ClassID kPrintBookButtonBoss{0x1011e};
constexpr ClassID kAddDocumentButtonBoss{0x10108};
constexpr ClassID kRemoveDocumentButtonBoss{0x10109};
// The Add Documents file dialog (adding and replacing documents).
constexpr ClassID kAddDocsFileDialogBoss{0x1011a};

// Implementations.
constexpr ImplementationID kBinderonViewImpl{0x10101};
constexpr ImplementationID kBinderonListImpl{0x10102};
constexpr ImplementationID kBookContentListObserverImpl{0x10105};
constexpr ImplementationID kBookContentTipImpl{0x10104};
constexpr ImplementationID kPageRangeTipImpl{0x10118};
constexpr ImplementationID kStyleSourceTipImpl{0x10114};
constexpr ImplementationID kDocumentIconTipImpl{0x1011e};
// Clicks in a row's cells.
constexpr ImplementationID kDocumentOpenEHImpl{0x1010f};
constexpr ImplementationID kPageRangeEHImpl{0x1010a};
constexpr ImplementationID kStyleSourceEHImpl{0x1010d};
// Presses of the strip's buttons.
constexpr ImplementationID kSaveBookButtonEHImpl{0x1012c};
constexpr ImplementationID kRemoveDocumentButtonEHImpl{0x10116};
constexpr ImplementationID kSynchronizeButtonEHImpl{0x10129};
constexpr ImplementationID kPrintBookButtonEHImpl{0x1012b};
constexpr ImplementationID kAddDocumentButtonEHImpl{0x10115};
constexpr ImplementationID kAddDocsFileDialogImpl{0x10130};

// Widgets of a book's panel (the panel itself gets a widget ID of its own
// from the panel list, counted up from 0x10165).
constexpr WidgetID kBinderonWidgetID{0x10164};
constexpr WidgetID kBookContentListWidgetID{0x1010b};
constexpr WidgetID kBookContentSmallListWidgetID{0x1010c};
constexpr WidgetID kBookButtonStripWidgetID{0x10103};
constexpr WidgetID kBookStatusTextWidgetID{0x10104};
constexpr WidgetID kSynchronizeButtonWidgetID{0x10105};
constexpr WidgetID kSaveBookButtonWidgetID{0x10106};
constexpr WidgetID kPrintBookButtonWidgetID{0x10107};
constexpr WidgetID kAddDocumentButtonWidgetID{0x10108};
constexpr WidgetID kRemoveDocumentButtonWidgetID{0x10109};

// A document row and its cells.
constexpr WidgetID kBookContentRowWidgetID{0x1010d};
constexpr WidgetID kStyleSourceIconWidgetID{0x1010e};
constexpr WidgetID kDocumentIconWidgetID{0x1010a};
constexpr WidgetID kDocumentNameWidgetID{0x10111};
constexpr WidgetID kPageRangeWidgetID{0x10112};
constexpr WidgetID kDocumentStatusIconWidgetID{0x10113};

constexpr ImplementationID kRowPageRangeImpl{0x10133};

constexpr int32_t kNormalBookRowHeight = 19;
constexpr int32_t kSmallBookRowHeight = 12;
constexpr int32_t kDocumentIcon = 1521;

// A row's page range as its entry stored it (0x10103 on a row).
class IRowPageRange : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10103};
    virtual void Set(const ZelString& range) = 0;     // 3
    virtual const ZelString& GetString() = 0;         // 4

protected:
    ~IRowPageRange() = default;
};

// The fly-out menu's action component and its actions.
constexpr ClassID kBookMenuActionsBoss{0x10119};
constexpr ImplementationID kBookMenuActionsImpl{0x10108};
constexpr uint32_t kAddDocumentAction = 0x10105;
constexpr uint32_t kReplaceDocumentAction = 0x10114;
constexpr uint32_t kRemoveDocumentAction = 0x10106;
constexpr uint32_t kSaveBookAction = 0x10108;
constexpr uint32_t kSaveBookAsAction = 0x10109;
constexpr uint32_t kCloseBookAction = 0x1010a;
constexpr uint32_t kPreflightAction = 0x10127;
constexpr uint32_t kPackageAction = 0x10128;
constexpr uint32_t kExportBookAction = 0x10115;
constexpr uint32_t kPrintBookAction = 0x1010b;
constexpr uint32_t kDocumentInformationAction = 0x1010f;
constexpr uint32_t kSynchronizeAction = 0x1010d;
constexpr uint32_t kSyncOptionsAction = 0x10116;
constexpr uint32_t kRepaginateAction = 0x10113;
constexpr uint32_t kPageNumberingOptionsAction = 0x10110;
constexpr uint32_t kDocumentNumberingAction = 0x10118;
constexpr uint32_t kSmallPaletteRowsAction = 0x10112;

// The Book Page Numbering Options dialog (view resource 1002).
constexpr ClassID kRepaginateOptionsDialogBoss{0x1011b};
constexpr ImplementationID kRepaginateOptionsControllerImpl{0x1011f};
constexpr ImplementationID kRepaginateOptionsObserverImpl{0x10120};
constexpr int32_t kPageNumberingOptionsView = 1002;
constexpr WidgetID kPageOrderClusterWidgetID{0x10135};
constexpr WidgetID kContinuePageWidgetID{0x10137};
constexpr WidgetID kNextOddPageWidgetID{0x10138};
constexpr WidgetID kNextEvenPageWidgetID{0x10139};
constexpr WidgetID kInsertBlankPageWidgetID{0x1013a};
constexpr WidgetID kAutoPaginationWidgetID{0x1013b};

// The Document Information dialog (view resource 1003): its owner, the
// panel, by widget ID in its integer data.
constexpr ClassID kBookDocInfoDialogBoss{0x1011c};
constexpr ImplementationID kBookDocInfoObserverImpl{0x10122};
constexpr int32_t kDocumentInformationView = 1003;
constexpr WidgetID kDocInfoNameWidgetID{0x10144};
constexpr WidgetID kDocInfoStatusIconWidgetID{0x10145};
constexpr WidgetID kDocInfoStatusWidgetID{0x10146};
constexpr WidgetID kDocInfoDateWidgetID{0x1014b};
constexpr WidgetID kDocInfoSizeWidgetID{0x10148};
constexpr WidgetID kDocInfoPageRangeWidgetID{0x10149};
constexpr WidgetID kDocInfoLocationWidgetID{0x1014d};
constexpr WidgetID kDocInfoReplaceWidgetID{0x1014e};
constexpr WidgetID kDocInfoPrevWidgetID{0x626};
constexpr WidgetID kDocInfoNextWidgetID{0x625};

// A double-click on a missing document's status icon replaces it.
constexpr ImplementationID kDocumentStatusEHImpl{0x10113};

// New Book and Open Book, and the Open Book dialog (its integer data: 1
// opens shared, 0 exclusively).
constexpr ClassID kBookFileActionsBoss{0x10103};
constexpr ImplementationID kBookFileActionsImpl{0x10107};
constexpr uint32_t kNewBookAction = 0x10102;
constexpr uint32_t kOpenBookAction = 0x10103;
constexpr uint32_t kBookNoOperationAction = 0x10104;
constexpr ClassID kOpenBookFileDialogBoss{0x10117};
constexpr ImplementationID kOpenBookFileDialogImpl{0x1012e};

// The Synchronize Options dialog (view resource 2000: the book in its
// UIDRef data, the documents selected in its UID list) and its tree.
constexpr ClassID kSyncOptionsDialogBoss{0x10121};
constexpr ClassID kSyncOptionsTreeViewBoss{0x10122};
constexpr ClassID kSyncOptionsNodeBoss{0x10123};
constexpr ClassID kSyncGroupCheckBoxBoss{0x10127};
constexpr ClassID kSyncItemCheckBoxBoss{0x10128};
constexpr ImplementationID kSyncOptionsControllerImpl{0x10121};
constexpr ImplementationID kSyncOptionsObserverImpl{0x10134};
constexpr ImplementationID kSyncOptionsTreeAdapterImpl{0x10128};
constexpr ImplementationID kSyncOptionsTreeWidgetMgrImpl{0x10127};
constexpr ImplementationID kSyncGroupCheckObserverImpl{0x10135};
constexpr ImplementationID kSyncItemCheckObserverImpl{0x10136};
constexpr int32_t kSyncOptionsView = 2000;
constexpr WidgetID kSyncOptionsTreeWidgetID{0x10115};
constexpr WidgetID kSyncGroupNodeWidgetID{0x10116};
constexpr WidgetID kSyncEntryNodeWidgetID{0x10118};
constexpr WidgetID kSyncCheckBoxWidgetID{0x10117};
constexpr WidgetID kSyncNowButtonWidgetID{0x1011c};
constexpr WidgetID kSyncSourcePathWidgetID{0x1011b};
