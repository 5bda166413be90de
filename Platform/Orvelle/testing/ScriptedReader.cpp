// The scripted reader: a JSON fixture turned into elements, preferences,
// warnings and an injected error.
#include "Platform/Orvelle/testing/ScriptedReader.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/GroupPreference.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace orvelle::scripted {

namespace {

using nlohmann::json;

// 67,108,864 bytes: where ReadAll stops taking the stream. A longer fixture is cut at this point,
// not refused for its size.
constexpr int64_t kMaxScriptBytes = 64 << 20;
// Compared byte for byte by CanReadStream, so the key must come first and nothing, not even a
// space, may stand between the brace and the quote.
constexpr std::string_view kSignature = "{\"orvelle-script\"";

// Thrown by the builders below. It does not derive from std::exception, so a caller that must not
// let it out needs a catch clause of its own for it.
struct Problem {
    std::string text;
};

// Nesting of the text, counted without recursion, so that the parser (which
// recurses) never sees a fixture deeper than the limit.
bool NestingWithin(const std::string& text, int limit)
{
    // Open brackets so far: with a limit of 2, "[[1]]" passes and "[[[" stops at its third
    // bracket.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The escaped character is skipped with its backslash; otherwise the \" inside a
            // string would count as its end and later brackets would be misread.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit)
                return false;
        } else if (c == '}' || c == ']') {
            // Unbalanced text can take this below zero. Balance is not judged here; the parser
            // refuses such text afterwards.
            --depth;
        }
    }
    return true;
}

// JSON's true and false are not numbers and are refused, so a ValueBool16 is written 1 or 0.
double Number(const json& j, const char* what)
{
    if (!j.is_number())
        throw Problem{std::string("not a number: ") + what};
    return j.get<double>();
}

// A number as T: an integer type takes only what it can hold (a value past
// its range is a problem of the script, not a conversion with no meaning).
template <class T>
T NumberAs(const json& j, const char* what)
{
    const double d = Number(j, what);
    // For int32_t, 2147483647 passes and 2147483648 throws. The test is for being inside the
    // range, negated, so a NaN would be refused as well. A fraction is not a problem: the cast
    // below makes 3.7 a 3.
    if constexpr (std::is_integral_v<T>) {
        if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
              d <= static_cast<double>(std::numeric_limits<T>::max())))
            throw Problem{std::string("out of range: ") + what};
    }
    return static_cast<T>(d);
}

// The object's field as a T, or the fallback when it has none.
template <class T>
T FieldAs(const json& object, const char* key, T fallback)
{
    // The fallback is for an absent key only. A key that is there with a null or a string throws,
    // which is what lets Load use this as a check.
    return object.contains(key) ? NumberAs<T>(object.at(key), key) : fallback;
}

// The count must match exactly, so callers can index the result up to count - 1 without looking at
// its size.
std::vector<double> Numbers(const json& j, size_t count, const char* what)
{
    if (!j.is_array() || j.size() != count)
        throw Problem{std::string("wrong array for ") + what};
    std::vector<double> out;
    for (const json& item : j)
        out.push_back(Number(item, what));
    return out;
}

OVString String(const json& j)
{
    if (!j.is_string())
        throw Problem{"not a string"};
    return OVString(j.get<std::string>());
}

