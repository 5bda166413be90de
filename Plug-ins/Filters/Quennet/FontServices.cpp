// The font service's entries and the memory record.
#include "Plug-ins/Filters/Quennet/FontServices.h"

#include "Plug-ins/Filters/Quennet/FontrelCalls.h"

#include <memory>
#include <utility>
#include <new>

namespace quennet {
namespace {

using orvelle::OVWord;

// How Entry rearranges the engine's arguments before the call; Direct and Forwarded are passed on
// alike. The choice is a template argument, so each row's function has its layout fixed at compile
// time.
enum class Pass { Direct, Forwarded, Context, Faux, Segment };
// Read only by FontrelOrdinalFailure: a failed Object call yields 0, a failed Status or Value call
// -1.
enum class Answer { Status, Object, Value };

struct Row {
    orvelle::OVCTEntryID entry;
    int32_t ordinal;
    Pass pass;
    Answer answer;
};

constexpr Row kRows[] = {
#define OV_CT_ENTRY(name, ordinal, pass, answer) {orvelle::OVCTEntryID::name, ordinal, Pass::pass, Answer::answer},
#include "Plug-ins/Filters/Quennet/FontServiceTable.def"
#undef OV_CT_ENTRY
};
// This checks only the count. A name listed twice fails in SetEntries instead, where it would
// repeat a case label.
static_assert(std::size(kRows) == orvelle::kOVCTEntryCount, "one row per entry of the engine's font service");

// The font service's own ordinals, outside the table.
constexpr int32_t kGetFontServer = 4;
constexpr int32_t kReleaseTempFontsHandle = 85;

// The most arguments an entry passes on (the glyph maps' ten and the context).
constexpr int32_t kMaxArguments = 16;

// The record marks the whole state as built: the other three fields are meaningful only while it
// is set.
struct Service {
    intptr_t context = 0;
    intptr_t fontsHandle = 0;
    intptr_t fontServer = 0;
    std::unique_ptr<orvelle::OVCTService> record;
};

Service& S()
{
    static Service service;
    return service;
}

// The call object is looked up on every call, so entries already installed follow a change of the
// current one.
OVWord Call(int32_t ordinal, const OVWord* args, int32_t count)
{
    return CurrentFontrelCalls().CallOrdinal(ordinal, args, count);
}

// The engine's segment record: six consecutive 32-bit fields.
struct SegmentRecord {
    int32_t fields[6];
};

// The ordinal and the layout are in the template arguments because the engine takes a plain
// function pointer, which can carry no state.
template <int32_t Ordinal, Pass P>
OVWord Entry(const OVWord* args, int32_t count)
{
    // Two slots are held back for what Faux adds, the context and the nil: 14 arguments become at
    // most 16. A null array is accepted only with a count of 0.
    if (count < 0 || count > kMaxArguments - 2 || (count > 0 && !args))
        return FontrelOrdinalFailure(Ordinal);
    OVWord passed[kMaxArguments] = {};
    int32_t n = 0;
    switch (P) {
    case Pass::Direct:
    case Pass::Forwarded:
        for (int32_t i = 0; i < count; ++i)
            passed[n++] = args[i];
        break;
    case Pass::Context:
        passed[n++] = S().context;
        for (int32_t i = 0; i < count; ++i)
            passed[n++] = args[i];
        break;
    case Pass::Faux:
        // (name, a, b) -> (context, name, nil, a, b)
        passed[n++] = S().context;
        for (int32_t i = 0; i < count; ++i) {
            passed[n++] = args[i];
            if (i == 0)
                passed[n++] = 0;
        }
        break;
    case Pass::Segment: {
        // (iterator, record) -> (iterator, &field0 .. &field5)
        if (count < 2 || !args[1])
            return FontrelOrdinalFailure(Ordinal);
        // The second argument is the record's address. Passing each field's address lets the
        // callee's results land directly in the engine's record; arguments after the second are
        // dropped.
        auto* record = reinterpret_cast<SegmentRecord*>(args[1]);
        passed[n++] = args[0];
        for (int32_t& field : record->fields)
            passed[n++] = reinterpret_cast<OVWord>(&field);
        break;
    }
    }
    return Call(Ordinal, passed, n);
}

template <size_t I>
constexpr orvelle::OVCTEntry EntryOf()
{
    return &Entry<kRows[I].ordinal, kRows[I].pass>;
}

template <size_t... I>
void SetEntries(orvelle::OVCTService& service, std::index_sequence<I...>)
{
    // One setter per row, in table order.
    const auto set = [&service](orvelle::OVCTEntryID id, orvelle::OVCTEntry entry) {
        // Each entry has its own named setter, so the table is expanded a second time to turn an
        // ID into the matching call.
        switch (id) {
#define OV_CT_ENTRY(name, ordinal, pass, answer)                                                                      \
    case orvelle::OVCTEntryID::name:                                                                                   \
        service.Setfp##name(entry);                                                                                    \
        break;
#include "Plug-ins/Filters/Quennet/FontServiceTable.def"
#undef OV_CT_ENTRY
        case orvelle::OVCTEntryID::kCount:
            break;
        }
    };
    (set(kRows[I].entry, EntryOf<I>()), ...);
}

void* Allocate(size_t size) { return ::operator new(size); }
void Free(void* block)
{
    if (block)
        ::operator delete(block);
}
// Both pairs use the same two functions, so a block from either allocator may be released by
// either free.
constexpr orvelle::OVMemoryService kMemory = {Allocate, Free, Allocate, Free};

} // namespace

// The record is built once; later calls only hand the same one to the engine again. The fonts
// handle must exist before the font server is requested, and the server before the record that
// wraps it.
void InstallFontService()
{
    Service& s = S();
    if (!s.record) {
        FontrelCalls& fontrel = CurrentFontrelCalls();
        s.context = fontrel.Context();
        s.fontsHandle = fontrel.NewTempFontsHandle();
        const OVWord args[] = {s.context, 0, s.fontsHandle};
        s.fontServer = fontrel.CallOrdinal(kGetFontServer, args, 3);
        s.record = std::make_unique<orvelle::OVCTService>(reinterpret_cast<void*>(s.fontServer));
        SetEntries(*s.record, std::make_index_sequence<std::size(kRows)>());
    }
    orvelle::OVCTHandler::SetCTService(*s.record);
}

void ReleaseFontService()
{
    Service& s = S();
    if (!s.record)
        return;
    // The engine lets go of the record before it is destroyed, so it is never left with a dangling
    // pointer. The final reset clears the old handles, and the next install builds everything
    // anew.
    orvelle::OVCTHandler::ClearCTService();
    s.record.reset();
    const OVWord args[] = {s.fontsHandle};
    CurrentFontrelCalls().CallOrdinal(kReleaseTempFontsHandle, args, 1);
    s = Service();
}

const orvelle::OVCTService* BuiltFontService() { return S().record.get(); }

// The table has static storage, so the pointer given to the engine stays valid.
void InstallMemoryService() { orvelle::OVMemoryHandler::SetMemoryService(&kMemory); }
const orvelle::OVMemoryService& ConversionMemoryService() { return kMemory; }

intptr_t FontrelOrdinalFailure(int32_t ordinal)
{
    // The first row with the ordinal decides. The font server's ordinal is outside the table and
    // fails as an object, with 0; any other unknown ordinal gives -1.
    for (const Row& row : kRows)
        if (row.ordinal == ordinal)
            return row.answer == Answer::Object ? 0 : -1;
    return ordinal == kGetFontServer ? 0 : -1;
}

} // namespace quennet
