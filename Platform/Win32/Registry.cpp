/*
 * Keeps a Win32-style registry in a REGEDIT4 text file and answers the Reg* calls from it. Two
 * trees stand behind a lookup: the stored one, read from the file, and one of built-in defaults
 * that is consulted second and not written out. A handle holds a hive number and a path of names,
 * which are walked again on each use. The calls lock the store's mutex, resolve the handle, check
 * its rights and then read the trees or pass a change to Mutate. Mutate takes a lock file, reloads
 * the tree if the file changed, applies the change and replaces the file.
 */
#include "Platform/Win32/Registry.h"

#include "Platform/Win32/HandleTable.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/ShellFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>
#include <strings.h>

namespace win32 {

namespace {

// Used as the order of the maps below, so names that differ only in case are one entry, and
// enumeration runs in this order too.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

struct Value {
    // Lookups ignore case, so the spelling has to be kept apart from the comparison. An empty name
    // is the key's default value, written as @ in the file.
    std::string name; // as first written
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
};

struct Key {
    std::string name;
    // The pointer lets a Key own children of its own type, which is still incomplete here. Erasing
    // an entry destroys the whole subtree under it.
    std::map<std::string, std::unique_ptr<Key>, NoCaseLess> subkeys;
    std::map<std::string, Value, NoCaseLess> values;

