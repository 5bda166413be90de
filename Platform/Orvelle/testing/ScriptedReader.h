// A reader of the conversion engine driven by a JSON fixture, for the tests
// of what consumes the element stream. The stream it reads is the fixture
// itself; it recognises one by its first key, "orvelle-script":
//
//   {"orvelle-script": 1, "readerID": 9,
//    "format": {"extension": "txt", "fileType": 1413830740, "creator": 0},
//    "warnings": [9050],
//    "prefs": [{"id": 1, "name": "Use Typographer's Quotes", "kind": "ValueBool16", "value": 1},
//              {"id": 2, "kind": "group", "constituents": [<preference>, ...]}],
//    "error": {"at": "read", "code": 8003},          (at: prefs, read, root, chunk with "index")
//    "root": <element>,
//    "chunks": [{"depth": 1, "element": <element>}, ...]}
//
// <element>: {"class": "ORVColor", "id": 3, "values": {"GetName": {"kind": "ValueString", "value": "Red"}},
//             "children": [<element>, ...]}
// Values by kind: numbers for the one-number kinds, ValueAngle, ValuePercent
// and ValueLength; strings for ValueString, ValueSysFile, ValueFileSpec;
// arrays for points [x, y], rectangles [l, t, r, b], matrices (six),
// date-times (six), and the lists: ids, strings, ranges [[s, e]], vertices
// [[x, y]], path points [[ax, ay, ix, iy, ox, oy]], gradient stops
// [[position, colour ID, midpoint]].
//
// A fixture it cannot read (bad JSON, an unknown class, getter or kind,
// nesting past kMaxScriptDepth) fails Read with engine error 5 and the
// reason in LastProblem().
#pragma once

#include "Platform/Orvelle/ReaderManager.h"

#include <string>

namespace orvelle::scripted {

inline constexpr int kMaxScriptDepth = 64;
inline constexpr int32_t kScriptedReaderID = 99;

class ScriptedReader : public OVReader {
public:
    ScriptedReader();
    ~ScriptedReader() override;

    bool16 CanReadStream(COVStreamRead& stream) override;
    void FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream) override;
    bool16 Read(COVStreamRead& stream, const OVPreferenceList& prefs) override;
    void Close() override;
    std::unique_ptr<Element> GetRootElement() override;
    std::unique_ptr<Element> GetNextChunkElement() override;
    std::unique_ptr<Format> GetFormat(bool16& found) override;
    int32_t GetNoOfWarnings() override;
    int32_t GetNthWarningCode(int32_t index) override;
    void AddWarning(int32_t code, int16_t value) override;

    // The reader ID the fixture names (kScriptedReaderID when none).
    int32_t ScriptReaderID() const;
    const std::string& LastProblem() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// A copy of the preferences the last Read of any scripted reader was given.
const OVPreferenceList& LastReadPreferences();

// One element tree from its JSON form; null (with the reason) when it
// cannot be built.
std::unique_ptr<Element> ElementFromJson(const std::string& json, std::string& problem);

// The scripted reader as a reader kind (ID 99, extension "orvs"), for a
// ScopedReaderKind.
ReaderKind ScriptedReaderKind();

} // namespace orvelle::scripted
