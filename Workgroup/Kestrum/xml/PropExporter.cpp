#include "Workgroup/Kestrum/xml/PropExporter.h"

#include "Workgroup/Kestrum/xml/LockProps.h"
#include "Workgroup/Kestrum/xml/NamespaceXmlWriter.h"

namespace kestrum {

namespace {

// Each field with its length in front, so that no two lists of fields give
// one key.
void AddField(std::string& key, const std::string& field)
{
    key += std::to_string(field.size());
    key += ':';
    key += field;
}

} // namespace

bool PropExporter::ContentKey(const Prop& prop)
{
    m_key.clear();
    // An XML property writes its captured text and nothing else; the lock
    // properties write their records under their own names.
    if (const auto* xml = dynamic_cast<const XmlProp*>(&prop)) {
        m_key = 'x';
        m_key += xml->GetXmlValue();
        return true;
    }
    if (const auto* supported = dynamic_cast<const SupportedLockProp*>(&prop)) {
        m_key = 's';
        for (const LockEntry& entry : supported->Records()) {
            AddField(m_key, entry.lockScope);
            AddField(m_key, entry.lockType);
        }
        return true;
    }
    if (const auto* discovery = dynamic_cast<const LockDiscoveryProp*>(&prop)) {
        m_key = 'd';
        for (const ActiveLock& lock : discovery->Records()) {
            AddField(m_key, lock.lockEntry.lockScope);
            AddField(m_key, lock.lockEntry.lockType);
            AddField(m_key, lock.depth);
            AddField(m_key, lock.owner.Text());
            AddField(m_key, lock.timeout);
            m_key += std::to_string(lock.lockToken.size());
            for (const std::string& token : lock.lockToken)
                AddField(m_key, token);
        }
        return true;
    }
    m_stream.str(std::string());
    NamespaceXmlWriter writer(m_stream, true, false);
    prop.Write(writer);
    m_key = 'w';
    m_key += m_stream.str();
    return false;
}

void PropExporter::Export(const Prop& prop, PropertyRecord& record)
{
    if (dynamic_cast<const StringProp*>(&prop)) {
        prop.Export(record);
        return;
    }
    const bool byContent = ContentKey(prop);
    if (auto it = m_kept.find(m_key); it != m_kept.end()) {
        record = it->second;
        return;
    }
    if (byContent)
        prop.Export(record);
    else
        record.SetFromXml(std::string_view(m_key).substr(1)); // what Export reads back
    if (m_kept.size() < kMaxKept && m_key.size() <= kMaxKeptContent)
        m_kept.emplace(m_key, record);
}

} // namespace kestrum