    Key* Child(const std::string& child) const
    {
        auto it = subkeys.find(child);
        return it == subkeys.end() ? nullptr : it->second.get();
    }
    // Returns the existing child when there is one, whatever its case, and leaves its first
    // spelling alone. Callers can therefore run down a path with it without checking which parts
    // exist.
    Key* AddChild(const std::string& child)
    {
        auto& slot = subkeys[child];
        if (!slot) {
            slot = std::make_unique<Key>();
            slot->name = child;
        }
        return slot.get();
    }
};

// In the order of their handles, from HKEY_CLASSES_ROOT on.
constexpr const char* kHiveNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
// Also the size of Tree::hives. An index is the handle minus HKEY_CLASSES_ROOT, so the names, this
// count and the handle range tested in Resolve, RegCloseKey and OpenOrCreate have to stay in step.
constexpr size_t kHives = 4;

int HiveIndex(const std::string& name)
{
    for (size_t i = 0; i < kHives; ++i)
        if (strcasecmp(name.c_str(), kHiveNames[i]) == 0)
            return static_cast<int>(i);
    return -1;
}

struct Tree {
    Key hives[kHives];
};

// An open key: its hive, path of names and the rights it was opened with.
struct OpenKey {
    int hive = 0;
    // Names and not Key pointers, because Refresh replaces the whole tree when the file changes
    // and pointers into the old one would dangle. A handle thus outlives a reload, and finds
    // nothing if its key has gone.
    std::vector<std::string> path;
    uint32_t access = 0;
};

std::vector<std::string> SplitKeyPath(const char* text)
{
    std::vector<std::string> parts;
    if (!text)
        return parts;
    std::string s = text;
    for (size_t pos = 0; pos <= s.size();) {
        size_t end = s.find('\\', pos);
        if (end == std::string::npos)
            end = s.size();
        if (end > pos)
            parts.emplace_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

// An empty path returns root itself; the first missing part ends the walk with null. Nothing is
// created, unlike a descent by AddChild.
Key* Walk(Key& root, const std::vector<std::string>& path)
{
    Key* key = &root;
    for (const std::string& part : path)
        if (!(key = key->Child(part)))
            return nullptr;
    return key;
}

void SetString(Key& key, const std::string& name, const std::string& text)
{
    Value& v = key.values[name];
    v.name = name;
    v.type = REG_SZ;
    v.data.assign(text.begin(), text.end());
    // The terminator is part of the stored bytes, so the size a caller reads for "abc" is 4.
    v.data.push_back(0);
}

// --- REGEDIT4 text ---------------------------------------------------------

std::string QuoteString(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Tells whether the bytes can be written as one quoted line: a terminator at the end and no
// control characters before it. An embedded zero or a newline fails the test, as the line-based
// Parse could not read it back. Bytes from 0x80 up pass.
bool PlainText(const std::vector<uint8_t>& data)
{
    if (data.empty() || data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] < 0x20 || data[i] == 0x7F)
            return false;
    return true;
}

void WriteValues(std::ostream& out, const Key& key)
{
    for (const auto& [unused, v] : key.values) {
        out << (v.name.empty() ? std::string("@") : QuoteString(v.name)) << "=";
        // A REG_SZ that fails PlainText falls through to the hex form, which carries the type
        // number and the exact bytes, so nothing is lost. The same goes for a REG_DWORD that is
        // not four bytes long.
        if (v.type == REG_SZ && PlainText(v.data)) {
            // The terminator is left off here and added again by ParseValue.
            out << QuoteString(std::string(v.data.begin(), v.data.end() - 1));
        } else if (v.type == REG_DWORD && v.data.size() == 4) {
            uint32_t d;
            std::memcpy(&d, v.data.data(), 4);
            char buf[16];
            std::snprintf(buf, sizeof buf, "dword:%08x", d);
            out << buf;
        } else {
            char buf[16];
            if (v.type == REG_BINARY)
                out << "hex:";
            else {
                std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
                out << buf;
            }
            for (size_t i = 0; i < v.data.size(); ++i) {
                if (i > 0)
                    out << (i % 24 == 0 ? ",\\\n  " : ",");
                std::snprintf(buf, sizeof buf, "%02x", v.data[i]);
                out << buf;
            }
        }
        out << "\n";
    }
}

void WriteKey(std::ostream& out, const Key& key, const std::string& path)
{
    // The header is written even for a key without values, otherwise an empty key would vanish at
    // the next load.
    out << "[" << path << "]\n";
    WriteValues(out, key);
    out << "\n";
    for (const auto& [unused, child] : key.subkeys)
        WriteKey(out, *child, path + "\\" + child->name);
}

// Produces the complete file text from the stored tree. The order follows the hives and the maps,
// so the same tree gives the same text.
std::string Serialize(const Tree& tree)
{
    std::ostringstream out;
    out << "REGEDIT4\n\n";
    for (size_t i = 0; i < kHives; ++i) {
        const Key& hive = tree.hives[i];
        // Values of a hive itself are written too, or they would be lost.
        if (!hive.values.empty()) {
            out << "[" << kHiveNames[i] << "]\n";
            WriteValues(out, hive);
            out << "\n";
        }
        for (const auto& [unused, child] : hive.subkeys)
            WriteKey(out, *child, std::string(kHiveNames[i]) + "\\" + child->name);
    }
    return out.str();
}

// Reads a quoted string at s[pos]; pos ends after the closing quote.
bool ReadQuoted(const std::string& s, size_t& pos, std::string& text)
{
    if (pos >= s.size() || s[pos] != '"')
        return false;
    text.clear();
    // A backslash makes the next character literal, whichever it is, which undoes QuoteString:
    // C:\\a in the file becomes C:\a. Text that ends before the closing quote returns false.
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '\\' && pos + 1 < s.size())
            text += s[++pos];
        else if (c == '"') {
            ++pos;
            return true;
        } else
            text += c;
    }
    return false;
}

// A value as the file writes it: "text", dword:<hex> or hex[(<type>)]:<bytes>.
bool ParseValue(const std::string& written, Value& v)
{
    size_t pos = 0;
    if (!written.empty() && written[0] == '"') {
        std::string text;
        if (!ReadQuoted(written, pos, text))
            return false;
        v.type = REG_SZ;
        v.data.assign(text.begin(), text.end());
        v.data.push_back(0);
        return true;
    }
    if (written.compare(0, 6, "dword:") == 0) {
        char* end = nullptr;
        // Hexadecimal without a prefix: dword:0000001f gives 31. The four bytes are copied in the
        // machine's own order, the way WriteValues takes them out.
        unsigned long d = std::strtoul(written.c_str() + 6, &end, 16);
        if (end == written.c_str() + 6)
            return false;
        uint32_t d32 = static_cast<uint32_t>(d);
        v.type = REG_DWORD;
        v.data.resize(4);
        std::memcpy(v.data.data(), &d32, 4);
        return true;
    }
    if (written.compare(0, 3, "hex") != 0)
        return false;
    pos = 3;
    // Plain hex: means REG_BINARY; a number in brackets replaces it. For hex(2):41,00 the type
    // becomes 2, strtoul stops at the bracket, and the data is the two bytes 0x41 and 0.
    v.type = REG_BINARY;
    if (pos < written.size() && written[pos] == '(') {
        char* end = nullptr;
        v.type = static_cast<uint32_t>(std::strtoul(written.c_str() + pos + 1, &end, 16));
        pos = static_cast<size_t>(end - written.c_str());
        if (pos >= written.size() || written[pos] != ')')
            return false;
        ++pos;
    }
    if (pos >= written.size() || written[pos] != ':')
        return false;
    ++pos;
    v.data.clear();
    while (pos < written.size()) {
        // Commas and blanks are all treated as separators, so a joined continuation line with its
        // indent reads like an unbroken one. An empty list is valid and gives a value without
        // data.
        while (pos < written.size() && (written[pos] == ',' || written[pos] == ' ' || written[pos] == '\t'))
            ++pos;
        if (pos >= written.size())
            break;
        char* end = nullptr;
        unsigned long b = std::strtoul(written.c_str() + pos, &end, 16);
        // One item that is not a number, or is above 0xFF, rejects the whole value; half a value
        // is not kept.
        if (end == written.c_str() + pos || b > 0xFF)
            return false;
        v.data.push_back(static_cast<uint8_t>(b));
        pos = static_cast<size_t>(end - written.c_str());
    }
    return true;
}

// Lines that cannot be read are passed over; the rest of the file still
// loads.
void Parse(const std::string& text, Tree& tree)
{
    std::istringstream in(text);
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // hex values continue over lines ending in a backslash
        while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos) {
            std::string next;
            if (!std::getline(in, next))
                break;
            line.pop_back();
            line += next;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // Cleared before the header is examined, so that values under an unreadable header or
            // an unknown hive are skipped and do not land in the key before it.
            current = nullptr;
            // The last bracket closes the header, since a key name may itself contain one.
            size_t end = line.rfind(']');
            if (end == std::string::npos)
                continue;
            std::vector<std::string> parts = SplitKeyPath(line.substr(1, end - 1).c_str());
            if (parts.empty())
                continue;
            int hive = HiveIndex(parts[0]);
            if (hive < 0)
                continue;
            current = &tree.hives[hive];
            // Missing parents are created on the way, so a file may list a deep key without
            // listing the keys above it.
            for (size_t i = 1; i < parts.size(); ++i)
                current = current->AddChild(parts[i]);
            continue;
        }
        if (!current)
            continue;
        std::string name;
        size_t pos = 0;
        if (line[0] == '@')
            pos = 1;
        else if (!ReadQuoted(line, pos, name))
            continue;
        if (pos >= line.size() || line[pos] != '=')
            continue;
        Value v;
        if (!ParseValue(line.substr(pos + 1), v))
            continue;
        v.name = name;
        // When a name occurs twice under one key, the later line replaces the earlier.
        current->values[name] = std::move(v);
    }
}

