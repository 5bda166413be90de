// What generic styles need of the host: the data of the style commands, the
// persistent name of a style, the role markers of style classes, and text
// descriptions with their utilities.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IHostRoleMarker.h"
#include "Platform/Public/IStyleSyncService.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <cstdio>
#include <vector>

namespace host {

namespace {

class CGenericStyleCmdData : public CZelImplementation<IGenericStyleCmdData> {
public:
    explicit CGenericStyleCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetName(const ZelString& name) override { m_name = name; }
    const ZelString& GetName() override { return m_name; }
    void SetIndex(int32_t index) override { m_index = index; }
    int32_t GetIndex() override { return m_index; }
    void SetSourceWorkspace(const UIDRef& w) override { m_source = w; }
    const UIDRef& GetSourceWorkspace() override { return m_source; }
    void SetTargetWorkspace(const UIDRef& w) override { m_target = w; }
    const UIDRef& GetTargetWorkspace() override { return m_target; }

private:
    ZelString m_name;
    int32_t m_index = -1;
    UIDRef m_source, m_target;
};

// A style's name, kept with the style (and with the tables of plug-ins that
// name their objects through it): the text, then its script and
// translatable mark. Those two follow the text only when either differs
// from the default (script 0, not translatable), so a name of the default
// kind is stored as the text alone, as before they were kept, and a record
// without them reads as the default.
class CStyleName : public CZelImplementation<IStringData> {
public:
    explicit CStyleName(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelString& value) override
    {
        if (value == m_name && value.GetScript() == m_name.GetScript() &&
            value.GetTranslatable() == m_name.GetTranslatable())
            return;
        m_name = value;
        ZelUnknownDirty();
    }
    const ZelString& GetString() override { return m_name; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferString(m_name);
        int16_t script = m_name.GetScript();
        bool16 translatable = m_name.GetTranslatable();
        if (s->IsWriting()) {
            if (script == ZelString::kDefaultScript && !translatable)
                return;
        } else {
            const int64_t size = s->Size(), at = s->Tell();
            if (s->GetStreamState() != kStreamStateGood || size < 0 || at < 0 || size - at < 3) {
                m_name.SetScript(ZelString::kDefaultScript);
                m_name.SetTranslatable(kFalse);
                return;
            }
        }
        s->XferInt16(script);
        s->XferBool16(translatable);
        if (s->IsReading()) {
            m_name.SetScript(script);
            m_name.SetTranslatable(translatable);
        }
    }

private:
    ZelString m_name;
};

class CStyleRole : public CZelImplementation<IHostRoleMarker> {
public:
    explicit CStyleRole(IZelUnknown* boss) : CZelImplementation(boss) {}
};

class CDescription : public CZelImplementation<IDescription> {
public:
    explicit CDescription(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountLines() override { return int32_t(m_lines.size()); }
    const Line& GetNthLine(int32_t n) override
    {
        static const Line none;
        return n >= 0 && size_t(n) < m_lines.size() ? m_lines[size_t(n)] : none;
    }
    void AddLine(const ZelString& key, const ZelString& value) override { m_lines.push_back({key, value}); }
    ZelString GetText(const ZelString& separator) override
    {
        std::string text;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            ZelString key = m_lines[i].key;
            key.Translate();
            if (i)
                text += separator.GetPlatformString();
            text += key.GetPlatformString() + ": " + m_lines[i].value.GetPlatformString();
        }
        return ZelString(text);
    }

private:
    std::vector<Line> m_lines;
};

class CDescriptionUtils : public CZelImplementation<IDescriptionUtils> {
public:
    explicit CDescriptionUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddTextLine(IDescription* d, const ZelString& key, const ZelString& text, bool16 translate) override
    {
        if (!d)
            return;
        ZelString value = text;
        if (translate)
            value.Translate();
        d->AddLine(key, value);
    }
    void AddRealLine(IDescription* d, const ZelString& key, double value) override
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", value);
        if (d)
            d->AddLine(key, ZelString(buf));
    }
    void AddBoolLine(IDescription* d, const ZelString& key, bool16 value) override
    {
        ZelString text = value ? m_on : m_off;
        text.Translate();
        if (d)
            d->AddLine(key, text);
    }
    void SetBoolKeys(const ZelString& on, const ZelString& off) override
    {
        m_on = on;
        m_off = off;
    }

private:
    ZelString m_on{"On"}, m_off{"Off"};
};

// The provider half of every style-sync class: it lists the class under the
// style-sync service; the class's own 0x199 does the work.
class CStyleSyncServiceProvider : public CServiceProvider {
public:
    explicit CStyleSyncServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kStyleSyncService) {}
};

} // namespace

std::string RegisterStyles(HostRegistrar& r)
{
    r.Implementation<CGenericStyleCmdData>(kGenericStyleCmdDataImpl);
    r.Implementation<CStyleName>(kStyleNameImpl);
    r.Implementation<CStyleRole>(kStyleListRoleImpl);
    r.Implementation<CStyleRole>(kStyleListRole2Impl);
    r.Implementation<CDescription>(kDescriptionImpl);
    r.Implementation<CDescriptionUtils>(kDescriptionUtilsImpl);
    r.Implementation<CStyleSyncServiceProvider>(kStyleSyncServiceProviderImpl);
    for (uint32_t iid : {0x16eu, 0x1012u})
        r.InterfaceType(ZelIID(iid), IHostRoleMarker::kDefaultIID);
    r.AddIn(kUtilsBoss, {{IDescriptionUtils::kDefaultIID.Get(), kDescriptionUtilsImpl.Get()}});
    return r.Class(kDescriptionBoss, kInvalidClass, {{IDescription::kDefaultIID.Get(), kDescriptionImpl.Get()}});
}

} // namespace host
