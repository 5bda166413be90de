// The IDs of the table plug-in: plug-in 0xb601, its blocks 0xb600-0xb6ff and
// 0x10400-0x104ff. Class, interface and implementation IDs are separate
// number spaces (0xb608 is the table class, IGridmere's implementation and
// an interface of the cell list). Attribute classes are in
// attributes/TableAttrClasses.h.
#pragma once

#include "Platform/Public/IDType.h"

namespace gridmere {

constexpr PluginID kGridmerePlugInID{0xb601};
constexpr uint32_t kFormatMajor = 4;
constexpr uint32_t kFormatMinor = 4;

// ---- classes ----
constexpr ClassID kTableModelBoss{0xb608};
constexpr ClassID kTableCellListBoss{0xb606};
constexpr ClassID kCellRowRecordBoss{0xb610};
constexpr ClassID kGridIDAllocatorBoss{0xb60a};
constexpr ClassID kGridAddressPoolBoss{0xb617};
constexpr ClassID kGridIDPoolPageBoss{0x104e0}; // a page of the allocator's pool entries
constexpr ClassID kCellRowsPageBoss{0x104e1};   // the rows of a cell-list record
constexpr ClassID kTableDefaultsBoss{0xb63f};
constexpr ClassID kNullAttrPlaceholderBoss{0xb614};
constexpr ClassID kTableContentIteratorBoss{0xb66b};
constexpr ClassID kCellContentBaseBoss{0xb621};
constexpr ClassID kTextCellStoryThreadBoss{0xb665}; // the content type of text cells
constexpr ClassID kRemovedContentStoreBoss{0xb661}; // a content class of earlier formats
constexpr ClassID kTableConversionProviderBoss{0xb679};
// kTableFrameBoss (0xb651), the table frame, is in frame/ITableLayout.h.

// ---- interfaces ----
constexpr ZelIID IID_IGRIDMERE{0xb606};
constexpr ZelIID IID_ICELLGRIDIDS{0xb608};
constexpr ZelIID IID_IGRIDADDRESSPOOL{0xb609};
constexpr ZelIID IID_IGRIDIDALLOCATOR{0xb60d};
constexpr ZelIID IID_IGRIDIDPOOLPAGE{0x104e0};
constexpr ZelIID IID_ICELLROWSPAGE{0x104e1};
constexpr ZelIID IID_ITABLESUBSTORE{0xb60e};
constexpr ZelIID IID_IROWATTRLIST{0xb60f};
constexpr ZelIID IID_ICOLUMNATTRLIST{0xb610};
constexpr ZelIID IID_ITABLECELLSTORE{0xb612};
constexpr ZelIID IID_ITABLEATTRLIST{0xb615};
constexpr ZelIID IID_ITABLEUTILS{0xb624};
constexpr ZelIID IID_ITABLEGEOMETRY{0xb61e};
constexpr ZelIID IID_ITABLEGRIDLISTENER{0xb620};
constexpr ZelIID IID_ITABLELAYOUTLISTENER{0xb630};
constexpr ZelIID IID_IWORKSPACETABLEATTRLIST{0xb62a};
constexpr ZelIID IID_IWORKSPACETABLEDEFAULTS{0xb62c};
constexpr ZelIID IID_ITABLESTORYTHREAD{0xb631};
constexpr ZelIID IID_ITABLECELLCONTENT{0xb636};
constexpr ZelIID IID_ICELLCONTENTSTORE{0xb638};
constexpr ZelIID IID_IATTRIBUTELISTCMDDATA{0xb604};
constexpr ZelIID IID_ITABLEOBSERVERS{0xb605};
constexpr ZelIID IID_ITABLESTOREREGISTRY{0xb644};
constexpr ZelIID IID_ITABLEATTRIBUTES{0xb645};
constexpr ZelIID IID_ITABLELAYOUTINVALIDATION{0xb658};
constexpr ZelIID IID_ITABLETARGETOBSERVER{0xb623};
constexpr ZelIID IID_ICELLATTRIBUTESUITE{0xb628};
constexpr ZelIID IID_ITABLEFRAMELIST{0xb651};
constexpr ZelIID IID_ITABLEROWDAMAGE{0xb640};
constexpr ZelIID IID_ITABLESTORYTEXT{0xb650};
constexpr ZelIID IID_ITABLESTORYLINK{0xb64f};
constexpr ZelIID IID_INEWTABLECMDDATA{0xb613};
constexpr ZelIID IID_ITABLETEXTRANGES{0xb62d};
// The table's stored cell address (ICellAddressCmdData): where a walk of its
// cells' thread keys begins; unset (-1, -1), not stored.
constexpr ZelIID IID_ISTOREDCELLADDRESS{0xb654};
constexpr ZelIID IID_IROWHEIGHTCOMPUTED{0xb65b};   // an attribute flag: the layout wrote the row height
constexpr ZelIID IID_ICOLUMNEDGEPOSITION{0xb65c};  // an attribute flag: the column position wants undo
constexpr ZelIID IID_ITABLESTROKETYPELIST{0xb601};

// The change class of a table going away, told on its observers' subjects.
constexpr ClassID kTableGoingAwayChange{0xb602};

// ---- implementations ----
constexpr ImplementationID kGridmereImpl{0xb608};
constexpr ImplementationID kTableCellListImpl{0xb602};
constexpr ImplementationID kCellGridIDsImpl{0xb60d};
constexpr ImplementationID kCellContentStoreImpl{0xb632};
constexpr ImplementationID kCellListRootImpl{0xb625};
constexpr ImplementationID kTableContentStoreImpl{0xb634};
constexpr ImplementationID kGridIDAllocatorImpl{0xb60e};
constexpr ImplementationID kGridAddressPoolImpl{0xb611};
constexpr ImplementationID kGridIDPoolPageImpl{0x104e0};
constexpr ImplementationID kCellRowsPageImpl{0x104e1};
constexpr ImplementationID kGridIDAllocatorSubStoreImpl{0xb614};
constexpr ImplementationID kTableStoreRegistryImpl{0xb6fb};
constexpr ImplementationID kRowAttributeListImpl{0xb616};
constexpr ImplementationID kColumnAttributeListImpl{0xb617};
constexpr ImplementationID kTableCellStoreImpl{0xb615};
constexpr ImplementationID kTableGeometryImpl{0xb628};
constexpr ImplementationID kTableAttributesImpl{0xb6fc};
constexpr ImplementationID kTableAttrListImpl{0xb61a};
constexpr ImplementationID kSessionTableDefaultsImpl{0xb666};
constexpr ImplementationID kDocTableDefaultsImpl{0xb66d};
constexpr ImplementationID kAttributeListCmdDataImpl{0xb64a};
constexpr ImplementationID kTableUtilsImpl{0xb639};
constexpr ImplementationID kContentIteratorRegisterImpl{0xb6f6};
constexpr ImplementationID kTableObserversImpl{0xb63b};
constexpr ImplementationID kFrameRowListenerImpl{0xb62d};
constexpr ImplementationID kLayoutChangeListenerImpl{0xb607};
constexpr ImplementationID kTableLayoutInvalidationImpl{0xb669};
constexpr ImplementationID kTableStoryLinkImpl{0x10442};
constexpr ImplementationID kTableTextRangesImpl{0xb66a};
constexpr ImplementationID kTableRowDamageImpl{0xb6eb};
constexpr ImplementationID kTableFrameListImpl{0x10449};
constexpr ImplementationID kTableLayoutImpl{0xb67d};
constexpr ImplementationID kTableOwnedItemImpl{0x1044b};
// What a table frame whose character leaves its story's text leaves behind
// (host interface 0x296), on a class of its own.
constexpr ClassID kTableFrameDeleteDataBoss{0xb6f4};
constexpr ImplementationID kTableFrameDeleteDataImpl{0x10473};
// The owned items in the text of a frame's cells (host interface 0x2c2e).
constexpr ImplementationID kTableFrameOwnedItemsImpl{0xb6f4};
// The table frame as a page item: its table scaled with it (0x2c3c), swatch
// questions passed on (0x15b), bounds under a matrix (0x16c8), matrices
// through its parcel (0x2c07).
constexpr ImplementationID kTableFrameScalerImpl{0xb6fe};
constexpr ImplementationID kTableFrameForwarderImpl{0x10474};
constexpr ImplementationID kTableFrameBoundsImpl{0x10459};
constexpr ImplementationID kTableFrameTransformImpl{0x10458};
// What the table's text uses (host interface 0x217).
constexpr ImplementationID kTableTextReferencesImpl{0xb6f7};
constexpr ImplementationID kTableFrameComposerImpl{0xb6ec};
constexpr ImplementationID kTableInlineFrameImpl{0xb67b};
constexpr ImplementationID kTableStoryTextImpl{0x10443};
constexpr ImplementationID kTableStrokeTypeListImpl{0xb645};
// The responders that give workspaces their table defaults, each on its own
// responder class beside the host's provider of its signal.
constexpr ClassID kNewWorkspaceDefaultsResponderBoss{0xb633};
constexpr ClassID kAfterOpenDefaultsResponderBoss{0xb63c};
constexpr ClassID kAfterRevertDefaultsResponderBoss{0xb629};
constexpr ImplementationID kNewWorkspaceDefaultsResponderImpl{0xb658};
constexpr ImplementationID kAfterOpenDefaultsResponderImpl{0xb65b};
constexpr ImplementationID kAfterRevertDefaultsResponderImpl{0xb603};

// ---- commands (classes, then their ICommand implementations) ----
constexpr ClassID kInsertRowsCmdBoss{0xb618};
constexpr ClassID kInsertColumnsCmdBoss{0xb619};
constexpr ClassID kDeleteRowsCmdBoss{0xb61a};
constexpr ClassID kDeleteColumnsCmdBoss{0xb61b};
constexpr ClassID kMergeCellsCmdBoss{0xb642};
constexpr ClassID kUnmergeCellCmdBoss{0xb643};
constexpr ClassID kSplitCellCmdBoss{0xb628};
constexpr ClassID kClearCellsCmdBoss{0xb670};
constexpr ClassID kResizeRowsCmdBoss{0xb624};
constexpr ClassID kResizeColumnsCmdBoss{0xb625};
constexpr ClassID kApplyCellAttrCmdBoss{0xb644};
constexpr ClassID kApplyRowAttrCmdBoss{0xb6a0};
constexpr ClassID kApplyColumnAttrCmdBoss{0xb66c};
constexpr ClassID kApplyTableAttrCmdBoss{0xb61c};
constexpr ClassID kClearCellAttrCmdBoss{0xb632};
constexpr ClassID kModifyCellStrokeCmdBoss{0xb622};
constexpr ClassID kSwapStrokeAndFillCmdBoss{0xb6cf};
constexpr ClassID kSetTableAttrUIDCmdBoss{0xb671};
constexpr ClassID kAddTableStoreCmdBoss{0xb672};
constexpr ClassID kAddCellContentStoreCmdBoss{0xb673};
constexpr ClassID kAnchorTableCmdBoss{0xb674};
constexpr ClassID kCreateTableCmdBoss{0xb60e};
constexpr ClassID kNewTableCmdBoss{0xb66d};
constexpr ClassID kConvertTextToTableCmdBoss{0xb627};
constexpr ClassID kConvertTableToTextCmdBoss{0xb6a5};
constexpr ClassID kRestoreTableCellsCmdBoss{0xb6fe};
constexpr ClassID kNewTableForFrameCmdBoss{0xb6fd};
constexpr ClassID kCopyTableForFrameCmdBoss{0xb6e7};
constexpr ClassID kUnanchorTableCmdBoss{0xb6dd};
constexpr ClassID kDeleteTableCmdBoss{0xb6a3};
constexpr ClassID kCellAreaTextCmdBoss{0xb699};
constexpr ClassID kTableAreaUtilCmdBoss{0xb6f3};

constexpr ImplementationID kInsertRowsCmdImpl{0xb621};
constexpr ImplementationID kInsertColumnsCmdImpl{0xb622};
constexpr ImplementationID kDeleteRowsCmdImpl{0xb623};
constexpr ImplementationID kDeleteColumnsCmdImpl{0xb624};
constexpr ImplementationID kMergeCellsCmdImpl{0xb66e};
constexpr ImplementationID kUnmergeCellCmdImpl{0xb66f};
constexpr ImplementationID kSplitCellCmdImpl{0x10404};
constexpr ImplementationID kClearCellsCmdImpl{0x1044e};
constexpr ImplementationID kResizeRowsCmdImpl{0xb60b};
constexpr ImplementationID kResizeColumnsCmdImpl{0xb651};
constexpr ImplementationID kApplyCellAttrCmdImpl{0xb670};
constexpr ImplementationID kApplyRowAttrCmdImpl{0xb6f1};
constexpr ImplementationID kApplyColumnAttrCmdImpl{0xb613};
constexpr ImplementationID kApplyTableAttrCmdImpl{0xb636};
constexpr ImplementationID kClearCellAttrCmdImpl{0xb633};
constexpr ImplementationID kModifyCellStrokeCmdImpl{0xb6e9};
constexpr ImplementationID kSwapStrokeAndFillCmdImpl{0x10434};
constexpr ImplementationID kSetTableAttrUIDCmdImpl{0xb6b9};
constexpr ImplementationID kAddTableStoreCmdImpl{0xb6ba};
constexpr ImplementationID kAddCellContentStoreCmdImpl{0xb6bb};
constexpr ImplementationID kAnchorTableCmdImpl{0xb6bc};
constexpr ImplementationID kCreateTableCmdImpl{0xb618};
constexpr ImplementationID kNewTableCmdImpl{0xb6ff};
constexpr ImplementationID kNewTableForFrameCmdImpl{0x10479};
constexpr ImplementationID kCopyTableForFrameCmdImpl{0x1044c};
constexpr ImplementationID kNewTableCmdDataImpl{0xb619};
constexpr ImplementationID kRestoreTableCellsCmdImpl{0x1047a};
constexpr ImplementationID kCellBlockHandlesImpl{0x104f0};
constexpr ImplementationID kUnanchorTableCmdImpl{0x10444};
constexpr ImplementationID kDeleteTableCmdImpl{0xb6f8};
// Delete Table's two host booleans (unset reads true): take the table out
// of its story (else its rows go in the model's undo state), and leave the
// table's text flag alone (else it reads 0 while the table is deleted).
constexpr ZelIID kUnanchorFlagIID{0xb652};
constexpr ZelIID kKeepTextFlagIID{0xb653};
// The keep-text flag's own boolean (the unanchor flag has the host's).
constexpr ImplementationID kKeepTextFlagImpl{0x104f2};
constexpr ImplementationID kCellAreaTextCmdImpl{0xb6e4};
constexpr ImplementationID kTableAreaUtilCmdImpl{0x10468};
// The commands' data and the table's command facade.
constexpr ImplementationID kTableRangeCmdDataImpl{0xb606};
constexpr ImplementationID kCellAreaCmdDataImpl{0xb63e};
constexpr ImplementationID kCellAddressCmdDataImpl{0xb650};
constexpr ImplementationID kSplitCellCmdDataImpl{0x10405};
constexpr ImplementationID kCellStrokeCmdDataImpl{0xb6e5};
constexpr ImplementationID kTableAreaUtilCmdDataImpl{0x10469};

// The story character service: the characters tables place in a story.
constexpr ClassID kTableCharServiceBoss{0xb6d1};
constexpr ImplementationID kTableCharServiceImpl{0x10435};
constexpr ImplementationID kTableCommandsImpl{0xb6bd};
constexpr ImplementationID kTableConversionProviderImpl{0x1046e};
constexpr ImplementationID kTableSwatchReferencesImpl{0x1042f};

// Implementations the host provides.
constexpr ImplementationID kHostAttributeFlagImpl{0x1e8};
constexpr ImplementationID kHostVOSListImpl{0x261};
constexpr ClassID kHostAttributeBaseBoss{0x1bed};

} // namespace gridmere