// --- the store -------------------------------------------------------------

std::string DefaultFile()
{
    // An environment variable that is set but empty counts as unset. XDG_CONFIG_HOME is taken only
    // when it is an absolute path; otherwise the file goes under .config in HOME, so HOME=/home/u
    // gives /home/u/.config/Veltrane/registry.reg.
    if (const char* file = std::getenv("VELTRANE_REGISTRY"); file && *file)
        return file;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config == '/' ? config : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/") + "/.config";
    return base + "/Veltrane/registry.reg";
}

std::set<std::string, NoCaseLess> ReadMimeExtensions(std::map<std::string, std::string, NoCaseLess>& types)
{
    std::set<std::string, NoCaseLess> seen;
    std::ifstream in("/etc/mime.types");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string type, ext;
        if (!(words >> type))
            continue;
        while (words >> ext)
            if (seen.insert(ext).second)
                types[ext] = type;
    }
    return seen;
}

class Store {
public:
    static Store& Get()
    {
        static Store store;
        return store;
    }

    // Has to be held around the use of the other members, which do no locking between threads
    // themselves. It is not recursive, so code running under it must not call a public Reg*
    // function.
    std::mutex mutex;
    HandleTable handles;

    void SetFile(std::string path)
    {
        m_file = path.empty() ? DefaultFile() : std::move(path);
        // Only marks the tree as out of date; the new file is read at the next Refresh. Open
        // handles stay valid, and their paths are then looked up in the new file.
        m_loaded = false;
    }
    const std::string& File()
    {
        if (m_file.empty())
            m_file = DefaultFile();
        return m_file;
    }

