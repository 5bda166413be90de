// Frames, elements, values and preferences as bytes between the engine and
// its reader helper. Every count read is checked against the bytes left
// before anything is made for it; decoding is iterative.
#include "Platform/Orvelle/HelperFrames.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Orvelle/GroupPreference.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace orvelle::helper {

namespace {

// Turns element trees, values, preferences, requests and answers into little-endian bytes and
// back. ByteWriter and ByteReader handle the primitives, a table supplies a codec per value kind,
// and elements and preferences are built on both. On the receiving side FrameReader cuts the byte
// stream into frames and AnswerCollector takes them one by one, checking them against the
// operation and the frames already seen. Field layout is not described in the bytes, so an encoder
// and its decoder must change together. Failures stick: after the first one, the readers and the
// collector refuse further work.
bool KnownTag(uint8_t tag)
{
    switch (static_cast<FrameTag>(tag)) {
    case FrameTag::kRequest:
    case FrameTag::kSource:
    case FrameTag::kEnd:
    case FrameTag::kAnswer:
    case FrameTag::kPreferences:
    case FrameTag::kRoot:
    case FrameTag::kChunk:
    case FrameTag::kWarning:
    case FrameTag::kFormat:
    case FrameTag::kError:
        return true;
    }
    return false;
}

// Appends fields at fixed widths with no padding, so the layout does not depend on the machine's
// byte order or struct alignment.
class ByteWriter {
public:
    template <class T>
    void Put(T value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_floating_point_v<T>) {
            // A float is widened to a double and takes 8 bytes too; Get narrows it again.
            Put(std::bit_cast<uint64_t>(static_cast<double>(value)));
        } else {
            using U = std::make_unsigned_t<T>;
            const U bits = static_cast<U>(value);
            char bytes[sizeof(T)];
            // Lowest byte first: the 32-bit value 0x1234 is written as 34 12 00 00.
            for (size_t i = 0; i < sizeof(T); ++i)
                bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
            m_bytes.append(bytes, sizeof(T));
        }
    }
    void PutBytes(std::string_view bytes)
    {
        Put(static_cast<uint32_t>(bytes.size()));
        m_bytes.append(bytes);
    }
    void PutString(const OVString& text)
    {
        // Length, text, then one script byte, so an empty string takes 4 + 0 + 1 = 5 bytes. The
        // list and preference bounds further down count on that minimum.
        PutBytes(text.Text());
        Put(text.GetScript());
    }
    std::string& Bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads from a payload; the first short read fails it for good and every
// later read gives zeros.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    template <class T>
    T Get()
    {
        static_assert(std::is_arithmetic_v<T>);
        if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(std::bit_cast<double>(Get<uint64_t>()));
        } else {
            using U = std::make_unsigned_t<T>;
            // A value is read whole or not at all; a short read does not use up part of it.
            if (!Need(sizeof(T)))
                return T{};
            U bits = 0;
            for (size_t i = 0; i < sizeof(T); ++i)
                bits |= static_cast<U>(static_cast<U>(static_cast<uint8_t>(m_bytes[m_at + i])) << (8 * i));
            m_at += sizeof(T);
            return static_cast<T>(bits);
        }
    }
    std::string_view GetBytes()
    {
        // After a failure the count is 0, and Need still refuses because the error is set. The
        // view returned points into the payload, so it must not outlive it.
        const uint32_t count = Get<uint32_t>();
        if (!Need(count))
            return {};
        const std::string_view bytes = m_bytes.substr(m_at, count);
        m_at += count;
        return bytes;
    }
    OVString GetString()
    {
        // Read in separate statements because the order in which function arguments are evaluated
        // is unspecified. The decoders below likewise leave at most one read inside a constructor
        // call's parentheses.
        const std::string_view text = GetBytes();
        const auto script = Get<int8_t>();
        return OVString(text, script);
    }
    // A count of items each at least the bytes given: false (failed) when
    // the bytes left cannot hold them.
    bool Count(uint32_t count, size_t itemBytes)
    {
        // Dividing avoids the overflow that multiplying could bring. With 100 bytes left and items
        // of 20, a count of 5 passes and 6 fails. The item size must not be 0.
        if (count > Left() / itemBytes)
            return Fail("a count past the bytes left");
        return true;
    }
    bool Fail(const char* reason)
    {
        // The first reason is kept, as later failures are only its consequences. Moving to the end
        // leaves no bytes, and returning false lets callers fail and return in one statement.
        if (m_error.empty())
            m_error = reason;
        m_at = m_bytes.size();
        return false;
    }
    bool Ok() const { return m_error.empty(); }
    size_t Left() const { return m_bytes.size() - m_at; }
    const std::string& Error() const { return m_error; }

private:
    bool Need(size_t count)
    {
        if (!Ok())
            return false;
        if (count > Left())
            return Fail("cut short");
        return true;
    }

    std::string_view m_bytes;
    size_t m_at = 0;
    std::string m_error;
};

