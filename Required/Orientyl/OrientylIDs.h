// IDs of the CJK text plug-in Orientyl (its block is 0x4200-0x42ff). The
// table classes and interfaces other plug-ins reach are in the SDK's
// Platform/Public/ICJKTables.h.
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kOrientylPlugInID{0x4201};

constexpr ImplementationID kKinsokuTableImpl{0x4214};
constexpr ImplementationID kHardKinsokuTableImpl{0x4219};
constexpr ImplementationID kSoftKinsokuTableImpl{0x421a};
constexpr ImplementationID kEmptyKinsokuTableImpl{0x421b};

constexpr ImplementationID kTsumeTableImpl{0x4211};
constexpr ImplementationID kPunctuationTsumeTableImpl{0x421c};
constexpr ImplementationID kNoTsumeTableImpl{0x421d};

constexpr ImplementationID kMojikumiClassSetImpl{0x420d};
constexpr ImplementationID kDefaultMojikumiClassSetImpl{0x4218};

constexpr ImplementationID kMojikumiTableImpl{0x420a};
constexpr ImplementationID kBasicMojikumiTableImpl{0x421e};

constexpr ImplementationID kMojikumiTableListImpl{0x4209};
constexpr ImplementationID kKinsokuTableListImpl{0x4213};
constexpr ImplementationID kTsumeTableListImpl{0x4212};
constexpr ImplementationID kMojikumiClassSetListImpl{0x4294};

// The CJK settings on the host's run style 0x21e (interfaces in the SDK's
// Platform/Public/ICJKRunSettings.h).
constexpr ImplementationID kAsianComposeSettingsImpl{0x4229};
constexpr ImplementationID kAsianGridSettingsImpl{0x422c};
constexpr ImplementationID kTatechuyokoSettingsImpl{0x422b};
constexpr ImplementationID kWarichuSettingsImpl{0x422d};
constexpr ImplementationID kKentenSettingsImpl{0x4265};
constexpr ImplementationID kRubySettingsImpl{0x422a};

// The attribute classes' value implementations of Orientyl's own (the
// classes and interfaces are in the SDK's Platform/Public/ICJKAttributes.h;
// each class's report interface 0x232 has an implementation of its own,
// listed with its class in attributes/AttributeReporters.cpp).
constexpr ImplementationID kKinsokuTypeAttrImpl{0x4232};
constexpr ImplementationID kKinsokuHangTypeAttrImpl{0x42c0};
constexpr ImplementationID kRubyAlignmentAttrImpl{0x4233};
constexpr ImplementationID kRubySpacingAttrImpl{0x4235};
constexpr ImplementationID kRubyOverhangAttrImpl{0x4234};
constexpr ImplementationID kGridAlignmentAttrImpl{0x4236};
constexpr ImplementationID kLeadingModelAttrImpl{0x42c2};
constexpr ImplementationID kRunStyleEntryValueImpl{0x42c9};
constexpr ImplementationID kKentenAlignmentAttrImpl{0x4238};
constexpr ImplementationID kRubyAutoScaleMinAttrImpl{0x4239};
constexpr ImplementationID kShataiPercentageAttrImpl{0x42a4};
constexpr ImplementationID kShataiAngleAttrImpl{0x42a5};
constexpr ImplementationID kAlternateGlyphAttrImpl{0x42a6};

