/*
 * Turns the text of colour definitions into TTColorEntry objects and those into swatches of the
 * document. ParseColorDefinition picks a parser by the word before the first colon; a gradient's
 * stops go through it again, so an entry owns a small tree of inline colours. TTColorTable keeps
 * the entries in the order added, and ResolveColorTable takes them one at a time through
 * ResolveColorEntry, which follows a tint's base or a gradient's stops first. CreateColorFromEntry
 * then finds or makes the swatch, relying on the uids that this walk has stored. Entries must
 * therefore be in the table before resolution, or a name is sought only among the document's
 * swatches.
 */
#include "Plug-ins/Filters/TaggedText/TTColorTable.h"

#include "Plug-ins/Filters/TaggedText/TTReferenceWalk.h"

#include "Platform/Public/ZelString.h"

#include <cmath>

namespace taggedtext {

namespace {

// Tint values closer than this count as equal, so a value that went through text still matches 100
// or a tint that exists already.
constexpr double kTolerance = 1e-08;

// Returns an owning copy, so names and base texts stay valid after the text they were cut from is
// gone.
std::string Stripped(std::string_view text)
{
    ZelString s{std::string(text)};
    s.StripWhiteSpace(2);
    return s.GetPlatformString();
}

// The value is written even when the text is not a number, so a caller that goes on after false
// must set its own.
bool ReadNumber(std::string_view text, double& value)
{
    int32_t error = 0;
    value = ZelString(Stripped(text)).GetAsDouble(&error);
    return error == 0;
}

// The space is tested before the later colons: COLOR:HSB answers 56 (99 for the writer) although
// its ink part is missing too, while COLOR:RGB answers 61. Null comes back only for these faults;
// a bad ink or component still yields an entry, with the message set.
std::unique_ptr<TTColorEntry> ParseColour(const std::string& name, std::string_view rest, int32_t& message,
                                          bool forWriter)
{
    size_t second = rest.find(':');
    std::string space = Stripped(rest.substr(0, second));
    int32_t code = space == "RGB" ? kTTSpaceRGB : space == "CMYK" ? kTTSpaceCMYK : space == "LAB" ? kTTSpaceLAB : 0;
    if (!code) {
        message = forWriter ? 99 : 56;
        return nullptr;
    }
    if (second == std::string_view::npos) {
        message = 61;
        return nullptr;
    }
    std::string_view afterSpace = rest.substr(second + 1);
    size_t third = afterSpace.find(':');
    if (third == std::string_view::npos) {
        message = 61;
        return nullptr;
    }
    auto entry = std::make_unique<TTColorEntry>();
    entry->kind = kTTColorColor;
    entry->name = name;
    entry->color.space = code;
    std::string ink = Stripped(afterSpace.substr(0, third));
    bool firstOnly = false;
    if (ink.empty() || ink == "Process") {
        entry->color.ink = kTTInkProcess;
    } else if (ink == "Spot") {
        entry->color.ink = kTTInkSpot;
    } else {
        // An unknown ink is read as process and only the first component is kept.
        // COLOR:RGB:Ink:1,2,3 gives 59 and the components {1}, which CreateColorFromEntry later
        // refuses with 81 unless a swatch of the entry's name exists.
        message = 59;
        entry->color.ink = kTTInkProcess;
        firstOnly = true;
    }
    std::string_view components = afterSpace.substr(third + 1);
    while (true) {
        size_t comma = components.find(',');
        double value;
        // Reading ends at the first bad component and keeps those before it: 1,x,3 gives 55 and
        // {1}. An earlier 59 is not overwritten, as the message is the first problem met.
        if (!ReadNumber(components.substr(0, comma), value)) {
            if (!message)
                message = 55;
            break;
        }
        entry->color.components.push_back(value);
        if (comma == std::string_view::npos || firstOnly)
            break;
        components.remove_prefix(comma + 1);
    }
    return entry;
}

std::unique_ptr<TTColorEntry> ParseTint(const std::string& name, std::string_view rest, int32_t& message)
{
    // The last semicolon separates the tint, because the base may be a definition with semicolons
    // of its own: in TINT:TINT:Red;50;30 the base is TINT:Red;50 and the tint is 30.
    size_t semi = rest.rfind(';');
    if (semi == std::string_view::npos) {
        message = 62;
        return nullptr;
    }
    std::string base = Stripped(rest.substr(0, semi));
    if (base.empty()) {
        message = 64;
        return nullptr;
    }
    auto entry = std::make_unique<TTColorEntry>();
    entry->kind = kTTColorTint;
    entry->name = name;
    entry->tint.baseName = base;
    std::string value = Stripped(rest.substr(semi + 1));
    if (value.empty()) {
        message = 65;
        // A missing or unreadable tint becomes 100, for which creation answers the base colour
        // itself.
        entry->tint.tint = 100;
    } else if (!ReadNumber(value, entry->tint.tint)) {
        message = 66;
        entry->tint.tint = 100;
    }
    return entry;
}

// Reads the stops until one is faulty and keeps those before it, so the result may hold fewer
// stops than the text. A faulty type is remembered in the message but does not end the parse: an
// empty one reads as linear, an unknown one also limits the gradient to its first stop.
std::unique_ptr<TTColorEntry> ParseGradient(const std::string& name, std::string_view rest, int32_t& message)
{
    size_t second = rest.find(':');
    if (second == std::string_view::npos) {
        message = 63;
        return nullptr;
    }
    std::string type = Stripped(rest.substr(0, second));
    int32_t fillType = kTTGradientLinear;
    bool firstOnly = false;
    if (type == "Radial") {
        fillType = kTTGradientRadial;
    } else if (type.empty()) {
        message = 69;
    } else if (type != "Linear") {
        message = 68;
        firstOnly = true;
    }
    std::string_view stops = rest.substr(second + 1);
    if (Stripped(stops).empty()) {
        if (!message)
            message = 79;
        return nullptr;
    }
    auto entry = std::make_unique<TTColorEntry>();
    entry->kind = kTTColorGradient;
    entry->name = name;
    entry->gradient.fillType = fillType;
    int32_t problem = 0;
    while (!problem) {
        size_t bar = stops.find('|');
        std::string stop = Stripped(stops.substr(0, bar));
        std::string_view s = stop;
        // A stop is position;colour;midpoint, and a third semicolon means that the colour holds
        // one itself. In 100;TINT:Red;30;50 the cuts fall at the first and third, leaving position
        // 100, colour TINT:Red;30 and midpoint 50.
        size_t s1 = s.find(';');
        size_t s2 = s1 == std::string_view::npos ? s1 : s.find(';', s1 + 1);
        size_t s3 = s2 == std::string_view::npos ? s2 : s.find(';', s2 + 1);
        double position = 0, midpoint = 0;
        if (s1 == std::string_view::npos)
            problem = 77;
        else if (Stripped(s.substr(0, s1)).empty())
            problem = 76;
        else if (!ReadNumber(s.substr(0, s1), position))
            problem = 75;
        else if (s2 == std::string_view::npos)
            problem = 72;
        // This is npos when the second semicolon is missing, but then a problem is set already,
        // and the two blocks that use it are skipped.
        size_t colourEnd = s3 == std::string_view::npos ? s2 : s3;
        if (!problem) {
            std::string_view mid = s.substr(colourEnd + 1);
            if (Stripped(mid).empty())
                problem = 74;
            else if (!ReadNumber(mid, midpoint))
                problem = 73;
        }
        std::unique_ptr<TTColorEntry> colour;
        if (!problem) {
            std::string text = Stripped(s.substr(s1 + 1, colourEnd - s1 - 1));
            // The inner message is dropped: a colour without an entry becomes 71 here, while one
            // parsed with a lesser problem, such as too few components, is accepted and fails only
            // when it is created.
            int32_t ignored = 0;
            if (!text.empty())
                colour = ParseColorDefinition("", text, ignored);
            if (!colour)
                problem = 71;
        }
        if (problem)
            break;
        // The three vectors grow together, so one index serves a stop, its position and its
        // midpoint.
        entry->gradient.stops.push_back(std::move(colour));
        entry->gradient.positions.push_back(position);
        entry->gradient.midpoints.push_back(midpoint);
        if (bar == std::string_view::npos || firstOnly)
            break;
        stops.remove_prefix(bar + 1);
    }
    if (problem && !message)
        message = problem;
    // With no stop left, 78 replaces a type problem but not a stop's own code: GRAD:Spiral:Red
    // ends as 78, GRAD:Linear:Red as 77.
    if (entry->gradient.stops.empty()) {
        if (!message || message == 68 || message == 69)
            message = 78;
        return nullptr;
    }
    return entry;
}

} // namespace

std::unique_ptr<TTColorEntry> ParseColorDefinition(const std::string& name, const std::string& text,
                                                   int32_t& message, bool forWriter)
{
    message = 0;
    std::string t = Stripped(text);
    if (t.empty()) {
        message = 80;
        return nullptr;
    }
    size_t colon = t.find(':');
    // Text without a colon is a swatch name. It is accepted only for an unnamed definition, such
    // as a stop's colour; a named entry needs a real definition and gets 80.
    if (colon == std::string::npos) {
        if (!name.empty()) {
            message = 80;
            return nullptr;
        }
        auto entry = std::make_unique<TTColorEntry>();
        entry->kind = kTTColorReference;
        entry->name = t;
        return entry;
    }
    std::string type = Stripped(std::string_view(t).substr(0, colon));
    // The parsers get views into the local t, so whatever an entry keeps has to be copied out of
    // them.
    std::string_view rest = std::string_view(t).substr(colon + 1);
    if (type == "COLOR")
        return ParseColour(name, rest, message, forWriter);
    if (type == "TINT")
        return ParseTint(name, rest, message);
    if (type == "GRAD")
        return ParseGradient(name, rest, message);
    message = 67;
    return nullptr;
}

void TTColorTable::Add(std::unique_ptr<TTColorEntry> entry)
{
    // A new entry makes the table unfinished again, so the next ResolveColorTable does not return
    // early.
    m_entries.push_back(std::move(entry));
    m_done = false;
}

// The first entry of a name wins; a later duplicate is not reached by tints or stops that use the
// name.
TTColorEntry* TTColorTable::LookupColorByName(const std::string& name) const
{
    for (const auto& e : m_entries)
        if (e->name == name)
            return e.get();
    return nullptr;
}

TTColorEntry* TTColorTable::LookupColorByUID(UID uid) const
{
    // Unresolved entries are passed over, so kInvalidUID finds nothing.
    for (const auto& e : m_entries)
        if (e->resolved && e->uid == uid)
            return e.get();
    return nullptr;
}

// Resolves the entries in table order. The flag ends as the last nonzero one of an entry, and an
// answer other than 1 ends the pass only when that entry also set its flag. The table counts as
// done only after a pass without flags.
int TTColorTable::ResolveColorTable(int32_t& flag, TTColorHost& host, TTErrorList& errors)
{
    flag = 0;
    if (Done())
        return 1;
    for (const auto& e : m_entries) {
        int32_t own = 0;
        int answer = ResolveColorEntry(*e, own, host, errors);
        if (own) {
            flag = own;
            if (answer != 1)
                return answer;
        }
    }
    if (!flag)
        m_done = true;
    return 1;
}

namespace {

// An entry being resolved: a tint's base, or a gradient's stops one by one.
struct ColorFrame {
    explicit ColorFrame(TTColorEntry& e) : node(&e) {}
    TTColorEntry* node;
    int stage = 0;                       // 0 start, 1 a tint's base followed, 2 a gradient's stop followed
    TTColorEntry* ref = nullptr;         // the entry followed last
    std::unique_ptr<TTColorEntry> base;  // a tint's base written out in place, or named but not defined
    size_t stop = 0;                     // the gradient's stop being resolved
    bool all = true;                     // every stop so far has a colour
    int32_t flag = 0;
    int answer = 1;
};

} // namespace

// Works as a state machine in place of recursion: step returns the entry that must be resolved
// first, or null when its own is finished, and is entered again for the same frame with the flag
// and answer of the entry it followed. What has to survive between the two calls lives in
// ColorFrame.
int TTColorTable::ResolveColorEntry(TTColorEntry& root, int32_t& flag, TTColorHost& host, TTErrorList& errors)
{
    auto step = [&](ColorFrame& f, int32_t refFlag, int refAnswer) -> TTColorEntry* {
        TTColorEntry& e = *f.node;
        auto createOrDefault = [&] {
            int32_t message = 0;
            UID uid = CreateColorFromEntry(e, message, host);
            if (message && message != 58)
                f.answer = errors.Report(message, {}, e.name.c_str());
            // The uid decides, not the message: a gradient with an odd fill type reports 91 and
            // still has a colour. Without a uid the entry takes the default swatch and flag 1.
            if (uid == kInvalidUID) {
                e.uid = host.DefaultSwatch(ClassID(0x1b01));
                f.flag = 1;
            } else {
                e.uid = uid;
            }
        };
        auto finish = [&]() -> TTColorEntry* {
            if (e.uid != kInvalidUID)
                e.resolved = true;
            return nullptr;
        };

        switch (e.kind) {
        // A name that no swatch has (58) is neither reported nor given a default here. The uid
        // stays invalid, so the tint or gradient that asked can report the failure under its own
        // name.
        case kTTColorReference: {
            int32_t message = 0;
            e.uid = CreateColorFromEntry(e, message, host);
            if (message && message != 58)
                f.answer = errors.Report(message, {}, e.name.c_str());
            return finish();
        }
        case kTTColorColor:
            if (e.uid == kInvalidUID)
                createOrDefault();
            return finish();
        case kTTColorTint:
            if (f.stage == 0) {
                // With the colour or the base known already there is nothing to follow.
                if (e.uid != kInvalidUID || e.tint.baseUID != kInvalidUID) {
                    if (e.uid == kInvalidUID)
                        createOrDefault();
                    return finish();
                }
                f.stage = 1;
                // A tint whose base has its own name must not wait for itself; it goes on to the
                // document's swatch of that name. An entry Red defined as TINT:Red;50 is thus half
                // of the existing Red.
                if (TTColorEntry* defined = LookupColorByName(e.tint.baseName); defined && defined != &e)
                    return f.ref = defined;
                int32_t message = 0;
                if (e.tint.baseName.find(':') != std::string::npos)
                    f.base = ParseColorDefinition("", e.tint.baseName, message); // a nested definition
                // A plain name, or a nested definition that does not parse, becomes a temporary
                // reference entry. The frame owns it, as f.ref still points to it when the step is
                // entered again.
                if (!f.base) {
                    f.base = std::make_unique<TTColorEntry>();
                    f.base->name = e.tint.baseName;
                }
                return f.ref = f.base.get();
            }
            f.answer = refAnswer;
            if (refFlag == 3 && !f.base) {
                // A cycle of tints: no colour to take a tint of.
                f.flag = 3;
                e.uid = host.DefaultSwatch(ClassID(0x1b01));
            }
            // In a cycle of A on B and B on A, B meets A unfinished and takes the default swatch
            // with flag 3; A then receives that flag and does the same. Since the uid is set by
            // then, no tint is made.
            e.tint.baseUID = f.ref->uid;
            if (f.answer == 1 && e.uid == kInvalidUID)
                createOrDefault();
            return finish();
        case kTTColorGradient: {
            TTGradientData& g = e.gradient;
            if (f.stage == 0) {
                if (e.uid != kInvalidUID)
                    return finish();
                // Fewer than two stops make no gradient. Clearing the vectors leaves f.all false,
                // which leads to the default swatch below.
                if (g.StopCount() < 2) {
                    f.answer = errors.Report(98, {}, e.name.c_str());
                    g.stops.clear();
                    g.positions.clear();
                    g.midpoints.clear();
                }
                f.all = !g.stops.empty();
                f.stage = 2;
            } else {
                // The stop whose colour was followed.
                TTColorEntry& stop = *g.stops[f.stop];
                // A stop that named a table entry copies its uid. An inline stop holds its own,
                // which is noted for deletion should the gradient fail; with a flag set the uid is
                // a fallback swatch and must not be noted.
                if (f.ref != &stop)
                    stop.uid = f.ref->uid;
                else if (stop.uid != kInvalidUID && !refFlag)
                    e.madeForStops.push_back(stop.uid);
                f.ref = nullptr;
                if (stop.uid == kInvalidUID) {
                    f.answer = errors.Report(71, {}, e.name.c_str());
                    f.all = false;
                    // Moving the index past the end keeps the loop below from following further
                    // stops.
                    f.stop = g.stops.size();
                } else {
                    ++f.stop;
                }
            }
            for (; f.stop < g.stops.size(); ++f.stop) {
                TTColorEntry& stop = *g.stops[f.stop];
                if (stop.uid != kInvalidUID)
                    continue;
                if (stop.kind == kTTColorReference) {
                    // The table comes before the document, so a stop can use a colour defined
                    // further down in the same table.
                    if (TTColorEntry* defined = LookupColorByName(stop.name))
                        return f.ref = defined;
                    stop.uid = host.FindSwatch(stop.name);
                } else if (stop.kind == kTTColorGradient) {
                    f.answer = errors.Report(70, {}, e.name.c_str());
                } else {
                    return f.ref = &stop;
                }
                if (stop.uid == kInvalidUID) {
                    f.answer = errors.Report(71, {}, e.name.c_str());
                    f.all = false;
                    break;
                }
            }
            if (!f.all) {
                // The colours noted for the inline stops are deleted before the gradient takes the
                // default swatch, as nothing else uses them.
                if (!e.madeForStops.empty())
                    host.DeleteColors(e.madeForStops);
                e.madeForStops.clear();
                e.uid = host.DefaultSwatch(ClassID(0x1b01));
                f.flag = 1;
            } else {
                createOrDefault();
            }
            return finish();
        }
        }
        return finish();
    };
    return ResolveOnStack<ColorFrame>(root, flag, 3, step);
}

// Returns the uid without storing it in the entry; the caller does that. It does write the uids of
// gradient stops and may correct the fill type. A tint's base is not followed through the table:
// it must be resolved already or be the name of a swatch.
UID CreateColorFromEntry(TTColorEntry& e, int32_t& message, TTColorHost& host)
{
    message = 0;
    if (e.uid != kInvalidUID)
        return e.uid;
    switch (e.kind) {
    case kTTColorReference: {
        if (e.name.empty()) {
            message = 93;
            return kInvalidUID;
        }
        UID uid = host.FindSwatch(e.name);
        if (uid == kInvalidUID)
            message = 58;
        return uid;
    }
    case kTTColorColor: {
        // An existing swatch of the name wins before anything is checked, so even a faulty
        // definition succeeds and the swatch keeps its own values.
        if (!e.name.empty())
            if (UID existing = host.FindSwatch(e.name); existing != kInvalidUID)
                return existing;
        if (e.color.ink == kTTInkSpot && e.name.empty()) {
            message = 85;
            return kInvalidUID;
        }
        if (e.color.ink != kTTInkProcess && e.color.ink != kTTInkSpot) {
            message = 90;
            return kInvalidUID;
        }
        size_t n = e.color.components.size();
        switch (e.color.space) {
        case kTTSpaceRGB:
            if (n != 3)
                message = 81;
            break;
        case kTTSpaceCMYK:
            if (n != 4)
                message = 82;
            break;
        case kTTSpaceLAB:
            if (n != 3)
                message = 83;
            break;
        default: message = 84; break;
        }
        if (message)
            return kInvalidUID;
        return host.CreateColor(e.name, e.color.space, e.color.ink, e.color.components);
    }
    case kTTColorTint: {
        UID base = e.tint.baseUID;
        if (base == kInvalidUID) {
            if (e.tint.baseName.empty()) {
                message = 64;
                return kInvalidUID;
            }
            base = host.FindSwatch(e.tint.baseName);
            if (base == kInvalidUID) {
                message = 97;
                return kInvalidUID;
            }
        }
        // A tint of 100 is the base itself, and an equal tint is reused, so repeated definitions
        // do not add swatches. The entry's name plays no part in this.
        if (std::fabs(e.tint.tint - 100) < kTolerance)
            return base;
        for (const auto& [uid, value] : host.TintsOf(base))
            if (std::fabs(value - e.tint.tint) < kTolerance)
                return uid;
        return host.CreateTint(base, e.tint.tint);
    }
    case kTTColorGradient: {
        if (!e.name.empty())
            if (UID existing = host.FindSwatch(e.name); existing != kInvalidUID)
                return existing;
        TTGradientData& g = e.gradient;
        if (g.fillType != kTTGradientLinear && g.fillType != kTTGradientRadial) {
            // The one message here that comes with a usable colour: the gradient is made linear
            // and creation goes on.
            message = 91;
            g.fillType = kTTGradientLinear;
        }
        std::vector<UID> stops;
        for (auto& stop : g.stops) {
            if (stop->uid == kInvalidUID) {
                int32_t ignored = 0;
                // Reached when the entry was not resolved through a table. The stop's own code is
                // dropped and the gradient answers 92.
                stop->uid = CreateColorFromEntry(*stop, ignored, host);
                if (stop->uid == kInvalidUID) {
                    message = 92;
                    return kInvalidUID;
                }
            }
            // The prepared colour goes only to the gradient; the stop keeps its original uid.
            stops.push_back(host.PrepareStopColor(stop->uid));
        }
        return host.CreateGradient(e.name, g.fillType, stops, g.positions, g.midpoints);
    }
    }
    return kInvalidUID;
}

} // namespace taggedtext
