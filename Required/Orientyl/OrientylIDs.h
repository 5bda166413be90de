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
