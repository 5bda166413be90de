// IDs of the table-of-contents plug-in Chapterix (plug-in 0x11701; its
// classes, implementations, widgets and actions lie in 0x11700-0x117ff).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kChapterixPluginID{0x11701};

// Classes.
constexpr ClassID kTOCDialogBoss{0x11701};
constexpr ClassID kContentsActionsBoss{0x11706};
constexpr ClassID kContentsUpdateActionsBoss{0x11719};
constexpr ClassID kTOCStyleListBoxBoss{0x11714};
constexpr ClassID kDefineTOCStylesDialogBoss{0x11715};
constexpr ClassID kSaveTOCStyleDialogBoss{0x1171f};

// Implementations.
constexpr ImplementationID kContentsDialogObserverImpl{0x11701};
constexpr ImplementationID kContentsDialogControllerImpl{0x11702};
constexpr ImplementationID kContentsActionsImpl{0x11703};
constexpr ImplementationID kContentsEntryListImpl{0x1170c};
constexpr ImplementationID kStylesListControllerImpl{0x11711};
constexpr ImplementationID kDefineTOCStylesControllerImpl{0x11712};
constexpr ImplementationID kDefineTOCStylesObserverImpl{0x11713};
constexpr ImplementationID kContentsUpdateActionsImpl{0x11719};
constexpr ImplementationID kSaveTOCStyleControllerImpl{0x1171f};
constexpr ImplementationID kDefaultStyleFlagsImpl{0x11726};
constexpr ImplementationID kStyleEditingFlagImpl{0x11727};

// Interfaces of the dialogs.
constexpr ZelIID IID_ITOCDIALOGPROTOCOL{0x11701};
constexpr ZelIID IID_ITOCSTYLEEDITINGFLAG{0x11704}; // IBoolData: the dialog edits a style
constexpr ZelIID IID_ITOCMOVEBUTTONPROTOCOL{0x11705};
constexpr ClassID kTOCMoveStylesMsg{0x118f5};
constexpr ClassID kTOCEntrySelectedMsg{0x118f6};
constexpr ClassID kTOCCloseStylesDialogMsg{0x118f7};
constexpr ClassID kTOCEntryChangedMsg{0x118f8};
constexpr ClassID kTOCEntriesChangedMsg{0x118f9};

// The Table of Contents dialog (view 1000).
constexpr WidgetID kTOCDialogWidgetID{0x11700};
constexpr WidgetID kTOCStyleMenuWidgetID{0x11721};
constexpr WidgetID kTOCStyleNameEditWidgetID{0x11750};
constexpr WidgetID kTOCTitleEditWidgetID{0x11727};
constexpr WidgetID kTOCIncludeListWidgetID{0x11704};
constexpr WidgetID kTOCReplaceBoxWidgetID{0x11743};
constexpr WidgetID kTOCBookBoxWidgetID{0x11744};
constexpr WidgetID kTOCHiddenLayersBoxWidgetID{0x11745};
constexpr WidgetID kTOCRunInBoxWidgetID{0x11747};
constexpr WidgetID kTOCBookNameWidgetID{0x11754};
constexpr WidgetID kTOCSaveStyleButtonWidgetID{0x1173a};
constexpr WidgetID kTOCAvailableListWidgetID{0x11706};
constexpr WidgetID kTOCAddButtonWidgetID{0x11707};
constexpr WidgetID kTOCRemoveButtonWidgetID{0x11708};
constexpr WidgetID kTOCIncludeRowWidgetID{0x1173f};
constexpr WidgetID kTOCIncludeRowTextWidgetID{0x1173e};
// The Define TOC Styles dialog (view 1050).
constexpr WidgetID kDefineTOCStylesWidgetID{0x11714};
constexpr WidgetID kTOCStyleListWidgetID{0x11716};
constexpr WidgetID kTOCStyleInfoWidgetID{0x11719};
constexpr WidgetID kDefineTOCStyleNewWidgetID{0x1171b};
constexpr WidgetID kDefineTOCStyleEditWidgetID{0x1171c};
constexpr WidgetID kDefineTOCStyleDeleteWidgetID{0x1171e};
constexpr WidgetID kDefineTOCStyleLoadWidgetID{0x1171f};
constexpr WidgetID kTOCStyleRowWidgetID{0x11742};
constexpr WidgetID kTOCStyleRowTextWidgetID{0x11740};
// The Save TOC Style dialog (view 1020).
constexpr WidgetID kSaveTOCStyleWidgetID{0x11753};
constexpr WidgetID kSaveTOCStyleLabelWidgetID{0x11723};
constexpr WidgetID kSaveTOCStyleNameWidgetID{0x11750};

// Views.
constexpr uint32_t kTOCDialogView = 1000;
constexpr uint32_t kSaveTOCStyleView = 1020;
constexpr uint32_t kDefineTOCStylesView = 1050;
constexpr uint32_t kTOCStyleRowView = 1500;   // rows of the styles and available lists
constexpr uint32_t kTOCIncludeRowView = 1600; // rows of the included list

// Actions.
constexpr ActionID kTOCStylesAction{0x11701};       // "Table of Contents Styles..."
constexpr ActionID kTOCDialogAction{0x11702};       // "Table of Contents..."
constexpr ActionID kUpdateTOCAction{0x11712};       // "Update Table of Content"
constexpr ActionID kUpdateTOCCurrentStyleAction{0x11714};
constexpr ActionID kUpdateTOCContextAction{0x11715};
constexpr ActionID kTOCDialogContextAction{0x11725};

// The "do not show again" identifier of the updated alert.
constexpr int32_t kReplaceTOCCompleteAlertID = 0x11755;
