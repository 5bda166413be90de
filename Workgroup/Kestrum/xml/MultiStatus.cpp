// Within one response the first href waits in m_pendingHref until a status,
// a propstat or a second href says which kind of response it is. Within one
// property two candidates (typed or text, and XML) run until one refuses.
#include "Workgroup/Kestrum/xml/MultiStatus.h"

#include "Workgroup/Kestrum/http/DavRecords.h"
#include "Workgroup/Kestrum/xml/PropExporter.h"
#include "Workgroup/Kestrum/xml/PropertyRecordParser.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace kestrum {

namespace {

const std::string kStars(45, '*');
const std::string kDashes(45, '-');

void DumpDescription(std::ostream& out, const char* label, const std::string& description)
{
    if (!description.empty())
        out << label << '"' << description << '"' << '\n';
}

// The share of a body read before its lists grow ahead (ReserveAhead): the
// rate is taken from enough of it, and room made for at most some 36 times
// what was added, which a body whose head is denser than the rest leaves
// unused, never touched.
constexpr uint64_t kShareSeen = 32;

// The text properties kept from one response for the next: more than a
// listing asks for, fewer than an allprop answer may hold.
constexpr size_t kMostSpareTextProps = 32;

// A list that `responses` responses have added to since it held `before`
// entries, grown for `rest` times as much again when the next response
// would not fit.
template <class Entry>
void ReserveForRest(std::vector<Entry>& list, size_t before, size_t responses, double rest)
{
    // Nothing was added, so there is no rate to go by. This is also what happens to the list of
    // resources when each is taken off again after its callback.
    if (list.size() <= before)
        return;
    const size_t added = list.size() - before;
    // The division needs at least one response, which ReserveAhead makes sure of. With 100 entries
    // from 50 responses this gives 3, one more than the average.
    const size_t next = added / responses + 1; // what a response adds, and some
    if (list.size() + next <= list.capacity())
        return;
    // With 100 entries, all added by 50 responses, a capacity of 100 and rest at 9, wanted is 100
    // + 1012 + 3 = 1115. That is more than twice the capacity, so the list grows once to 1115.
    const size_t wanted = list.size() + size_t(double(added) * rest * 1.125) + next;
    // Less than doubling is what growing does anyway.
    if (wanted > 2 * list.capacity())
        list.reserve(wanted);
}

} // namespace

void Response::Dump(std::ostream& out) const
{
    out << "Response::m_href = " << m_href << '\n';
    DumpDescription(out, "Response::m_description = ", m_description);
}

void PropStat::Assign(const PropStat& other)
{
    // Assigning to itself would otherwise delete the properties before they could be cloned.
    if (this == &other)
        return;
    m_status = other.m_status;
    m_description = other.m_description;
    DeleteProps();
    AddClones(other.m_props);
}

// The pointers are borrowed: they hold only as long as this object keeps its properties.
void PropStat::GetProps(std::vector<const Prop*>& out) const
{
    out.clear();
    for (const auto& prop : m_props)
        out.push_back(prop.get());
}

void PropStat::AddClones(const std::vector<std::unique_ptr<Prop>>& props)
{
    for (const auto& prop : props)
        m_props.push_back(prop->Clone());
}

// The exact type is asked for, not a base, because MultiStatusResponse later casts what it takes
// from the spare list to StringProp unchecked. Properties moved out leave null pointers in
// m_props, which GetProps and Dump do not expect, so the caller must follow with DeleteProps as
// PropStatResponse::Reuse does.
void PropStat::GiveBackTextProps(std::vector<std::unique_ptr<Prop>>& spare, size_t most)
{
    for (auto& prop : m_props)
        if (spare.size() < most && prop)
            if (const Prop& kept = *prop; typeid(kept) == typeid(StringProp))
                spare.push_back(std::move(prop));
}