// One codec a value kind: its fields after the set flag.
struct KindCodec {
    // Must equal what the kind's KindName() gives, because PutValue finds the codec by it.
    std::string_view name;
    bool (*matches)(const Value&);
    void (*encode)(const Value&, ByteWriter&);
    std::unique_ptr<Value> (*decode)(ByteReader&);
};

template <class Kind>
bool Is(const Value& value)
{
    // Compares the exact type, so a class derived from Kind does not match. The static_casts in
    // the encoders rest on this.
    return typeid(value) == typeid(Kind);
}

template <class Kind>
void EncodeScalar(const Value& value, ByteWriter& w)
{
    w.Put(static_cast<const Kind&>(value).Get());
}
template <class Kind>
std::unique_ptr<Value> DecodeScalar(ByteReader& r)
{
    using T = decltype(std::declval<Kind>().Get());
    // The width comes from the return type of the kind's own Get(), the same call the encoder
    // writes from, so the two sides cannot disagree.
    return std::make_unique<Kind>(r.Get<T>());
}

void PutPoint(ByteWriter& w, const OVPoint& p)
{
    w.Put(static_cast<double>(p.X()));
    w.Put(static_cast<double>(p.Y()));
}
OVPoint GetPoint(ByteReader& r)
{
    const double x = r.Get<double>();
    return {x, r.Get<double>()};
}
void PutRect(ByteWriter& w, const OVRect& rect)
{
    w.Put(rect.Left());
    w.Put(rect.Top());
    w.Put(rect.Right());
    w.Put(rect.Bottom());
}
OVRect GetRect(ByteReader& r)
{
    const double left = r.Get<double>();
    const double top = r.Get<double>();
    const double right = r.Get<double>();
    return {left, top, right, r.Get<double>()};
}

// The list kinds: a count, then each item.
template <class Kind, class Item, size_t ItemBytes>
struct ListCodec {
    static void Encode(const Value& value, ByteWriter& w, void (*put)(ByteWriter&, const Item&))
    {
        const auto& items = static_cast<const Kind&>(value).Items();
        w.Put(static_cast<uint32_t>(items.size()));
        for (const Item& item : items)
            put(w, item);
    }
    static std::unique_ptr<Value> Decode(ByteReader& r, Item (*get)(ByteReader&))
    {
        const uint32_t count = r.Get<uint32_t>();
        // ItemBytes is the least an item can take on the wire: 8 + 4 + 8 = 20 for a gradient stop,
        // three points of 16 = 48 for a path point, 5 for a string. Checking before the reserve
        // keeps a false count from claiming memory; setting ItemBytes too high would refuse valid
        // lists.
        if (!r.Count(count, ItemBytes))
            return nullptr;
        std::vector<Item> items;
        items.reserve(count);
        // Stops at the first failed item. The short list still returned is dropped by GetValue,
        // which checks the reader after decoding.
        for (uint32_t i = 0; i < count && r.Ok(); ++i)
            items.push_back(get(r));
        return std::make_unique<Kind>(std::move(items));
    }
};

void PutPathPoint(ByteWriter& w, const OVPathPoint& p)
{
    PutPoint(w, p.anchor);
    PutPoint(w, p.in);
    PutPoint(w, p.out);
}
OVPathPoint GetPathPoint(ByteReader& r)
{
    OVPathPoint p;
    p.anchor = GetPoint(r);
    p.in = GetPoint(r);
    p.out = GetPoint(r);
    return p;
}
void PutStop(ByteWriter& w, const OVGradientStop& s)
{
    w.Put(s.position);
    w.Put(s.colorId);
    w.Put(s.midpoint);
}
OVGradientStop GetStop(ByteReader& r)
{
    OVGradientStop s;
    s.position = r.Get<double>();
    s.colorId = r.Get<uint32_t>();
    s.midpoint = r.Get<double>();
    return s;
}

