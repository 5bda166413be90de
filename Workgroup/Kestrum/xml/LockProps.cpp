// The two lock parsers are state machines over depth relative to their own
// property element (d): d+1 activelock or lockentry, d+2 their parts, d+3 the
// scope and type words and lock-token hrefs. DAV:owner content is captured
// as XML whatever it holds.
#include "Workgroup/Kestrum/xml/LockProps.h"

#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/PropertyRecordParser.h"

namespace kestrum {

namespace {

const char kDav[] = "DAV:";

void DumpEntry(std::ostream& out, const LockEntry& entry)
{
    out << "(lockScope = " << entry.lockScope << ", lockType = " << entry.lockType << ")";
}

// A missing word leaves the outer element empty rather than writing a tag
// without a local part.
void WriteWord(NamespaceXmlWriter& writer, std::string_view outer, const std::string& word)
{
    writer.StartElement(kDav, outer);
    if (!word.empty()) {
        writer.StartElement(kDav, word);
        writer.EndElement(kDav, word);
    }
    writer.EndElement(kDav, outer);
}

void WriteTextElement(NamespaceXmlWriter& writer, std::string_view local, const std::string& text)
{
    writer.StartElement(kDav, local);
    writer.SetText(text);
    writer.EndElement(kDav, local);
}

} // namespace

void ActiveLock::Dump(std::ostream& out) const
{
    out << "lockEntry = ";
    DumpEntry(out, lockEntry);
    out << '\n' << "depth = " << depth << '\n';
    if (!owner.Text().empty())
        out << "owner:" << owner.Text() << '\n';
    if (!timeout.empty())
        out << "timeout = " << timeout << '\n';
    if (!lockToken.empty()) {
        out << "lockToken:" << '\n';
        for (size_t i = 0; i < lockToken.size(); ++i) {
            out << "lockToken[" << i << "] = " << lockToken[i];
            if (i + 1 < lockToken.size())
                out << '\n';
        }
    }
}

// Validity is read from the member because the parameter has been moved from by then. This depends
// on m_activeLocks being declared before m_isValid, as members are initialised in declaration
// order.
LockDiscoveryPropertyValue::LockDiscoveryPropertyValue(std::vector<ActiveLock> activeLocks)
    : m_activeLocks(std::move(activeLocks)), m_isValid(!m_activeLocks.empty())
{
}

LockDiscoveryPropertyValue::LockDiscoveryPropertyValue(PropertyRecord& record)
{
    // FromXml never answers null, so parsed is read without a test. Its members are copied before
    // it is moved into the record; the lock list is shared by pointer, so the record's object and
    // this one read the same vector.
    std::unique_ptr<LockDiscoveryPropertyValue> parsed = FromXml(record.m_xml);
    m_activeLocks = parsed->m_activeLocks;
    m_isValid = parsed->m_isValid;
    record.SetValueObject(std::move(parsed));
}

// The text goes through the general record parser, and the value found in the local record is
// copied out, since that record ends with this call.
std::unique_ptr<LockDiscoveryPropertyValue> LockDiscoveryPropertyValue::FromXml(std::string_view xml)
{
    PropertyRecordParser parser;
    PropertyRecord record;
    if (parser.Parse(xml, true)) {
        parser.GetResult(&record);
        auto* value = dynamic_cast<const LockDiscoveryPropertyValue*>(record.m_valueObject.get());
        // The cast answers null both for a record without a value object and for one holding
        // another kind of value. The name is compared as namespace followed by local part, so a
        // lockdiscovery of another namespace ends in the invalid value below.
        if (value && value->IsValid() && record.m_name == "DAV:lockdiscovery")
            return std::make_unique<LockDiscoveryPropertyValue>(*value);
    }
    return std::make_unique<LockDiscoveryPropertyValue>();
}

void LockDiscoveryPropertyValue::Dump(std::ostream& out) const
{
    out << "LockDiscoveryPropertyValue::activeLocks" << '\n';
    for (const ActiveLock& lock : m_activeLocks.Records()) {
        lock.Dump(out);
        out << '\n';
    }
    out << "LockDiscoveryPropertyValue::isValid = " << (m_isValid ? 1 : 0) << '\n';
}

std::unique_ptr<PropertyValue> LockDiscoveryPropertyValue::Clone() const
{
    return std::make_unique<LockDiscoveryPropertyValue>(*this);
}

SupportedLockPropertyValue::SupportedLockPropertyValue(std::vector<LockEntry> supportedLocks)
    : m_supportedLocks(std::move(supportedLocks)), m_isValid(!m_supportedLocks.empty())
{
}

void SupportedLockPropertyValue::Dump(std::ostream& out) const
{
    out << "SupportedLockPropertyValue::supportedLocks" << '\n';
    for (const LockEntry& entry : m_supportedLocks.Records()) {
        DumpEntry(out, entry);
        out << '\n';
    }
    out << "SupportedLockPropertyValue::isValid = " << (m_isValid ? 1 : 0) << '\n';
}

std::unique_ptr<PropertyValue> SupportedLockPropertyValue::Clone() const
{
    return std::make_unique<SupportedLockPropertyValue>(*this);
}

// The capture, the skip depth and the two flags are not named here and so take their defaults from
// the class. The base copies m_depth, which is put back to 0 as the copy has not entered any
// element.
LockDiscoveryProp::LockDiscoveryProp(const LockDiscoveryProp& other) : LockListProp(other) { m_depth = 0; }

LockDiscoveryProp& LockDiscoveryProp::operator=(const LockDiscoveryProp& other)
{
    // Assigning to itself must change nothing: the resets below would cut off a parse in progress.
    if (this != &other) {
        LockListProp::operator=(other);
        m_ownerCapture.reset();
        m_depth = 0;
        m_skipDepth = -1;
        m_inLockScope = m_inLockType = false;
    }
    return *this;
}

LockDiscoveryProp::~LockDiscoveryProp() = default;

bool LockDiscoveryProp::StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes,
                                     const std::string& text, int32_t depth)
{
    // With the property element at depth 1, d is 1, activelock is read at 2, its parts at 3 and
    // the words and hrefs at 4.
    const int32_t d = Enter(name, text, depth);
    if (depth == d)
        return name.IsDav("lockdiscovery");
    if (depth == d + 1) {
        if (!name.IsDav("activelock"))
            return false;
        // The record is added on the start, so that the parts that follow can write to back(). It
        // therefore stays in the list even when the end of the activelock is refused.
        m_records.emplace_back();
        return true;
    }
    // Stands before the tests for deeper levels, so that nothing inside a skipped part is read.
    // With d at 0, a DAV:lockroot at depth 2 sets m_skipDepth to 2, and its href at 3 is accepted
    // here without a look at its name.
    if (m_skipDepth >= 0 && depth > m_skipDepth)
        return true;
    if (depth == d + 2) {
        if (name.IsDav("lockscope"))
            m_inLockScope = true;
        else if (name.IsDav("locktype"))
            m_inLockType = true;
        else if (name.IsDav("owner")) {
            m_ownerCapture = std::make_unique<XmlProp>(NamespaceName(kDav, "owner"));
            m_ownerCapture->StartElement(name, attributes, text, depth);
        } else if (!name.IsDav("depth") && !name.IsDav("timeout") && !name.IsDav("locktoken")) {
            // Unknown parts of a lock (DAV:lockroot of RFC 4918 §14.12, or
            // extensions) are skipped whole, as RFC 4918 §17 asks.
            if (m_records.empty())
                return false;
            m_skipDepth = depth;
        }
        return true;
    }
    // Comes before the list of known words: an owner may hold any element, and a DAV:href in it
    // belongs to the owner, not to the lock's tokens.
    if (depth >= d + 3 && m_ownerCapture) {
        m_ownerCapture->StartElement(name, attributes, text, depth);
        return true;
    }
    // Only the name counts here; whether a scope or type word has the right parent is settled at
    // its end by the two flags.
    if (depth == d + 3)
        return name.IsDav("href") || name.IsDav("exclusive") || name.IsDav("shared") || name.IsDav("write");
    return false;
}

