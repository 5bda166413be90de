// Generic readers and writers of persistent content: how the host reads and
// writes a plug-in's stored data without the plug-in's code (to bring an
// older document up to date). A plug-in's content-iterator register (IID
// 0x194) names its classes and implementations with such content and makes
// their iterators: attribute-boss iterators for runs of attribute objects,
// schema iterators for data laid out as the field lists of the plug-in's
// schema resources (600, and 605 for earlier layouts).
//
// What a schema field type transfers (the widths of the defaults are the
// resource format's): 0x04 a byte; 0x02, 0x05, 0x06, 0x15 an int16; 0x07 a
// uint32; 0x08 an int32; 0x09 a real; 0x0a a ClassID; 0x12 a UID; 0x13 a UID
// reference; 0x8001 a ZelString; 0x4000 + t as many values of type t as
// its default holds; 0xc001 a count of the count type, then that many
// records of the element fields.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/PlugInResources.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

// One field's value: a scalar's bits (a real's bit pattern, an ID's 32
// bits, a signed value sign-extended), a string, the values of a fixed
// array, the records of a variable one (whose `bits` hold the type of its
// count; int32 when 0).
struct SchemaValue {
    uint16_t type = 0;
    uint16_t id = 0;
    uint64_t bits = 0;
    ZelString text;
    std::vector<uint64_t> fixed;
    std::vector<std::vector<SchemaValue>> rows;
    bool operator==(const SchemaValue&) const = default;
};
using SchemaRecord = std::vector<SchemaValue>;
using SchemaFields = std::vector<zelres::SchemaField>;

namespace SchemaUtil {
// The record of a field list's defaults (variable arrays empty).
SchemaRecord DefaultRecord(const SchemaFields& fields);
// The record in another layout: each field takes the value of the field of
// the same ID and type in `record` (arrays conformed row by row), else its
// default.
SchemaRecord Conform(const SchemaRecord& record, const SchemaFields& fields);
} // namespace SchemaUtil

// The host makes iterators; the caller deletes them.
class ContentIterator {
public:
    explicit ContentIterator(IZelStream* stream) : m_stream(stream) {}
    virtual ~ContentIterator();
    ContentIterator(const ContentIterator&) = delete;
    ContentIterator& operator=(const ContentIterator&) = delete;
    IZelStream* Stream() const { return m_stream; }

private:
    IZelStream* m_stream;
};

// A run of attribute objects in the attribute-boss stream (16-bit counts).
class AttributeContentIterator final : public ContentIterator {
public:
    explicit AttributeContentIterator(IZelStream* stream) : ContentIterator(stream), m_entries(nullptr, stream) {}
    AttributeBossStream& Entries() { return m_entries; }

private:
    AttributeBossIterator m_entries;
};

// Reads records laid out as a field list.
class SchemaReadIterator final : public ContentIterator {
public:
    SchemaReadIterator(SchemaFields fields, IZelStream* stream) : ContentIterator(stream), m_fields(std::move(fields)) {}
    const SchemaFields& Fields() const { return m_fields; }
    // False, and the stream failed, when the data are cut short or a count
    // promises more than the stream holds.
    bool Read(SchemaRecord& out);

    // Records of a variable array at most.
    static constexpr uint32_t kMaxRows = 1u << 24;

private:
    bool ReadFields(const SchemaFields& fields, SchemaRecord& out, unsigned depth);
    SchemaFields m_fields;
};

// Writes records in the order and types of their values.
class SchemaBasedWriteIterator final : public ContentIterator {
public:
    using ContentIterator::ContentIterator;
    bool Write(const SchemaRecord& record);
};

// The register of a plug-in's generic content (0x194). Iterators answered
// are new; null when there is none for that entry.
class IContentIteratorRegister : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x194};
    virtual int32_t CountClasses() = 0;                            // 3
    virtual ClassID GetNthClass(int32_t n) = 0;                    // 4
    virtual int32_t CountImplementations() = 0;                    // 5
    virtual ImplementationID GetNthImplementation(int32_t n) = 0;  // 6
    virtual ContentIterator* NewClassReadIterator(int32_t n, const VersionID& version, IZelStream* stream) = 0; // 7
    virtual ContentIterator* NewClassWriteIterator(int32_t n, IZelStream* stream) = 0;                          // 8
    virtual ContentIterator* NewImplementationReadIterator(int32_t n, const VersionID& version,
                                                           IZelStream* stream) = 0; // 9
    virtual ContentIterator* NewImplementationWriteIterator(IZelStream* stream) = 0; // 10

protected:
    ~IContentIteratorRegister() = default;
};

// Host-private (0xfe25, on the utilities boss): the schemas of the loaded
// plug-ins.
class ISchemaUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe25};
    // 3: the layout of an implementation (kind 0) or class (kind 1) in which
    // data of `version` are written: of the schemas (600) of the version's
    // plug-in (when the version names none, of the plug-in that owns the
    // ID) and, for implementations, its earlier layouts (605), the one of
    // the highest format at or below the version. kFalse when there is none.
    virtual bool16 FindSchema(uint16_t kind, uint32_t id, const VersionID& version, SchemaFields& out) = 0;

protected:
    ~ISchemaUtils() = default;
};

// The base of a plug-in's register: the host's schema iterators.
class CContentIteratorRegister : public CZelImplementation<IContentIteratorRegister> {
public:
    using CZelImplementation::CZelImplementation;

protected:
    // A reader by the layout of `id` (kind 0 an implementation, 1 a class)
    // at `version`; null when the host has no schema for it.
    static ContentIterator* NewSchemaReadIterator(uint16_t kind, uint32_t id, const VersionID& version,
                                                  IZelStream* stream);
    static ContentIterator* NewSchemaWriteIterator(IZelStream* stream) { return new SchemaBasedWriteIterator(stream); }
};