// Picks the value class by its name and throws Problem when the JSON does not fit it. Kinds made
// from one number, one string or a fixed-size array return first; whatever gets past them is taken
// for a list.
std::unique_ptr<Value> ValueFromJson(const std::string& kind, const json& v)
{
// Each scalar entry of ValueKinds.def becomes one such test, with the class name itself as the
// kind's spelling, so an entry added there is readable here without another line.
#define ORV_SCALAR_KIND(Name, Type)                                                                                   \
    if (kind == #Name)                                                                                                \
        return std::make_unique<Name>(NumberAs<Type>(v, #Name));
#include "Platform/Orvelle/ValueKinds.def"
#undef ORV_SCALAR_KIND
    if (kind == "ValueAngle")
        return std::make_unique<ValueAngle>(Number(v, "angle"));
    if (kind == "ValueLength")
        return std::make_unique<ValueLength>(Number(v, "length"));
    if (kind == "ValuePercent")
        return std::make_unique<ValuePercent>(Number(v, "percent"));
    if (kind == "ValuePoint") {
        const auto p = Numbers(v, 2, "point");
        return std::make_unique<ValuePoint>(p[0], p[1]);
    }
    if (kind == "ValueRectangle") {
        const auto r = Numbers(v, 4, "rectangle");
        return std::make_unique<ValueRectangle>(OVRect(r[0], r[1], r[2], r[3]));
    }
    if (kind == "ValueMatrix") {
        const auto m = Numbers(v, 6, "matrix");
        return std::make_unique<ValueMatrix>(OVMatrix(m[0], m[1], m[2], m[3], m[4], m[5]));
    }
    if (kind == "ValueString")
        return std::make_unique<ValueString>(String(v));
    if (kind == "ValueSysFile")
        return std::make_unique<ValueSysFile>(String(v));
    if (kind == "ValueFileSpec")
        return std::make_unique<ValueFileSpec>(String(v));
    if (kind == "ValueDateTime") {
        const auto d = Numbers(v, 6, "date");
        return std::make_unique<ValueDateTime>(int32_t(d[0]), int32_t(d[1]), int32_t(d[2]), int32_t(d[3]),
                                               int32_t(d[4]), int32_t(d[5]));
    }
    // An unknown kind gets this far too: "Foo" with the value 3 is reported as a list needing an
    // array, and only with an array as an unknown kind.
    if (!v.is_array())
        throw Problem{"a list needs an array: " + kind};
    // For the lists, an empty array gives an empty list, and one bad item throws away the whole
    // list, which its unique_ptr frees.
    if (kind == "ValueIdRefList") {
        auto list = std::make_unique<ValueIdRefList>(std::vector<uint32_t>{});
        for (const json& item : v)
            list->Add(NumberAs<uint32_t>(item, "id"));
        return list;
    }
    if (kind == "ValueStringList") {
        auto list = std::make_unique<ValueStringList>(std::vector<OVString>{});
        for (const json& item : v)
            list->Add(String(item));
        return list;
    }
    if (kind == "ValueRangeList") {
        auto list = std::make_unique<ValueRangeList>(std::vector<OVRange>{});
        for (const json& item : v) {
            const auto r = Numbers(item, 2, "range");
            list->Add({int32_t(r[0]), int32_t(r[1])});
        }
        return list;
    }
    if (kind == "ValueVertexList") {
        auto list = std::make_unique<ValueVertexList>(std::vector<OVPoint>{});
        for (const json& item : v) {
            const auto p = Numbers(item, 2, "vertex");
            list->Add({p[0], p[1]});
        }
        return list;
    }
    if (kind == "ValuePathPointList") {
        auto list = std::make_unique<ValuePathPointList>(std::vector<OVPathPoint>{});
        for (const json& item : v) {
            const auto p = Numbers(item, 6, "path point");
            list->Add({{p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}});
        }
        return list;
    }
    if (kind == "ValueGradientStopList") {
        auto list = std::make_unique<ValueGradientStopList>(std::vector<OVGradientStop>{});
        for (const json& item : v) {
            const auto s = Numbers(item, 3, "gradient stop");
            list->Add({s[0], static_cast<uint32_t>(s[1]), s[2]});
        }
        return list;
    }
    throw Problem{"unknown value kind " + kind};
}

// Turns a getter's name into the slot that getter reads, by way of the class's getter table, and
// puts the value there.
void SetValue(Element& element, const std::string& getter, const json& value)
{
    const ElementClassInfo* info = element.GetClassInfo();
    // "GetNthColumnWidth[2]": the indexed getter's nth item.
    std::string name = getter;
    long n = 0;
    if (const size_t open = name.find('['); open != std::string::npos) {
        // The text handed over is "2]"; stol stops at the bracket. An index without digits throws
        // a std::exception, which BuildElementSafely turns into a problem text.
        n = std::stol(name.substr(open + 1));
        name.resize(open);
    }
    const ElementGetterInfo* g = info ? info->FindGetter(name) : nullptr;
    // A stride of 0 marks a getter with one slot, which accepts no index but 0. The upper bound of
    // 65535 keeps the slot sum below small.
    if (!g || n < 0 || (n > 0 && g->stride == 0) || n > 0xffff)
        throw Problem{"no getter " + getter};
    // The presence of both keys is tested first because operator[] on a const json must not be
    // given a key that is missing.
    if (!value.is_object() || !value.contains("kind") || !value.contains("value") || !value["kind"].is_string())
        throw Problem{"a value needs a kind and a value: " + getter};
    // With a slot of 10 and a stride of 3, index 2 lands in slot 10 + 2 * 3 = 16.
    element.SetSlot(static_cast<int32_t>(g->slot + n * g->stride),
                    ValueFromJson(value["kind"].get<std::string>(), value["value"]));
}

// Recursive over the children. The depth is bounded because Load and ElementFromJson both run
// NestingWithin on the text first: an element at level k lies inside 2k - 1 brackets, so a limit
// of 64 admits at most 32 levels.
std::unique_ptr<Element> BuildElement(const json& j)
{
    if (!j.is_object() || !j.contains("class") || !j["class"].is_string())
        throw Problem{"an element needs a class"};
    const std::string name = j["class"].get<std::string>();
    const ElementClassInfo* info = FindElementClass(name);
    if (!info)
        throw Problem{"unknown class " + name};
    std::unique_ptr<Element> element = info->create();
    if (j.contains("id"))
        element->SetId(NumberAs<uint32_t>(j["id"], "id"));
    if (j.contains("values")) {
        if (!j["values"].is_object())
            throw Problem{"values need an object"};
        // The json object keeps its keys sorted, so values are set in the order of the getter
        // names, not in the order the fixture lists them.
        for (const auto& [getter, value] : j["values"].items())
            SetValue(*element, getter, value);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array())
            throw Problem{"children need an array"};
        for (const json& child : j["children"])
            element->AddChild(BuildElement(child));
    }
    return element;
}

// The boundary where exceptions end: both kinds become null and a text, and the partly built tree
// is freed on the way out. On success the problem string is left as it was.
std::unique_ptr<Element> BuildElementSafely(const json& j, std::string& problem)
{
    try {
        return BuildElement(j);
    } catch (const Problem& p) {
        problem = p.text;
    } catch (const std::exception& e) {
        problem = e.what();
    }
    return nullptr;
}

std::string ReadAll(COVStreamRead& stream, size_t limit)
{
    std::string text;
    char buffer[4096];
    // A short read is not the end of the stream; only a read of nothing is. The min below keeps
    // the last read from passing the limit.
    while (text.size() < limit) {
        const size_t n = stream.Read(buffer, std::min(sizeof buffer, limit - text.size()));
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    return text;
}

} // namespace

// All that a reader knows of its fixture. Load fills it once, the root and chunk calls use it up,
// and Close replaces it with a fresh one.
struct ScriptedReader::State {
    json script;
    bool loaded = false;
    std::string problem;
    std::string errorAt;
    // Counts only for "chunk": the other calls ask with 0, so an error at "read" with index 1 does
    // not fire.
    int32_t errorIndex = 0;
    int32_t errorCode = 0;
    std::vector<int32_t> warnings;
    // The depth and the still unbuilt JSON of the chunks not yet handed out. Elements are built on
    // delivery, so an unknown class in the third chunk shows up at that chunk's call and not in
    // Load.
    std::deque<std::pair<int32_t, json>> chunks;
    // Chunks taken so far, which is the number in the fixture of the one now at the front of the
    // queue.
    int32_t chunkIndex = 0;
    bool rootGiven = false;

    // Sets the injected error when this call is the one named.
    bool Fails(std::string_view at, int32_t index = 0)
    {
        // The error stays armed after firing, so repeating the named call with the same index
        // fails again.
        if (errorAt != at || errorIndex != index)
            return false;
        OVErrorUtils::OVSetGlobalErrorCode(errorCode, 0);
        return true;
    }
    bool Load(COVStreamRead& stream)
    {
        const std::string text = ReadAll(stream, kMaxScriptBytes);
        // Must come before the parse, since it guards the parser as well as BuildElement.
        if (!NestingWithin(text, kMaxScriptDepth)) {
            problem = "nested too deeply";
            return false;
        }
        // With exceptions turned off, bad text comes back as a discarded value, tested below.
        script = json::parse(text, nullptr, false);
        if (script.is_discarded() || !script.is_object()) {
            problem = "not a JSON object";
            return false;
        }
        try {
            if (script.contains("error")) {
                const json& e = script["error"];
                errorAt = e.value("at", "");
                errorIndex = FieldAs<int32_t>(e, "index", 0);
                errorCode = FieldAs<int32_t>(e, "code", 5);
            }
            // Fields read later, checked now: a script holding a value its
            // field cannot hold is refused whole.
            (void)FieldAs<int32_t>(script, "readerID", kScriptedReaderID);
            // A format that is not an object passes, and GetFormat then reports none.
            if (script.contains("format") && script["format"].is_object()) {
                const json& f = script["format"];
                (void)f.value("extension", std::string());
                (void)FieldAs<uint32_t>(f, "fileType", 0u);
                (void)FieldAs<uint32_t>(f, "creator", 0u);
            }
            for (const json& w : script.value("warnings", json::array()))
                warnings.push_back(NumberAs<int32_t>(w, "warning"));
            // The element must be present, or at() throws and the script is refused; its contents
            // are not looked at yet.
            for (const json& c : script.value("chunks", json::array()))
                chunks.emplace_back(FieldAs<int32_t>(c, "depth", 1), c.at("element"));
        } catch (const Problem& p) {
            problem = p.text;
            return false;
        } catch (const std::exception& e) {
            problem = e.what();
            return false;
        }
        // Set last, so a script that failed a check stays unloaded and the element calls give
        // null.
        loaded = true;
        return true;
    }
};

// Constructor and destructor are defined here, where State is complete; a unique_ptr cannot
// destroy an incomplete type.
ScriptedReader::ScriptedReader() : m_state(std::make_unique<State>()) {}
ScriptedReader::~ScriptedReader() = default;

// Leaves the stream after the signature, which is why FillDefaultPrefs and Read seek to 0 before
// they load.
bool16 ScriptedReader::CanReadStream(COVStreamRead& stream)
{
    char head[kSignature.size()];
    return stream.Read(head, sizeof head) == sizeof head && std::string_view(head, sizeof head) == kSignature;
}

namespace {

// One list shared by all scripted readers. It outlives them, so a test can look at it after the
// reader is closed and gone.
OVPreferenceList& LastRead()
{
    static OVPreferenceList last;
    return last;
}

// Preferences of a fixture, groups holding their constituents.
void AddPrefsFromJson(OVPreferenceList& prefs, const json& items, int depth)
{
    if (depth > kMaxScriptDepth)
        throw std::runtime_error("preference groups nested too deep");
    for (const json& p : items) {
        const std::string kind = p.at("kind").get<std::string>();
        if (kind == "group") {
            auto group = std::make_unique<OVGroupPreference>(NumberAs<int32_t>(p.at("id"), "id"), OVString(p.value("name", "")));
            // The group is filled before it is moved into the list; after the move the pointer is
            // null.
            AddPrefsFromJson(group->GetConstituents(), p.value("constituents", json::array()), depth + 1);
            prefs.AddPreference(std::move(group));
            continue;
        }
        // The list's type follows from the kind's name: any name ending in "Enum" is an
        // enumeration, and what none of the tests match is an integer.
        const VT::ValueTypeEnum type = kind == "ValueBool16"    ? VT::kBoolean
                                       : kind == "ValueString"  ? VT::kString
                                       : kind == "ValueOVReal"  ? VT::kReal
                                       : kind.ends_with("Enum") ? VT::kEnumeration
                                                                : VT::kInteger;
        prefs.AddPreference(std::make_unique<OVValuePreference>(
            type, NumberAs<int32_t>(p.at("id"), "id"), OVString(p.value("name", "")), ValueFromJson(kind, p.at("value"))));
    }
}

} // namespace

const OVPreferenceList& LastReadPreferences() { return LastRead(); }

void ScriptedReader::FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream)
{
    State& s = *m_state;
    // Whichever of this and Read comes first loads the fixture; the other finds it loaded and
    // leaves the stream alone.
    if (!s.loaded && !(stream.Seek(0) && s.Load(stream))) {
        OVErrorUtils::OVSetGlobalErrorCode(kOVCannotOpen, 0);
        return;
    }
    if (s.Fails("prefs"))
        return;
    try {
        // Preferences added before a bad one stay in the list; the error code is what tells the
        // caller that it is incomplete.
        AddPrefsFromJson(prefs, s.script.value("prefs", json::array()), 0);
    } catch (const Problem& p) {
        s.problem = p.text;
        OVErrorUtils::OVSetGlobalErrorCode(kOVInvalidPreferences, 0);
    } catch (const std::exception& e) {
        s.problem = e.what();
        OVErrorUtils::OVSetGlobalErrorCode(kOVInvalidPreferences, 0);
    }
}

bool16 ScriptedReader::Read(COVStreamRead& stream, const OVPreferenceList& prefs)
{
    State& s = *m_state;
    SetStream(&stream);
    if (!s.loaded && !(stream.Seek(0) && s.Load(stream))) {
        OVErrorUtils::OVSetGlobalErrorCode(kOVCannotOpen, 0);
        return 0;
    }
    // Kept before the injected error is tried, so a test can see the preferences of a read made to
    // fail. When loading fails, the list of the previous read stays.
    LastRead() = prefs;
    return s.Fails("read") ? 0 : 1;
}

// Afterwards the reader is as new: the next FillDefaultPrefs or Read loads again, and the problem
// text and warnings are gone. LastReadPreferences is not touched.
void ScriptedReader::Close()
{
    SetStream(nullptr);
    *m_state = State();
    ElementUtil::Reset();
}

std::unique_ptr<Element> ScriptedReader::GetRootElement()
{
    State& s = *m_state;
    if (!s.loaded || s.rootGiven || s.Fails("root"))
        return nullptr;
    // Set before building, so a root that fails to build is reported once and later calls give
    // plain null. An injected error returns above this line and therefore repeats.
    s.rootGiven = true;
    ElementUtil::SetChunkStatus(0);
    // A fixture without a root is no error: null, with no error code set.
    if (!s.script.contains("root"))
        return nullptr;
    std::unique_ptr<Element> root = BuildElementSafely(s.script["root"], s.problem);
    if (!root)
        OVErrorUtils::OVSetGlobalErrorCode(kOVCannotOpen, 0);
    return root;
}

std::unique_ptr<Element> ScriptedReader::GetNextChunkElement()
{
    State& s = *m_state;
    // Null means either the end or an error, and only the error code tells them apart. The
    // injected error is tried before the chunk is taken, so the queue does not move on.
    if (!s.loaded || s.chunks.empty() || s.Fails("chunk", s.chunkIndex))
        return nullptr;
    // Moved into locals before the pop destroys the queue's entry.
    auto [depth, j] = std::move(s.chunks.front());
    s.chunks.pop_front();
    // Counted even if the build below fails, so the next call goes on to the following chunk.
    ++s.chunkIndex;
    ElementUtil::SetChunkStatus(depth);
    std::unique_ptr<Element> element = BuildElementSafely(j, s.problem);
    if (!element)
        OVErrorUtils::OVSetGlobalErrorCode(kOVCannotOpen, 0);
    return element;
}

std::unique_ptr<Format> ScriptedReader::GetFormat(bool16& found)
{
    State& s = *m_state;
    found = 0;
    if (!s.loaded || !s.script.contains("format") || !s.script["format"].is_object())
        return nullptr;
    // These lookups throw on a field of the wrong type, but Load has already refused such a
    // script.
    const json& f = s.script["format"];
    found = 1;
    return std::make_unique<Format>(f.value("extension", ""), f.value("fileType", 0u), f.value("creator", 0u));
}

int32_t ScriptedReader::GetNoOfWarnings() { return static_cast<int32_t>(m_state->warnings.size()); }

int32_t ScriptedReader::GetNthWarningCode(int32_t index)
{
    const auto& w = m_state->warnings;
    // The sign is tested before the cast, which would turn -1 into a huge index. Outside the list
    // the code is 0.
    return index >= 0 && static_cast<size_t>(index) < w.size() ? w[static_cast<size_t>(index)] : 0;
}

void ScriptedReader::AddWarning(int32_t code, int16_t value)
{
    (void)value;
    // Joins the fixture's own warnings, so both are counted and indexed together.
    m_state->warnings.push_back(code);
}

int32_t ScriptedReader::ScriptReaderID() const
{
    // Before loading and after Close this is the constant, whatever the fixture says.
    return m_state->loaded ? m_state->script.value("readerID", kScriptedReaderID) : kScriptedReaderID;
}

const std::string& ScriptedReader::LastProblem() const { return m_state->problem; }

// The way to an element without a reader: the same checks and builder as a fixture's, but a
// failure is told by the text alone and no engine error code is set.
std::unique_ptr<Element> ElementFromJson(const std::string& text, std::string& problem)
{
    if (!NestingWithin(text, kMaxScriptDepth)) {
        problem = "nested too deeply";
        return nullptr;
    }
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        problem = "not JSON";
        return nullptr;
    }
    return BuildElementSafely(j, problem);
}

ReaderKind ScriptedReaderKind()
{
    ReaderKind kind;
    kind.readerID = kScriptedReaderID;
    kind.logicalName = OVString("Scripted");
    kind.formats = {Format("orvs", 0, 0)};
    // A new reader for each call, so two conversions do not share a State.
    kind.create = [] { return std::make_unique<ScriptedReader>(); };
    return kind;
}

} // namespace orvelle::scripted