bool LockDiscoveryProp::EndElement(const NamespaceName& name, const std::string& text, int32_t depth)
{
    m_stringValue += text;
    const int32_t d = m_depth;
    // Without an activelock there is no record to fill, and back() below needs one.
    if (m_records.empty() && depth > d)
        return false;
    // Only the end of the skipped element itself lifts the skip; ends below it are accepted
    // unread. The next part of the lock is then read as usual.
    if (m_skipDepth >= 0 && depth >= m_skipDepth) {
        if (depth == m_skipDepth)
            m_skipDepth = -1;
        return true;
    }
    if (depth >= d + 3 && m_ownerCapture) {
        m_ownerCapture->EndElement(name, text, depth);
        return true;
    }
    if (depth == d + 3) {
        ActiveLock& lock = m_records.back();
        // A flag is raised by the start of lockscope or locktype and lowered by the first word
        // that fits, so a second scope word in the same lockscope is refused and the first one
        // stands.
        if (name.IsDav("href")) {
            lock.lockToken.push_back(text);
        } else if (name.IsDav("exclusive") && m_inLockScope) {
            lock.lockEntry.lockScope = "exclusive";
            m_inLockScope = false;
        } else if (name.IsDav("shared") && m_inLockScope) {
            lock.lockEntry.lockScope = "shared";
            m_inLockScope = false;
        } else if (name.IsDav("write") && m_inLockType) {
            lock.lockEntry.lockType = "write";
            m_inLockType = false;
        } else {
            return false;
        }
        return true;
    }
    if (depth > d + 3)
        return false;
    if (depth == d + 2) {
        ActiveLock& lock = m_records.back();
        // An element without a word passes here; the end of the activelock notices the empty scope
        // or type.
        if (name.IsDav("lockscope") || name.IsDav("locktype"))
            return true;
        if (name.IsDav("locktoken"))
            return !lock.lockToken.empty();
        if (name.IsDav("depth")) {
            lock.depth = text;
            return true;
        }
        if (name.IsDav("timeout")) {
            lock.timeout = text;
            return true;
        }
        if (name.IsDav("owner")) {
            if (!m_ownerCapture)
                return false;
            // The capture must see its own end before its XML is taken. It is dropped afterwards,
            // or the hrefs of a DAV:locktoken that follows would go to it instead of the lock.
            m_ownerCapture->EndElement(name, text, depth);
            lock.owner = XmlPropertyValue(std::string_view(m_ownerCapture->GetXmlValue()));
            m_ownerCapture.reset();
            return true;
        }
        return false;
    }
    if (depth == d + 1) {
        // Scope, type and depth are the parts a lock must have. Refusing the end does not remove
        // the record, so an incomplete lock is still listed.
        const ActiveLock& lock = m_records.back();
        return name.IsDav("activelock") && !lock.lockEntry.lockScope.empty() && !lock.lockEntry.lockType.empty() &&
               !lock.depth.empty();
    }
    if (depth == d)
        return name.IsDav("lockdiscovery");
    return false;
}

