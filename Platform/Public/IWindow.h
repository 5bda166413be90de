// A window of the host (IWindow 0x112): the application's main window (on
// the application boss) or a document's layout window (class 0x12b). A
// layout window shows one view of its document; the main window has no
// view and no document. The native handle is a 32-bit window handle of the
// Win32 layer (Platform/Win32/MessageWindows.h) that plug-ins may make
// child windows under; 0 when the window has none.
#pragma once

#include "Platform/Public/ZelImplementation.h"

#include <cstdint>

class IDataBase;
class ILayoutView;

class IWindow : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x112};
    virtual ILayoutView* QueryView() = 0;   // 3: one reference, or null
    virtual IDataBase* GetDataBase() = 0;   // 4: null when the window shows no document
    virtual uint32_t GetNativeWindow() = 0; // 5

protected:
    ~IWindow() = default;
};
