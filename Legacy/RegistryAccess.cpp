#include "Legacy/RegistryAccess.h"

#include "Legacy/StringRoutines.h"

namespace legacyreg {

namespace {

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(LowerAnsi(static_cast<unsigned char>(c)));
    return out;
}

Store* gCurrent = nullptr;

} // namespace

std::string MemoryStore::Fold(Root root, const std::string& subkey)
{
    std::string key = std::to_string(static_cast<int>(root)) + "\\" + Lower(subkey);
    while (!key.empty() && key.back() == '\\')
        key.pop_back();
    return key;
}

bool MemoryStore::CreateKey(Root root, const std::string& subkey)
{
    if (subkey.empty() || subkey.find("\\\\") != std::string::npos || subkey.front() == '\\')
        return false;
    std::string folded = Fold(root, subkey);
    for (size_t i = folded.find('\\', 2); i != std::string::npos; i = folded.find('\\', i + 1))
        m_keys[folded.substr(0, i)];
    m_keys[folded];
    return true;
}

bool MemoryStore::KeyExists(Root root, const std::string& subkey) const { return m_keys.count(Fold(root, subkey)) != 0; }

std::optional<Value> MemoryStore::Get(Root root, const std::string& subkey, const std::string& name) const
{
    auto key = m_keys.find(Fold(root, subkey));
    if (key == m_keys.end())
        return std::nullopt;
    auto value = key->second.find(Lower(name));
    if (value == key->second.end())
        return std::nullopt;
    return value->second;
}

bool MemoryStore::Set(Root root, const std::string& subkey, const std::string& name, const Value& value)
{
    auto key = m_keys.find(Fold(root, subkey));
    if (key == m_keys.end())
        return false;
    key->second[Lower(name)] = value;
    return true;
}

Store& CurrentStore()
{
    static MemoryStore builtIn;
    return gCurrent ? *gCurrent : builtIn;
}

void SetCurrentStore(Store* store) { gCurrent = store; }

} // namespace legacyreg
