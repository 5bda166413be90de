/*
 * Makes property records and reuses earlier ones where the content matches. Export sends an exact
 * StringProp to its own Export and anything else to ExportByContent, which has ContentKey fill
 * m_key and looks that up in m_kept before it makes a record. ExportAll gathers text properties
 * into one buffer and fills their records last, once the buffer has stopped growing. The key,
 * stream, name and text members are scratch space that later calls overwrite, so calls on one
 * exporter must not overlap.
 */
#include "Workgroup/Kestrum/xml/PropExporter.h"

#include "Workgroup/Kestrum/xml/LockProps.h"
#include "Workgroup/Kestrum/xml/NamespaceXmlWriter.h"

#include <typeinfo>

namespace kestrum {

namespace {

// Each field with its length in front, so that no two lists of fields give
// one key.
void AddField(std::string& key, const std::string& field)
{
    // The fields "ab" and "c" give 2:ab1:c, while "a" and "bc" give 1:a2:bc; joined without
    // lengths, both would be abc.
    key += std::to_string(field.size());
    key += ':';
    key += field;
}

} // namespace

bool PropExporter::ContentKey(const Prop& prop)
{
    m_key.clear();
    // An XML property writes its captured text and nothing else; the lock
    // properties write their records under their own names. Kinds match
    // exactly: a class derived from them might write otherwise.
    const std::type_info& kind = typeid(prop);
    if (kind == typeid(XmlProp)) {
        m_key = 'x';
        m_key += static_cast<const XmlProp&>(prop).XmlValueRef().View();
        return true;
    }
    if (kind == typeid(SupportedLockProp)) {
        m_key = 's';
        for (const LockEntry& entry : static_cast<const SupportedLockProp&>(prop).Records()) {
            AddField(m_key, entry.lockScope);
            AddField(m_key, entry.lockType);
        }
        return true;
    }
    if (kind == typeid(LockDiscoveryProp)) {
        m_key = 'd';
        for (const ActiveLock& lock : static_cast<const LockDiscoveryProp&>(prop).Records()) {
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
    // The stream is reused, so the text of the last property written must go before this one
    // writes.
    m_stream.str(std::string());
    NamespaceXmlWriter writer(m_stream, true, false);
    prop.Write(writer);
    m_key = 'w';
    m_key += m_stream.str();
    return false;
}

SharedText PropExporter::Name(const NamespaceName& name)
{
    m_fullName.assign(name.NamespaceRef()).append(name.LocalPartRef());
    // The set is searched by a view of m_fullName, so a name already known costs no new
    // SharedText.
    if (const auto found = m_names.find(std::string_view(m_fullName)); found != m_names.end())
        return *found;
    SharedText made(m_fullName);
    // Once the set is full a new name is still returned, only not shared with later records.
    if (m_names.size() < kMaxNames)
        m_names.insert(made);
    return made;
}

void PropExporter::Export(const Prop& prop, PropertyRecord& record)
{
    // The exact type is compared, so a class derived from StringProp goes by content like the
    // rest.
    if (typeid(prop) == typeid(StringProp))
        prop.Export(record);
    else
        ExportByContent(prop, record);
}

void PropExporter::ExportAll(std::span<const std::unique_ptr<Prop>> props, std::vector<PropertyRecord>& records)
{
    m_texts.clear();
    m_spans.clear();
    // The vector may already hold records, so property i belongs to records[first + i].
    const size_t first = records.size();
    for (size_t i = 0; i < props.size(); ++i) {
        // Every property gets its record here, text ones too, which keeps the order although those
        // are filled only after the loop.
        PropertyRecord& record = records.emplace_back();
        RecordTextSpans spans;
        const auto& prop = *props[i];
        if (typeid(prop) == typeid(StringProp) && static_cast<const StringProp&>(prop).AppendRecordTexts(m_texts, spans))
            m_spans.emplace_back(i, spans);
        else
            Export(*props[i], record);
    }
    if (m_spans.empty())
        return;
    // Made after the loop because m_texts may move as it grows; the spans are kept with property
    // indexes until this one shared buffer exists.
    const SharedText texts(m_texts);
    for (const auto& [i, spans] : m_spans)
        spans.SetRecord(records[first + i], Name(props[i]->NameRef()), texts);
}

void PropExporter::ExportByContent(const Prop& prop, PropertyRecord& record)
{
    const bool byContent = ContentKey(prop);
    if (auto it = m_kept.find(m_key); it != m_kept.end()) {
        // Copying clones the value object, so the kept record and the caller's stay independent.
        record = it->second;
        return;
    }
    if (byContent)
        prop.Export(record);
    else
        record.SetFromXml(std::string_view(m_key).substr(1)); // what Export reads back
    // Nothing is evicted: when the map is full, the kept records go on serving and new content is
    // made each time. The size compared includes the one-letter tag.
    if (m_kept.size() < kMaxKept && m_key.size() <= kMaxKeptContent)
        m_kept.emplace(m_key, record);
}

} // namespace kestrum
