// IConversionProvider (IID 0x162): how a plug-in brings data of an older
// format of its own up to date when a document is opened: which
// conversions it offers (format from -> to), which classes and
// implementations each converts or drops, and the conversion of one
// implementation's stored bytes. CConversionProvider (SDK base) answers
// the removed-class, removed-plug-in and alias questions from declarations.
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"

#include <utility>
#include <vector>

// The service of conversion providers: a plug-in's provider class pairs its
// 0x162 with the host's provider implementation 0x186 (0x124).
constexpr ServiceID kConversionService{0x7f02a};

class IConversionProvider : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x162};
    // What ShouldConvertClass answers.
    enum ClassConversion : int32_t { kNoConversion = 0, kConvertClass = 1, kRemoveClass = 2 };

    // 3: converts the stored bytes of `id` (length bytes from `in`) into `out`.
    virtual void ConvertImplementationData(ImplementationID* outID, ImplementationID id, void* unused, int32_t n,
                                           int32_t length, IZelStream* in, IZelStream* out, void* unused2) = 0;
    // 4: kInvalidClass drops the class's objects.
    virtual void ConvertClassID(ClassID* outClass, ClassID cls, void* unused, int32_t n) = 0;
    virtual int32_t CountConversions() = 0;                                   // 5
    virtual void GetNthConversion(int32_t n, VersionID* from, VersionID* to) = 0; // 6
    virtual int32_t CountRemovedImplementations(int32_t n) = 0;               // 7
    virtual ImplementationID GetNthRemovedImplementation(int32_t n, int32_t i) = 0; // 8
    virtual int32_t CountRemovedPlugins(int32_t n) = 0;                       // 9
    virtual PluginID GetNthRemovedPlugin(int32_t n, int32_t i) = 0;           // 10
    virtual int32_t CountClassAliases(int32_t n) = 0;                         // 11
    virtual int32_t CountImplementationAliases(int32_t n) = 0;                // 12
    virtual void GetNthClassAlias(int32_t n, int32_t i, ClassID* from, ClassID* to) = 0; // 13
    virtual void GetNthImplementationAlias(int32_t n, int32_t i, ImplementationID* from, ImplementationID* to) = 0; // 14
    virtual int32_t CountPlugins() = 0;                                        // 15
    virtual PluginID GetNthPlugin(int32_t i) = 0;                             // 16
    virtual void GetPluginVersionFormat(PluginID plugin, VersionID* format) = 0; // 17
    virtual bool16 ShouldConvertImplementation(ImplementationID id, void* unused, int32_t n) = 0; // 18
    virtual int32_t ShouldConvertClass(ClassID cls, void* unused, int32_t n) = 0; // 19

protected:
    ~IConversionProvider() = default;
};

// The SDK base: a provider made for its plug-in, answering the questions of
// slots 7-17 from what its constructor declares (classes removed at a
// format). The conversions themselves are the subclass's.
class CConversionProvider : public CZelImplementation<IConversionProvider> {
public:
    CConversionProvider(PluginID plugin, IZelUnknown* boss) : CZelImplementation(boss), m_plugin(plugin) {}

    int32_t CountRemovedImplementations(int32_t) override { return 0; }
    ImplementationID GetNthRemovedImplementation(int32_t, int32_t) override { return kInvalidImpl; }
    int32_t CountRemovedPlugins(int32_t) override { return 0; }
    PluginID GetNthRemovedPlugin(int32_t, int32_t) override { return kInvalidPlugin; }
    int32_t CountClassAliases(int32_t) override { return 0; }
    int32_t CountImplementationAliases(int32_t) override { return 0; }
    void GetNthClassAlias(int32_t, int32_t, ClassID*, ClassID*) override {}
    void GetNthImplementationAlias(int32_t, int32_t, ImplementationID*, ImplementationID*) override {}
    int32_t CountPlugins() override { return 1; }
    PluginID GetNthPlugin(int32_t i) override { return i == 0 ? m_plugin : kInvalidPlugin; }
    void GetPluginVersionFormat(PluginID plugin, VersionID* format) override
    {
        if (format && plugin == m_plugin && !m_removed.empty())
            *format = {m_plugin, m_removed.back().major, m_removed.back().minor};
    }

    // The classes declared removed at a format (major, minor), in order.
    struct RemovedClass {
        ClassID cls;
        int16_t major, minor;
    };
    const std::vector<RemovedClass>& RemovedClasses() const { return m_removed; }

protected:
    void RemoveClass(ClassID cls, int16_t major, int16_t minor) { m_removed.push_back({cls, major, minor}); }

private:
    PluginID m_plugin;
    std::vector<RemovedClass> m_removed;
};

// A provider of one step (from -> to) that converts the stored bytes of the
// implementations it names and keeps every class as it is; the subclass
// converts the bytes (slot 3) and may still answer for classes itself.
class COneStepConversionProvider : public CConversionProvider {
public:
    COneStepConversionProvider(PluginID plugin, IZelUnknown* boss, VersionID from, VersionID to,
                               std::vector<ImplementationID> converted)
        : CConversionProvider(plugin, boss), m_from(from), m_to(to), m_converted(std::move(converted))
    {
    }

    void ConvertClassID(ClassID* outClass, ClassID cls, void*, int32_t) override
    {
        if (outClass)
            *outClass = cls;
    }
    int32_t CountConversions() override { return 1; }
    void GetNthConversion(int32_t n, VersionID* from, VersionID* to) override
    {
        if (n != 0)
            return;
        if (from)
            *from = m_from;
        if (to)
            *to = m_to;
    }
    bool16 ShouldConvertImplementation(ImplementationID id, void*, int32_t n) override
    {
        if (n != 0)
            return kFalse;
        for (ImplementationID c : m_converted)
            if (c == id)
                return kTrue;
        return kFalse;
    }
    int32_t ShouldConvertClass(ClassID, void*, int32_t) override { return kNoConversion; }

private:
    VersionID m_from, m_to;
    std::vector<ImplementationID> m_converted;
};
