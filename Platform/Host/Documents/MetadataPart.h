// A document's metadata: the stored values (IMetadataStore), the SDK's
// metadata interfaces over them and the six metadata commands (SDK
// IMetadata.h; Metadata.cpp); registered by RegisterDocumentsPart.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/MetadataFile.h"

#include <string>

namespace host {

// Host-private (0x7f650, on the document): every metadata value, stored
// with the document. The SDK's interfaces read it; only the commands set it.
class IMetadataStore : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f650};
    virtual const MetadataValues& Get() = 0;         // 3
    virtual void Set(const MetadataValues& values) = 0; // 4

protected:
    ~IMetadataStore() = default;
};

constexpr ImplementationID kMetadataStoreImpl{0x7f650};
constexpr ImplementationID kMetadataAccessImpl{0x7f651};
constexpr ImplementationID kMetadataFileWriterImpl{0x7f652};
constexpr ImplementationID kBasicMetadataImpl{0x7f653};
constexpr ImplementationID kJobMetadataImpl{0x7f654};
constexpr ImplementationID kRightsMetadataImpl{0x7f655};
constexpr ImplementationID kSetBasicMetadataCmdDataImpl{0x7f656};
constexpr ImplementationID kSetRightsMetadataCmdDataImpl{0x7f657};
constexpr ImplementationID kSetJobMetadataCmdDataImpl{0x7f658};
constexpr ImplementationID kAppendMetadataCmdDataImpl{0x7f659};
constexpr ImplementationID kLoadMetadataCmdDataImpl{0x7f65a};
constexpr ImplementationID kDropExtraMetadataCmdDataImpl{0x7f65b};
constexpr ImplementationID kSetBasicMetadataCmdImpl{0x7f65c};
constexpr ImplementationID kSetRightsMetadataCmdImpl{0x7f65d};
constexpr ImplementationID kSetJobMetadataCmdImpl{0x7f65e};
constexpr ImplementationID kAppendMetadataCmdImpl{0x7f65f};
constexpr ImplementationID kLoadMetadataCmdImpl{0x7f660};
constexpr ImplementationID kDropExtraMetadataCmdImpl{0x7f661};
constexpr ImplementationID kMetadataAnnouncerImpl{0x7f662};
std::string RegisterMetadataPart(HostRegistrar& registrar);

} // namespace host
