// Resource slots, language libraries and name translation. The slots,
// the loaded libraries and the translation state are the library's own
// process-wide tables.
#include "Legacy/Resources.h"
#include "Legacy/FileManager.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/Registry.h"
#include "Platform/Win32/Resources.h"

#include <strings.h>

#include <array>
#include <optional>
#include <string>

using win32::ResourceId;

namespace {

constexpr unsigned kResourceSlots = 7;
constexpr unsigned kLibraryEntries = 8;
// Counted with the separator that WithSeparator adds.
constexpr size_t kFolderLimit = 260;
constexpr uint32_t kTranslationType = 10;
constexpr uint32_t kTranslationId = 130;
constexpr uint32_t kUntitledString = 10000;
constexpr const char* kLanguageKey = "software\\veltrane\\Tarnwell65";

// A slot is free while found is null. The handle given to callers is the index plus one, so 0 can
// mean failure.
struct ResourceSlot {
    win32::HRSRC found = nullptr;
    const void* loaded = nullptr;
};

// An entry is free while module is null.
struct Library {
    std::string name;
    void* module = nullptr;
};

// StartTranslation sets translating, tableSlot, table and targetFolder together, once all its
// checks have passed. The table pointer refers to the data of the resource held in tableSlot, so
// both are cleared together. The folder is either empty or a path that VMSetDLLLanguage has
// checked, and it outlives the libraries loaded from it.
struct State {
    std::array<ResourceSlot, kResourceSlots> slots{};
    std::array<Library, kLibraryEntries> libraries{};
    std::string folder;
    bool translating = false;
    int16_t tableSlot = 0;
    const uint8_t* table = nullptr;
    FMFileSpec targetFolder{};
};

// A local static is built on first use, so it does not depend on the order in which other files'
// statics are built.
State& S()
{
    static State state;
    return state;
}

// Undoes MakeIntResource: a pointer value below 0x10000 is the number itself and must not be read
// as text. MakeIntResource(130) gives 130, while "ICONS" gives the text.
ResourceId IdOf(ResName n)
{
    auto v = reinterpret_cast<uintptr_t>(n);
    if (v < 0x10000)
        return static_cast<uint32_t>(v);
    return std::string(n);
}

// The name is appended to the language folder, so anything that could lead elsewhere is refused:
// "sub/x.rsl", "C:x.rsl" and "..". The two dot names contain no separator and need their own test.
bool PlainName(const char* name)
{
    if (!name || !*name)
        return false;
    std::string n = name;
    return n.find_first_of("/\\:") == std::string::npos && n != "." && n != "..";
}

// Follows the style of the path: "C:\lang" gets a backslash, "/opt/lang" and plain "lang" get a
// slash. An empty folder stays empty.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos ? '\\' : '/';
    return folder;
}

// Leaves the folder set, so the next VMGetDLLResHdl can load from it again.
void UnloadAll()
{
    for (auto& lib : S().libraries) {
        if (lib.module)
            win32::FreeResourceLibrary(lib.module);
        lib = Library{};
    }
}

// Control characters and those Windows does not allow in file names. The first test also catches
// zero, which strchr would otherwise find as the end of its list.
bool IsForbidden(unsigned char c)
{
    return c < 32 || std::strchr("\\\"/:|<>?*", c) != nullptr;
}

} // namespace

// ---- Resources

SPOOLDEN_API int16_t vrGetResource(void* module, ResName type, ResName name)
{
    // Takes the first free slot, and fills it only after both find and load succeed, so a failed
    // call uses none up. With all seven held it answers 0 without searching.
    auto& slots = S().slots;
    for (unsigned i = 0; i < kResourceSlots; ++i) {
        if (slots[i].found)
            continue;
        win32::HRSRC r = win32::FindResourceA(module, IdOf(name), IdOf(type));
        const void* loaded = r ? win32::LoadResource(module, r) : nullptr;
        if (!loaded)
            return 0;
        slots[i] = {r, loaded};
        return static_cast<int16_t>(i + 1);
    }
    return 0;
}