    // Takes in the file when it changed since it was last read.
    void Refresh()
    {
        struct stat st;
        bool exists = ::stat(File().c_str(), &st) == 0;
        // A missing file has the empty stamp and loads as an empty tree, so deleting the file also
        // counts as a change. The stamp is taken before reading: a write that comes in between
        // makes the next stamp differ and leads to another load.
        Stamp stamp = exists ? Stamp{true, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec} : Stamp{};
        if (m_loaded && stamp == m_stamp)
            return;
        // Pointers obtained from Find or Stored are dead after this, so none may be kept across a
        // Refresh or a Mutate.
        m_tree = std::make_unique<Tree>();
        if (exists) {
            std::ifstream in(File(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            Parse(text.str(), *m_tree);
        }
        m_stamp = stamp;
        m_loaded = true;
    }

    Tree& Stored()
    {
        Refresh();
        return *m_tree;
    }

    // Built once, at first use, and kept for the life of the store. Since Save serializes only
    // m_tree, these entries do not reach the file, and a stored value of the same name hides them.
    const Tree& Defaults()
    {
        if (!m_defaults) {
            m_defaults = std::make_unique<Tree>();
            std::map<std::string, std::string, NoCaseLess> types;
            ReadMimeExtensions(types);
            // Keys every system has.
            m_defaults->hives[1].AddChild("Software");
            m_defaults->hives[2].AddChild("SOFTWARE");
            Key& classes = m_defaults->hives[0];
            for (const auto& [ext, type] : types)
                SetString(*classes.AddChild("." + ext), "Content Type", type);
            char folder[MAX_PATH];
            // The folder lookup may change the thread's last error, so it is put back; a plain
            // registry read should not disturb what the caller sees there.
            uint32_t saved = GetLastError();
            if (SHGetFolderPathA(0, CSIDL_PROGRAM_FILES_COMMON, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK) {
                Key* key = &m_defaults->hives[2];
                for (const std::string& part : SplitKeyPath(kSystemVersionKey))
                    key = key->AddChild(part);
                SetString(*key, "CommonFilesDir", folder);
            }
            SetLastError(saved);
        }
        return *m_defaults;
    }

    // Applies change to the current stored tree under the file's lock and
    // writes the result; the change is undone in memory when writing fails.
    template <class Change>
    LONG Mutate(Change change)
    {
        // The lock is on a file of its own because Save renames a new file over the registry. A
        // lock on the registry file would stay with the replaced inode, and another process could
        // lock the new one at the same time.
        std::string lockName = File() + ".lock";
        std::string folder = File().substr(0, File().rfind('/'));
        MakeFolders(folder);
        int lockFd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0)
            return errno == EACCES || errno == EROFS ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
        while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Has to come after the lock is taken: the change must start from what the last writer
        // saved, or that writer's work would be overwritten.
        Refresh();
        // The change edits the live tree directly, so it may fail halfway; any result but success
        // leads to a reload below, which discards the partial edit.
        LONG result = change(*m_tree);
        if (result == ERROR_SUCCESS && !Save())
            result = ERROR_CANTWRITE;
        if (result != ERROR_SUCCESS)
            m_loaded = false; // read the file again rather than keep a change that was not saved
        ::flock(lockFd, LOCK_UN);
        ::close(lockFd);
        return result;
    }

private:
    struct Stamp {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        time_t seconds = 0;
        long nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Creates the parents in turn: /a/b makes /a and then /a/b. Results are ignored, because
    // existing folders fail too; a real failure shows when Mutate cannot open its lock file.
    static void MakeFolders(const std::string& path)
    {
        for (size_t pos = 1; pos <= path.size(); ++pos)
            if (pos == path.size() || path[pos] == '/')
                ::mkdir(path.substr(0, pos).c_str(), 0700);
    }

    bool Save()
    {
        std::string text = Serialize(*m_tree);
        // The text goes to a neighbouring file that is renamed into place once complete, so a
        // reader sees the old registry or the new one and no partial file. The fixed name relies
        // on the lock Mutate holds.
        std::string temp = File() + ".tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        bool ok = true;
        for (size_t done = 0; ok && done < text.size();) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A write may take fewer bytes than offered, so the loop goes on from done. A return
            // of 0 counts as failure, which keeps it from spinning.
            ok = n > 0;
            done += ok ? static_cast<size_t>(n) : 0;
        }
        // The call stands left of the && so that it runs even after a failed write; with close in
        // the same position, the descriptor is released in both cases.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
        if (!ok || ::rename(temp.c_str(), File().c_str()) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
        struct stat st;
        // Takes the stamp of the file just written, so the next Refresh does not read back what is
        // already in memory.
        if (::stat(File().c_str(), &st) == 0)
            m_stamp = Stamp{true, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        return true;
    }

    std::string m_file;
    bool m_loaded = false;
    Stamp m_stamp;
    std::unique_ptr<Tree> m_tree;
    std::unique_ptr<Tree> m_defaults;
};

// The open key behind handle, predefined hives included; false when the
// handle is not open.
bool Resolve(Store& store, HKEY key, OpenKey& out)
{
    // Predefined hives need no entry in the handle table: they stand for an empty path with full
    // rights, and HKEY_CLASSES_ROOT becomes index 0.
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS) {
        out = OpenKey{static_cast<int>(key - HKEY_CLASSES_ROOT), {}, KEY_ALL_ACCESS};
        return true;
    }
    auto open = store.handles.Get<OpenKey>(key);
    if (!open)
        return false;
    out = *open;
    return true;
}

// A key exists if either tree has it. The pointers belong to the store and hold only until the
// stored tree is next refreshed.
struct Found {
    Key* stored = nullptr;
    const Key* defaults = nullptr;
    explicit operator bool() const { return stored || defaults; }
};

Found Find(Store& store, const OpenKey& open)
{
    Found f;
    // Stored() may reload the file, so a key removed by another process since the handle was
    // opened shows up here as missing.
    f.stored = Walk(store.Stored().hives[open.hive], open.path);
    f.defaults = Walk(const_cast<Key&>(store.Defaults().hives[open.hive]), open.path);
    return f;
}

// Follows the Win32 size protocol. With no data buffer it reports the size needed; with too small
// a buffer it reports that size and returns ERROR_MORE_DATA. For 4 bytes and room for 3, size
// becomes 4 and nothing is copied.
LONG CopyOut(const Value& v, uint32_t* type, uint8_t* data, uint32_t* size)
{
    if (type)
        *type = v.type;
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    uint32_t needed = static_cast<uint32_t>(v.data.size());
    uint32_t room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    if (needed) // an empty value has no bytes to copy (and may have no storage)
        std::memcpy(data, v.data.data(), needed);
    return ERROR_SUCCESS;
}

// The size counts the terminator on the way in but not on the way out: "Foo" needs 4 and reports
// 3. When the buffer is too small, size is left unchanged.
LONG CopyName(const std::string& name, char* buffer, uint32_t* size)
{
    if (!buffer || !size)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *size)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<uint32_t>(name.size());
    return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY key, const char* subKey, uint32_t access, bool create, HKEY* result, uint32_t* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    Store& store = Store::Get();
    std::lock_guard lock(store.mutex);
    OpenKey parent;
    if (!Resolve(store, key, parent))
        return ERROR_INVALID_HANDLE;
    auto open = std::make_shared<OpenKey>(parent);
    for (std::string& part : SplitKeyPath(subKey))
        open->path.push_back(std::move(part));
    open->access = access;
    // A key known only from the defaults counts as existing. Creating it therefore writes nothing
    // and reports REG_OPENED_EXISTING_KEY.
    bool existed = static_cast<bool>(Find(store, *open));
    if (!existed) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        // The right is asked of the handle passed in, not of the access requested for the new key.
        // Opening an existing key does not look at the parent's rights.
        if (!(parent.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        LONG made = store.Mutate([&](Tree& tree) {
            Key* k = &tree.hives[open->hive];
            for (const std::string& part : open->path)
                k = k->AddChild(part);
            return static_cast<LONG>(ERROR_SUCCESS);
        });
        if (made != ERROR_SUCCESS)
            return made;
    } else if ((access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) && ::access(store.File().c_str(), F_OK) == 0 &&
               ::access(store.File().c_str(), W_OK) != 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    // A handle's generation runs through the top bits, so now and then a
    // handle would equal a hive's own; such a one is passed over.
    Handle32 handle = store.handles.Add(open);
    while (handle >= HKEY_CLASSES_ROOT && handle <= HKEY_USERS) {
        store.handles.Release(handle);
        handle = store.handles.Add(open);
    }
    *result = handle;
    return *result ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, uint32_t, uint32_t access, HKEY* result)
{
    return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, uint32_t, char*, uint32_t, uint32_t access, const void*,
                     HKEY* result, uint32_t* disposition)
{
    return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LONG RegCloseKey(HKEY key)
{
    // Predefined hives have no table entry to release, so closing one simply succeeds.
    if (key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS)
        return ERROR_SUCCESS;
    Store& store = Store::Get();
    std::lock_guard lock(store.mutex);
    return store.handles.Release(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace {

// Runs body(store, open key) under the store's lock once the handle is known
// to be open with the rights needed.
template <class Body>
LONG WithKey(HKEY key, uint32_t rightsNeeded, Body body)
{
    Store& store = Store::Get();
    std::lock_guard lock(store.mutex);
    OpenKey open;
    if (!Resolve(store, key, open))
        return ERROR_INVALID_HANDLE;
    // All the bits asked for must be present, not just one of them. The mutex stays held while
    // body runs, so the pointers it gets from Find cannot be replaced by another thread.
    if ((open.access & rightsNeeded) != rightsNeeded)
        return ERROR_ACCESS_DENIED;
    return body(store, open);
}

} // namespace

LONG RegQueryValueExA(HKEY key, const char* name, uint32_t*, uint32_t* type, uint8_t* data, uint32_t* size)
{
    return WithKey(key, KEY_QUERY_VALUE, [&](Store& store, const OpenKey& open) -> LONG {
        Found f = Find(store, open);
        if (!f)
            return ERROR_KEY_DELETED;
        std::string valueName = name ? name : "";
        // The stored tree comes first, so a value the user has set hides the default of the same
        // name.
        for (const Key* k : {static_cast<const Key*>(f.stored), f.defaults})
            if (k)
                if (auto it = k->values.find(valueName); it != k->values.end())
                    return CopyOut(it->second, type, data, size);
        return ERROR_FILE_NOT_FOUND;
    });
}

LONG RegSetValueExA(HKEY key, const char* name, uint32_t, uint32_t type, const uint8_t* data, uint32_t size)
{
    // Null data is accepted only with size 0, which stores an empty value, or a lone terminator
    // for the string types below.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    return WithKey(key, KEY_SET_VALUE, [&](Store& store, const OpenKey& open) -> LONG {
        if (!Find(store, open))
            return ERROR_KEY_DELETED;
        Value v;
        v.name = name ? name : "";
        v.type = type;
        v.data.assign(data, data + size);
        // A string stored without its terminator gets one, as Win32 does.
        if ((type == REG_SZ || type == REG_EXPAND_SZ) && (v.data.empty() || v.data.back() != 0))
            v.data.push_back(0);
        return store.Mutate([&](Tree& tree) {
            // The path is built again with AddChild because the key may so far exist only in the
            // defaults; its first stored value then creates it in the stored tree.
            Key* k = &tree.hives[open.hive];
            for (const std::string& part : open.path)
                k = k->AddChild(part);
            Value& slot = k->values[v.name];
            // Keeps the first spelling: writing PATH over a stored Path changes type and data but
            // not the name.
            if (!slot.name.empty())
                v.name = slot.name;
            slot = v;
            return static_cast<LONG>(ERROR_SUCCESS);
        });
    });
}

LONG RegDeleteValueA(HKEY key, const char* name)
{
    return WithKey(key, KEY_SET_VALUE, [&](Store& store, const OpenKey& open) {
        std::string valueName = name ? name : "";
        return store.Mutate([&](Tree& tree) {
            // Only the stored tree is searched. A value that exists just as a default gives
            // ERROR_FILE_NOT_FOUND, and deleting a stored one lets a default of that name show
            // again.
            Key* k = Walk(tree.hives[open.hive], open.path);
            return static_cast<LONG>(k && k->values.erase(valueName) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
        });
    });
}

LONG RegDeleteKeyA(HKEY key, const char* subKey)
{
    std::vector<std::string> parts = SplitKeyPath(subKey);
    // A path without parts would name the handle's own key or a hive, which this call does not
    // delete.
    if (parts.empty())
        return ERROR_INVALID_PARAMETER;
    return WithKey(key, 0, [&](Store& store, const OpenKey& open) {
        std::vector<std::string> parentPath = open.path;
        parentPath.insert(parentPath.end(), parts.begin(), parts.end() - 1);
        return store.Mutate([&](Tree& tree) {
            Key* parent = Walk(tree.hives[open.hive], parentPath);
            Key* target = parent ? parent->Child(parts.back()) : nullptr;
            if (!target)
                return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
            // Only a key without stored subkeys can go, so callers have to delete from the leaves
            // upward. Its values go with it.
            if (!target->subkeys.empty())
                return static_cast<LONG>(ERROR_ACCESS_DENIED);
            parent->subkeys.erase(parts.back());
            return static_cast<LONG>(ERROR_SUCCESS);
        });
    });
}

LONG RegEnumKeyExA(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t*, char*, uint32_t*, void*)
{
    return WithKey(key, KEY_ENUMERATE_SUB_KEYS, [&](Store& store, const OpenKey& open) -> LONG {
        Found f = Find(store, open);
        if (!f)
            return ERROR_KEY_DELETED;
        // Merges both trees by name before counting. emplace keeps the first entry, so the stored
        // spelling wins: stored App with defaults app and Software gives App at 0 and Software at
        // 1. The list is built anew for each call, so adding or deleting keys between calls shifts
        // the indexes.
        std::map<std::string, std::string, NoCaseLess> names;
        for (const Key* k : {static_cast<const Key*>(f.stored), f.defaults})
            if (k)
                for (const auto& [n, child] : k->subkeys)
                    names.emplace(n, child->name);
        if (index >= names.size())
            return ERROR_NO_MORE_ITEMS;
        return CopyName(std::next(names.begin(), index)->second, name, nameSize);
    });
}

LONG RegEnumValueA(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t*, uint32_t* type, uint8_t* data,
                   uint32_t* dataSize)
{
    return WithKey(key, KEY_QUERY_VALUE, [&](Store& store, const OpenKey& open) -> LONG {
        Found f = Find(store, open);
        if (!f)
            return ERROR_KEY_DELETED;
        std::map<std::string, const Value*, NoCaseLess> values;
        for (const Key* k : {static_cast<const Key*>(f.stored), f.defaults})
            if (k)
                for (const auto& [n, v] : k->values)
                    values.emplace(n, &v);
        if (index >= values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& v = *std::next(values.begin(), index)->second;
        LONG named = CopyName(v.name, name, nameSize);
        // If the name does not fit, the type, data and data size are left untouched.
        return named != ERROR_SUCCESS ? named : CopyOut(v, type, data, dataSize);
    });
}

void SetRegistryFile(std::string nativePath)
{
    Store& store = Store::Get();
    std::lock_guard lock(store.mutex);
    store.SetFile(std::move(nativePath));
}

std::string GetRegistryFile()
{
    Store& store = Store::Get();
    std::lock_guard lock(store.mutex);
    // The result is copied while the lock is still held, as File() returns a reference to a member
    // that SetRegistryFile can replace.
    return store.File();
}

} // namespace win32