// A kind travels as its index in this table, so both ends need the same order. Inserting or moving
// an entry, here or in ValueKinds.def, renumbers the kinds after it.
const KindCodec kCodecs[] = {
#define ORV_SCALAR_KIND(Name, Type) {#Name, &Is<Name>, &EncodeScalar<Name>, &DecodeScalar<Name>},
#include "Platform/Orvelle/ValueKinds.def"
#undef ORV_SCALAR_KIND
    {"ValueAngle", &Is<ValueAngle>,
     [](const Value& v, ByteWriter& w) {
         const auto& a = static_cast<const ValueAngle&>(v);
         w.Put(a.GetAngle());
         w.Put(a.GetUnit());
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         const double angle = r.Get<double>();
         return std::make_unique<ValueAngle>(angle, r.Get<int32_t>());
     }},
    {"ValueLength", &Is<ValueLength>,
     [](const Value& v, ByteWriter& w) {
         const auto& l = static_cast<const ValueLength&>(v);
         w.Put(l.GetLength());
         w.Put(l.GetUnit());
         w.Put(l.GetBase());
         w.Put(l.IsRelative());
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         const double points = r.Get<double>();
         const auto unit = r.Get<int32_t>();
         const auto base = r.Get<int32_t>();
         return std::make_unique<ValueLength>(points, unit, base, r.Get<bool16>());
     }},
    {"ValuePercent", &Is<ValuePercent>,
     [](const Value& v, ByteWriter& w) {
         const auto& p = static_cast<const ValuePercent&>(v);
         w.Put(p.GetPercent());
         w.Put(p.GetMinimum());
         w.Put(p.GetMaximum());
         w.Put(p.IsNone());
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         const double percent = r.Get<double>();
         const auto minimum = r.Get<int32_t>();
         const auto maximum = r.Get<int32_t>();
         return std::make_unique<ValuePercent>(percent, minimum, maximum, r.Get<bool16>());
     }},
    {"ValuePoint", &Is<ValuePoint>,
     [](const Value& v, ByteWriter& w) {
         const auto& p = static_cast<const ValuePoint&>(v);
         PutPoint(w, p.GetPoint());
         w.Put(p.GetUnit());
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         const OVPoint p = GetPoint(r);
         return std::make_unique<ValuePoint>(p.X(), p.Y(), r.Get<int32_t>());
     }},
    {"ValueRectangle", &Is<ValueRectangle>,
     [](const Value& v, ByteWriter& w) {
         const auto& rect = static_cast<const ValueRectangle&>(v);
         PutRect(w, rect.GetRect());
         w.Put(rect.GetUnit());
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         const OVRect rect = GetRect(r);
         return std::make_unique<ValueRectangle>(rect, r.Get<int32_t>());
     }},
    {"ValueMatrix", &Is<ValueMatrix>,
     [](const Value& v, ByteWriter& w) {
         const OVMatrix& m = static_cast<const ValueMatrix&>(v).GetMatrix();
         // The order here is the order of the constructor arguments in the decoder; a swap on one
         // side would yield a wrong matrix without any error.
         for (double d : {m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty()})
             w.Put(d);
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         double d[6];
         for (double& x : d)
             x = r.Get<double>();
         return std::make_unique<ValueMatrix>(OVMatrix(d[0], d[1], d[2], d[3], d[4], d[5]));
     }},
    {"ValueString", &Is<ValueString>,
     [](const Value& v, ByteWriter& w) { w.PutString(static_cast<const ValueString&>(v).GetString()); },
     [](ByteReader& r) -> std::unique_ptr<Value> { return std::make_unique<ValueString>(r.GetString()); }},
    {"ValueSysFile", &Is<ValueSysFile>,
     [](const Value& v, ByteWriter& w) {
         w.PutString(static_cast<const ValueSysFile&>(v).GetSysFile().GetPath());
     },
     [](ByteReader& r) -> std::unique_ptr<Value> { return std::make_unique<ValueSysFile>(r.GetString()); }},
    {"ValueFileSpec", &Is<ValueFileSpec>,
     [](const Value& v, ByteWriter& w) {
         const auto& f = static_cast<const ValueFileSpec&>(v);
         w.PutString(f.GetPath());
         w.Put(f.GetDirID());
         w.Put(f.GetVolRefID());
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         OVString path = r.GetString();
         const auto dir = r.Get<int32_t>();
         return std::make_unique<ValueFileSpec>(std::move(path), dir, r.Get<int16_t>());
     }},
    {"ValueDateTime", &Is<ValueDateTime>,
     [](const Value& v, ByteWriter& w) {
         const auto& d = static_cast<const ValueDateTime&>(v);
         for (int32_t x : {d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMin(), d.GetSec()})
             w.Put(x);
     },
     [](ByteReader& r) -> std::unique_ptr<Value> {
         int32_t x[6];
         for (int32_t& field : x)
             field = r.Get<int32_t>();
         return std::make_unique<ValueDateTime>(x[0], x[1], x[2], x[3], x[4], x[5]);
     }},
    {"ValueGradientStopList", &Is<ValueGradientStopList>,
     [](const Value& v, ByteWriter& w) { ListCodec<ValueGradientStopList, OVGradientStop, 20>::Encode(v, w, PutStop); },
     [](ByteReader& r) { return ListCodec<ValueGradientStopList, OVGradientStop, 20>::Decode(r, GetStop); }},
    {"ValueVertexList", &Is<ValueVertexList>,
     [](const Value& v, ByteWriter& w) { ListCodec<ValueVertexList, OVPoint, 16>::Encode(v, w, PutPoint); },
     [](ByteReader& r) { return ListCodec<ValueVertexList, OVPoint, 16>::Decode(r, GetPoint); }},
    {"ValuePathPointList", &Is<ValuePathPointList>,
     [](const Value& v, ByteWriter& w) {
         ListCodec<ValuePathPointList, OVPathPoint, 48>::Encode(v, w, PutPathPoint);
     },
     [](ByteReader& r) { return ListCodec<ValuePathPointList, OVPathPoint, 48>::Decode(r, GetPathPoint); }},
    {"ValueIdRefList", &Is<ValueIdRefList>,
     [](const Value& v, ByteWriter& w) {
         ListCodec<ValueIdRefList, uint32_t, 4>::Encode(v, w, [](ByteWriter& out, const uint32_t& id) { out.Put(id); });
     },
     [](ByteReader& r) {
         return ListCodec<ValueIdRefList, uint32_t, 4>::Decode(r, [](ByteReader& in) { return in.Get<uint32_t>(); });
     }},
    {"ValueStringList", &Is<ValueStringList>,
     [](const Value& v, ByteWriter& w) {
         ListCodec<ValueStringList, OVString, 5>::Encode(v, w,
                                                         [](ByteWriter& out, const OVString& s) { out.PutString(s); });
     },
     [](ByteReader& r) {
         return ListCodec<ValueStringList, OVString, 5>::Decode(r, [](ByteReader& in) { return in.GetString(); });
     }},
    {"ValueRangeList", &Is<ValueRangeList>,
     [](const Value& v, ByteWriter& w) {
         ListCodec<ValueRangeList, OVRange, 8>::Encode(v, w, [](ByteWriter& out, const OVRange& range) {
             out.Put(range.start);
             out.Put(range.end);
         });
     },
     [](ByteReader& r) {
         return ListCodec<ValueRangeList, OVRange, 8>::Decode(r, [](ByteReader& in) {
             OVRange range;
             range.start = in.Get<int32_t>();
             range.end = in.Get<int32_t>();
             return range;
         });
     }},
};

