// Event handlers: what a widget does with the mouse and keys. A handler is
// an implementation of IEventHandler (0x108) on the widget's boss; each
// operation answers whether it handled the event. This is the one event
// interface of widgets: the widget layer's list boxes and rows take it too.
#pragma once

#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelImplementation.h"

#include <cstdint>

struct ZelEvent {
    ZelPoint where;         // in the window's coordinates
    uint32_t modifiers = 0; // kShiftModifier, ...
    uint32_t key = 0;       // KeyDown only
    uint32_t time = 0;      // the host clock's milliseconds (Platform/Md/Clock.h) when it came
};

constexpr uint32_t kShiftModifier = 0x01;
constexpr uint32_t kControlModifier = 0x02;
constexpr uint32_t kAltModifier = 0x04;

class IEventHandler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x108};
    virtual bool16 LButtonDn(const ZelEvent& e) = 0; // 3
    virtual bool16 LButtonUp(const ZelEvent& e) = 0; // 4
    virtual bool16 RButtonDn(const ZelEvent& e) = 0; // 5
    virtual bool16 MouseMove(const ZelEvent& e) = 0; // 6
    virtual bool16 KeyDown(const ZelEvent& e) = 0;   // 7
    virtual bool16 ButtonDblClk(const ZelEvent& e) = 0; // 8

protected:
    ~IEventHandler() = default;
};

// The base of event handlers: nothing handled.
class CEventHandler : public CZelImplementation<IEventHandler> {
public:
    explicit CEventHandler(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 LButtonDn(const ZelEvent&) override { return kFalse; }
    bool16 LButtonUp(const ZelEvent&) override { return kFalse; }
    bool16 RButtonDn(const ZelEvent&) override { return kFalse; }
    bool16 MouseMove(const ZelEvent&) override { return kFalse; }
    bool16 KeyDown(const ZelEvent&) override { return kFalse; }
    bool16 ButtonDblClk(const ZelEvent&) override { return kFalse; }
};
