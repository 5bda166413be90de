// A document's metadata as values, and metadata files (RDF/XML) read into
// them and written from them (MetadataFile.cpp). The reader takes no
// document type declaration and no entity, and at most
// metadata::kMaxMetadataFileSize bytes; properties without a field of their
// own are kept as they were read (with the namespaces they use) and written
// back.
#pragma once

#include "Platform/Public/IMetadata.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IZelStream;

namespace host {

struct MetadataValues {
    // A property without a field: its namespace and name (to tell it
    // apart) and the whole element, namespaces declared on it.
    struct Extra {
        std::string space, name, xml;
        bool operator==(const Extra&) const = default;
    };
    ZelString title, author, description;
    std::vector<ZelString> keywords;
    metadata::DateTime creationDate, modificationDate;
    metadata::AgentName creatorTool;
    ZelString baseURL, nickname;
    int32_t copyrighted = IRightsMetadata::kUnknown;
    ZelString notice, ownerURL;
    std::vector<IVeltraneBasicJobMetaData::Job> jobs;
    std::vector<Extra> extras;

    bool operator==(const MetadataValues&) const = default;
    void ReadWrite(IZelStream* s);
    // The file's values for the fields this leaves empty, its keywords,
    // jobs and extras that this lacks after this's own.
    void Append(const MetadataValues& file);
};

// The values of a metadata file, or none (with why) when the bytes are no
// metadata file or one this reader refuses.
std::optional<MetadataValues> ParseMetadataFile(std::string_view bytes, std::string* why = nullptr);
// The file's bytes, or none (with why) for a file that cannot be read or is
// larger than the reader takes; never reads past that bound.
std::optional<std::string> ReadMetadataFileBytes(const std::string& path, std::string* why = nullptr);

struct MetadataWriteOptions {
    bool declaration = true;
    bool extras = true;
    bool indented = true;
};
std::string WriteMetadataFile(const MetadataValues& values, const MetadataWriteOptions& options);

// "YYYY-MM-DDThh:mm:ss"; the shorter forms of the same and a time zone or
// fraction after the seconds are read too.
std::string FormatMetadataDateTime(const metadata::DateTime& date);
std::optional<metadata::DateTime> ParseMetadataDateTime(std::string_view text);

} // namespace host
