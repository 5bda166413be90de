// Host streams over memory for tests and benchmarks: a source handing out
// bytes in chunks of at most chunk bytes, and a target collecting them.
#pragma once

#include "Required/Squeezel/codec/Stm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace squeezel::test {

using Bytes = std::vector<uint8_t>;

class MemorySource : public IStmTransfer {
public:
    MemorySource(const uint8_t* data, size_t size, size_t chunk = 65536)
        : m_data(data)
        , m_left(size)
        , m_chunk(chunk)
    {
    }
    explicit MemorySource(const Bytes& bytes, size_t chunk = 65536)
        : MemorySource(bytes.data(), bytes.size(), chunk)
    {
    }
    int32_t Transfer(uint8_t* buffer, int32_t count) override
    {
        const size_t n = std::min({m_left, static_cast<size_t>(count), m_chunk});
        if (n)
            std::memcpy(buffer, m_data, n);
        m_data += n;
        m_left -= n;
        return static_cast<int32_t>(n);
    }

private:
    const uint8_t* m_data;
    size_t m_left;
    size_t m_chunk;
};

class MemoryTarget : public IStmTransfer {
public:
    int32_t Transfer(uint8_t* buffer, int32_t count) override
    {
        bytes.insert(bytes.end(), buffer, buffer + count);
        return count;
    }
    Bytes bytes;
};

} // namespace squeezel::test
