// Time-based identifiers in the layout of RFC 4122 §4.1 (version 1), with a
// node derived from an MD5 digest of the machine's state instead of a network
// address. The generator state lives in process memory only and is unguarded:
// callers make one call at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrum {

class Uuid {
public:
    using Node = std::array<uint8_t, 6>;

    // A new identifier: timestamps rise within the process.
    Uuid();
    // The identifier of these fields, with the version and variant bits set.
    static Uuid FromFields(uint64_t timestamp, uint16_t clockSequence, const Node& node);

    // "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x": 36 lower-case characters.
    std::string ToString() const;

    uint64_t Timestamp() const; // 100 ns units since 1582-10-15, 60 bits
    uint16_t ClockSequence() const; // 14 bits
    const Node& NodeValue() const { return m_node; }

private:
    struct Fields {};
    explicit Uuid(Fields) {}
    void Fill(uint64_t timestamp, uint16_t clockSequence, const Node& node);

    uint32_t m_timeLow = 0;
    uint16_t m_timeMid = 0;
    uint16_t m_timeHiAndVersion = 0;
    uint8_t m_clockSeqHiAndReserved = 0;
    uint8_t m_clockSeqLow = 0;
    Node m_node{};
};

} // namespace kestrum