SPOOLDEN_API const void* vrLockResource(int16_t handle)
{
    if (handle < 1 || handle > static_cast<int16_t>(kResourceSlots))
        return nullptr;
    return win32::LockResource(S().slots[static_cast<size_t>(handle - 1)].loaded);
}

// There is no lock count: one call frees the slot, and a later vrGetResource may give out the same
// handle again. A handle out of range is ignored and also answers 0.
SPOOLDEN_API int16_t vrUnlockResource(int16_t handle)
{
    if (handle >= 1 && handle <= static_cast<int16_t>(kResourceSlots))
        S().slots[static_cast<size_t>(handle - 1)] = ResourceSlot{};
    return 0;
}

// Answers 0 for success, unlike vrGetResource, where 0 is the failure. Either output may be null;
// when the resource is not found they receive 0 and null. The caller gives the slot back with
// vrUnlockResource.
SPOOLDEN_API int16_t vrGetItLockIt(void* module, ResName type, ResName name, int16_t* handle, const void** address)
{
    int16_t h = vrGetResource(module, type, name);
    const void* p = h ? vrLockResource(h) : nullptr;
    if (handle)
        *handle = h;
    if (address)
        *address = p;
    return p ? 0 : -1;
}

SPOOLDEN_API int32_t vrLoadString(void* module, int32_t, uint32_t identifier, char* target, int32_t size)
{
    return static_cast<int32_t>(win32::LoadStringA(module, identifier, target, size));
}

SPOOLDEN_API int16_t vrGetShortInt(void* module, int32_t, uint32_t identifier, int16_t* value)
{
    // Room for seven characters, so the sum below stays under 10,000,000 and cannot overflow 32
    // bits.
    char text[8];
    if (win32::LoadStringA(module, identifier, text, sizeof text) == 0)
        return -1;
    int32_t v = 0;
    bool negative = false;
    // Characters other than digits and minus are passed over, and a minus counts wherever it
    // stands: "1-2" gives -12. A text without digits gives 0.
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            v = v * 10 + (*p - '0');
        else if (*p == '-')
            negative = true;
    }
    if (value)
        *value = static_cast<int16_t>(negative ? -v : v);
    return 0;
}

// ---- Language libraries

SPOOLDEN_API void* VMGetDLLResHdl(const char* name)
{
    // Without a language folder there is no place to load from: the current
    // folder is never searched.
    if (!PlainName(name) || S().folder.empty())
        return nullptr;
    // A library that is already loaded is returned as it is, without a count of its users, so a
    // single VMFreeDLLResHdl unloads it for all of them.
    auto& libs = S().libraries;
    for (auto& lib : libs)
        if (lib.module && strcasecmp(lib.name.c_str(), name) == 0)
            return lib.module;
    for (auto& lib : libs) {
        if (lib.module)
            continue;
        std::string path = S().folder + name;
        // The path may have at most 260 characters and the name 255.
        if (path.size() >= 261 || std::strlen(name) >= 256)
            return nullptr;
        void* module = win32::LoadResourceLibraryA(path.c_str());
        if (!module)
            return nullptr;
        // Stored only after loading succeeded, so a failure leaves the entry free.
        lib = Library{name, module};
        return module;
    }
    return nullptr;
}

SPOOLDEN_API int16_t VMFreeDLLResHdl(const char* name)
{
    if (!name)
        return 2;
    for (auto& lib : S().libraries) {
        if (lib.module && strcasecmp(lib.name.c_str(), name) == 0) {
            win32::FreeResourceLibrary(lib.module);
            lib = Library{};
            return 0;
        }
    }
    return 2;
}

