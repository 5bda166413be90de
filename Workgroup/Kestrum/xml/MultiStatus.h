// The model of DAV:multistatus bodies (RFC 4918 §13) and the reader of
// response bodies that builds it: a DAV:multistatus root feeds a
// MultiStatusResponse, a DAV:prop root (a LOCK answer) a lock-discovery
// parser. Depths count from 0 at the root; at depth 4 and deeper every
// element is a property or property content.
#pragma once

#include "Workgroup/Kestrum/xml/LockProps.h"
#include "Workgroup/Kestrum/xml/Prop.h"
#include "Workgroup/Kestrum/xml/XmlParser.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kestrum {

struct DavResponse;
class PropExporter;

class Response {
public:
    explicit Response(std::string href) : m_href(std::move(href)) {}
    virtual ~Response() = default;

    virtual std::string GetHref() const { return m_href; }
    const std::string& HrefRef() const { return m_href; }
    virtual std::string GetDescription() const { return m_description; }
    virtual bool StartElement(const NamespaceName& name, int32_t depth) = 0;
    // `property` is the completed property at depth 4, else the candidate.
    virtual bool EndElement(const NamespaceName& name, const std::string& text, const Prop* property,
                            int32_t depth) = 0;
    virtual std::unique_ptr<Response> Clone() const = 0;
    // Adds what this response says to the members the record has.
    virtual void AddTo(DavResponse& response) const = 0;
    virtual void Dump(std::ostream& out) const;
    // AddTo with the exporter of the body's other responses.
    virtual void AddTo(DavResponse& response, PropExporter& exporter) const { AddTo(response); }
    // The end of a property at depth 4: EndElement with it, taking it over
    // when it is kept rather than keeping a clone.
    virtual bool EndProperty(const NamespaceName& name, const std::string& text, std::unique_ptr<Prop>& property)
    {
        return EndElement(name, text, property.get(), 4);
    }

protected:
    Response(const Response&) = default;

    std::string m_href;
    std::string m_description;
};

class PropStat {
public:
    PropStat() = default;
    PropStat(const PropStat& other) { Assign(other); }
    PropStat& operator=(const PropStat& other)
    {
        Assign(other);
        return *this;
    }
    PropStat(PropStat&&) noexcept = default;
    PropStat& operator=(PropStat&&) noexcept = default;
    virtual ~PropStat() = default;

    virtual void Assign(const PropStat& other);
    virtual void AddProp(const Prop& prop) { AddProp(prop.Clone()); }
    void AddProp(std::unique_ptr<Prop> prop)
    {
        if (m_props.empty())
            m_props.reserve(kPropsAhead);
        m_props.push_back(std::move(prop));
    }
    virtual void SetStatus(const std::string& status) { m_status = status; }
    virtual void SetDescription(const std::string& description) { m_description = description; }
    virtual size_t PropCount() const { return m_props.size(); }
    // The stored objects themselves, still owned here.
    virtual void GetProps(std::vector<const Prop*>& out) const;
    virtual std::string GetStatus() const { return m_status; }
    virtual std::string GetDescription() const { return m_description; }
    virtual void Dump(std::ostream& out) const;
    virtual void AddClones(const std::vector<std::unique_ptr<Prop>>& props);
    virtual void DeleteProps() { m_props.clear(); }
    // Moves its plain text properties to `spare`, while it holds fewer than
    // `most`; what stays is destroyed with DeleteProps.
    void GiveBackTextProps(std::vector<std::unique_ptr<Prop>>& spare, size_t most);

    // Read access without copies.
    const std::vector<std::unique_ptr<Prop>>& Props() const { return m_props; }
    const std::string& StatusRef() const { return m_status; }

private:
    // Room made with the first property: a resource's properties mostly
    // come in one propstat, and a listing asks for a handful.
    static constexpr size_t kPropsAhead = 8;

    std::vector<std::unique_ptr<Prop>> m_props;
    std::string m_status; // the status line as received
    std::string m_description;
};

class PropStatResponse : public Response {
public:
    explicit PropStatResponse(std::string href) : Response(std::move(href)) {}

    bool StartElement(const NamespaceName& name, int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, const Prop* property,
                    int32_t depth) override;
    std::unique_ptr<Response> Clone() const override;
    void AddTo(DavResponse& response) const override;
    void AddTo(DavResponse& response, PropExporter& exporter) const override;
    bool EndProperty(const NamespaceName& name, const std::string& text, std::unique_ptr<Prop>& property) override;
    void Dump(std::ostream& out) const override;
    virtual void GetPropStats(std::vector<PropStat>& out) const { out = m_propStat; }

    // Once handed over: made new for the response of `href`, its text
    // properties moved to `spare` (up to `most` there) and its propstats'
    // room kept for the next.
    void Reuse(std::string href, std::vector<std::unique_ptr<Prop>>& spare, size_t most);

private:
    std::vector<PropStat> m_propStat;
    std::vector<PropStat> m_emptied; // propstats with nothing in them, their room kept
};