constexpr uint16_t kCodecCount = static_cast<uint16_t>(std::size(kCodecs));

// A value: its kind's index in the table, its set flag, its fields. A kind
// outside the table (a test's own) cannot travel: the reader's fault, so the
// value is left off and its slot stays unset.
bool PutValue(ByteWriter& w, const Value& value)
{
    // The kind's codec by its name, found once a name.
    static const std::unordered_map<std::string_view, uint16_t> byName = [] {
        // The first entry of a name wins, as emplace does not replace an existing key. The keys
        // are views of the names in the table, which lives as long as the map is used.
        std::unordered_map<std::string_view, uint16_t> names;
        for (uint16_t i = 0; i < kCodecCount; ++i)
            names.emplace(kCodecs[i].name, i);
        return names;
    }();
    // A matching name is not enough, since the encoder casts to the exact type. Both checks come
    // before the first write, so a refusal leaves the writer untouched.
    const auto found = byName.find(value.KindName());
    if (found == byName.end() || !kCodecs[found->second].matches(value))
        return false;
    w.Put(found->second);
    w.Put(value.IsInitialized());
    kCodecs[found->second].encode(value, w);
    return true;
}

std::unique_ptr<Value> GetValue(ByteReader& r)
{
    const auto kind = r.Get<uint16_t>();
    const auto initialized = r.Get<bool16>();
    if (!r.Ok())
        return nullptr;
    // The kind comes from the input and is about to index the table, so it is checked first.
    if (kind >= kCodecCount) {
        r.Fail("an unknown value kind");
        return nullptr;
    }
    std::unique_ptr<Value> value = kCodecs[kind].decode(r);
    // A decoder can return an object built from zeros after a short read; the reader's state
    // decides whether it counts.
    if (!r.Ok() || !value)
        return nullptr;
    // Set last, so that the sender's flag replaces whatever the constructor chose.
    value->SetInitialized(initialized);
    return value;
}

// An element's own part: class, code, ID, its set slots; then its child
// count. The smallest element is 4 + 4 + 4 + 4 + 4 bytes.
constexpr size_t kMinElementBytes = 20;
// A slot past this is no getter's.
constexpr uint32_t kMaxSlot = 4096;

void PutElementHead(ByteWriter& w, const Element& element)
{
    const ElementClassInfo* info = element.GetClassInfo();
    // -1 marks an element of no generated class. Otherwise the index is the entry's distance from
    // the start of the class table, so the info pointer must point into that table.
    int32_t index = -1;
    if (info)
        index = static_cast<int32_t>(info - ElementClasses().data());
    w.Put(index);
    w.Put(element.GetElementType());
    w.Put(element.GetId());
    uint32_t count = 0;
    // Values are gathered apart because their count goes ahead of them and is known only once each
    // has been tried. Of 5 slots with 2 unset and 1 without a codec, the count written is 2.
    ByteWriter values;
    // Slots from 4096 on are not sent; DecodeElement would refuse them.
    const auto slots = static_cast<uint32_t>(std::min<int32_t>(element.SlotCount(), kMaxSlot));
    for (uint32_t slot = 0; slot < slots; ++slot) {
        const Value* value = element.PeekSlot(static_cast<int32_t>(slot));
        if (!value)
            continue;
        // A buffer per slot lets the slot number be dropped together with a value that has no
        // codec.
        ByteWriter one;
        one.Put(slot);
        if (PutValue(one, *value)) {
            values.Bytes() += one.Bytes();
            ++count;
        }
    }
    w.Put(count);
    w.Bytes() += values.Bytes();
    // Just the count goes here. The children follow as records of their own, in the order
    // EncodeElement visits them.
    w.Put(static_cast<uint32_t>(element.GetChildCount()));
}

} // namespace

