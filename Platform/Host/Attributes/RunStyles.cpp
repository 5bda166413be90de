// The run style 0x21e: its database (0x20f), its paragraph alignments
// (0x210), the entries plug-ins' attributes put on it and its OpenType
// features. The class takes plug-ins' add-ins, which is how the CJK
// settings ride on it. Nothing here is stored: the host builds a run style
// afresh for each run it composes.
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace host {
namespace {

class CRunStyle final : public CZelImplementation<IRunStyle> {
public:
    explicit CRunStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CRunStyle() override
    {
        for (auto& e : m_entries)
            e.second->Release();
    }
    IDataBase* GetDataBase() override { return m_db; }
    void SetDataBase(IDataBase* db) override { m_db = db; }
    IZelUnknown* QueryEntry(ClassID key, ZelIID iid) override
    {
        const auto it = Find(key);
        return it == m_entries.end() ? nullptr : it->second->QueryInterface(iid);
    }
    void PutEntry(ClassID key, IZelUnknown* entry) override
    {
        if (!entry)
            return;
        entry->AddRef();
        const auto it = Find(key);
        if (it != m_entries.end()) {
            it->second->Release();
            it->second = entry;
        } else {
            m_entries.emplace_back(key, entry);
        }
    }
    int32_t CountEntries() override { return int32_t(m_entries.size()); }

private:
    // A run style holds a handful of entries: a search beats a map.
    std::vector<std::pair<ClassID, IZelUnknown*>>::iterator Find(ClassID key)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [key](const auto& e) { return e.first == key; });
    }

    IDataBase* m_db = nullptr;
    std::vector<std::pair<ClassID, IZelUnknown*>> m_entries;
};

class CCompositionStyle final : public CZelImplementation<ICompositionStyle> {
public:
    explicit CCompositionStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetAlignment() override { return m_alignment; }
    int32_t GetLastLineAlignment() override { return m_lastLine; }
    void SetAlignment(int32_t value) override { m_alignment = value; }
    void SetLastLineAlignment(int32_t value) override { m_lastLine = value; }

private:
    int32_t m_alignment = 0;
    int32_t m_lastLine = 0;
};

class CRunStyleFeatures final : public CZelImplementation<IRunStyleFeatures> {
public:
    explicit CRunStyleFeatures(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetFeature(int32_t tag, int32_t value) override
    {
        if (auto it = Find(tag); it != m_features.end())
            it->second = value;
        else
            m_features.emplace_back(tag, value);
    }
    void RemoveFeature(int32_t tag) override
    {
        if (auto it = Find(tag); it != m_features.end())
            m_features.erase(it);
    }
    bool16 GetFeature(int32_t tag, int32_t* value) override
    {
        const auto it = Find(tag);
        if (it == m_features.end())
            return kFalse;
        if (value)
            *value = it->second;
        return kTrue;
    }
    int32_t CountFeatures() override { return int32_t(m_features.size()); }
    void GetNthFeature(int32_t n, int32_t* tag, int32_t* value) override
    {
        if (n < 0 || n >= CountFeatures())
            return;
        if (tag)
            *tag = m_features[size_t(n)].first;
        if (value)
            *value = m_features[size_t(n)].second;
    }

private:
    std::vector<std::pair<int32_t, int32_t>>::iterator Find(int32_t tag)
    {
        return std::find_if(m_features.begin(), m_features.end(), [tag](const auto& f) { return f.first == tag; });
    }

    std::vector<std::pair<int32_t, int32_t>> m_features;
};

// Every entry class is of the kind 0x2405 (the host's entries derive from
// it; a plug-in's entry class names it as its parent) and of its own class.
bool IsOfKind(ClassID cls, ClassID kind) { return kind == kRunStyleEntryKindBoss || kind == cls; }

class CRunStyleEntry final : public CZelImplementation<IRunStyleEntry> {
public:
    explicit CRunStyleEntry(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 AddTo(IZelUnknown* runStyle, ClassID key, ClassID kind) override
    {
        InterfacePtr<IRunStyle> style(runStyle, IRunStyle::kDefaultIID);
        InterfacePtr<IBossIdentity> self(this, IBossIdentity::kDefaultIID);
        if (!style || !self || !IsOfKind(self->GetClass(), kind))
            return kFalse;
        m_key = key;
        style->PutEntry(key, this);
        return kTrue;
    }
    ClassID GetKey() override { return m_key; }

private:
    ClassID m_key = kInvalidClass;
};

} // namespace

std::string RegisterRunStyles(HostRegistrar& r)
{
    r.Implementation<CRunStyle>(kRunStyleImpl);
    r.Implementation<CCompositionStyle>(kCompositionStyleImpl);
    r.Implementation<CRunStyleFeatures>(kRunStyleFeaturesImpl);
    r.Implementation<CRunStyleEntry>(kRunStyleEntryImpl);
    std::string e = r.Class(kRunStyleBoss, kInvalidClass,
                            {{IRunStyle::kDefaultIID.Get(), kRunStyleImpl.Get()},
                             {ICompositionStyle::kDefaultIID.Get(), kCompositionStyleImpl.Get()},
                             {IRunStyleFeatures::kDefaultIID.Get(), kRunStyleFeaturesImpl.Get()}});
    e += r.Class(kRunStyleEntryKindBoss, kInvalidClass, {});
    e += r.Class(kRunStyleEntryBoss, kRunStyleEntryKindBoss, {{IRunStyleEntry::kDefaultIID.Get(), kRunStyleEntryImpl.Get()}});
    return e;
}

} // namespace host