class HrefResponse : public Response {
public:
    explicit HrefResponse(std::string href) : Response(std::move(href)) {}

    bool StartElement(const NamespaceName& name, int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, const Prop* property,
                    int32_t depth) override;
    std::unique_ptr<Response> Clone() const override;
    void AddTo(DavResponse& response) const override;
    void Dump(std::ostream& out) const override;
    virtual void GetHrefs(std::vector<std::string>& out) const { out = m_hrefs; }
    virtual std::string GetStatus() const { return m_status; }

private:
    std::vector<std::string> m_hrefs; // the hrefs after the first
    std::string m_status;
};

class MultiStatusResponse {
public:
    MultiStatusResponse();
    MultiStatusResponse(const MultiStatusResponse& other);
    MultiStatusResponse& operator=(const MultiStatusResponse& other);
    virtual ~MultiStatusResponse();

    // Copies responses and description, never the other's parse state.
    virtual void Assign(const MultiStatusResponse& other);
    // The stored objects themselves, still owned here.
    virtual void GetResponses(std::vector<const Response*>& out) const;
    virtual std::string GetDescription() const { return m_description; }
    virtual bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes,
                              const std::string& text, int32_t depth);
    virtual bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth);
    virtual void Clear();
    virtual void Dump(std::ostream& out) const;
    virtual void ResetParseState();
    virtual void AddClones(const std::vector<std::unique_ptr<Response>>& responses);
    virtual void DeleteResponses() { m_responses.clear(); }

    size_t ResponseCount() const { return m_responses.size(); }

    // With a record to hand over to, each response goes into it (AddTo) as
    // soon as it is complete, instead of being kept here: the body's model
    // never stands in memory whole. Null keeps them, as by default.
    void HandOverTo(DavResponse* record);
    // The responses handed over so far.
    size_t HandedOverCount() const { return m_handedOver; }
    // With `read` of the body's `size` bytes read, makes room in the
    // record's lists for what the rest of the body holds at the rate seen so
    // far, when the next response would make them grow: a large answer's
    // lists then grow about once for the rest of it instead of doubling
    // their way up, copied whole each time into memory not touched before.
    void ReserveAhead(uint64_t read, uint64_t size);

private:
    // The XML candidate of a text property is made only once something
    // needs it (a child element, or a text candidate that refuses), then
    // given the property's start event it would have seen: most properties
    // are text, and their XML capture would be thrown away.
    Prop* SecondaryProp();
    bool HasSecondaryProp() const { return m_secondaryProp || m_secondaryOwed; }
    void DropCandidates();

    struct StartEvent {
        NamespaceName name;
        std::vector<XmlAttribute> attributes;
        std::string text;
    };

    std::vector<std::unique_ptr<Response>> m_responses;
    std::string m_description;
    std::unique_ptr<Response> m_current;
    std::unique_ptr<Prop> m_primaryProp;
    std::unique_ptr<Prop> m_secondaryProp;
    StartEvent m_secondaryStart; // owed to the XML candidate not yet made, while m_secondaryOwed
    bool m_secondaryOwed = false;
    std::string m_pendingHref; // the first href until the response's kind is known
    DavResponse* m_handOver = nullptr;
    size_t m_handedOver = 0;
    size_t m_told = 0; // the responses that went into the record's list
    size_t m_statusesBefore = 0; // the record's lists when the hand-over began
    size_t m_responsesBefore = 0;
    std::unique_ptr<PropExporter> m_exporter; // made with the first hand-over
    // What a response handed over leaves for the next: the response itself
    // and its text properties, so that a listing's responses do not each
    // make their objects anew.
    std::unique_ptr<PropStatResponse> m_spareResponse;
    std::vector<std::unique_ptr<Prop>> m_spareTextProps;
};

// Calls AddTo of every response, in document order.
void AddResponsesTo(const MultiStatusResponse& multiStatus, DavResponse& response);

class DavResponseParser : public XmlParser {
public:
    DavResponseParser() = default;
    // Hands each response of a multistatus body over to the record as it
    // completes (MultiStatusResponse::HandOverTo).
    explicit DavResponseParser(DavResponse* handOver) { m_multiStatus.HandOverTo(handOver); }

    virtual bool IsMultiStatus() const { return m_sawMultiStatus; }
    virtual MultiStatusResponse GetMultiStatus() const { return m_multiStatus; }
    virtual LockDiscoveryProp GetLockDiscovery() const { return m_lockDiscovery; }

    // Read access without copies, for callers that only look.
    const MultiStatusResponse& MultiStatus() const { return m_multiStatus; }
    const LockDiscoveryProp& LockDiscovery() const { return m_lockDiscovery; }

protected:
    bool OnStartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes) override;
    bool OnEndElement(const NamespaceName& name) override;

private:
    MultiStatusResponse m_multiStatus;
    LockDiscoveryProp m_lockDiscovery;
    bool m_sawMultiStatus = false;
};

} // namespace kestrum