// The header is 1 tag byte, 3 reserved bytes that must be zero and a 4-byte payload length, so a
// payload of 5 bytes makes a frame of 13.
std::string EncodeFrame(FrameTag tag, std::string_view payload)
{
    ByteWriter w;
    w.Put(static_cast<uint8_t>(tag));
    w.Put(uint8_t{0});
    w.Put(uint16_t{0});
    w.Put(static_cast<uint32_t>(payload.size()));
    w.Bytes().append(payload);
    // Bytes() returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.Bytes());
}

// Takes at most one frame from the buffer. kMore uses up nothing, so the caller can feed more
// bytes and call again; kMalformed is final, because the start of the next frame is no longer
// known.
FrameReader::Status FrameReader::Next(Frame& frame)
{
    if (m_failed)
        return Status::kMalformed;
    if (m_buffer.size() - m_at < kFrameHeaderBytes)
        return Status::kMore;
    ByteReader header(std::string_view(m_buffer).substr(m_at, kFrameHeaderBytes));
    const auto tag = header.Get<uint8_t>();
    const auto reserved0 = header.Get<uint8_t>();
    const auto reserved1 = header.Get<uint16_t>();
    const auto length = header.Get<uint32_t>();
    // Judged from the header alone, so an oversized length is refused at once instead of being
    // waited for.
    if (!KnownTag(tag) || reserved0 || reserved1 || length > kMaxFrameBytes) {
        m_failed = true;
        m_error = !KnownTag(tag) ? "an unknown frame" : reserved0 || reserved1 ? "a frame header with reserved bytes set"
                                                                               : "a frame past the size bound";
        return Status::kMalformed;
    }
    // Subtracting cannot wrap here, since the check above showed that a whole header is present.
    if (m_buffer.size() - m_at - kFrameHeaderBytes < length)
        return Status::kMore;
    frame.tag = static_cast<FrameTag>(tag);
    // The payload is copied out, so the frame stays valid when the buffer is trimmed or fed again.
    frame.payload.assign(m_buffer, m_at + kFrameHeaderBytes, length);
    m_at += kFrameHeaderBytes + length;
    // What was taken goes once it is most of the buffer, so a stream of
    // frames costs its bytes once.
    if (m_at > (1u << 16) && m_at * 2 > m_buffer.size()) {
        // With 70000 bytes taken out of 100000, the remaining 30000 move down; with 70000 out of
        // 200000 nothing moves yet. An erase therefore moves fewer bytes than were taken since the
        // last one.
        m_buffer.erase(0, m_at);
        m_at = 0;
    }
    return Status::kFrame;
}

std::string EncodeElement(const Element& root)
{
    ByteWriter w;
    // Pre-order, each element followed by its children.
    std::vector<const Element*> pending{&root};
    while (!pending.empty()) {
        const Element* element = pending.back();
        pending.pop_back();
        PutElementHead(w, *element);
        // Pushed last to first so that the first child is popped next. A root A with children B
        // and C is written as A, B, all below B, then C.
        for (int32_t i = element->GetChildCount(); i-- > 0;)
            pending.push_back(element->GetNthChild(i));
    }
    return std::move(w.Bytes());
}

