// IDs of the tagged-text reader Bracketin (plug-in 0x8a01, IDs 0x8a00-0x8aff).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kBracketinPlugInID{0x8a01};

constexpr ClassID kTTImportProviderBoss{0x8a01};
constexpr ClassID kTTImportOptionsDialogBoss{0x8a04};
constexpr ClassID kTTProblemTagsDialogBoss{0x8a05};

constexpr ImplementationID kTTImportProviderImpl{0x8a01};
constexpr ImplementationID kTTImportServiceProviderImpl{0x8a03};
constexpr ImplementationID kTTImportPrefsImpl{0x8a04};
constexpr ImplementationID kTTImportOptionsControllerImpl{0x8a06};
constexpr ImplementationID kTTProblemTagsObserverImpl{0x8a07};
constexpr ImplementationID kTTProblemTagsControllerImpl{0x8a08};

// The import options dialog: the view resource and its widgets.
constexpr int32_t kTTImportOptionsDialogRsrc = 1300;
constexpr WidgetID kTTConflictClusterWidgetID{0x8a0e};
constexpr WidgetID kTTPublicationDefinitionWidgetID{0x8a01};
constexpr WidgetID kTTTaggedFileDefinitionWidgetID{0x8a02};
constexpr WidgetID kTTShowProblemTagsWidgetID{0x8a03};

// The problem tags dialog: the view resource and its widgets.
constexpr int32_t kTTProblemTagsDialogRsrc = 1110;
constexpr WidgetID kTTProblemTagsListWidgetID{0x8a08};
constexpr WidgetID kTTContinueButtonWidgetID{0x8a1a};
constexpr WidgetID kTTSaveLogButtonWidgetID{0x8a1b};
constexpr WidgetID kTTCancelImportButtonWidgetID{0x8a1c};
// The kind of file the save-file dialog of "Save Log" offers.
constexpr int32_t kTTSaveLogFileKind = 0x8006;
