// IDs of the paragraph composer plug-in Linwright (its block is
// 0x2000-0x20ff). The composer service and interface other code reaches
// are the host's (Platform/Public/ITextComposer.h).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kLinwrightPlugInID{0x2001};

// The four composer classes: each a provider of the composer service (0x124)
// and the composer (0x22a).
constexpr ClassID kParagraphComposerBoss{0x2002};
constexpr ClassID kJapaneseParagraphComposerBoss{0x2010};
constexpr ClassID kSingleLineComposerBoss{0x2001};
constexpr ClassID kJapaneseSingleLineComposerBoss{0x2011};

constexpr ImplementationID kParagraphComposerProviderImpl{0x2004};
constexpr ImplementationID kJapaneseParagraphComposerProviderImpl{0x2017};
constexpr ImplementationID kSingleLineComposerProviderImpl{0x2003};
constexpr ImplementationID kJapaneseSingleLineComposerProviderImpl{0x2019};

constexpr ImplementationID kParagraphComposerImpl{0x2002};
constexpr ImplementationID kJapaneseParagraphComposerImpl{0x2018};
constexpr ImplementationID kSingleLineComposerImpl{0x2001};
constexpr ImplementationID kJapaneseSingleLineComposerImpl{0x201a};
