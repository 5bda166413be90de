// The asset-management plug-in's IDs (plug-in 0x9d00; blocks 0x9d00-0x9dff
// and 0x9e00-0x9eff) that its files share. The interfaces it offers the
// session plug-in are in Plug-ins/Workflow/Shared, its own in
// LumerinInterfaces.h.
#pragma once

#include "Plug-ins/Workflow/Shared/WorkflowInterfaces.h"

namespace lumerin {

// Names the numbers by which the plug-in's parts find one another; nothing runs here, the
// constants are compile-time values. Commands and widgets are created by ClassID, a registration
// macro ties a C++ class to its ImplementationID, and observers compare ClassIDs as changes
// announced under a ZelIID protocol. Numbers are counted per kind, so 0x9d22 is at once a class,
// an interface, an implementation and an action. The lists are not in numeric order and
// implementations also stand among the dialogs, so search the whole file before taking a new
// number.
constexpr PluginID kLumerinPlugInID{0x9d00};

// Classes.
constexpr ClassID kErrorStringProviderBoss{0x9d3c};
constexpr ClassID kPlainURLDataBoss{0x9d07};
// HasDocumentRecord accepts a document's management record just when it is of this class. With a
// record of another class the selection counts as unmanaged, and the selection URL and status
// texts treat it as no selection.
constexpr ClassID kDocumentURLDataBoss{0x9d16};
constexpr ClassID kAssetURLDataBoss{0x9d1e};
constexpr ClassID kManagedDocFileHandlerBoss{0x9d27};
constexpr ClassID kRemoveManagementCmdBoss{0x9d28};
constexpr ClassID kCreatePubInfoCmdBoss{0x9d05};
constexpr ClassID kExportSpreadPreviewCmdBoss{0x9d0e};
constexpr ClassID kCreateManagementRecordCmdBoss{0x9d63};
constexpr ClassID kClearLockStateCmdBoss{0x9d66};
constexpr ClassID kSetWorkgroupURLCmdBoss{0x9d67};
constexpr ClassID kRelocateManagementDataCmdBoss{0x9d70};
constexpr ClassID kCopyManagementDataCmdBoss{0x9d71};
constexpr ClassID kDocListAttachResponderBoss{0x9d72};
// The command takes the URL in its IStringData and the frames, not links, as its item list. The
// number also serves as a change: kLinkStateChanges in LinkTextWidgets.cpp holds 0x9d74 as a bare
// literal, which is how the status text follows a link made on an already selected frame.
// Renumbering here without that list would stop the update with no compile error.
constexpr ClassID kSetDataLinkCmdBoss{0x9d74};
constexpr ClassID kRememberDocURLCmdBoss{0x9d77};
// Also repeated as the literal 0x9d78 in kLinkStateChanges, so keep the two equal.
constexpr ClassID kRememberEtagCmdBoss{0x9d78};
// The literal 0x9d7e in kLinkStateChanges is this class. The neighbouring 0x9d77, 0x9d82 and
// 0x9d83 are not in that list, so those commands do not pass the status observer's own change
// test.
constexpr ClassID kRememberLinkURLCmdBoss{0x9d7e};
constexpr ClassID kLinkPlaceholderBoss{0x9d7f};
constexpr ClassID kDeletePlaceholdersCmdBoss{0x9d80};
constexpr ClassID kRememberLinkLockTokenCmdBoss{0x9d82};
// Its item list holds link objects, unlike kSetDataLinkCmdBoss, which takes frames; the flag goes
// in IBoolData. To reserve a frame's link, collect the links of the frame first and pass the UIDs
// found. Since 0x9d83 is not among the status observer's changes, the widget test selects the
// frame again before it reads "Checked Out".
constexpr ClassID kSetUIDReservedCmdBoss{0x9d83};
constexpr ClassID kLinkSignalMgrBoss{0x9d86};
constexpr ClassID kSetFilesLocationCmdBoss{0x9e01};
constexpr ClassID kServerListChangedCmdBoss{0x9e02};
constexpr ClassID kMakeFolderCmdBoss{0x9e03};
constexpr ClassID kSetOnlineCmdBoss{0x9e04};
constexpr ClassID kSaveDocumentToPathCmdBoss{0x9e0a};
constexpr ClassID kTransferProgressBoss{0x9e0b};
constexpr ClassID kCreateServerCmdBoss{0x9e13};
constexpr ClassID kRemoveServerCmdBoss{0x9e14};
constexpr ClassID kModifyServerCmdBoss{0x9e15};
constexpr ClassID kWorkgroupServerBoss{0x9e19};
constexpr ClassID kApplyWorkgroupOptionsCmdBoss{0x9e22};
constexpr ClassID kCollisionDialogBoss{0x9e25};
constexpr ClassID kShowWorkgroupServersCmdBoss{0x9e29};
constexpr ClassID kServersRowBoss{0x9e12};
// Easily confused with kBrowserListBoss (0x9e23) below: two separate classes, and as both are
// ClassIDs the compiler accepts one in place of the other.
constexpr ClassID kBrowserListBoxBoss{0x9e09};
constexpr ClassID kBrowserRowTextBoss{0x9e1e};
constexpr ClassID kBrowserRowIconBoss{0x9e36};
constexpr ClassID kTipStaticTextBoss{0x9e34};
constexpr ClassID kURLEditBoxBoss{0x9e1b};
constexpr ClassID kURLEditBoxOtherBoss{0x9e1c};
constexpr ClassID kServerFileEntryBoss{0x9e1a};
constexpr ClassID kBrowserListBoss{0x9e23};
constexpr ClassID kWorkgroupMenuBoss{0x9d22};
constexpr ClassID kAddToWorkgroupDialogBoss{0x9d18};
constexpr ClassID kOpenURLDialogBoss{0x9d64};
// A different class from the two URL edit boxes 0x9e1b and 0x9e1c. The scrap suites are separate
// too: kURLEntryScrapSuiteImpl is 0x9d2b, kURLEditBoxScrapSuiteImpl 0x9e36.
constexpr ClassID kURLEntryBoxBoss{0x9d1d};
constexpr ClassID kShowAddToWorkgroupCmdBoss{0x9d2b};
constexpr ClassID kActionRegisterBoss{0x9d2e};
constexpr ClassID kMenuRegisterBoss{0x9d2f};
// The managed-link text widgets (multi-line static texts a panel of another
// component places).
constexpr ClassID kSelectionURLTextWidgetBoss{0x9d38};
// Its observer watches the model-change and document protocols besides the session's, and sets the
// text again on each update. That is why a new unmanaged document in front empties the text and
// closing it brings the managed URL back, with no selection made.
constexpr ClassID kDocumentURLTextWidgetBoss{0x9d39};
// Shows one status for the whole selection. Two managed links, neither checked out, give "Not
// Checked Out", read from the first item; a managed link with an unmanaged frame fails
// ManagedSelectionTest, so the text is that of no selection, which is empty.
constexpr ClassID kSelectionStatusTextWidgetBoss{0x9d3a};
// The host's classes that this plug-in names.
constexpr ClassID kLinkSignalMgrHostBoss{0x8c23};

// Interfaces of this plug-in's blocks (LumerinInterfaces.h declares them).
constexpr ZelIID IID_ISPREADPREVIEWDATA{0x9d00};
constexpr ZelIID IID_IDOCUMENTPAIRDATA{0x9d26};
constexpr ZelIID IID_IDOCUMENTLISTOBSERVER{0x9d27};
constexpr ZelIID IID_IMANAGEDDOCOBSERVER{0x9d28};
// Declared as a further ID of the IObserver type, so one object can carry this observer beside
// others. The asset-management service object answers it as well as the text widget's code using
// it.
constexpr ZelIID IID_IDOCUMENTURLOBSERVER{0x9d24};
// Since no implementation is provided, a nil answer does not mean that the document lacks a
// record. Use HasRecord and IsRecordOfClass for that question.
constexpr ZelIID IID_IDOCUMENTRECORDMARK{0x9d22};
constexpr ZelIID IID_IWORKGROUPSERVERDATA{0x9e04};
constexpr ZelIID IID_ILISTCOLUMNCOMPARATOR{0x9e05};
constexpr ZelIID IID_IWORKGROUPPREFS{0x9e06};
constexpr ZelIID IID_IWORKGROUPSERVERLIST{0x9e0b};
constexpr ZelIID IID_ISERVERURLCHANGES{0x9e0d};
// Lies outside this plug-in's two blocks, in the same 0x8c range as the host class 0x8c23, so it
// must not be renumbered along with the 0x9d and 0x9e IDs.
constexpr ZelIID IID_ILINKSIGNAL{0x8c26};

// Protocols of the announcements.
constexpr ZelIID IID_IMANAGEMENTPROTOCOL{0x811e};

// Notifications after operations (the change under IID_IKESTRUMSESSION).
constexpr ClassID kLinkAddedChange{0x9d6c};
// The status text's own test passes 0x9d6c but none of 0x9d6d to 0x9d6f or 0x9d7a. The document
// URL text does not look at the change at all and refreshes on any of them.
constexpr ClassID kCheckedInChange{0x9d6d};
constexpr ClassID kCheckedOutChange{0x9d6e};
constexpr ClassID kDocumentAddedChange{0x9d6f};
// Changes are ClassIDs and share the numbering of the classes; this one sits between the commands
// 0x9d78 and 0x9d7e, so a new command class must not take 0x9d7a.
constexpr ClassID kAssetPlacedChange{0x9d7a};

// Link command signals (services).
constexpr ServiceID kLinkURLBeforeSignal{0x9d01};
constexpr ServiceID kLinkURLAfterSignal{0x9d02};
constexpr ServiceID kLinkURLUndoSignal{0x9d03};

// The server dialogs' widgets: the Workgroup Servers list box, the change a
// browser row's double click announces (on the list box's protocol), the
// New Server / Edit Server view and its edit mode.
constexpr WidgetID kServerListBoxWidgetID{0x9e18};
// Has the same number as kSetFilesLocationCmdBoss, 0x9e01. The change alone is therefore
// ambiguous: a receiver must also check that it came on the list box's protocol.
constexpr ClassID kBrowserRowOpenedChange{0x9e01};
// View numbers are plain decimal integers, not typed IDs, so the compiler cannot catch one passed
// where another number is meant.
constexpr uint32_t kServerDefinitionView = 1800;
constexpr uint32_t kWorkgroupServersView = 1700;
// A mode of view 1800, not a view: New Server and Edit Server share that one view, and the mode
// tells them apart.
constexpr int32_t kEditServerMode = 6;
constexpr ClassID kWorkgroupServersDialogBoss{0x9e06};
constexpr ClassID kServerDefinitionDialogBoss{0x9e07};
// A dialog's numbers cannot be worked out from each other: here the class is 0x9e06, the
// controller 0x9e03 and the observer 0x9e19.
constexpr ImplementationID kWorkgroupServersDialogControllerImpl{0x9e03};
constexpr ImplementationID kWorkgroupServersDialogObserverImpl{0x9e19};
constexpr ImplementationID kServerDefinitionDialogControllerImpl{0x9e04};
// Workgroup Servers (view 1700, rows from view 2100) and New Server / Edit Server (view 1800).
constexpr WidgetID kServersPathWidgetID{0x9e39};
constexpr WidgetID kChooseLocationButtonWidgetID{0x9e3a};
constexpr WidgetID kShowLocationButtonWidgetID{0x9e41};
constexpr WidgetID kNewServerButtonWidgetID{0x9e0e};
constexpr WidgetID kEditServerButtonWidgetID{0x9e07};
constexpr WidgetID kRemoveServerButtonWidgetID{0x9e12};
constexpr WidgetID kServersRowTextWidgetID{0x9e19};
constexpr WidgetID kServerNicknameWidgetID{0x9e1a};
constexpr WidgetID kServerURLWidgetID{0x9e1b};
constexpr WidgetID kServerURLLabelWidgetID{0x9e55};
constexpr WidgetID kAdvancedOptionsButtonWidgetID{0x9e3d};
// Equal to the dialog's class and to kEditServerButtonWidgetID, all 0x9e07. They do not clash,
// being of three different ID types.
constexpr ImplementationID kServerDefinitionDialogObserverImpl{0x9e07};
// Advanced Options (view 2600, URL rows from view 2700).
constexpr ClassID kAdvancedOptionsDialogBoss{0x9e24};
constexpr ImplementationID kAdvancedOptionsDialogControllerImpl{0x9e29};
constexpr ImplementationID kAdvancedOptionsDialogObserverImpl{0x9e08};
constexpr WidgetID kCustomFolderBoxWidgetID{0x9e3e};
// The same value as kServersPathWidgetID in the Workgroup Servers dialog. Look it up from within
// the Advanced Options dialog, as the number by itself does not tell the two path texts apart.
constexpr WidgetID kCustomFolderPathWidgetID{0x9e39};
constexpr WidgetID kChooseFolderButtonWidgetID{0x9e40};
constexpr WidgetID kShowFolderButtonWidgetID{0x9e42};
constexpr WidgetID kAlternateURLFieldWidgetID{0x9e45};
constexpr WidgetID kAlternateURLListWidgetID{0x9e44};
constexpr WidgetID kAlternateURLRowTextWidgetID{0x9e46};
constexpr WidgetID kAddURLButtonWidgetID{0x9e3b};
constexpr WidgetID kRemoveURLButtonWidgetID{0x9e3c};

// Collision dialog (view 2800).
constexpr WidgetID kCollisionClusterWidgetID{0x9e34};
constexpr WidgetID kCollisionDiscardWidgetID{0x9e35};
constexpr WidgetID kCollisionReplaceWidgetID{0x9e36};
constexpr WidgetID kCollisionSaveAsNewWidgetID{0x9e37};
constexpr WidgetID kCollisionMessageWidgetID{0x9e48};
constexpr WidgetID kCollisionIconWidgetID{0x9e4b}; // the warning icon, 3007

// Implementations.
constexpr ImplementationID kAssetManagementDescriptorImpl{0x9d01};
constexpr ImplementationID kAssetManagementServiceProviderImpl{0x9d04};
constexpr ImplementationID kSelectionURLObserverImpl{0x9d50};
// Tied to CDocumentURLObserver by the registration at the end of LinkTextWidgets.cpp. The order
// URL, document, status matches the widget classes 0x9d38 to 0x9d3a, but the registration makes
// the link, not the order.
constexpr ImplementationID kDocumentURLObserverImpl{0x9d51};
constexpr ImplementationID kSelectionStatusObserverImpl{0x9d52};
constexpr ImplementationID kAssetManagementServiceImpl{0x9d05};
constexpr ImplementationID kCreatePubInfoCmdImpl{0x9d06};
constexpr ImplementationID kPlainURLRecordImpl{0x9d09};
constexpr ImplementationID kExportSpreadPreviewCmdImpl{0x9d10};
constexpr ImplementationID kSpreadPreviewDataImpl{0x9d16};
constexpr ImplementationID kDocumentURLRecordImpl{0x9d22};
// Named by the document URL-data class under its interface 0x9d22 and
// provided by no one: that interface of a document record answers nil.
constexpr ImplementationID kDocumentRecordMarkImpl{0x9d72};
constexpr ImplementationID kAssetURLRecordImpl{0x9d2c};
constexpr ImplementationID kManagedDocFileHandlerImpl{0x9d3b};
constexpr ImplementationID kRemoveManagementCmdImpl{0x9d3c};
constexpr ImplementationID kErrorStringServiceImpl{0x9d3e};
constexpr ImplementationID kCreateManagementRecordCmdImpl{0x9d88};
constexpr ImplementationID kClearLockStateCmdImpl{0x9d89};
constexpr ImplementationID kSetWorkgroupURLCmdImpl{0x9d8a};
constexpr ImplementationID kCopyManagementDataCmdImpl{0x9d8f};
// The order is reversed against the classes: relocate is class 0x9d70 and copy 0x9d71, while copy
// is implementation 0x9d8f and relocate 0x9d90. Pair them by name, not by a fixed offset.
constexpr ImplementationID kRelocateManagementDataCmdImpl{0x9d90};
constexpr ImplementationID kDocumentPairDataImpl{0x9d91};
constexpr ImplementationID kDocListAttachResponderImpl{0x9d92};
constexpr ImplementationID kDocumentListObserverImpl{0x9d93};
constexpr ImplementationID kManagedDocObserverImpl{0x9d94};
constexpr ImplementationID kSetDataLinkCmdImpl{0x9d96};
constexpr ImplementationID kRememberDocURLCmdImpl{0x9d9c};
constexpr ImplementationID kRememberEtagCmdImpl{0x9d9d};
constexpr ImplementationID kRememberLinkURLCmdImpl{0x9da4};
constexpr ImplementationID kLinkPlaceholderShapeImpl{0x9da5};
constexpr ImplementationID kLinkPlaceholderItemImpl{0x9da6};
constexpr ImplementationID kDeletePlaceholdersCmdImpl{0x9da7};
constexpr ImplementationID kRememberLinkLockTokenCmdImpl{0x9daa};
constexpr ImplementationID kSetUIDReservedCmdImpl{0x9dab};
constexpr ImplementationID kAssetLinkServiceImpl{0x9dac};
// Three separate implementations, as many as there are link signals above; the digit in the name
// does not show which signal each one serves.
constexpr ImplementationID kWFLinkSignalServiceImpl1{0x9dae};
constexpr ImplementationID kWFLinkSignalServiceImpl2{0x9daf};
constexpr ImplementationID kWFLinkSignalServiceImpl3{0x9db0};
constexpr ImplementationID kWorkgroupServerDataImpl{0x9e01};
constexpr ImplementationID kSaveDocumentToPathCmdImpl{0x9e0d};
constexpr ImplementationID kMakeFolderCmdImpl{0x9e0e};
constexpr ImplementationID kCreateServerCmdImpl{0x9e0f};
constexpr ImplementationID kRemoveServerCmdImpl{0x9e10};
constexpr ImplementationID kModifyServerCmdImpl{0x9e11};
constexpr ImplementationID kServerListChangedCmdImpl{0x9e16};
constexpr ImplementationID kServerURLChangesImpl{0x9e18};
constexpr ImplementationID kSetFilesLocationCmdImpl{0x9e1a};
constexpr ImplementationID kListColumnComparatorImpl{0x9e1b};
constexpr ImplementationID kWorkgroupPrefsDataImpl{0x9e21};
constexpr ImplementationID kWorkgroupPrefsImpl{0x9e22};
constexpr ImplementationID kApplyWorkgroupOptionsCmdImpl{0x9e23};
constexpr ImplementationID kTransferProgressImpl{0x9e24};
constexpr ImplementationID kServersRowHandlerImpl{0x9e25};
constexpr ImplementationID kCollisionDialogControllerImpl{0x9e2a};
constexpr ImplementationID kWorkgroupServerListImpl{0x9e2d};
constexpr ImplementationID kShowWorkgroupServersCmdImpl{0x9e2e};
constexpr ImplementationID kSetOnlineCmdImpl{0x9e06};
constexpr ImplementationID kURLEditBoxScrapSuiteImpl{0x9e36};
constexpr ImplementationID kTipImpl{0x9e3b};
constexpr ImplementationID kBrowserListHandlerImpl{0x9e3d};
constexpr ImplementationID kBrowserRowIconViewImpl{0x9e3e};
constexpr ImplementationID kBrowserRowTextViewImpl{0x9e3f};
constexpr ImplementationID kServerFileEntryImpl{0x9e39};
constexpr ImplementationID kServerFileListImpl{0x9e17};
constexpr ImplementationID kBrowseLocationImpl{0x9e27};
constexpr ImplementationID kBrowseDialogDataImpl{0x9e3a};
constexpr ImplementationID kBrowseLocationRecordImpl{0x9e40};
constexpr ImplementationID kWorkgroupActionComponentImpl{0x9d33};
constexpr ImplementationID kWorkgroupMenuStateImpl{0x9dad};
constexpr ImplementationID kWorkgroupMenuFlagsImpl{0x9db1};
constexpr ImplementationID kURLDialogDataImpl{0x9d1b};
constexpr ImplementationID kAddToWorkgroupDialogControllerImpl{0x9d25};
constexpr ImplementationID kOpenURLDialogControllerImpl{0x9d87};
constexpr ImplementationID kURLDropTargetImpl{0x9d8e};
constexpr ImplementationID kURLEntryScrapSuiteImpl{0x9d2b};
constexpr ImplementationID kShowAddToWorkgroupCmdImpl{0x9d40};
constexpr ImplementationID kWorkgroupPrefsPanelControllerImpl{0x9e1e};
constexpr ImplementationID kWorkgroupPrefsPanelCreatorImpl{0x9e1f};
constexpr ImplementationID kWorkgroupPrefsPanelObserverImpl{0x9e20};
constexpr ImplementationID kOpeningGroupObserverImpl{0x9e38};
constexpr ImplementationID kPlacingGroupObserverImpl{0x9e37};
constexpr WidgetID kWorkgroupPrefsPanelWidgetID{0x9e26};
// From here on the dialogs' classes, widgets and views are mixed in with the implementations, so
// the heading above does not cover the rest of the list.
constexpr ClassID kOpenFromServerDialogBoss{0x9e05};
constexpr ImplementationID kServerBrowserListImpl{0x9e26};
constexpr ImplementationID kBrowserListObserverImpl{0x9e28};
constexpr ImplementationID kOpenFromServerDialogControllerImpl{0x9e02};
constexpr ImplementationID kOpenFromServerDialogObserverImpl{0x9e0a};
// The browser's widgets (view 2500, rows from view 2000) and the Open dialog's (view 1600).
constexpr WidgetID kBrowserListWidgetID{0x9e29};
constexpr WidgetID kPathPopupWidgetID{0x9e01};
constexpr WidgetID kServerPopupWidgetID{0x9e02};
constexpr WidgetID kBrowserRowsWidgetID{0x9e21};
constexpr WidgetID kRowIconWidgetID{0x9e2a};
constexpr WidgetID kRowNameWidgetID{0x9e23};
constexpr WidgetID kRowOwnerWidgetID{0x9e25};
constexpr WidgetID kRowSizeWidgetID{0x9e24};
constexpr WidgetID kRowDateWidgetID{0x9e20};
constexpr WidgetID kBrowserPlaceholderWidgetID{0x9e28};
constexpr WidgetID kFilesOfTypePopupWidgetID{0x9e2c};
constexpr WidgetID kCheckOutButtonWidgetID{0x9e4e};
constexpr uint32_t kBrowserListView = 2500;
constexpr uint32_t kBrowserRowView = 2000;
constexpr ClassID kSaveAsToServerDialogBoss{0x9e08};
constexpr ClassID kNewFolderDialogBoss{0x9e35};
constexpr ImplementationID kSaveAsToServerDialogControllerImpl{0x9e05};
constexpr ImplementationID kSaveAsToServerDialogObserverImpl{0x9e13};
constexpr ImplementationID kNewFolderDialogControllerImpl{0x9e3c};
// Save As to Workgroup Server (view 1900) and New Folder (view 2910).
constexpr WidgetID kSaveAsNameWidgetID{0x9e08};
constexpr WidgetID kSaveAsFormatPopupWidgetID{0x9e13};
constexpr WidgetID kNewFolderButtonWidgetID{0x9e0d};
// Belongs to Save As to Workgroup Server. The URL entry dialogs have their own box,
// kKeepCheckedOutBoxWidgetID (0x9d07); both are WidgetIDs, so a mix-up compiles.
constexpr WidgetID kKeepCheckedOutWidgetID{0x9e03};
constexpr WidgetID kNewFolderNameWidgetID{0x9e4a};
constexpr uint32_t kNewFolderView = 2910;
// Place from Workgroup (view 2200).
constexpr ClassID kPlaceFromServerDialogBoss{0x9e20};
constexpr ImplementationID kPlaceFromServerDialogControllerImpl{0x9e1d};
constexpr ImplementationID kPlaceFromServerDialogObserverImpl{0x9e09};
constexpr WidgetID kShowImportOptionsWidgetID{0x9e4f};
constexpr WidgetID kRetainFormatWidgetID{0x9e50};
constexpr WidgetID kConvertQuotesWidgetID{0x9e51};
constexpr WidgetID kApplyCharacterGridWidgetID{0x9e52};
constexpr WidgetID kReplaceSelectedItemWidgetID{0x9e53};
constexpr uint32_t kPlaceFromServerView = 2200;

// The URL entry dialogs' widgets (views 3500 and 3800).
constexpr WidgetID kURLFieldWidgetID{0x9d04};
constexpr WidgetID kKeepCheckedOutBoxWidgetID{0x9d07};
constexpr uint32_t kAddToWorkgroupView = 3500;
constexpr uint32_t kOpenURLView = 3800;

// The workgroup menu's actions.
constexpr ActionID kWorkgroupOptionsAction{0x9d13};
// From here to kWorkgroupServersAction the actions run without a gap from 0x9d17 to 0x9d23. The
// options action (0x9d13) and the dynamic one (0x9d2a) fall outside, so a range test on the run
// would miss both.
constexpr ActionID kOpenFromWorkgroupAction{0x9d17};
constexpr ActionID kCheckOutAction{0x9d18};
constexpr ActionID kCheckInAction{0x9d19};
constexpr ActionID kSaveToWorkgroupAction{0x9d1a};
constexpr ActionID kSaveAsToWorkgroupAction{0x9d1b};
constexpr ActionID kUpdateAction{0x9d1c};
constexpr ActionID kCancelCheckOutAction{0x9d1d};
constexpr ActionID kRevertAction{0x9d1e};
constexpr ActionID kPlaceFromWorkgroupAction{0x9d1f};
constexpr ActionID kVerifyStateAction{0x9d20};
constexpr ActionID kLogoffAllServersAction{0x9d21};
constexpr ActionID kWorkOfflineAction{0x9d22};
constexpr ActionID kWorkgroupServersAction{0x9d23};
constexpr ActionID kWorkgroupDynamicAction{0x9d2a};
// Colons separate the levels of the path. Compare it by content, not by pointer: each source that
// includes this header has its own constant, and equal literals need not share an address.
constexpr const char* kWorkgroupMenuPath = "Main:&File:Ewsku_ManageWorkflow";

} // namespace lumerin
