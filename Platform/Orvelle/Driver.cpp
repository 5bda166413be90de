// The driver base's stacks.
#include "Platform/Orvelle/Driver.h"

namespace orvelle {

void OVDriver::Reset()
{
    m_chunkCount = 0;
    m_relationshipCount = 0;
    m_chunks.clear();
    m_relationships.clear();
}

int32_t OVDriver::GetChunkStackTop() const { return m_chunks.empty() ? -1 : m_chunks.back(); }

int32_t OVDriver::RelationShipStackPop()
{
    if (m_relationships.empty())
        return -1;
    const int32_t top = m_relationships.back();
    m_relationships.pop_back();
    return top;
}

} // namespace orvelle
