// The attributes layer's part of the host: the work on single attribute
// objects behind the SDK's AttributeBossList, the attribute base class
// 0x1bed, the attribute flag 0x1e8, and the swatches of workspaces (the
// swatch list 0x1f02 on both workspace classes, colour swatches 0x1f05, the
// None swatch 0x6e0b, the swatch utilities 0x16107 and 0x16108).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ISwatches.h"

#include <utility>
#include <vector>

namespace host {

constexpr ClassID kAttributeBaseBoss{0x1bed};
// A boolean on an attribute object (IBoolData's slots), false when unset;
// its IIDs are the plug-ins' own.
constexpr ImplementationID kAttributeFlagImpl{0x1e8};
constexpr ImplementationID kAttributeBossUtilsImpl{0xfee0};
constexpr ImplementationID kSwatchColorImpl{0xfee1};
constexpr ImplementationID kSwatchReferenceImpl{0xfee2};
constexpr ImplementationID kSwatchListImpl{0xfee3};
constexpr ImplementationID kSwatchUtilsImpl{0xfee4};
constexpr ImplementationID kSwatchListUtilsImpl{0xfee5};

// The value implementations of text attributes, one per C++ value type.
constexpr ImplementationID kTextAttrUIDImpl{0x1b05};
constexpr ImplementationID kTextAttrBooleanImpl{0x1b04};
constexpr ImplementationID kTextAttrRealNumberImpl{0x1b14};
constexpr ImplementationID kTextAttrInt16Impl{0x1b0d};
constexpr ImplementationID kTextAttrInt32Impl{0x1b20};
constexpr ImplementationID kTextAttrFontImpl{0x1b02};
constexpr ImplementationID kTextAttrWideStringImpl{0x1b21};
constexpr ImplementationID kTextAttrClassIDImpl{0xfe1a};
constexpr ImplementationID kTextAttrTabsImpl{0xfe1b};
constexpr ImplementationID kTextAttrPointImpl{0xfe1c};
// The report interface 0x232 of character and of paragraph attributes.
constexpr ImplementationID kCharAttrReporterImpl{0xfe2d};
constexpr ImplementationID kParaAttrReporterImpl{0xfe2e};

// Empty text on success.
std::string RegisterAttributesPart(HostRegistrar& registrar);

// The implementation behind a text attribute's value interface;
// kInvalidImpl for an IID that is none.
ImplementationID TextAttrValueImplementation(ZelIID valueInterface);
// Every text-attribute class of the host with its value interface, in
// class order.
std::vector<std::pair<ClassID, ZelIID>> TextAttributeClasses();
std::string RegisterTextAttributes(HostRegistrar& registrar);

// Styles: the style class, the workspaces' style name tables and text
// defaults, the style-creating commands.
constexpr ClassID kStyleBoss{0xfe1d};
constexpr ImplementationID kStyleInfoImpl{0xfe1e};
constexpr ImplementationID kTextAttributesImpl{0xfe1f};
constexpr ImplementationID kStyleNameTableImpl{0xfe29};     // paragraph styles
constexpr ImplementationID kCharStyleNameTableImpl{0xfe2c}; // character styles
constexpr ImplementationID kCreateParaStyleCmdImpl{0xfe2a};
constexpr ImplementationID kCreateCharStyleCmdImpl{0xfe2b};
std::string RegisterStyles(HostRegistrar& registrar);

// Gives the workspace its root styles, "[No paragraph style]" and "[No
// character style]" (each its own next style), when it lacks them.
void AddStandardStyles(IDataBase* db, UID workspace);

// Gives the workspace object (the root of a session workspace, or a
// document's workspace) its reserved swatches "Black" and "None" in its
// database, inside the running change, if any. Does nothing when the
// workspace has them already.
void AddStandardSwatches(IDataBase* db, UID workspace);

} // namespace host
