// The linguistic services' part of the host: the linguistic manager (the
// provider of service 0x2d01), the provider data (0x2d02, implementation
// 0x2d03) and language data (0x2d0c, implementation 0x2d0f) that plug-in
// classes carry, the host language object, and the utilities 0x28a
// (normalisation), 0x284 (word characters) and the dictionary folders.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

constexpr ImplementationID kLinguisticProviderDataImpl{0x2d03};
constexpr ImplementationID kLanguageDataImpl{0x2d0f};
constexpr ImplementationID kLinguisticManagerImpl{0xfec3};
constexpr ImplementationID kLinguisticManagerProviderImpl{0xfec4};
constexpr ImplementationID kHostHyphenationServiceImpl{0xfec5};
constexpr ImplementationID kTextNormalizerImpl{0xfec6};
constexpr ImplementationID kWordCharactersImpl{0xfec7};
constexpr ImplementationID kFileUtilitiesImpl{0xfec8};

constexpr ClassID kLinguisticManagerBoss{0xfec1};
constexpr ClassID kLanguageBoss{0xfec2};

// Empty text on success.
std::string RegisterLinguisticPart(HostRegistrar& registrar);
// The document's language list (0x2d0d) and the create-language command
// 0x2d08 (DocumentLanguages.cpp); part of the linguistic part.
std::string RegisterDocumentLanguages(HostRegistrar& registrar);

} // namespace host