// The table commands: create, delete and copy, replace and load.
constexpr ImplementationID kKinsokuTableCreateCmdImpl{0x42ad};
constexpr ImplementationID kMojikumiTableCreateCmdImpl{0x42ab};
constexpr ImplementationID kTsumeTableCreateCmdImpl{0x42c4};
constexpr ImplementationID kKinsokuTableDeleteCmdImpl{0x42ae};
constexpr ImplementationID kMojikumiTableDeleteCmdImpl{0x42ac};
constexpr ImplementationID kTsumeTableDeleteCmdImpl{0x42c5};
constexpr ImplementationID kCJKTableCopyCmdImpl{0x4220};
// The copy service (class 0x4210): the host's object copy asks it for
// every CJK table a copied reference reaches.
constexpr ImplementationID kCJKTableCopyServiceImpl{0x421f};
constexpr ImplementationID kLoadCJKTablesCmdImpl{0x42c3};
constexpr ImplementationID kKinsokuTableReplaceCmdImpl{0x42c7};
constexpr ImplementationID kMojikumiTableReplaceCmdImpl{0x42c8};
constexpr ImplementationID kTsumeTableReplaceCmdImpl{0x42c6};
// The replace commands' data: the source and the target table. The host has
// no two-reference command data, so it is Orientyl's own.
constexpr ImplementationID kTableReplaceCmdDataImpl{0x42f0};
// The book style-sync services (the host's 0x199, with its provider 0x10726):
// composite fonts, kinsoku, mojikumi and tsume tables.
constexpr ClassID kCompositeFontSyncBoss{0x428c};
constexpr ClassID kKinsokuSyncBoss{0x428d};
constexpr ClassID kMojikumiSyncBoss{0x428a};
constexpr ClassID kTsumeSyncBoss{0x428b};
constexpr ImplementationID kCompositeFontSyncImpl{0x42b7};
constexpr ImplementationID kKinsokuSyncImpl{0x42b8};
constexpr ImplementationID kMojikumiSyncImpl{0x42b5};
constexpr ImplementationID kTsumeSyncImpl{0x42b6};
// The host's composite-font load command, which the sync hands choice 7.
constexpr ClassID kLoadCompositeFontsCmdBoss{0xc90a};
// The character-code utilities on the host utilities boss 0x1c9 (ICharCodeUtils 0x421d).
constexpr ImplementationID kCharCodeUtilsImpl{0x429b};

// The CJK input preferences on both workspaces (input/IAsianInputPrefs.h)
// and the input-window command.
constexpr ImplementationID kAsianInputPrefsImpl{0x4221};
constexpr ImplementationID kUseInputWindowCmdImpl{0x4222};

// The workspace set-up responders (setup/): a new document's workspace, a
// document opened, the session workspace made.
constexpr ClassID kCJKDocSetupResponderBoss{0x4212};
constexpr ClassID kCJKDocRepairResponderBoss{0x421a};
constexpr ClassID kCJKAppDefaultsResponderBoss{0x4213};
constexpr ImplementationID kCJKDocSetupResponderImpl{0x4224};
constexpr ImplementationID kCJKDocRepairResponderImpl{0x42b0};
constexpr ImplementationID kCJKAppDefaultsResponderImpl{0x4225};
// The table-list observer on the document (IID 0x4219): relays changes of
// the front document's (else the session's) mojikumi and kinsoku lists to
// the document's relay (IID_IDOCUMENTOBSERVER).
constexpr ZelIID IID_ICJKTABLELISTOBSERVER{0x4219};
constexpr ImplementationID kCJKTableListObserverImpl{0x42af};

// Font locking and Japanese language locking (locking/): a responder to the
// host's signal before text attributes are applied.
constexpr ClassID kFontLockingResponderBoss{0x4287};
constexpr ImplementationID kFontLockingResponderImpl{0x42b1};

// The linguistic service provider of Japanese (setup/).
constexpr ClassID kJapaneseLinguisticProviderBoss{0x4275};
constexpr ImplementationID kJapaneseLinguisticProviderImpl{0x429c};
constexpr ImplementationID kJapaneseLanguageListImpl{0x429d};

// The repair of documents written by older formats (convert/), after open.
constexpr ClassID kAsianDocResponderBoss{0x42a0};
constexpr ImplementationID kAsianDocResponderImpl{0x42cb};

// The CJK story strand (class kAsianStrandBoss 0x420c in the SDK's
// ICJKStrand.h): the strand itself and its ruby runs.
constexpr ImplementationID kAsianStrandImpl{0x4216};
constexpr ImplementationID kAsianRunDataImpl{0x4217};
// The strand's face to the host's attribute applies (ruby groups follow them).
constexpr ImplementationID kAsianStrandAttributesImpl{0x4249};
// The pages a long strand keeps its runs in (class and implementation).
constexpr ClassID kAsianRunPageBoss{0x42f1};
constexpr ImplementationID kAsianRunPageImpl{0x42f1};

// The conversion of older documents' CJK data.
constexpr ClassID kAsianConversionProviderBoss{0x4298};
constexpr ImplementationID kAsianConversionProviderImpl{0x422f};
