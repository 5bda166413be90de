// IDs of the hyphenation settings plug-in Syllabel (plug-in 0x3201; its
// classes, implementations and widgets lie in 0x3200-0x32ff).
#pragma once

#include "Platform/Public/IDType.h"

namespace syllabel {

constexpr PluginID kSyllabelPluginID{0x3201};

// Classes.
constexpr ClassID kHyphenationPanelBoss{0x3200};
constexpr ClassID kHyphenationDialogBoss{0x3202};
constexpr ClassID kHyphenationContainerBoss{0x3203};
constexpr ClassID kHyphenateBoxBoss{0x3209};
constexpr ClassID kNeverHyphenateBoxBoss{0x320a};
constexpr ClassID kAnyHyphenationBoxBoss{0x320b};
constexpr ClassID kMoreHyphenationBoxBoss{0x320c};
constexpr ClassID kMostHyphenationBoxBoss{0x320d};
constexpr ClassID kAfterFirstFieldBoss{0x3228};
constexpr ClassID kBeforeLastFieldBoss{0x3229};
constexpr ClassID kShortestWordFieldBoss{0x322a};
constexpr ClassID kHyphenLimitFieldBoss{0x322b};
constexpr ClassID kHyphenationZoneFieldBoss{0x322c};
constexpr ClassID kCapitalsBoxBoss{0x3246};
constexpr ClassID kHyphenationSliderBoss{0x3264};

// Implementations: the mode boxes' observers (one per kind of box), the
// fields' observers (the class's own number), the slider's.
constexpr ImplementationID kHyphenateBoxObserverImpl{0x320a};
constexpr ImplementationID kNeverHyphenateObserverImpl{0x320b};
constexpr ImplementationID kAnyHyphenationObserverImpl{0x320c};
constexpr ImplementationID kMoreHyphenationObserverImpl{0x320d};
constexpr ImplementationID kMostHyphenationObserverImpl{0x320e};
constexpr ImplementationID kHyphenateOnOffObserverImpl{0x3247};
constexpr ImplementationID kAfterFirstObserverImpl{0x3228};
constexpr ImplementationID kBeforeLastObserverImpl{0x3229};
constexpr ImplementationID kShortestWordObserverImpl{0x322a};
constexpr ImplementationID kHyphenLimitObserverImpl{0x322b};
constexpr ImplementationID kHyphenationZoneObserverImpl{0x322c};
constexpr ImplementationID kCapitalsObserverImpl{0x3246};
constexpr ImplementationID kHyphenationSliderObserverImpl{0x3264};
// The panel resource records of the dialog and the panel.
constexpr ImplementationID kDialogResourceDataImpl{0x3284};
constexpr ImplementationID kPanelResourceDataImpl{0x3285};
// The dialog's controller and observer, the container's server and the
// observer that attaches the panel it holds, the widgets' binding data.
constexpr ImplementationID kHyphenationDialogControllerImpl{0x3286};
constexpr ImplementationID kHyphenationDialogObserverImpl{0x3287};
constexpr ImplementationID kHyphenationTargetServerImpl{0x3288};
constexpr ImplementationID kContainerAttachObserverImpl{0x3289};
constexpr ImplementationID kBindingDataImpl{0x328a};

// The panel protocol: a mode box tells every field whether hyphenation is
// on (changedBy: a bool16*), sent on the panel's server subject.
constexpr ClassID kHyphenationEnableChange{0x3264};
constexpr ZelIID IID_IHYPHENATIONPANELPROTOCOL{0x3202};

// Widgets of the panel (view 1201) and the dialog (view 1101).
constexpr WidgetID kHyphenationPanelWidgetID{0x3201};
constexpr WidgetID kHyphenateWidgetID{0x3204};
constexpr WidgetID kShortestWordWidgetID{0x3206};
constexpr WidgetID kAfterFirstWidgetID{0x3209};
constexpr WidgetID kBeforeLastWidgetID{0x320c};
constexpr WidgetID kHyphenLimitWidgetID{0x320f};
constexpr WidgetID kHyphenationZoneWidgetID{0x3212};
constexpr WidgetID kCapitalsWidgetID{0x3213};
constexpr WidgetID kContainerWidgetID{0x3215};
constexpr WidgetID kHyphenationSliderWidgetID{0x3218};

// Resources: the dialog's and the panel's views (locale indexes), their
// panel lists.
constexpr int32_t kDialogViewRsrcID = 1100;
constexpr int32_t kPanelViewRsrcID = 1200;
constexpr int32_t kDialogListRsrcID = 1300;
constexpr int32_t kPanelListRsrcID = 1400;

// The host's hyphenation attributes of a paragraph.
constexpr ClassID kParagraphStrand{0x236};
constexpr ClassID kHyphenationModeAttr{0x1b1f};
constexpr ClassID kMinBeforeHyphenAttr{0x1b20};
constexpr ClassID kMinAfterHyphenAttr{0x1b21};
constexpr ClassID kHyphenateCapitalsAttr{0x1b22};
constexpr ClassID kShortestWordAttr{0x1b23};
constexpr ClassID kHyphenLimitAttr{0x1b14};
constexpr ClassID kHyphenationZoneAttr{0x1b25};
constexpr ClassID kHyphenationWeightAttr{0x1b83};
constexpr ZelIID kHyphenationModeIID{0x1b0b};

} // namespace syllabel
