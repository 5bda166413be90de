#include "Workgroup/Kestrum/settings/Uuid.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/LocalTime.h"
#include "Platform/Win32/System.h"

#include <md5.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace kestrum {
namespace {

// 100 ns intervals from 1582-10-15 (the Gregorian reform) to 1601-01-01.
constexpr uint64_t kGregorianToFileTime = 0x146BF33E42C000ull;
constexpr uint16_t kDrawsPerClockRead = 10;

uint64_t SystemFileTime()
{
    win32::FILETIME now;
    win32::GetSystemTimeAsFileTime(&now);
    return win32::FileTimeToUInt64(now);
}

// Machine state that seeds the node digest; only its variety matters.
struct NodeSeed {
    uint64_t memory[4];          // total and free memory and swap
    uint32_t system[9];          // memory load, processors, page size
    uint64_t systemTime;
    uint32_t reserved1;
    uint64_t performanceCounter;
    uint32_t tickCount;
    uint32_t computerNameLength;
    uint32_t processId;
    char computerName[16];
    uint32_t reserved2;
};

Uuid::Node ComputeNode()
{
    NodeSeed seed;
    std::memset(&seed, 0, sizeof seed);
    win32::MEMORYSTATUSEX memory;
    if (win32::GlobalMemoryStatusEx(&memory)) {
        seed.memory[0] = memory.ullTotalPhys;
        seed.memory[1] = memory.ullAvailPhys;
        seed.memory[2] = memory.ullTotalPageFile;
        seed.memory[3] = memory.ullAvailPageFile;
        seed.system[0] = memory.dwMemoryLoad;
    }
    win32::SYSTEM_INFO system;
    win32::GetSystemInfo(&system);
    seed.system[3] = system.dwNumberOfProcessors;
    seed.system[4] = system.dwPageSize;
    seed.systemTime = SystemFileTime();
    (void)win32::QueryPerformanceCounter(&seed.performanceCounter);
    seed.tickCount = win32::GetTickCount();
    uint32_t size = sizeof seed.computerName;
    if (win32::GetComputerNameA(seed.computerName, &size))
        seed.computerNameLength = size;
    seed.processId = win32::GetCurrentProcessId();

    uint8_t digest[MD5_DIGEST_LENGTH];
    MD5_CTX md5;
    MD5Init(&md5);
    MD5Update(&md5, reinterpret_cast<const uint8_t*>(&seed), sizeof seed);
    MD5Final(digest, &md5);
    Uuid::Node node;
    std::memcpy(node.data(), digest, node.size());
    node[0] |= 0x80; // not a network address
    return node;
}

struct Generator {
    bool started = false;
    uint64_t timeBase = 0;
    uint16_t drawn = 0;
    Uuid::Node node{};
    uint32_t randomState = 0;
    struct Last {
        uint16_t clockSequence;
        uint64_t timestamp;
        Uuid::Node node;
    };
    std::optional<Last> last;

    void Start()
    {
        if (started)
            return;
        started = true;
        const uint64_t now = SystemFileTime();
        timeBase = now + kGregorianToFileTime;
        node = ComputeNode();
        const uint64_t micro = now / 10;
        randomState = static_cast<uint32_t>(micro) ^ static_cast<uint32_t>(micro >> 32);
    }

    uint64_t NextTimestamp()
    {
        if (drawn < kDrawsPerClockRead) {
            ++drawn;
        } else {
            const uint64_t now = SystemFileTime() + kGregorianToFileTime;
            if (now > timeBase + drawn) {
                timeBase = now;
                drawn = 0;
            } else {
                ++drawn;
            }
        }
        return timeBase + drawn;
    }

    // 0 to 32767, as the C library's generator gives.
    uint16_t Random()
    {
        randomState = randomState * 214013u + 2531011u;
        return static_cast<uint16_t>((randomState >> 16) & 0x7FFF);
    }
};

Generator& TheGenerator()
{
    static Generator generator;
    return generator;
}

} // namespace

Uuid::Uuid()
{
    Generator& g = TheGenerator();
    g.Start();
    const uint64_t timestamp = g.NextTimestamp();
    uint16_t clockSequence;
    if (!g.last || g.last->node != g.node) {
        clockSequence = g.Random();
    } else {
        clockSequence = g.last->clockSequence;
        if (timestamp < g.last->timestamp)
            ++clockSequence;
    }
    Fill(timestamp, clockSequence, g.node);
    g.last = Generator::Last{clockSequence, timestamp, g.node};
}

Uuid Uuid::FromFields(uint64_t timestamp, uint16_t clockSequence, const Node& node)
{
    Uuid id{Fields{}};
    id.Fill(timestamp, clockSequence, node);
    return id;
}

void Uuid::Fill(uint64_t timestamp, uint16_t clockSequence, const Node& node)
{
    m_timeLow = static_cast<uint32_t>(timestamp);
    m_timeMid = static_cast<uint16_t>(timestamp >> 32);
    m_timeHiAndVersion = static_cast<uint16_t>(((timestamp >> 48) & 0x0FFF) | 0x1000);
    m_clockSeqHiAndReserved = static_cast<uint8_t>(((clockSequence >> 8) & 0x3F) | 0x80);
    m_clockSeqLow = static_cast<uint8_t>(clockSequence);
    m_node = node;
}

uint64_t Uuid::Timestamp() const
{
    return m_timeLow | (static_cast<uint64_t>(m_timeMid) << 32) |
           (static_cast<uint64_t>(m_timeHiAndVersion & 0x0FFF) << 48);
}

uint16_t Uuid::ClockSequence() const
{
    return static_cast<uint16_t>(((m_clockSeqHiAndReserved & 0x3F) << 8) | m_clockSeqLow);
}

std::string Uuid::ToString() const
{
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", m_timeLow, m_timeMid,
                  m_timeHiAndVersion, m_clockSeqHiAndReserved, m_clockSeqLow, m_node[0], m_node[1], m_node[2],
                  m_node[3], m_node[4], m_node[5]);
    return text;
}

} // namespace kestrum
