// The attributes layer's part of the host: the work on single attribute
// objects behind the SDK's AttributeBossList, the attribute base class
// 0x1bed, the attribute flag 0x1e8, and the swatches of workspaces (the
// swatch list 0x1f02 on both workspace classes, colour swatches 0x1f05, the
// None swatch 0x6e0b, gradient swatches 0x5503, the swatch utilities 0x16107 and 0x16108); graphic
// attributes of page items and their apply command; colour data, inks and
// the colour service; generic styles, their command data and descriptions.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ISwatches.h"

#include <utility>
#include <vector>

namespace host {

constexpr ClassID kAttributeBaseBoss{0x1bed};
// A text-attribute class (parent 0x1bed) that plug-ins' attributes turning
// glyphs name as their parent.
constexpr ClassID kTurningAttributeBaseBoss{0x1bea};
// A boolean on an attribute object (IBoolData's slots), false when unset;
// its IIDs are the plug-ins' own.
constexpr ImplementationID kAttributeFlagImpl{0x1e8};
constexpr ImplementationID kAttributeBossUtilsImpl{0xfe38};
constexpr ImplementationID kSwatchColorImpl{0xfe39};
constexpr ImplementationID kSwatchReferenceImpl{0xfe3a};
constexpr ImplementationID kSwatchListImpl{0xfe3b};
constexpr ImplementationID kSwatchUtilsImpl{0xfe3c};
constexpr ImplementationID kSwatchListUtilsImpl{0xfe3d};
constexpr ImplementationID kSwatchTintImpl{0x7f082};
constexpr ImplementationID kGradientDataImpl{0x7f083};
constexpr ImplementationID kSwatchOutlineImpl{0x7f500};

// Graphic attributes, inks, the colour service, styles.
constexpr ImplementationID kSwatchValueImpl{0x117};
constexpr ImplementationID kDeleteSwatchCmdImpl{0x7f028};
constexpr ImplementationID kBooleanValueImpl{0x6e65};
constexpr ImplementationID kInt32ValueImpl{0x6e67};
constexpr ImplementationID kRealValueImpl{0x6e68};
constexpr ImplementationID kGraphicAttributeInfoImpl{0xffca};
constexpr ImplementationID kApplyGraphicAttrCmdImpl{0xffcd};
constexpr ImplementationID kApplyGraphicAttrCmdDataImpl{0xffce};
constexpr ImplementationID kGraphicAttributeListImpl{0xffd4};
constexpr ImplementationID kGraphicAttrClassListImpl{0xffd5};
constexpr ImplementationID kGraphicAttributeUtilsImpl{0xffd6};
constexpr ImplementationID kGraphicStyleUtilsImpl{0xffd7};
constexpr ImplementationID kGraphicDefaultsImpl{0xffd8};
constexpr ImplementationID kApplyDefaultsCmdImpl{0xffda};
constexpr ImplementationID kColorDataImpl{0xffdb};
constexpr ImplementationID kInkImpl{0xffdc};
constexpr ImplementationID kInkListImpl{0xffdd};
constexpr ImplementationID kInkResourceDataImpl{0xffde};
constexpr ImplementationID kInkUtilsImpl{0xffdf};
constexpr ImplementationID kColorServiceUtilsImpl{0xffe0};
constexpr ImplementationID kColorServiceImpl{0xffe2};
constexpr ImplementationID kDescriptionImpl{0xffe3};
constexpr ImplementationID kDescriptionUtilsImpl{0xffe4};
constexpr ImplementationID kGenericStyleCmdDataImpl{0xaac};
constexpr ImplementationID kStyleNameImpl{0x13c};
constexpr ImplementationID kStyleListRoleImpl{0x15d};
constexpr ImplementationID kStyleListRole2Impl{0x1001};
constexpr ImplementationID kItemNotificationUtilsImpl{0xffe5};
constexpr ImplementationID kApplyGraphicAttrAnnouncerImpl{0x7f507};
constexpr ImplementationID kApplyDefaultsAnnouncerImpl{0x7f508};
// The style-sync service's provider (0x124) of a plug-in's sync class.
constexpr ImplementationID kStyleSyncServiceProviderImpl{0x10726};
// The defaults of a workspace (IUIDData 0x1004 names it) get the list of
// the apply data.
constexpr ClassID kApplyDefaultsCmdBoss{0xffd9};
constexpr ClassID kColorServiceBoss{0xffe1};

// A colour swatch in the database's swatch list with its colour; a spot
// colour gets its ink. Inside the running change, if any.
UID NewColorSwatch(IDataBase* db, const ZelString& name, int32_t colorKind, int32_t spaceKind,
                   const std::vector<double>& components);
// The four process inks of a workspace's ink list, once.
void AddStandardInks(IDataBase* db, UID workspace);
std::string RegisterGraphicAttributes(HostRegistrar& registrar);
std::string RegisterInks(HostRegistrar& registrar);
std::string RegisterStyles(HostRegistrar& registrar);

// The value implementations of text attributes, one per C++ value type.
constexpr ImplementationID kTextAttrUIDImpl{0x1b05};
constexpr ImplementationID kTextAttrBooleanImpl{0x1b04};
constexpr ImplementationID kTextAttrRealNumberImpl{0x1b14};
constexpr ImplementationID kTextAttrInt16Impl{0x1b0d};
constexpr ImplementationID kTextAttrInt32Impl{0x1b20};
constexpr ImplementationID kTextAttrFontImpl{0x1b02};
constexpr ImplementationID kTextAttrWideStringImpl{0x1b21};
// The same C++ values under further numbers that plug-ins' attribute
// classes name (a flag, a count, an overprint setting, reals: sizes and
// offsets, scales, tints, outline weights).
constexpr ImplementationID kTextAttrBooleanFlagImpl{0x1b03};
constexpr ImplementationID kTextAttrInt16CountImpl{0x1b10};
constexpr ImplementationID kTextAttrOverprintImpl{0x1bbb};
constexpr ImplementationID kTextAttrMoreRealImpls[] = {ImplementationID(0x1b13), ImplementationID(0x1b16),
                                                       ImplementationID(0x1b19), ImplementationID(0x1bb1),
                                                       ImplementationID(0x1bb6)};
constexpr ImplementationID kTextAttrClassIDImpl{0x7f00a};
constexpr ImplementationID kTextAttrTabsImpl{0x7f00b};
constexpr ImplementationID kTextAttrPointImpl{0x7f00c};
// The report interface 0x232 of character and of paragraph attributes.
constexpr ImplementationID kCharAttrReporterImpl{0x7f014};
constexpr ImplementationID kParaAttrReporterImpl{0x7f015};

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
constexpr ClassID kStyleBoss{0x7f00d};
constexpr ImplementationID kStyleInfoImpl{0x7f00e};
constexpr ImplementationID kTextAttributesImpl{0x7f00f};
constexpr ImplementationID kStyleNameTableImpl{0x7f010};     // paragraph styles
constexpr ImplementationID kCharStyleNameTableImpl{0x7f013}; // character styles
constexpr ImplementationID kCreateParaStyleCmdImpl{0x7f011};
constexpr ImplementationID kCreateCharStyleCmdImpl{0x7f012};
constexpr ImplementationID kTextDefaultsCmdImpl{0x7f510};  // command 0x1bc8
constexpr ImplementationID kEditTextStyleCmdImpl{0x7f511}; // command 0x25d
std::string RegisterTextStyles(HostRegistrar& registrar);

// Gives the workspace its root styles, "[No paragraph style]" and "[No
// character style]" (each its own next style), when it lacks them.
void AddStandardStyles(IDataBase* db, UID workspace);

// Gives the workspace its text defaults, one attribute of each text
// attribute class at its default value, when it has none. The colours are
// the workspace's own swatches, so its reserved swatches come first.
void AddTextDefaults(IDataBase* db, UID workspace);

// Gives the workspace object (the root of a session workspace, or a
// document's workspace) its reserved swatches "Black" and "None" in its
// database, inside the running change, if any. Does nothing when the
// workspace has them already.
void AddStandardSwatches(IDataBase* db, UID workspace);

// The run style 0x21e (SDK: IRunStyle.h) with its database 0x20f and its
// paragraph alignments 0x210; it takes plug-ins' add-ins.
constexpr ImplementationID kRunStyleImpl{0x7f501};
constexpr ImplementationID kCompositionStyleImpl{0x7f502};
// The run style's OpenType features (IRunStyleFeatures 0x7f504) and the
// plain run-style entry's IRunStyleEntry 0x25d (class 0x2406).
constexpr ImplementationID kRunStyleFeaturesImpl{0x7f505};
constexpr ImplementationID kRunStyleEntryImpl{0x7f506};
std::string RegisterRunStyles(HostRegistrar& registrar);
// What a host text attribute of the class writes into a run style: the
// paragraph's alignments, indents, justification (0x214) and hyphenation
// (0x22f) settings and the run's no-break setting; the other classes write
// nothing yet. attribute is the attribute's boss; a run style without the
// interface a class writes into is passed over.
void WriteIntoRunStyle(ClassID cls, IZelUnknown* attribute, IZelUnknown* runStyle);

} // namespace host
