// The session plug-in's IDs (plug-in 0x8101, block 0x8100-0x81ff) that its
// own files share; the interfaces are in Plug-ins/Workflow/Shared.
#pragma once

#include "Plug-ins/Workflow/Shared/WorkflowInterfaces.h"

namespace workflow {

// An implementation is registered under its number, so no two entries may share one. The list has
// gaps and is not sorted throughout: 0x814a stands after 0x814c. Search the whole list for a value
// before giving it to a new entry.
constexpr ImplementationID kPlaceAssetCmdImpl{0x812c};
constexpr ImplementationID kAssetURLDataExchangeHandlerImpl{0x812d};
constexpr ImplementationID kAssetFrameDataImpl{0x812e};
constexpr ImplementationID kPlaceAssetCmdDataImpl{0x812f};
constexpr ImplementationID kWorkflowUtilsImpl{0x8130};
constexpr ImplementationID kWorkflowDocResponderImpl{0x8132};
constexpr ImplementationID kKestrumSessionImpl{0x8133};
constexpr ImplementationID kWorkflowDocumentDataImpl{0x8136};
constexpr ImplementationID kWorkflowDocumentStateImpl{0x8137};
constexpr ImplementationID kWorkflowDocumentObserverImpl{0x8138};
constexpr ImplementationID kLogOnCmdImpl{0x8140};
constexpr ImplementationID kLogOnDataImpl{0x8141};
constexpr ImplementationID kLogOnDialogControllerImpl{0x8142};
constexpr ImplementationID kPasswordEditBoxScrapSuiteImpl{0x8143};
constexpr ImplementationID kPasswordEditBoxViewImpl{0x8144};
constexpr ImplementationID kMultiLineStaticTextLineBreakerImpl{0x8145};
constexpr ImplementationID kMultiLineStaticTextViewImpl{0x814b};
constexpr ImplementationID kAssetURLPanelViewImpl{0x814c};
constexpr ImplementationID kPubInfoBuilderImpl{0x814a};
constexpr ImplementationID kKestrumCollectionEnumeratorImpl{0x814e};
constexpr ImplementationID kKestrumConnectionImpl{0x814f};
constexpr ImplementationID kKestrumMountEnumeratorImpl{0x8150};
constexpr ImplementationID kWorkflowURLMapImpl{0x8151};

// Interface, implementation and widget IDs are separate types, so equal numbers in different
// groups do not clash. A new interface ID only has to differ from other interface IDs.
constexpr ZelIID IID_IWORKFLOWDOCUMENTOBSERVER{0x8120};

// Login dialog widgets.
constexpr WidgetID kLogOnUserNameWidgetID{0x8100};
// The session test scripts the login dialog by raw number, 0x8100 and 0x8101 for the boxes, 0x8106
// and 0x8107 for the texts. Renumbering here means changing it there.
constexpr WidgetID kLogOnPasswordWidgetID{0x8101};
constexpr WidgetID kLogOnPromptWidgetID{0x8106};
constexpr WidgetID kLogOnRealmWidgetID{0x8107};

} // namespace workflow
