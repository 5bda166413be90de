// The engine's driver base: what a consumer of the element stream derives
// its driver from. It holds the import method (0 open, 1 place) and the
// chunk and relationship stacks with their counters, which the engine's
// chunking keeps and a driver may read. TobeKept says whether an element
// handed out on its own must outlive its chunk: one with children that
// later chunks may name.
#pragma once

#include "Platform/Orvelle/Element.h"

#include <cstdint>
#include <vector>

namespace orvelle {

class OVDriver {
public:
    OVDriver() = default;
    OVDriver(const OVDriver&) = delete;
    OVDriver& operator=(const OVDriver&) = delete;
    virtual ~OVDriver() = default;

    virtual void Init() {}
    // Empties the stacks and zeroes the counters; the import method stays.
    virtual void Reset();
    // Drives the root element (the driver's own; the caller keeps it).
    virtual void DriveRoot(Element* root) = 0;
    // Drives one chunk element (null does nothing).
    virtual void DriveChunk(Element* chunk) = 0;
    virtual bool TobeKept(const Element& element) const { return element.GetChildCount() > 0; }
    // The innermost open chunk's type code; -1 when none is open.
    virtual int32_t GetChunkStackTop() const;
    // The relationship last pushed, removed; -1 when none.
    virtual int32_t RelationShipStackPop();
    virtual int32_t GetChunkCount() const { return m_chunkCount; }
    virtual void SetChunkCount(int32_t count) { m_chunkCount = count; }
    virtual int32_t GetRelationshipCount() const { return m_relationshipCount; }
    virtual void SetRelationshipCount(int32_t count) { m_relationshipCount = count; }
    virtual void SetImportMethod(int32_t method) { m_importMethod = method; }
    virtual int32_t GetImportMethod() const { return m_importMethod; }

    void PushChunk(int32_t typeCode) { m_chunks.push_back(typeCode); }
    void PopChunk()
    {
        if (!m_chunks.empty())
            m_chunks.pop_back();
    }
    void PushRelationship(int32_t relationship) { m_relationships.push_back(relationship); }

private:
    int32_t m_importMethod = 0;
    int32_t m_chunkCount = 0;
    int32_t m_relationshipCount = 0;
    std::vector<int32_t> m_chunks;
    std::vector<int32_t> m_relationships;
};

} // namespace orvelle
