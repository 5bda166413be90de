// The port object: a painter over a target, and what each type of port
// keeps besides. Internal to the layer.
#pragma once

#include "Platform/Blitwell/BlitwellObjects.h"
#include "Platform/Blitwell/Painter.h"

#include <initializer_list>
#include <memory>

namespace blitwell {

struct Port : Object {
    static constexpr Kind kKind = Kind::Port;
    explicit Port(int32_t t) : Object(kKind), type(t) {}
    ~Port() override;

    const int32_t type;
    std::unique_ptr<Painter> painter; // null for the null port
    cairo_surface_t* surface = nullptr;
    Ref target; // the image, or the image list

    // Raster ports over a depth cairo has no format for draw into a surface
    // of their own, copied into the image at each flush.
    bool copyBack = false;
    void CopyBack();

    // Composite ports.
    BlitwellColorMapperFn mapper = nullptr;
    void* mapperData = nullptr;
    void ApplyPlates(const int32_t rect[4], bool stroke);

    // Recording ports: every drawing call, in order.
    std::vector<BlitwellRecordedCall> log;

    // Flattening ports.
    BlitwellFlatteningSettings settings{};
    std::vector<Ref> spotPlates;
};

// Logs the call when the port is a recording port; nothing otherwise.
void Note(BlitwellObject port, const char* name, std::initializer_list<float> args = {});
void NoteValues(BlitwellObject port, const char* name, const float* values, int32_t count);

} // namespace blitwell