void PropStat::Dump(std::ostream& out) const
{
    for (size_t i = 0; i < m_props.size(); ++i) {
        out << "PropStat::m_props[" << i << "]" << '\n';
        m_props[i]->Dump(out);
    }
    out << "PropStat::m_status = " << m_status << '\n';
    DumpDescription(out, "PropStat::m_description = ", m_description);
}

bool PropStatResponse::StartElement(const NamespaceName& name, int32_t depth)
{
    if (depth == 2) {
        if (name.IsDav("propstat")) {
            // Room for the usual two (the found properties and the missing
            // ones) with the first.
            if (m_propStat.empty())
                m_propStat.reserve(2);
            // Reuse leaves emptied entries in m_emptied; taking one from there saves building a
            // new one for each propstat.
            if (m_emptied.empty()) {
                m_propStat.emplace_back();
            } else {
                m_propStat.push_back(std::move(m_emptied.back()));
                m_emptied.pop_back();
            }
            return true;
        }
        return name.IsDav("href") || name.IsDav("responsedescription");
    }
    if (depth == 3)
        return name.IsDav("prop") || name.IsDav("status") || name.IsDav("responsedescription");
    return false;
}

// MultiStatusResponse calls this for depths 3 and 2 only and brings finished properties through
// EndProperty, which takes them over. Without a propstat there is no entry for back(), so such an
// end is refused whatever its name.
bool PropStatResponse::EndElement(const NamespaceName& name, const std::string& text, const Prop* property,
                                  int32_t depth)
{
    if (m_propStat.empty())
        return false;
    PropStat& last = m_propStat.back();
    if (depth == 4) {
        if (!property)
            return false;
        last.AddProp(*property);
        return true;
    }
    if (depth == 3) {
        if (name.IsDav("prop"))
            return true;
        if (name.IsDav("status")) {
            last.SetStatus(text);
            return true;
        }
        if (name.IsDav("responsedescription")) {
            last.SetDescription(text);
            return true;
        }
        return false;
    }
    if (depth == 2) {
        // A propstat needs a property and a status line. Refusing its end leaves the entry in
        // m_propStat with what it had.
        if (name.IsDav("propstat"))
            return last.PropCount() > 0 && !last.StatusRef().empty();
        if (name.IsDav("href")) {
            m_href = text;
            return true;
        }
        if (name.IsDav("responsedescription")) {
            m_description = text;
            return true;
        }
    }
    return false;
}

std::unique_ptr<Response> PropStatResponse::Clone() const
{
    return std::make_unique<PropStatResponse>(*this);
}

bool PropStatResponse::EndProperty(const NamespaceName& name, const std::string& text,
                                   std::unique_ptr<Prop>& property)
{
    // On refusal the property is not touched and stays with the caller.
    if (m_propStat.empty() || !property)
        return false;
    m_propStat.back().AddProp(std::move(property));
    return true;
}

void PropStatResponse::AddTo(DavResponse& response) const
{
    PropExporter exporter;
    AddTo(response, exporter);
}

// Turns one response into records: the properties of all its propstats go into one map under the
// href, and, where the caller wants statuses, each exported property gets a status record of its
// own. A response record without a list of resources receives nothing at all.
void PropStatResponse::AddTo(DavResponse& response, PropExporter& exporter) const
{
    if (!response.responses)
        return;
    size_t count = 0;
    for (const PropStat& propStat : m_propStat)
        count += propStat.PropCount();
    std::vector<PropertyRecord> records;
    records.reserve(count);
    const bool withStatuses = response.statuses && response.entryStatuses;
    for (const PropStat& propStat : m_propStat) {
        // Marks where the records of this propstat begin, so that its status is tied to them and
        // not to those of earlier propstats.
        const size_t first = records.size();
        exporter.ExportAll(propStat.Props(), records);
        if (!withStatuses || records.size() == first)
            continue;
        // The status line is read once for all the properties it covers.
        HttpStatus status(propStat.GetStatus(), std::string(), propStat.GetDescription());
        status.hrefs.push_back(m_href);
        // One copy per property, differing only in the name: a propstat with 404 for three
        // properties adds three records of code 404 with the same href. The names are read here,
        // before the records move into the map.
        for (size_t i = first; i < records.size(); ++i) {
            response.statuses->push_back(status);
            response.statuses->back().propertyName = records[i].m_name.View();
        }
    }
    // The map keeps the first record of a name.
    response.responses->push_back(ResourceProperties{m_href, PropertyMap(std::move(records))});
}

