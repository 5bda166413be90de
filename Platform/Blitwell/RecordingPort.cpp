// The recording port: a painter over a cairo recording surface (so matrix,
// clip, save and restore behave as on a raster port) and a log of every
// drawing call, for callers that check their drawing call by call; and the
// table structure marks, which only the recording port takes.
#include "Platform/Blitwell/BlitwellPorts.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace blitwell {

// Each drawing procedure can call this without knowing what it was given: a handle that is no
// port, or a port of another type, is dropped here and nothing is logged.
void NoteValues(BlitwellObject port, const char* name, const float* values, int32_t count)
{
    Port* p = As<Port>(port);
    if (!p || p->type != kBlitwellRecordingPort)
        return;
    // The braces zero the whole record. That gives the name its terminator, since the copy below
    // stops one byte short of the array, and leaves unused arguments at 0.
    BlitwellRecordedCall call{};
    std::strncpy(call.name, name, sizeof call.name - 1);
    // A record holds at most eight values. A call with ten keeps the first eight and logs a count
    // of 8; a negative count becomes 0, so the copy below has an empty range.
    call.count = std::clamp(count, 0, 8);
    std::copy(values, values + call.count, call.args);
    p->log.push_back(call);
}

void Note(BlitwellObject port, const char* name, std::initializer_list<float> args)
{
    NoteValues(port, name, args.begin(), int32_t(args.size()));
}

} // namespace blitwell

using namespace blitwell;

extern "C" {

BlitwellObject BlitwellNewRecordingPort(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* port = new (std::nothrow) Port(kBlitwellRecordingPort);
    if (!port)
        return nullptr;
    const cairo_rectangle_t extent{0, 0, double(width), double(height)};
    port->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extent);
    if (cairo_surface_status(port->surface) == CAIRO_STATUS_SUCCESS)
        port->painter = std::make_unique<Painter>(port->surface, width, height);
    // One exit serves both failures: if the surface failed, the painter was never made and is
    // still null.
    if (!port->painter || !port->painter->Ok()) {
        Release(Handle(port));
        return nullptr;
    }
    return Handle(port);
}

int32_t BlitwellRecordingPortGetCount(BlitwellObject port)
{
    Port* p = As<Port>(port);
    return p && p->type == kBlitwellRecordingPort ? int32_t(p->log.size()) : 0;
}

// Returns 0 when the call was copied out and 1 otherwise, leaving the caller's record as it was.
// With three calls logged, n may be 0 to 2.
int32_t BlitwellRecordingPortGetCall(BlitwellObject port, int32_t n, BlitwellRecordedCall* call)
{
    Port* p = As<Port>(port);
    if (!p || p->type != kBlitwellRecordingPort || !call || n < 0 || size_t(n) >= p->log.size())
        return 1;
    *call = p->log[size_t(n)];
    return 0;
}

void BlitwellRecordingPortClear(BlitwellObject port)
{
    Port* p = As<Port>(port);
    if (p && p->type == kBlitwellRecordingPort)
        p->log.clear();
}

int32_t BlitwellPortTakesStructure(BlitwellObject port)
{
    Port* p = As<Port>(port);
    return p && p->type == kBlitwellRecordingPort ? 1 : 0;
}

void BlitwellPortBeginTablePiece(BlitwellObject port, const float* bounds, int32_t beginsTable, int32_t endsTable)
{
    // Null bounds are logged as four zeros, so the two flags stay at arguments 4 and 5 either way.
    const float b[4] = {bounds ? bounds[0] : 0, bounds ? bounds[1] : 0, bounds ? bounds[2] : 0, bounds ? bounds[3] : 0};
    Note(port, "BeginTablePiece", {b[0], b[1], b[2], b[3], float(beginsTable != 0), float(endsTable != 0)});
}

void BlitwellPortBeginTableRow(BlitwellObject port) { Note(port, "BeginTableRow"); }

void BlitwellPortTableCellSpan(BlitwellObject port, int32_t columns, int32_t rows)
{
    Note(port, "TableCellSpan", {float(columns), float(rows)});
}

void BlitwellPortEndTablePiece(BlitwellObject port, int32_t endsTable, uint32_t item)
{
    Note(port, "EndTablePiece", {float(endsTable != 0), float(item)});
}

} // extern "C"
