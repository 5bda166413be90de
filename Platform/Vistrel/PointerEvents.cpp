// The event script: pointer events and keys at points, with the modifier
// keys held as the keyboard state answers them.
#include "Platform/Host/Model/Guarded.h"
#include "Platform/Md/Clock.h"
#include "Platform/Public/IEventHandler.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace vistrel {

namespace {

// Builds pointer and key events and hands them to a target's event handler. EventAt fills a new
// event with the point, key, tick count and the modifiers held at that moment, and Send finds the
// handler and calls it through host::Guarded. The single-event functions join the two, and
// DragAlong chains them into a gesture. Nothing is kept between calls.
ZelEvent EventAt(const ZelPoint& where, uint32_t key = 0)
{
    ZelEvent e;
    e.where = where;
    e.key = key;
    e.time = md::GetTickCount();
    Utils<IKeyboardState> keys;
    if (keys) {
        if (keys->IsShiftPressed())
            e.modifiers |= kShiftModifier;
        if (keys->IsOptionAltPressed())
            e.modifiers |= kAltModifier;
        if (keys->IsCommandPressed())
            e.modifiers |= kControlModifier;
    }
    return e;
}

// False can mean that the target has no IEventHandler or that the handler answered kFalse; callers
// cannot tell these apart.
template <class F>
bool Send(IZelUnknown* target, const char* what, F&& f)
{
    InterfacePtr<IEventHandler> handler(target, IEventHandler::kDefaultIID);
    if (!handler)
        return false;
    return host::Guarded(nullptr, what, kFalse, [&] { return f(handler.get()); }) != kFalse;
}

} // namespace

bool PressAt(IZelUnknown* target, const ZelPoint& where)
{
    const ZelEvent e = EventAt(where);
    return Send(target, "LButtonDn", [&](IEventHandler* h) { return h->LButtonDn(e); });
}

bool MoveTo(IZelUnknown* target, const ZelPoint& where)
{
    const ZelEvent e = EventAt(where);
    return Send(target, "MouseMove", [&](IEventHandler* h) { return h->MouseMove(e); });
}

bool ReleaseAt(IZelUnknown* target, const ZelPoint& where)
{
    const ZelEvent e = EventAt(where);
    return Send(target, "LButtonUp", [&](IEventHandler* h) { return h->LButtonUp(e); });
}

bool KeyAt(IZelUnknown* target, const ZelPoint& where, uint32_t key)
{
    const ZelEvent e = EventAt(where, key);
    return Send(target, "KeyDown", [&](IEventHandler* h) { return h->KeyDown(e); });
}

bool DoubleClickAt(IZelUnknown* target, const ZelPoint& where)
{
    const ZelEvent e = EventAt(where);
    return Send(target, "ButtonDblClk", [&](IEventHandler* h) { return h->ButtonDblClk(e); });
}

// Points A, B, C give a press at A, moves to B and C, then a release at C; a single point gives a
// press and release with no move. The answer is the press's alone, and the moves and release are
// sent even when the press was refused.
bool DragAlong(IZelUnknown* target, const std::vector<ZelPoint>& points)
{
    if (points.empty())
        return false;
    const bool pressed = PressAt(target, points.front());
    for (size_t i = 1; i < points.size(); ++i)
        MoveTo(target, points[i]);
    ReleaseAt(target, points.back());
    return pressed;
}

} // namespace vistrel