// Empties the response for another resource but keeps its objects. The text properties must be
// given back before DeleteProps, which would destroy them, and the entries must be cleared before
// they go to m_emptied, as StartElement puts them to use unchanged.
void PropStatResponse::Reuse(std::string href, std::vector<std::unique_ptr<Prop>>& spare, size_t most)
{
    m_href = std::move(href);
    m_description.clear();
    for (PropStat& propStat : m_propStat) {
        propStat.GiveBackTextProps(spare, most);
        propStat.DeleteProps();
        propStat.SetStatus(std::string());
        propStat.SetDescription(std::string());
        m_emptied.push_back(std::move(propStat));
    }
    m_propStat.clear();
}

void PropStatResponse::Dump(std::ostream& out) const
{
    Response::Dump(out);
    for (size_t i = 0; i < m_propStat.size(); ++i) {
        out << kDashes << '\n' << "PropStatResponse::m_propStat[" << i << "]" << '\n' << kDashes << '\n';
        m_propStat[i].Dump(out);
    }
}

bool HrefResponse::StartElement(const NamespaceName& name, int32_t depth)
{
    return depth == 2 && (name.IsDav("href") || name.IsDav("status") || name.IsDav("responsedescription"));
}

bool HrefResponse::EndElement(const NamespaceName& name, const std::string& text, const Prop*, int32_t depth)
{
    if (depth != 2)
        return false;
    if (name.IsDav("href")) {
        // With hrefs /a, /b and /c, the first is passed to the constructor when the second starts,
        // so /b and /c both end here and go to m_hrefs.
        if (m_href.empty())
            m_href = text;
        else
            m_hrefs.push_back(text);
        return true;
    }
    if (name.IsDav("status")) {
        m_status = text;
        return true;
    }
    if (name.IsDav("responsedescription")) {
        m_description = text;
        return true;
    }
    return false;
}

std::unique_ptr<Response> HrefResponse::Clone() const
{
    return std::make_unique<HrefResponse>(*this);
}

void HrefResponse::AddTo(DavResponse& response) const
{
    if (!response.statuses || !response.entryStatuses)
        return;
    // One record stands for all the hrefs and has an empty property name, as the status concerns
    // whole resources. No entry is made in the list of resources.
    HttpStatus status(m_status, std::string(), m_description);
    status.hrefs.push_back(m_href);
    status.hrefs.insert(status.hrefs.end(), m_hrefs.begin(), m_hrefs.end());
    response.statuses->push_back(std::move(status));
}

void HrefResponse::Dump(std::ostream& out) const
{
    Response::Dump(out);
    for (size_t i = 0; i < m_hrefs.size(); ++i)
        out << "HrefResponse::m_hrefs[" << i << "] = " << m_hrefs[i] << '\n';
    out << "HrefResponse::m_status = " << m_status << '\n';
}

MultiStatusResponse::MultiStatusResponse()
{
    // Thread-safe once per process.
    static const bool registered = (RegisterLockProps(), true);
    (void)registered;
}

// Goes through the default constructor first, so that the lock parsers are registered on this path
// too.
MultiStatusResponse::MultiStatusResponse(const MultiStatusResponse& other) : MultiStatusResponse()
{
    Assign(other);
}

MultiStatusResponse& MultiStatusResponse::operator=(const MultiStatusResponse& other)
{
    Assign(other);
    return *this;
}

MultiStatusResponse::~MultiStatusResponse() = default;

