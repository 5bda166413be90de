// Prop: one WebDAV property as it arrives in a server's XML, fed the parse
// events of its element and everything inside it. StringProp keeps a text
// property, XmlProp captures the element as XML through its own writer.
// Special properties (the lock ones) are found in a process-wide factory
// registry keyed by name.
#pragma once

#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/NamespaceScopes.h"
#include "Workgroup/Kestrum/xml/NamespaceXmlWriter.h"
#include "Workgroup/Kestrum/xml/PropertyValue.h"
#include "Workgroup/Kestrum/xml/SharedText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrum {

class PropertyRecord;

class Prop {
public:
    explicit Prop(NamespaceName name) : m_nsName(std::move(name)) {}
    virtual ~Prop() = default;

    virtual void SetName(const NamespaceName& name) { m_nsName = name; }
    virtual NamespaceName GetName() const { return m_nsName; }
    virtual std::string GetStringValue() const { return m_stringValue; }
    // `text` is the trimmed character data since the previous element
    // event; `depth` counts from 0 at the document root. True: accepted.
    virtual bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes,
                              const std::string& text, int32_t depth) = 0;
    virtual bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth) = 0;
    virtual bool HasValue() const = 0;
    virtual std::unique_ptr<Prop> Clone() const = 0;
    // Writes this property as XML and reads that back into the record.
    virtual void Export(PropertyRecord& record) const;
    // Null for a plain-text property.
    virtual std::unique_ptr<PropertyValue> CreatePropertyValue() const { return nullptr; }
    virtual void Write(NamespaceXmlWriter& writer) const = 0;
    virtual void Dump(std::ostream& out) const;

    // Read access without a copy.
    const NamespaceName& NameRef() const { return m_nsName; }

protected:
    Prop(const Prop&) = default;
    Prop& operator=(const Prop&) = default;

    NamespaceName m_nsName;
    std::string m_stringValue;
};

std::ostream& operator<<(std::ostream& out, const Prop& prop);

// Where a text property's record texts stand in a buffer (StringProp's
// AppendRecordTexts): its XML text, and its value, which is a part of the
// XML text unless escaping changed it.
struct RecordTextSpans {
    size_t xmlAt = 0;
    size_t xmlSize = 0;
    size_t valueAt = 0;
    size_t valueSize = 0;

    // Fills the record once the buffer is shared text.
    void SetRecord(PropertyRecord& record, SharedText name, const SharedText& texts) const;
};

class StringProp : public Prop {
public:
    explicit StringProp(NamespaceName name) : Prop(std::move(name)) {}

    bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes, const std::string& text,
                      int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth) override;
    bool HasValue() const override { return !m_stringValue.empty(); }
    std::unique_ptr<Prop> Clone() const override;
    // The record that writing and reading back would give, made directly
    // whenever reading back cannot change the text (no CR, nothing to trim,
    // a namespace without white space); otherwise written and read back.
    void Export(PropertyRecord& record) const override;
    // The texts of the record that Export makes directly, appended to `out`;
    // false, with `out` unchanged, when only writing and reading back tells.
    bool AppendRecordTexts(std::string& out, RecordTextSpans& spans) const;
    void Write(NamespaceXmlWriter& writer) const override;
    void Dump(std::ostream& out) const override;
    // As new for the property of that name, keeping the room its texts had.
    void Reuse(const NamespaceName& name);

private:
    int32_t m_depth = 0;
};

class XmlProp : public Prop {
public:
    explicit XmlProp(NamespaceName name);
    ~XmlProp() override;

    bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes, const std::string& text,
                      int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth) override;
    bool HasValue() const override { return !m_xmlValue.empty(); }
    std::unique_ptr<Prop> Clone() const override;
    std::unique_ptr<PropertyValue> CreatePropertyValue() const override;
    void Write(NamespaceXmlWriter& writer) const override;
    void Dump(std::ostream& out) const override;
    virtual void Assign(const XmlProp& other);
    virtual std::string GetXmlValue() const { return m_xmlValue.String(); }
    // The captured text itself, shared with the values made from it.
    const SharedText& XmlValueRef() const { return m_xmlValue; }

private:
    NamespaceXmlWriter& Writer();

    // Made on first use: clones that are only stored never need them.
    std::unique_ptr<std::ostringstream> m_stream;
    std::unique_ptr<NamespaceXmlWriter> m_writer; // writes into *m_stream
    SharedText m_xmlValue;
    int32_t m_depth = 0;
};

// Returns a new, empty parser for the property of the given name.
using PropFactory = std::unique_ptr<Prop> (*)(const NamespaceName& name);

// Replaces an earlier factory of the same name.
void RegisterPropFactory(const NamespaceName& name, PropFactory factory);
// Null when none is registered; names compare byte for byte.
PropFactory FindPropFactory(const NamespaceName& name);

} // namespace kestrum