std::unique_ptr<Element> DecodeElement(std::string_view bytes, std::string& error)
{
    ByteReader r(bytes);
    // The slots an element's storage grows to are bounded by the bytes too.
    uint64_t slotBudget = uint64_t(bytes.size()) * 4 + kMaxSlot;
    // An element that still waits for children. The pointer is borrowed: the root owns everything
    // attached so far, and elements stay put on the heap while the child lists grow.
    struct Open {
        Element* element;
        uint32_t childrenLeft;
    };
    std::unique_ptr<Element> root;
    std::vector<Open> stack;
    // One element per pass. For A with children B and C, where B has a child D: A opens with 2
    // left, B takes one and opens with 1, D closes B, and C closes A, which empties the stack and
    // ends the loop.
    do {
        const auto index = r.Get<int32_t>();
        const auto type = r.Get<int32_t>();
        const auto id = r.Get<uint32_t>();
        const auto slotCount = r.Get<uint32_t>();
        if (!r.Ok())
            break;
        const auto classes = ElementClasses();
        std::unique_ptr<Element> element;
        if (index == -1) {
            // A bare element may carry any type code; there is no class to check it against.
            element = std::make_unique<Element>(type);
        } else if (index >= 0 && static_cast<size_t>(index) < classes.size() && classes[index].code == type) {
            // The index picks the class and the code must agree with it. The code alone would not
            // do, as two classes can share one.
            element = classes[index].create();
        } else {
            r.Fail("an element class that does not match its type code");
            break;
        }
        element->SetId(id);
        // At least 4 bytes for the slot number and 4 for the value's kind and set flag.
        if (!r.Count(slotCount, 4 + 4))
            break;
        // Starts at -1 so that slot 0 passes the ascending check. It is signed and 64 bits wide so
        // that the comparison works for that start value.
        int64_t last = -1;
        for (uint32_t i = 0; i < slotCount && r.Ok(); ++i) {
            const auto slot = r.Get<uint32_t>();
            // Strictly rising slots rule out duplicates. The budget stops many small elements from
            // each growing to thousands of empty slots through one high slot number.
            if (r.Ok() && (slot >= kMaxSlot || int64_t(slot) <= last || slot + 1 > slotBudget)) {
                r.Fail("a slot out of order or past its bound");
                break;
            }
            // On failure the break leaves only the slot loop; the reader has already failed, and
            // the check after the child count ends the decoding.
            std::unique_ptr<Value> value = GetValue(r);
            if (!value)
                break;
            // Charges the storage this slot adds: slot 3 as the first costs 4, and slot 5 after it
            // costs 2, together the 6 slots the element then holds.
            slotBudget -= slot - last;
            last = slot;
            element->SetSlot(static_cast<int32_t>(slot), std::move(value));
        }
        const auto children = r.Get<uint32_t>();
        if (!r.Ok() || !r.Count(children, kMinElementBytes))
            break;
        // Kept because ownership moves to the root or the parent just below, while the stack still
        // needs the address.
        Element* made = element.get();
        if (!root)
            root = std::move(element);
        else {
            // The top of the stack is always the parent here: the loop goes on only while an
            // element is open, and those with no children left have been popped.
            stack.back().element->AddChild(std::move(element));
            --stack.back().childrenLeft;
        }
        if (children > 0) {
            // Tested only for elements that have children. At most kMaxElementDepth - 1 can be
            // open at once, so a leaf sits at level kMaxElementDepth at the deepest.
            if (stack.size() + 1 >= static_cast<size_t>(kMaxElementDepth)) {
                r.Fail("elements nested too deep");
                break;
            }
            stack.push_back({made, children});
        }
        // One leaf can close several levels. A parent whose last child is still open remains below
        // it with 0 left, and both go when that child is done.
        while (!stack.empty() && stack.back().childrenLeft == 0)
            stack.pop_back();
    } while (!stack.empty() && r.Ok());
    if (r.Ok() && r.Left() > 0)
        r.Fail("bytes after the element");
    // A failure part way leaves a partly built root, which is freed on return, so the caller gets
    // the whole tree or null.
    if (!r.Ok() || !root) {
        error = r.Ok() ? "no element" : r.Error();
        return nullptr;
    }
    return root;
}

namespace {

// These values are the first byte of each preference on the wire.
enum : uint8_t { kValuePreference = 0, kGroupPreference = 1 };

void PutPreferences(ByteWriter& w, const OVPreferenceList& prefs)
{
    // Groups nest through their constituents; kept to kMaxPreferenceDepth
    // on the way in, so recursion here is bounded by what was decoded or
    // built by a reader.
    w.Put(static_cast<uint32_t>(prefs.GetNumberOfPreferences()));
    for (int32_t i = 0; i < prefs.GetNumberOfPreferences(); ++i) {
        const OVPreference* p = prefs.GetNthPreference(i);
        // Chosen by class, not by the type field, because only the class has constituents to
        // write.
        const auto* group = dynamic_cast<const OVGroupPreference*>(p);
        w.Put(static_cast<uint8_t>(group ? kGroupPreference : kValuePreference));
        w.Put(static_cast<int32_t>(p->GetType()));
        w.Put(p->GetID());
        w.PutString(p->GetMenuName());
        if (group) {
            PutPreferences(w, group->GetConstituents());
            // A group has no value flag; its constituent list stands in that place.
            continue;
        }
        // Buffered because the flag goes before the value. A value with no codec is sent as flag 0
        // and arrives as a preference without a value.
        ByteWriter value;
        const bool has = p->GetValue() && PutValue(value, *p->GetValue());
        w.Put(static_cast<uint8_t>(has));
        w.Bytes() += value.Bytes();
    }
}

bool GetPreferences(ByteReader& r, OVPreferenceList& prefs, int32_t depth)
{
    // The outermost list is depth 1, and each group adds one. This bounds the recursion on input.
    if (depth > kMaxPreferenceDepth)
        return r.Fail("preference groups nested too deep");
    const auto count = r.Get<uint32_t>();
    // Kind, type, ID, empty menu name and value flag make 15 bytes, so with 100 bytes left a count
    // of 6 passes and 7 fails. A group takes at least 18, so the bound holds for it too.
    if (!r.Count(count, 1 + 4 + 4 + 5 + 1))
        return false;
    for (uint32_t i = 0; i < count && r.Ok(); ++i) {
        const auto kind = r.Get<uint8_t>();
        // Read for groups as well, to stay in step with the writer, although a group's constructor
        // sets its own type.
        const auto type = static_cast<VT::ValueTypeEnum>(r.Get<int32_t>());
        const auto id = r.Get<int32_t>();
        OVString menu = r.GetString();
        if (!r.Ok())
            return false;
        if (kind == kGroupPreference) {
            auto group = std::make_unique<OVGroupPreference>(id, std::move(menu));
            if (!GetPreferences(r, group->GetConstituents(), depth + 1))
                return false;
            prefs.AddPreference(std::move(group));
        } else if (kind == kValuePreference) {
            std::unique_ptr<Value> value;
            // The flag is tested first, so a value is read only when one was sent.
            if (r.Get<uint8_t>() && !(value = GetValue(r)))
                return false;
            prefs.AddPreference(std::make_unique<OVValuePreference>(type, id, std::move(menu), std::move(value)));
        } else {
            return r.Fail("an unknown preference kind");
        }
    }
    return r.Ok();
}

} // namespace