void MultiStatusResponse::Assign(const MultiStatusResponse& other)
{
    // DeleteResponses would otherwise empty the very object being copied from.
    if (this == &other)
        return;
    DeleteResponses();
    // The responses are cloned, as each object owns its own. The record to hand over to and the
    // counts kept for it are not taken from the other object.
    AddClones(other.m_responses);
    m_description = other.m_description;
    ResetParseState();
}

void MultiStatusResponse::GetResponses(std::vector<const Response*>& out) const
{
    out.clear();
    for (const auto& response : m_responses)
        out.push_back(response.get());
}

void MultiStatusResponse::AddClones(const std::vector<std::unique_ptr<Response>>& responses)
{
    for (const auto& response : responses)
        m_responses.push_back(response->Clone());
}

// Also starts the counts of handed-over responses again, but leaves the record set by HandOverTo
// in place.
void MultiStatusResponse::Clear()
{
    DeleteResponses();
    m_description.clear();
    m_handedOver = 0;
    m_told = 0;
    ResetParseState();
}

// The spare response and the spare text properties are left alone here, since they are meant to
// outlast a single response.
void MultiStatusResponse::ResetParseState()
{
    m_current.reset();
    DropCandidates();
    m_pendingHref.clear();
}

void MultiStatusResponse::DropCandidates()
{
    m_primaryProp.reset();
    m_secondaryProp.reset();
    m_secondaryOwed = false;
}

Prop* MultiStatusResponse::SecondaryProp()
{
    // The XML candidate is built only when first asked for, by replaying the start event kept from
    // depth 4. The mark is lowered before that, so a start that is refused is not tried again. A
    // property whose text candidate accepts it without child elements never needs it.
    if (m_secondaryOwed) {
        m_secondaryOwed = false;
        const StartEvent& start = m_secondaryStart;
        m_secondaryProp = std::make_unique<XmlProp>(start.name);
        if (!m_secondaryProp->StartElement(start.name, start.attributes, start.text, 4))
            m_secondaryProp.reset();
    }
    return m_secondaryProp.get();
}

bool MultiStatusResponse::StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes,
                                       const std::string& text, int32_t depth)
{
    if (depth == 0)
        return name.IsDav("multistatus");
    if (depth == 1)
        return name.IsDav("response") || name.IsDav("responsedescription");
    if (depth == 2) {
        // The first href says nothing yet about the kind of response, so no object is made. Its
        // text reaches m_pendingHref at the end of the element.
        if (name.IsDav("href") && m_pendingHref.empty())
            return true;
        if (!m_current) {
            // A second href or a status makes this a response with one status for its hrefs, a
            // propstat one with properties. std::exchange leaves the pending href truly empty,
            // which the test above relies on for later hrefs.
            if (name.IsDav("href") || name.IsDav("status"))
                m_current = std::make_unique<HrefResponse>(std::exchange(m_pendingHref, std::string()));
            else if (name.IsDav("propstat") && m_spareResponse) {
                m_spareResponse->Reuse(std::exchange(m_pendingHref, std::string()), m_spareTextProps,
                                       kMostSpareTextProps);
                m_current = std::move(m_spareResponse);
            } else if (name.IsDav("propstat"))
                m_current = std::make_unique<PropStatResponse>(std::exchange(m_pendingHref, std::string()));
        }
        // Still null when, say, a responsedescription comes before anything that tells the kind;
        // it is then refused.
        return m_current && m_current->StartElement(name, depth);
    }
    if (depth == 3)
        return m_current && m_current->StartElement(name, depth);

    if (depth == 4) {
        // A property whose end was refused may have left its candidates behind.
        DropCandidates();
        // A name with a registered parser runs with that one candidate; only the text branch below
        // sets up an XML candidate beside it.
        if (PropFactory factory = FindPropFactory(name)) {
            m_primaryProp = factory(name);
        } else {
            if (m_spareTextProps.empty()) {
                m_primaryProp = std::make_unique<StringProp>(name);
            } else {
                m_primaryProp = std::move(m_spareTextProps.back());
                m_spareTextProps.pop_back();
                // The cast holds because GiveBackTextProps puts nothing but plain StringProp
                // objects into this list.
                static_cast<StringProp&>(*m_primaryProp).Reuse(name);
            }
            // Kept in place: its storage serves the next property too.
            m_secondaryStart.name = name;
            m_secondaryStart.attributes = attributes;
            m_secondaryStart.text = text;
            m_secondaryOwed = true;
        }
    }
    if (m_primaryProp && !m_primaryProp->StartElement(name, attributes, text, depth))
        m_primaryProp.reset();
    // Depth 4 is left out because that event waits in m_secondaryStart and is replayed by
    // SecondaryProp; passing it on here would deliver it twice.
    if (depth > 4 && HasSecondaryProp()) {
        Prop* secondary = SecondaryProp();
        if (secondary && !secondary->StartElement(name, attributes, text, depth))
            m_secondaryProp.reset();
    }
    // Once the text candidate has refused a child element, the XML candidate takes its place and
    // reads the rest of the property alone.
    if (depth == 5 && !m_primaryProp && m_secondaryProp)
        m_primaryProp = std::move(m_secondaryProp);
    // True even when no candidate is left: the refusal then comes from EndElement.
    return true;
}

