// IDs of the attribute pick-up plug-in Colorsip (plug-in 0xba01). Its
// classes, interfaces and implementations keep the numbers the toolbox,
// the options and stored tool settings know them by.
#pragma once

#include "Platform/Public/IDType.h"

// Gives the plug-in, its classes and its implementations their fixed numbers, for the tool as well
// as for its options dialog. Each kind of ID has its own type and its own numbering, so 0xba01 can
// name the plug-in, the tool class and the tool implementation at once. Within one kind a number
// must stay unique, and the gaps and order carry no meaning for the code.
constexpr PluginID kColorsipPluginID{0xba01};

// Classes.
constexpr ClassID kColorsipToolBoss{0xba01};
constexpr ClassID kColorsipTrackerBoss{0xba02};
constexpr ClassID kColorsipTrackerRegisterBoss{0xba03};
constexpr ClassID kColorsipToolRegisterBoss{0xba04};
constexpr ClassID kColorsipStartupBoss{0xba05};
constexpr ClassID kColorsipSampleBoss{0xba06};
// Also serves as the change ID when the session workspace is told of a new group state, with the
// group's interface ID as the protocol.
constexpr ClassID kSetColorsipPrefsCmdBoss{0xba07};

// Implementations.
constexpr ImplementationID kColorsipToolImpl{0xba01};
constexpr ImplementationID kColorsipTrackerImpl{0xba02};
constexpr ImplementationID kColorsipTrackerRegisterImpl{0xba03};
constexpr ImplementationID kColorsipCursorProviderImpl{0xba06};
// The group implementations share one class template and differ by its index, which follows the
// tree and not these numbers: this one is index 2, stroke is 0.
constexpr ImplementationID kColorsipCharacterGroupImpl{0xba09};
constexpr ImplementationID kColorsipParagraphGroupImpl{0xba0a};
constexpr ImplementationID kColorsipStrokeGroupImpl{0xba0b};
constexpr ImplementationID kColorsipFillGroupImpl{0xba0c};
constexpr ImplementationID kSetColorsipPrefsCmdImpl{0xba0e};
constexpr ImplementationID kColorsipPrefsDataImpl{0xba0f};
constexpr ImplementationID kColorsipJapaneseCharacterGroupImpl{0xba28};
constexpr ImplementationID kColorsipJapaneseParagraphGroupImpl{0xba29};
constexpr ImplementationID kColorsipDocumentObserverImpl{0xba3c};
constexpr ImplementationID kColorsipTransparencyGroupImpl{0xba45};
constexpr ImplementationID kColorsipTableGroupImpl{0xba46};
constexpr ImplementationID kColorsipSampleKindImpl{0xba50};
constexpr ImplementationID kColorsipApplyScopeImpl{0xba1d};
constexpr ImplementationID kColorsipStartupImpl{0xba51};
constexpr ImplementationID kColorsipToolChangeSuiteImpl{0xba53};

// The Colorsip Options dialog and its tree.
constexpr ClassID kColorsipPrefsDialogBoss{0xba09};
constexpr ClassID kColorsipPrefsTreeBoss{0xba1f};
constexpr ClassID kColorsipPrefsTreeNodeBoss{0xba20};
constexpr ClassID kColorsipPrefsGroupBoxBoss{0xba21};
constexpr ClassID kColorsipPrefsRowBoxBoss{0xba22};
constexpr ImplementationID kColorsipPrefsTreeWidgetMgrImpl{0xba3d};
constexpr ImplementationID kColorsipPrefsTreeAdapterImpl{0xba3e};
constexpr ImplementationID kColorsipPrefsDialogControllerImpl{0xba40};
constexpr ImplementationID kColorsipPrefsGroupObserverImpl{0xba43};
constexpr ImplementationID kColorsipPrefsRowObserverImpl{0xba44};
