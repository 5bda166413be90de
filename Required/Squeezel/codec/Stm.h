// Byte streams of the codec: a Stm record driven through a 13-entry procedure
// table, so that a filter can sit on any other stream. The trap: count goes
// negative when the buffer is exhausted, and the fill or flush procedure then
// handles the byte that did not fit.
#pragma once

#include <cstdint>

namespace squeezel {

struct Stm;

struct StmProcs {
    int32_t (*FillBuffer)(Stm* stm);
    int32_t (*FlushBuffer)(int32_t byte, Stm* stm);
    int32_t (*Read)(void* buffer, int32_t size, int32_t count, Stm* stm);
    int32_t (*Write)(const void* buffer, int32_t size, int32_t count, Stm* stm);
    int32_t (*Unget)(int32_t byte, Stm* stm);
    int32_t (*Flush)(Stm* stm);
    int32_t (*Close)(Stm* stm);
    int32_t (*Available)(Stm* stm);
    int32_t (*Reserved8)(Stm* stm);
    int32_t (*MarkEnd)(Stm* stm);
    int32_t (*Seek)(Stm* stm, int32_t position, int32_t origin);
    int32_t (*Tell)(Stm* stm);
    int32_t (*Reserved12)(Stm* stm);
    const char* name;
};

enum StmFlags : uint32_t {
    kStmReading = 0x01,
    kStmWriting = 0x02,
    kStmAtEnd = 0x08,
    kStmError = 0x10,
};

struct Stm {
    int32_t count = 0; // reading: unread bytes; writing: free bytes
    uint8_t* position = nullptr;
    uint8_t* base = nullptr;
    uint32_t flags = 0;
    const StmProcs* procedures = nullptr;
    void* client = nullptr;
    int32_t size = 0; // buffer size (adapter)
};

// What the host stream adapter needs of the host stream: its byte-block
// transfer (reads on a reading stream, writes on a writing one).
class IStmTransfer {
public:
    virtual ~IStmTransfer() = default;
    virtual int32_t Transfer(uint8_t* buffer, int32_t count) = 0;
};

// Generic procedures.
inline int32_t StmGetByte(Stm* stm)
{
    if (--stm->count >= 0)
        return *stm->position++;
    return stm->procedures->FillBuffer(stm);
}

inline int32_t StmPutByte(int32_t byte, Stm* stm)
{
    if (--stm->count >= 0) {
        *stm->position++ = static_cast<uint8_t>(byte);
        return byte & 0xff;
    }
    return stm->procedures->FlushBuffer(byte, stm);
}

int32_t StmGenericRead(void* buffer, int32_t size, int32_t count, Stm* stm);
int32_t StmGenericWrite(const void* buffer, int32_t size, int32_t count, Stm* stm);
int32_t StmGenericUnget(int32_t byte, Stm* stm);
int32_t StmGenericFlush(Stm* stm);
int32_t StmGenericAvailable(Stm* stm);
int32_t StmGenericMarkEnd(Stm* stm);
int32_t StmSetError(Stm* stm);
int32_t StmAnswerMinusOne(Stm* stm);
int32_t StmAnswerZero(Stm* stm);

// The "!AppStmProcs" table. Set the record up with InitAppStm.
extern const StmProcs AppStmProcs;

// Reading or writing adapter over transfer; buffer stays the caller's. The
// adapter's Close writes what is pending and leaves the host stream open.
void InitAppStm(Stm& stm, IStmTransfer* transfer, uint8_t* buffer, int32_t size, bool writing);

} // namespace squeezel