// Null unloads the libraries but keeps the folder. A new folder must contain the language library;
// this is checked before anything is unloaded, so a refused folder leaves the former one and its
// libraries in use.
SPOOLDEN_API SpErr VMSetDLLLanguage(const char* folder)
{
    if (!folder) {
        UnloadAll();
        return kOk;
    }
    std::string wanted = WithSeparator(folder);
    if (wanted.size() > kFolderLimit)
        return MapWindowsError(206);
    // Naming the current folder again, with or without the final separator, must not unload
    // libraries whose module pointers callers hold.
    if (strcasecmp(wanted.c_str(), S().folder.c_str()) == 0)
        return kOk;
    FMFileSpec probe;
    if (SpErr err = FMWInitFS(&probe, (wanted + kLanguageLibrary).c_str(), nullptr))
        return err;
    SpErr why = kOk;
    if (!FMFileExists(&probe, &why))
        return why ? why : kErrNoFile;
    UnloadAll();
    S().folder = wanted;
    return kOk;
}

SPOOLDEN_API int16_t VMBuildLangPath(const char* firstValue, const char* secondValue, char* target, int32_t size)
{
    if (!target || size <= 0)
        return 3;
    // Emptied first, so each later failure leaves an empty text rather than old content.
    target[0] = '\0';
    if (!firstValue || !secondValue)
        return 3;
    // Looks under the current user first, then the local machine. Each value is looked up on its
    // own, so one may come from the user and the other from the machine.
    auto read = [](const char* name) -> std::optional<std::string> {
        for (win32::HKEY root : {win32::HKEY_CURRENT_USER, win32::HKEY_LOCAL_MACHINE}) {
            win32::HKEY key = 0;
            if (win32::RegOpenKeyExA(root, kLanguageKey, 0, win32::KEY_READ, &key) != win32::ERROR_SUCCESS)
                continue;
            char value[261];
            uint32_t size = sizeof value, type = 0;
            auto rc = win32::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(value), &size);
            win32::RegCloseKey(key);
            if (rc == win32::ERROR_SUCCESS && type == win32::REG_SZ && size > 0) {
                // The size counts the terminator, so this is its place. Writing it here ends the
                // text inside the buffer whatever was stored.
                value[size - 1] = '\0';
                return std::string(value);
            }
        }
        return std::nullopt;
    };
    auto first = read(firstValue), second = read(secondValue);
    if (!first || !second)
        return 3;
    std::string path = *first + "\\" + *second;
    // The path is given whole or not at all: "C:\Tarnwell" and "Machine" need 20 bytes with the
    // terminator.
    if (path.size() + 1 > static_cast<size_t>(size))
        return 3;
    std::memcpy(target, path.c_str(), path.size() + 1);
    return 0;
}

SPOOLDEN_API int16_t VMErrorStr(int32_t code, char* target, int32_t size)
{
    if (!target || size <= 0)
        return 0;
    target[0] = '\0';
    // Codes outside the two ranges are refused without loading the library, even if it has a
    // string under that number.
    bool known = (code >= 1 && code <= 99) || (code >= 16384 && code <= 16895);
    if (!known)
        return 0;
    void* module = VMGetDLLResHdl(kLanguageLibrary);
    if (!module)
        return 0;
    return win32::LoadStringA(module, static_cast<uint32_t>(code), target, size) ? 1 : 0;
}

SPOOLDEN_API uint32_t VMRevision() { return 0x0207FFFFu; }

// The NT family: the only answer this platform can honestly give.
SPOOLDEN_API int16_t VMGetSystemVersion() { return 3; }

// ---- Name translation