std::string EncodePreferences(const OVPreferenceList& prefs)
{
    ByteWriter w;
    PutPreferences(w, prefs);
    return std::move(w.Bytes());
}

bool DecodePreferences(std::string_view bytes, OVPreferenceList& prefs, std::string& error)
{
    ByteReader r(bytes);
    // Decoded into a local list, so the caller's preferences are untouched when the bytes are
    // refused.
    OVPreferenceList read;
    if (GetPreferences(r, read, 1) && r.Left() > 0)
        r.Fail("bytes after the preferences");
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    prefs = read;
    return true;
}

std::string EncodeRequest(const Request& request)
{
    ByteWriter w;
    w.Put(static_cast<uint8_t>(request.operation));
    w.Put(request.readerID);
    PutPreferences(w, request.prefs);
    return std::move(w.Bytes());
}

bool DecodeRequest(std::string_view bytes, Request& request, std::string& error)
{
    ByteReader r(bytes);
    const auto operation = r.Get<uint8_t>();
    // Unlike DecodePreferences, this fills the caller's object as it goes; after a false return
    // its contents must not be used.
    request.readerID = r.Get<int32_t>();
    if (r.Ok() && (operation < 1 || operation > 3))
        r.Fail("an unknown operation");
    request.operation = static_cast<Operation>(operation);
    // GetPreferences appends, so a reused request would otherwise keep its earlier preferences.
    request.prefs.Clear();
    if (GetPreferences(r, request.prefs, 1) && r.Left() > 0)
        r.Fail("bytes after the request");
    if (!r.Ok()) {
        error = r.Error();
        return false;
    }
    return true;
}

std::string EncodeAnswer(bool16 result, int32_t code, int32_t subCode)
{
    ByteWriter w;
    // Any nonzero result is sent as 1, and the collector reads it back the same way.
    w.Put(static_cast<uint8_t>(result != 0));
    w.Put(code);
    w.Put(subCode);
    return std::move(w.Bytes());
}

std::string EncodeChunk(int32_t depth, const Element& element)
{
    ByteWriter w;
    // The depth takes 4 bytes, which the collector skips before it decodes the element.
    w.Put(depth);
    w.Bytes() += EncodeElement(element);
    return std::move(w.Bytes());
}

std::string EncodeFormat(bool16 found, const Format& format)
{
    ByteWriter w;
    w.Put(found);
    w.Put(format.GetFileType());
    w.Put(format.GetCreatorType());
    w.PutBytes(format.GetFormatString());
    return std::move(w.Bytes());
}

std::string EncodeError(int32_t code, int32_t subCode)
{
    ByteWriter w;
    w.Put(code);
    w.Put(subCode);
    return std::move(w.Bytes());
}

std::string EncodeInteger(int32_t value)
{
    ByteWriter w;
    w.Put(value);
    return std::move(w.Bytes());
}

bool AnswerCollector::Refuse(std::string reason)
{
    m_failed = true;
    m_error = std::move(reason);
    return false;
}

