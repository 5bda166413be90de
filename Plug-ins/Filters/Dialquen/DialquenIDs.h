// IDs of the options plug-in Dialquen (plug-in 0x12301, IDs 0x12300-0x123ff).
// The interfaces other plug-ins call are in IConversionOptions.h.
#pragma once

#include "Plug-ins/Filters/Dialquen/IConversionOptions.h"

#include "Platform/Public/WBaseResourceAccess.h"

namespace dialquen {

// Classes of the holder objects that keep one kind's options.
constexpr ClassID kWordOptionsHolderBoss{0x12308};
constexpr ClassID kTextImportOptionsHolderBoss{0x1231c};
constexpr ClassID kExcelOptionsHolderBoss{0x12358};
constexpr ClassID kTextExportOptionsHolderBoss{0x12338};

// Scripting: the providers of the preference objects and the objects'
// classes (over the host's preference object 0x7777).
constexpr ClassID kWordOptionsScriptProviderBoss{0x12306};
constexpr ClassID kWordOptionsScriptBoss{0x12307};
constexpr ClassID kTextExportOptionsScriptProviderBoss{0x12336};
constexpr ClassID kTextExportOptionsScriptBoss{0x12337};
constexpr ClassID kTaggedTextImportScriptProviderBoss{0x12344};
constexpr ClassID kTaggedTextImportScriptBoss{0x12345};

// The word processor and rich text dialog (one class for both views).
constexpr ClassID kWordOptionsDialogBoss{0x12304};
constexpr WidgetID kPageBreaksCluster{0x1230b};
constexpr WidgetID kPageBreakWidget{0x12305};
constexpr WidgetID kColumnBreakWidget{0x12306};
constexpr WidgetID kNoBreakWidget{0x1230c};

// The text export options dialog.
constexpr ClassID kTextExportOptionsDialogBoss{0x12335};

// Implementations.
constexpr ImplementationID kConversionOptionsImpl{0x12301};
constexpr ImplementationID kConversionOptionsMapImpl{0x12302};
constexpr ImplementationID kTextExportOptionsImpl{0x12338};
constexpr ImplementationID kWordOptionsImpl{0x12306};
constexpr ImplementationID kWordOptionsDialogControllerImpl{0x12305};
constexpr ImplementationID kTextExportDialogControllerImpl{0x12336};
constexpr ImplementationID kWordOptionsScriptProviderImpl{0x12308};
constexpr ImplementationID kWordOptionsStubImpl{0x1230a};
constexpr ImplementationID kTextExportOptionsScriptProviderImpl{0x12339};
constexpr ImplementationID kTextExportOptionsStubImpl{0x1233b};
constexpr ImplementationID kTaggedTextImportScriptProviderImpl{0x12345};
constexpr ImplementationID kTaggedTextImportStubImpl{0x12347};

// The holder class that keeps a kind's options; kInvalidClass for a kind
// without options.
ClassID HolderClassForKind(int32_t kind);

// The dialog resource of a format by its extension (exact case), 0 for a
// format without a dialog.
int32_t ImportDialogForExtension(const char* extension);
int32_t ExportDialogForExtension(const char* extension);

} // namespace dialquen
