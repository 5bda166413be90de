// Any bytes as a stored record image, and any bytes as a record key. An
// image that reads gives a record that stores back to an image reading as
// the same record; a key split into its key field (the last 127 characters)
// and key head joins back to the key, with texts that survive the image's
// NUL-terminated form.
#include "Workgroup/Kestrum/replica/IsamFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Stores record and reads it back: it must read as expected.
void RoundTrip(const kestrum::ReplicaRecord& record, const kestrum::ReplicaRecord& expected)
{
    kestrum::IsamRecord image;
    if (kestrum::ToIsamRecord(record, image) != 0)
        return;
    if (image.KeyField().size() > kestrum::kKeyFieldText)
        std::abort();
    kestrum::IsamRecord again;
    if (!kestrum::Unpack(kestrum::Pack(image), again))
        std::abort();
    kestrum::ReplicaRecord back;
    kestrum::FromIsamRecord(again, back);
    if (!(back == expected))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kestrum::IsamRecord image;
    if (kestrum::Unpack(std::span(data, size), image)) {
        kestrum::ReplicaRecord record;
        kestrum::FromIsamRecord(image, record);
        RoundTrip(record, record);
    }

    // The same bytes as a key and as the texts of a record. A text is
    // stored up to its first NUL, as the C strings it came from would be.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string upToNul = text.substr(0, text.find('\0'));
    kestrum::ReplicaRecord record;
    record.key = upToNul;
    record.lockToken = text.substr(0, size / 2);
    record.lockOwner = text.substr(size / 2);
    record.etag = text;
    record.fileSize = size;
    kestrum::ReplicaRecord expected = record;
    for (std::string* t : {&expected.lockToken, &expected.lockOwner, &expected.etag})
        t->resize(std::min(t->size(), t->find('\0')));
    RoundTrip(record, expected);
    return 0;
}
