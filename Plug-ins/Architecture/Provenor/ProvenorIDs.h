// IDs of Provenor, the file information plug-in (plug-in 0x13701, IDs
// 0x13700-0x137ff): its classes, implementations, resources and widgets.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

namespace provenor {

// Fixes the numbers by which the plug-in's code, its resources and its tests refer to the same
// objects. Uniqueness matters within one kind of ID, not across kinds: 0x13704 is at once a class,
// an implementation and a widget here. A changed value has to change wherever the same number is
// used.
constexpr PluginID kProvenorPluginID{0x13701};

constexpr ClassID kDocInfoActionComponentBoss{0x13704};
constexpr ClassID kDocInfoGeneralPanelBoss{0x13705};
constexpr ClassID kDocInfoKeywordsPanelBoss{0x13706};
constexpr ClassID kDocInfoSummaryPanelBoss{0x13707};
constexpr ClassID kDocInfoDialogBoss{0x13708};

// The numbers have gaps and do not run parallel to the classes above: the General panel is class
// 0x13705, but its creator is implementation 0x13703.
constexpr ImplementationID kDocInfoActionComponentImpl{0x13701};
constexpr ImplementationID kDocInfoGeneralPanelCreatorImpl{0x13703};
constexpr ImplementationID kDocInfoGeneralObserverImpl{0x13704};
constexpr ImplementationID kDocInfoSummaryControllerImpl{0x13705};
constexpr ImplementationID kDocInfoSummaryPanelCreatorImpl{0x13706};
constexpr ImplementationID kDocInfoKeywordsControllerImpl{0x13708};
constexpr ImplementationID kDocInfoKeywordsPanelCreatorImpl{0x13709};
constexpr ImplementationID kDocInfoKeywordListObserverImpl{0x1370e};
constexpr ImplementationID kDocInfoDialogObserverImpl{0x1370f};

constexpr ActionID kDocInfoActionID{0x13701};

// Resources: the dialog's view, its ordered panel list, the panels' lists
// and views.
constexpr uint32_t kDocInfoDialogView = 1800;
// Plain integers, unlike the IDs, so the compiler cannot notice a view number passed where a panel
// list is meant.
constexpr uint32_t kDocInfoPanelOrder = 1700;
constexpr uint32_t kGeneralPanelRsrc = 1900;
constexpr uint32_t kKeywordsPanelRsrc = 2000;
constexpr uint32_t kSummaryPanelRsrc = 2100;

// The dialog.
constexpr WidgetID kDocInfoDialogWidget{0x13701};
constexpr WidgetID kAppendButtonWidget{0x13702};
constexpr WidgetID kSaveButtonWidget{0x13703};
constexpr WidgetID kLoadButtonWidget{0x13704};
// This and the next two lie outside the plug-in's own range, so they must not be renumbered along
// with the others.
constexpr WidgetID kPanelListWidget{0x607};
constexpr WidgetID kPanelAreaWidget{0x608};
constexpr WidgetID kPanelTitleWidget{0x623};
// Sits between the General panel's 0x13715 and 0x13717, so look through every group before giving
// out a new widget number.
constexpr WidgetID kPreserveBoxWidget{0x13716};

// General.
constexpr WidgetID kGeneralPanelWidget{0x13705};
constexpr WidgetID kTitleWidget{0x13709};
constexpr WidgetID kAuthorWidget{0x1370b};
constexpr WidgetID kDescriptionWidget{0x1370d};
constexpr WidgetID kJobNameWidget{0x1370f};
constexpr WidgetID kCopyrightedWidget{0x13711};
constexpr WidgetID kNoticeWidget{0x13713};
constexpr WidgetID kOwnerURLWidget{0x13715};
constexpr WidgetID kGoToURLWidget{0x13717};

// Keywords.
constexpr WidgetID kKeywordsPanelWidget{0x1371e};
constexpr WidgetID kAddButtonWidget{0x1371f};
constexpr WidgetID kReplaceButtonWidget{0x13720};
constexpr WidgetID kDeleteButtonWidget{0x13721};
constexpr WidgetID kKeywordEditWidget{0x13723};
constexpr WidgetID kKeywordListWidget{0x13724};

// Summary.
constexpr WidgetID kSummaryPanelWidget{0x13728};
constexpr WidgetID kServerURLWidget{0x1372c};
constexpr WidgetID kCheckedOutToWidget{0x1372e};
constexpr WidgetID kModificationDateWidget{0x13730};
constexpr WidgetID kCreationDateWidget{0x13732};
constexpr WidgetID kLocalFileWidget{0x13734};

} // namespace provenor
