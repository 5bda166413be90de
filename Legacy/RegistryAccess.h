// The registry as this library reaches it: keys under the four roots, text
// and number values. One store serves the process; until the shared
// registry layer is in place it is a key tree in memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace legacyreg {

enum class Root { CurrentUser, ClassesRoot, LocalMachine, Users };

using Value = std::variant<std::string, uint32_t>;

class Store {
public:
    virtual ~Store() = default;
    // Creates the key and its parents; false when it cannot be.
    virtual bool CreateKey(Root root, const std::string& subkey) = 0;
    [[nodiscard]] virtual bool KeyExists(Root root, const std::string& subkey) const = 0;
    // The value, or nullopt; an empty name is the key's default value.
    [[nodiscard]] virtual std::optional<Value> Get(Root root, const std::string& subkey,
                                                   const std::string& name) const = 0;
    virtual bool Set(Root root, const std::string& subkey, const std::string& name, const Value& value) = 0;
};

// Keys and names compared without regard to case, as the registry does.
class MemoryStore final : public Store {
public:
    bool CreateKey(Root root, const std::string& subkey) override;
    bool KeyExists(Root root, const std::string& subkey) const override;
    std::optional<Value> Get(Root root, const std::string& subkey, const std::string& name) const override;
    bool Set(Root root, const std::string& subkey, const std::string& name, const Value& value) override;

private:
    static std::string Fold(Root root, const std::string& subkey);
    std::map<std::string, std::map<std::string, Value>> m_keys;
};

// The process's store (a MemoryStore unless replaced).
Store& CurrentStore();
// Replaces the store; null restores the built-in one. The caller keeps
// ownership and keeps the store alive while it is current.
void SetCurrentStore(Store* store);

} // namespace legacyreg