// Scope, type and depth elements are written even when empty, while owner, time-out and tokens are
// left out when missing. The owner is held as XML already, hence WriteRaw rather than SetText.
void LockDiscoveryProp::WriteRecord(NamespaceXmlWriter& writer, const ActiveLock& lock)
{
    writer.StartElement(kDav, "activelock");
    WriteWord(writer, "lockscope", lock.lockEntry.lockScope);
    WriteWord(writer, "locktype", lock.lockEntry.lockType);
    WriteTextElement(writer, "depth", lock.depth);
    if (const std::string owner = lock.owner.Text(); !owner.empty())
        writer.WriteRaw(owner, true);
    if (!lock.timeout.empty())
        WriteTextElement(writer, "timeout", lock.timeout);
    if (!lock.lockToken.empty()) {
        writer.StartElement(kDav, "locktoken");
        for (const std::string& token : lock.lockToken)
            WriteTextElement(writer, "href", token);
        writer.EndElement(kDav, "locktoken");
    }
    writer.EndElement(kDav, "activelock");
}

void LockDiscoveryProp::DumpRecord(std::ostream& out, const ActiveLock& lock)
{
    out << ':';
    lock.Dump(out);
}

bool SupportedLockProp::StartElement(const NamespaceName& name, const std::vector<XmlAttribute>&,
                                     const std::string& text, int32_t depth)
{
    const int32_t d = Enter(name, text, depth);
    if (depth == d)
        return name.IsDav("supportedlock");
    if (depth == d + 1)
        return name.IsDav("lockentry");
    if (depth == d + 2) {
        if (name.IsDav("lockscope"))
            return m_inLockScope = true;
        if (name.IsDav("locktype"))
            return m_inLockType = true;
        return false;
    }
    if (depth == d + 3)
        return name.IsDav("exclusive") || name.IsDav("shared") || name.IsDav("write");
    return false;
}

