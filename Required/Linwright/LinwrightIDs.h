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

// The composer strand on every story (strand/): it listens to the story's
// edits for the composer's break-record cache; stored (0x130).
constexpr ClassID kComposerStrandBoss{0x2025};
constexpr ImplementationID kComposerStrandImpl{0x201b};
// The new-story responder (service 0x203), the document responder (after a
// document is opened) and the responder before text attributes are applied.
constexpr ClassID kComposerNewStoryResponderBoss{0x2014};
constexpr ImplementationID kLinwrightNewStoryRespServiceImpl{0x202c};
constexpr ImplementationID kComposerNewStoryResponderImpl{0x201d};
constexpr ClassID kComposerDocumentResponderBoss{0x2015};
constexpr ImplementationID kComposerDocumentResponderImpl{0x202b};
constexpr ClassID kComposerAttributeResponderBoss{0x2016};
constexpr ImplementationID kComposerAttributeResponderImpl{0x202e};