bool MultiStatusResponse::EndElement(const NamespaceName& name, const std::string& text, int32_t depth)
{
    if (depth >= 4) {
        bool accepted = m_primaryProp && m_primaryProp->EndElement(name, text, depth);
        if (!accepted && HasSecondaryProp()) {
            Prop* secondary = SecondaryProp();
            accepted = secondary && secondary->EndElement(name, text, depth);
        }
        if (!accepted)
            return false;
        if (depth != 4)
            return true;
        // On success the response has taken the property over. On refusal the candidates stay
        // until the next property starts or the response ends.
        if (m_primaryProp && m_current && m_current->EndProperty(name, text, m_primaryProp)) {
            DropCandidates();
            return true;
        }
        return false;
    }
    if (depth == 3)
        return m_current && m_current->EndElement(name, text, m_primaryProp.get(), 3);
    if (depth == 2) {
        // No kind is known yet, so the text waits. Once m_current exists, it receives any further
        // href itself.
        if (name.IsDav("href") && !m_current) {
            m_pendingHref = text;
            return true;
        }
        return m_current && m_current->EndElement(name, text, m_primaryProp.get(), 2);
    }
    if (depth == 1) {
        if (name.IsDav("response")) {
            // A response that cannot be added is dropped here, so that
            // nothing of it leaks into the next response.
            const bool added = m_current && !m_current->HrefRef().empty();
            // With a record to hand over to, the response is converted at once and not kept, so a
            // long listing does not pile up in m_responses. Otherwise it is stored for
            // GetResponses.
            if (added && m_handOver) {
                if (!m_exporter)
                    m_exporter = std::make_unique<PropExporter>();
                auto& list = m_handOver->responses;
                const size_t before = list ? list->size() : 0;
                m_current->AddTo(*m_handOver, *m_exporter);
                ++m_handedOver;
                // Only a response that added a resource is told about; one with a bare status for
                // its hrefs leaves this list as it was.
                if (list && list->size() > before) {
                    const bool keep = m_handOver->keepResponses || !m_handOver->onResponse;
                    // A kept resource is known by its place in the list: added to five earlier
                    // ones, it gets 5. If resources are dropped after the call, the count so far
                    // serves instead, so the third one told gets 2.
                    const size_t index = keep ? list->size() - 1 : m_told;
                    ++m_told;
                    if (m_handOver->onResponse)
                        m_handOver->onResponse(list->back(), index);
                    // Removed only after the callback, whose reference to the resource therefore
                    // ends with the call.
                    if (!keep)
                        list->pop_back();
                }
                // Handed over whole: its objects serve the next response.
                if (const Response& done = *m_current; typeid(done) == typeid(PropStatResponse)) {
                    m_spareResponse.reset(static_cast<PropStatResponse*>(m_current.release()));
                    m_spareResponse->Reuse(std::string(), m_spareTextProps, kMostSpareTextProps);
                }
            } else if (added) {
                m_responses.push_back(std::move(m_current));
            }
            // Runs for refused responses too, and after m_current has been moved or released where
            // that applies.
            ResetParseState();
            return added;
        }
        if (name.IsDav("responsedescription")) {
            m_description = text;
            return true;
        }
        return false;
    }
    // Handed-over responses are not in m_responses, so their count must be asked as well. A
    // multistatus without a single accepted response is refused.
    return name.IsDav("multistatus") && (!m_responses.empty() || m_handedOver > 0);
}