// Scope and type gather in m_currentScope and m_currentType, and a record is made only when the
// lockentry ends, not when it starts.
bool SupportedLockProp::EndElement(const NamespaceName& name, const std::string& text, int32_t depth)
{
    m_stringValue += text;
    const int32_t d = m_depth;
    if (depth == d + 3) {
        if ((name.IsDav("exclusive") || name.IsDav("shared")) && m_inLockScope) {
            m_currentScope = name.LocalPart();
            m_inLockScope = false;
            return true;
        }
        if (name.IsDav("write") && m_inLockType) {
            m_currentType = "write";
            m_inLockType = false;
            return true;
        }
        return false;
    }
    if (depth == d + 2)
        return name.IsDav("lockscope") || name.IsDav("locktype");
    if (depth == d + 1) {
        // A refused entry leaves its words in place for the next one: scope exclusive alone, then
        // type write alone, give one record of exclusive and write at the second end. Once a
        // record is made both are cleared, so that the following entry must bring its own.
        if (!name.IsDav("lockentry") || m_currentScope.empty() || m_currentType.empty())
            return false;
        m_records.push_back(LockEntry{m_currentScope, m_currentType});
        m_currentScope.clear();
        m_currentType.clear();
        return true;
    }
    if (depth == d)
        return name.IsDav("supportedlock");
    return false;
}

void SupportedLockProp::WriteRecord(NamespaceXmlWriter& writer, const LockEntry& entry)
{
    writer.StartElement(kDav, "lockentry");
    WriteWord(writer, "lockscope", entry.lockScope);
    WriteWord(writer, "locktype", entry.lockType);
    writer.EndElement(kDav, "lockentry");
}

void SupportedLockProp::DumpRecord(std::ostream& out, const LockEntry& entry)
{
    out << " = ";
    DumpEntry(out, entry);
}

std::unique_ptr<Prop> NewLockDiscoveryProp(const NamespaceName& name)
{
    return std::make_unique<LockDiscoveryProp>(name);
}

std::unique_ptr<Prop> NewSupportedLockProp(const NamespaceName& name)
{
    return std::make_unique<SupportedLockProp>(name);
}

void RegisterLockDiscoveryProp()
{
    RegisterPropFactory(NamespaceName(kDav, "lockdiscovery"), &NewLockDiscoveryProp);
}

void RegisterSupportedLockProp()
{
    RegisterPropFactory(NamespaceName(kDav, "supportedlock"), &NewSupportedLockProp);
}

} // namespace kestrum
