/*
 * Keeps the clipboard in one process-wide state, guarded by a mutex that calls hold while they
 * touch it. A caller opens it, then empties, sets or reads data, then closes it. The data stays
 * after closing, and asking whether a format is present needs no open.
 */
#include "Platform/Win32/Clipboard.h"
#include "Platform/Win32/Modules.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <strings.h>

namespace win32 {

namespace {

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct ClipboardState {
    std::mutex mutex;
    // An optional rather than a zero handle, so that owner 0 can hold the clipboard open too.
    std::optional<HWND32> openBy;
    std::map<uint32_t, HGLOBAL> data;
    std::map<std::string, uint32_t, CaseLess> formats;
};

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

} // namespace

bool OpenClipboard(HWND32 owner)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The same owner may open again. Opens are not counted, so a single close ends them all.
    if (s.openBy && *s.openBy != owner)
        return false;
    s.openBy = owner;
    return true;
}

bool CloseClipboard()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.openBy) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    s.openBy.reset();
    return true;
}

bool IsClipboardOpen()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.openBy.has_value();
}

bool EmptyClipboard()
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.openBy) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    for (auto& [format, block] : s.data)
        GlobalFree(block);
    s.data.clear();
    return true;
}

HGLOBAL SetClipboardData(uint32_t format, HGLOBAL block)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.openBy || format == 0) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    auto it = s.data.find(format);
    // Setting the block that is already stored must not free it, or the map would keep a dead
    // handle.
    if (it != s.data.end() && it->second != block)
        GlobalFree(it->second);
    s.data[format] = block;
    return block;
}

HGLOBAL GetClipboardData(uint32_t format)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.openBy) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return 0;
    }
    auto it = s.data.find(format);
    return it == s.data.end() ? 0 : it->second;
}

bool IsClipboardFormatAvailable(uint32_t format)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.data.count(format) != 0;
}

uint32_t RegisterClipboardFormatA(const char* name)
{
    if (!name || !*name)
        return 0;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The number comes from the count of names, which never shrinks: the first name gets 0xC000,
    // the second 0xC001. For a name already known, in whatever case, emplace adds nothing and
    // gives back the earlier entry.
    auto [it, added] = s.formats.emplace(name, 0xC000u + static_cast<uint32_t>(s.formats.size()));
    return it->second;
}

} // namespace win32