// Checks a frame's place before storing it. The answer comes first, a root goes before any chunk,
// nothing but a format may precede it once the format is in apart from that root and the error,
// and after the error only the end is taken. After a refusal the partly filled answer must be
// dropped.
bool AnswerCollector::Take(const Frame& frame)
{
    if (m_failed)
        return false;
    if (m_ended)
        return Refuse("a frame after the end");
    const bool reading = m_operation == Operation::kRead;
    ByteReader r(frame.payload);
    std::string error;
    switch (frame.tag) {
    case FrameTag::kEnd:
        if (!m_errored || !frame.payload.empty())
            return Refuse("an end before the error code");
        // Default preferences may end with just an error code; the other operations must have sent
        // their answer.
        if (m_operation != Operation::kDefaultPreferences && !m_answered)
            return Refuse("an end without the answer");
        m_ended = true;
        return true;
    case FrameTag::kError:
        if (m_errored)
            return Refuse("a second error code");
        m_answer.errorCode = r.Get<int32_t>();
        m_answer.subErrorCode = r.Get<int32_t>();
        m_errored = true;
        // Cases that read plain fields break out to the shared length checks below; those that
        // decode the whole payload return directly, as their decoder has checked for leftover
        // bytes.
        break;
    case FrameTag::kAnswer:
        if (m_operation == Operation::kDefaultPreferences || m_answered || m_errored)
            return Refuse("an answer out of place");
        m_answer.result = r.Get<uint8_t>() != 0 ? 1 : 0;
        m_answer.resultCode = r.Get<int32_t>();
        m_answer.resultSubCode = r.Get<int32_t>();
        m_answered = true;
        break;
    case FrameTag::kPreferences:
        if (m_operation != Operation::kDefaultPreferences || m_answered || m_errored)
            return Refuse("preferences out of place");
        if (!DecodePreferences(frame.payload, m_answer.prefs, error))
            return Refuse("preferences: " + error);
        m_answered = true;
        return true;
    case FrameTag::kRoot:
        // Needs an empty chunk list, so a root cannot arrive after the first chunk.
        if (!reading || !m_answered || m_rooted || !m_answer.chunks.empty() || m_errored)
            return Refuse("a root out of place");
        m_answer.root = DecodeElement(frame.payload, error);
        if (!m_answer.root)
            return Refuse("the root: " + error);
        m_rooted = true;
        return true;
    case FrameTag::kChunk: {
        if (!reading || !m_answered || m_formatted || m_errored)
            return Refuse("a chunk out of place");
        const auto depth = r.Get<int32_t>();
        if (!r.Ok())
            return Refuse("a chunk without its depth");
        // Checked before the costlier element decoding. Both 0 and kMaxElementDepth itself are
        // allowed.
        if (depth < 0 || depth > kMaxElementDepth)
            return Refuse("a chunk depth past its bound");
        auto element = DecodeElement(std::string_view(frame.payload).substr(4), error);
        if (!element)
            return Refuse("a chunk: " + error);
        m_answer.chunks.emplace_back(depth, std::move(element));
        return true;
    }
    case FrameTag::kWarning:
        if (!reading || !m_answered || m_formatted || m_errored)
            return Refuse("a warning out of place");
        // Stored before the length is checked; if the payload turns out short, the refusal below
        // marks the collector failed.
        m_answer.warnings.push_back(r.Get<int32_t>());
        break;
    case FrameTag::kFormat: {
        if (!reading || !m_answered || m_formatted || m_errored)
            return Refuse("a format out of place");
        m_answer.formatFound = r.Get<bool16>();
        m_answer.format.SetFileType(r.Get<uint32_t>());
        m_answer.format.SetCreatorType(r.Get<uint32_t>());
        const std::string_view text = r.GetBytes();
        // The length is tested before the text is handed to the format. When the read itself
        // failed, the text is empty and the check after the switch refuses the frame.
        if (r.Ok() && text.size() > Format::kMaxFormatString)
            return Refuse("a format string past its bound");
        m_answer.format.SetFormatString(text);
        m_formatted = true;
        break;
    }
    // Request and source frames are known tags, so FrameReader lets them through, but they have no
    // place in an answer.
    default:
        return Refuse("a frame the engine does not take");
    }
    if (!r.Ok())
        return Refuse("a frame cut short");
    if (r.Left() > 0)
        return Refuse("bytes after a frame's fields");
    return true;
}

// Works on a complete answer held in memory, so running out of bytes is an end, not a reason to
// wait.
bool CollectAnswer(std::string_view bytes, AnswerCollector& collector, std::string& error)
{
    FrameReader reader;
    reader.Feed(bytes.data(), bytes.size());
    Frame frame;
    while (true) {
        const FrameReader::Status status = reader.Next(frame);
        if (status == FrameReader::Status::kMalformed) {
            error = reader.Error();
            return false;
        }
        if (status == FrameReader::Status::kMore)
            break;
        if (!collector.Take(frame)) {
            error = collector.Error();
            return false;
        }
    }
    // Bytes left over that do not make a frame mean the input stopped inside one.
    if (reader.HasPartial()) {
        error = "a frame cut short";
        return false;
    }
    // Whole frames are not enough: input cut exactly between two frames leaves no partial frame
    // and is caught here.
    if (!collector.Complete()) {
        error = "the answer ended before its end frame";
        return false;
    }
    return true;
}

} // namespace orvelle::helper