void MultiStatusResponse::Dump(std::ostream& out) const
{
    for (size_t i = 0; i < m_responses.size(); ++i) {
        out << kStars << '\n' << "MultiStatusResponse::m_responses[" << i << "]" << '\n' << kStars << '\n';
        m_responses[i]->Dump(out);
    }
    DumpDescription(out, "MultiStatusResponse::m_description = ", m_description);
}

// The record is not owned and must outlive the parse; null turns handing over off. The sizes noted
// here keep entries that were already in the lists out of the rate that ReserveAhead works out.
void MultiStatusResponse::HandOverTo(DavResponse* record)
{
    m_handOver = record;
    m_statusesBefore = record && record->statuses ? record->statuses->size() : 0;
    m_responsesBefore = record && record->responses ? record->responses->size() : 0;
}

void MultiStatusResponse::ReserveAhead(uint64_t read, uint64_t size)
{
    // Waits for a handed-over response and for a thirty-second of the body: of 3200 bytes, at
    // least 100 must be read. Testing read against size first also keeps the unsigned subtraction
    // below from wrapping.
    if (!m_handOver || m_handedOver == 0 || read >= size || read < size / kShareSeen)
        return;
    // How many times the part already read is still to come: 1000 bytes of 10000 give 9.
    const double rest = double(size - read) / double(read);
    if (m_handOver->statuses)
        ReserveForRest(*m_handOver->statuses, m_statusesBefore, m_handedOver, rest);
    if (m_handOver->responses)
        ReserveForRest(*m_handOver->responses, m_responsesBefore, m_handedOver, rest);
}

// The way for responses that were stored rather than handed over: they are converted after the
// parse, with one exporter serving them all.
void AddResponsesTo(const MultiStatusResponse& multiStatus, DavResponse& response)
{
    std::vector<const Response*> responses;
    multiStatus.GetResponses(responses);
    PropExporter exporter;
    for (const Response* each : responses)
        each->AddTo(response, exporter);
}

bool DavResponseParser::OnStartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes)
{
    const int32_t depth = Depth();
    // The root element decides once for the whole body which parser gets the events. Any root but
    // multistatus must be DAV:prop, whose children go to the lock discovery parser.
    if (depth == 0)
        m_sawMultiStatus = name.IsDav("multistatus");
    if (m_sawMultiStatus)
        return m_multiStatus.StartElement(name, attributes, Text(), depth);
    if (depth == 0)
        return name.IsDav("prop");
    // The parser counts depth from the element that bears its own name, so it is given the name of
    // each child first. A child other than DAV:lockdiscovery is then refused by the parser itself.
    if (depth == 1)
        m_lockDiscovery.SetName(name);
    return m_lockDiscovery.StartElement(name, attributes, Text(), depth);
}

bool DavResponseParser::OnEndElement(const NamespaceName& name)
{
    const int32_t depth = Depth();
    if (m_sawMultiStatus) {
        const bool accepted = m_multiStatus.EndElement(name, Text(), depth);
        // Depth 1 ends between responses, when the lists hold whole ones and the rate is
        // meaningful. With a size of 0 there is no share to work out.
        if (depth == 1 && InputSize() > 0)
            m_multiStatus.ReserveAhead(BytesRead(), InputSize());
        return accepted;
    }
    if (depth == 0)
        return name.IsDav("prop");
    return m_lockDiscovery.EndElement(name, Text(), depth);
}

} // namespace kestrum
