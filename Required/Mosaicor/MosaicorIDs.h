// IDs of the composite-font plug-in Mosaicor (its block is 0xcb00-0xcbff).
// The classes, interfaces and error codes other plug-ins reach are in the
// SDK's Platform/Public/ICompositeFonts.h.
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kMosaicorPlugInID{0xcb01};

constexpr ImplementationID kCompositeFontDataImpl{0xcb02};
constexpr ImplementationID kCompositeFontComponentImpl{0xcb03};
constexpr ImplementationID kCompositeFontListImpl{0xcb05};
constexpr ImplementationID kCompositeFontManagerImpl{0xcb06};
constexpr ImplementationID kCompositeFontWorkspaceResponderImpl{0xcb0f};

// The conversion of stored format 2.1 on open: the provider (0x162) on its
// class, which also carries the host's service provider and a scratch
// component.
constexpr ClassID kCompositeFontConversionBoss{0xcb05};
constexpr ImplementationID kCompositeFontConversionProviderImpl{0xcb07};

// The start-up service: the folder emptied and the session's fonts written
// once the session stands, the folder emptied at shut-down (host start-up
// service 0x149 with the host's provider 0x1a9).
constexpr ClassID kCompositeFontStartupBoss{0xcb1f};
constexpr ImplementationID kCompositeFontStartupImpl{0xcb23};

// Documents: the new-document responder (on the new-workspace signal), the
// opened-document responder (the host's after-open provider 0xe30), and the
// close-and-save observer on every document (IID 0xcb05).
constexpr ImplementationID kCompositeFontNewDocResponderImpl{0xcb10};
constexpr ImplementationID kCompositeFontOpenDocResponderImpl{0xcb11};
// The used-fonts responder (the host's provider 0xe39 of signal 0xe14):
// takes in the composite fonts a document's text uses but its list lacks.
constexpr ImplementationID kCompositeFontUsedFontsResponderImpl{0xcb12};
// The document-files responder (the host's provider 0xe3d of signal 0xe16):
// a walk of a document's files finds the files of its composite fonts.
constexpr ImplementationID kCompositeFontDocFilesResponderImpl{0xcb13};
constexpr ImplementationID kCompositeFontCloseSaveObserverImpl{0xcb1f};
constexpr uint32_t kCompositeFontCloseSaveObserverIID = 0xcb05;
// The duplicate-name observer on every document (IID 0xcb07), attached when
// an opened document has composite fonts; it resolves once the open is done.
constexpr ImplementationID kCompositeFontOpenObserverImpl{0xcb20};
constexpr uint32_t kCompositeFontOpenObserverIID = 0xcb07;

// The editing commands' implementations.
constexpr ImplementationID kCreateCompositeFontCmdImpl{0xcb40};
constexpr ImplementationID kEditCompositeFontCmdImpl{0xcb41};
constexpr ImplementationID kDeleteCompositeFontCmdImpl{0xcb42};
constexpr ImplementationID kCopyCompositeFontCmdImpl{0xcb49};
constexpr ImplementationID kAddCompositeFontToDocumentCmdImpl{0xcb4a};

// The font-file commands' implementations.
constexpr ImplementationID kWriteCompositeFontFileCmdImpl{0xcb43};
constexpr ImplementationID kDeleteCompositeFontFileCmdImpl{0xcb44};
constexpr ImplementationID kCompositeFontPlaceholderCmdImpl{0xcb45};

// The document commands' implementations: read a font file, register a
// document's fonts, purge unused font files; replace and load share their
// classes' numbers.
constexpr ImplementationID kReadCompositeFontFileCmdImpl{0xcb46};
constexpr ImplementationID kRegisterDocumentCompositeFontsCmdImpl{0xcb47};
constexpr ImplementationID kPurgeCompositeFontFilesCmdImpl{0xcb48};
constexpr ImplementationID kReplaceCompositeFontCmdImpl{0xcb18};
constexpr ImplementationID kLoadCompositeFontFileCmdImpl{0xcb19};
// The load command's caller (integer data) that has the font created at
// once: the used-font responder.
constexpr int32_t kUsedFontsResponderCaller = 0xcb12;

// The duplicate-name warning: its command's implementation, the dialog's
// class and controller, its view (the locale index 1001 of views 501, view
// 1002) and the widgets of the list and the warning.
constexpr ImplementationID kCompositeFontWarningCmdImpl{0xcb2b};
constexpr ClassID kCompositeFontNameDialogBoss{0xcb29};
constexpr ImplementationID kCompositeFontNameDialogControllerImpl{0xcb29};
constexpr uint32_t kDuplicateNameDialogIndex = 1001;
constexpr WidgetID kDuplicateNameListWidget{0xcb0d};
constexpr WidgetID kDuplicateNameWarningWidget{0xcb10};

// The change protocol of the composite-font commands: ICompositeFontData's IID.
constexpr uint32_t kCompositeFontProtocol = 0xcb01;

// Scripting: the providers of the fonts of a document or the application
// and of a font's components (classes with the host's script-provider
// service), the script objects and automation stubs on fonts and
// components.
constexpr ClassID kCompositeFontScriptProviderBoss{0xcbb6};
constexpr ClassID kCompositeFontComponentScriptProviderBoss{0xcbb7};
constexpr ImplementationID kCompositeFontScriptProviderImpl{0xcbde};
constexpr ImplementationID kCompositeFontAutomationStubImpl{0xcbdf};
constexpr ImplementationID kCompositeFontScriptImpl{0xcbe0};
constexpr ImplementationID kCompositeFontComponentScriptProviderImpl{0xcbe1};
constexpr ImplementationID kCompositeFontComponentAutomationStubImpl{0xcbe2};
constexpr ImplementationID kCompositeFontComponentScriptImpl{0xcbe3};