SPOOLDEN_API SpErr StartTranslation(const FMFileSpec* targetFolder)
{
    auto& s = S();
    // Gives back the slot of a running translation before taking a new one. If a later step fails,
    // no translation is active.
    if (s.translating)
        EndTranslation();
    void* module = VMGetDLLResHdl(kLanguageLibrary);
    int16_t handle = 0;
    const void* table = nullptr;
    if (vrGetItLockIt(module, MakeIntResource(kTranslationType), MakeIntResource(kTranslationId), &handle, &table))
        return -1;
    // A table shorter than one byte per value would be read past its end.
    win32::HRSRC r = win32::FindResourceA(module, ResourceId{kTranslationId}, ResourceId{kTranslationType});
    if (win32::SizeofResource(module, r) < 256) {
        vrUnlockResource(handle);
        return -1;
    }
    s.tableSlot = handle;
    s.table = static_cast<const uint8_t*>(table);
    // Copied, so the caller's record is not needed after this call.
    if (targetFolder)
        s.targetFolder = *targetFolder;
    else
        std::memset(&s.targetFolder, 0, sizeof s.targetFolder);
    s.translating = true;
    return kOk;
}

// May be called without a translation: tableSlot is then 0 and nothing is released.
SPOOLDEN_API void EndTranslation()
{
    auto& s = S();
    s.translating = false;
    if (s.tableSlot)
        vrUnlockResource(s.tableSlot);
    s.tableSlot = 0;
    s.table = nullptr;
}

SPOOLDEN_API SpErr TransText(const void* source, void* target, uint32_t count)
{
    auto& s = S();
    if (!s.translating || !s.table)
        return kErrNoTranslation;
    if (!source || !target)
        return kErrNoFile;
    const auto* in = static_cast<const uint8_t*>(source);
    auto* out = static_cast<uint8_t*>(target);
    // Works byte by byte on exactly count bytes and gives a zero no special meaning. Each byte is
    // read before it is written, so source and target may be the same buffer.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = s.table[in[i]];
    return kOk;
}

SPOOLDEN_API SpErr TransFileSpec(FMFileSpec* rec)
{
    if (!S().translating)
        return kErrNoTranslation;
    return FMTransFSpec(&S().targetFolder, rec);
}

SPOOLDEN_API SpErr FMTransFSpec(const FMFileSpec* folder, FMFileSpec* rec)
{
    if (!folder || !rec)
        return kErrNoFile;
    // Without a translation the characters stay as they are, and only forbidden ones are removed.
    const uint8_t* table = S().translating ? S().table : nullptr;
    // The whole text is the old program's name, whose separators of that
    // system ("/", ":") are only characters here and drop out below.
    std::string original(rec->path, strnlen(rec->path, sizeof rec->path));
    std::string name;
    for (unsigned char c : original) {
        unsigned char t = table ? table[c] : c;
        // Tested after the table is applied, because an allowed old character may translate into a
        // forbidden one.
        if (!IsForbidden(t))
            name += static_cast<char>(t);
    }
    // Nothing usable was left. The replacement is taken as it stands, neither translated nor
    // filtered.
    if (name.empty()) {
        char untitled[256] = {};
        void* module = VMGetDLLResHdl(kLanguageLibrary);
        name = module && win32::LoadStringA(module, kUntitledString, untitled, sizeof untitled) ? untitled : "Untitled";
    }
    std::string base(folder->path, strnlen(folder->path, sizeof folder->path));
    const char* namePart = FMLocateName(base.c_str());
    // Cuts off the name part and keeps the folder with its separator.
    base.resize(static_cast<size_t>(namePart - base.c_str()));
    // Shortens the name, not the folder, and leaves one byte for the terminator.
    if (base.size() + name.size() >= sizeof rec->path)
        name.resize(sizeof rec->path - 1 - std::min(base.size(), sizeof rec->path - 1));
    std::string path = base + name;
    std::memset(rec->path, 0, sizeof rec->path);
    std::memcpy(rec->path, path.data(), std::min(path.size(), sizeof rec->path - 1));
    // Clears by position, not by field, so a change to the start of FMFileSpec changes what is
    // reset here.
    std::memset(rec, 0, 6);
    rec->flags &= static_cast<uint16_t>(~(kFMNotHeld | kFMWrite | kFMUnnamed | kFMOpen | kFMBit5 | kFMShared | kFMSlotMask));
    rec->handle = 0;
    rec->position = 0;
    return kOk;
}
