// Colour definitions of tagged text: the text form (a swatch name, or
// COLOR:space:ink:components, TINT:base;tint, GRAD:type:stop|stop...), its
// parser, the table that a file's colour table fills, and the resolution of
// entries into the document's swatches. Every problem is a message code;
// nothing here stops an import, and what cannot be made falls back to the
// document's "Black". Resolution walks references with a visiting mark, so
// a cycle ends at the entry met again (flag 3).
#pragma once

#include "Plug-ins/Filters/TaggedText/TTErrorList.h"

#include "Platform/Public/IDType.h"

#include <memory>
#include <string>
#include <vector>

namespace taggedtext {

// Host colour-space codes.
constexpr int32_t kTTSpaceRGB = 5;
constexpr int32_t kTTSpaceCMYK = 6;
constexpr int32_t kTTSpaceLAB = 7;
constexpr int32_t kTTInkProcess = 0;
constexpr int32_t kTTInkSpot = 1;
constexpr int32_t kTTGradientLinear = 1;
constexpr int32_t kTTGradientRadial = 2;

enum TTColorKind : int32_t { kTTColorReference = 0, kTTColorColor = 1, kTTColorTint = 2, kTTColorGradient = 3 };

// What the colour table needs of the document's swatches (the host's colour
// utilities stand behind it).
class TTColorHost {
public:
    virtual ~TTColorHost() = default;
    virtual UID FindSwatch(const std::string& name) = 0; // kInvalidUID when none
    // "Black", or "None" for the stroke-colour class 0x1b12.
    virtual UID DefaultSwatch(ClassID attributeClass) = 0;
    virtual UID CreateColor(const std::string& name, int32_t space, int32_t ink, const std::vector<double>& components) = 0;
    // (tint UID, tint value) of the base's existing tints.
    virtual std::vector<std::pair<UID, double>> TintsOf(UID base) = 0;
    virtual UID CreateTint(UID base, double tint) = 0;
    // A stop colour made fit for a gradient.
    virtual UID PrepareStopColor(UID color) = 0;
    virtual UID CreateGradient(const std::string& name, int32_t fillType, const std::vector<UID>& stops,
                               const std::vector<double>& positions, const std::vector<double>& midpoints) = 0;
    // Deletes colours inside one database transaction.
    virtual void DeleteColors(const std::vector<UID>& colors) = 0;
};

struct TTColorData {
    std::vector<double> components;
    int32_t space = 0;
    int32_t ink = kTTInkProcess;
};

struct TTTintData {
    std::string baseName;
    UID baseUID = kInvalidUID;
    double tint = -1.0;
};

class TTColorEntry;

struct TTGradientData {
    int32_t fillType = kTTGradientLinear;
    std::vector<std::unique_ptr<TTColorEntry>> stops; // owned
    std::vector<double> positions;
    std::vector<double> midpoints;
    int32_t StopCount() const { return int32_t(stops.size()); }
};

class TTColorEntry {
public:
    UID uid = kInvalidUID;
    std::string name;
    std::string secondText;
    bool resolved = false;
    bool visiting = false;
    TTColorKind kind = kTTColorReference;
    TTColorData color;
    TTTintData tint;
    TTGradientData gradient;
    // Colours that resolving this gradient's inline stops made.
    std::vector<UID> madeForStops;
};

// Parses a definition; the message code is the first problem met (0 none).
// forWriter: the attribute handlers' reading, which reports 99 for an
// unknown colour space where the reader reports 56.
std::unique_ptr<TTColorEntry> ParseColorDefinition(const std::string& name, const std::string& text,
                                                   int32_t& message, bool forWriter = false);

class TTColorTable {
public:
    bool Done() const { return m_done || m_entries.empty(); }
    void Add(std::unique_ptr<TTColorEntry> entry);
    TTColorEntry* LookupColorByName(const std::string& name) const;
    TTColorEntry* LookupColorByUID(UID uid) const;
    const std::vector<std::unique_ptr<TTColorEntry>>& Entries() const { return m_entries; }

    // 1 to go on, or the answer of a report that stopped.
    int ResolveColorTable(int32_t& flag, TTColorHost& host, TTErrorList& errors);
    int ResolveColorEntry(TTColorEntry& entry, int32_t& flag, TTColorHost& host, TTErrorList& errors);

private:
    bool m_done = false;
    std::vector<std::unique_ptr<TTColorEntry>> m_entries;
};

// The entry's colour, found or created; kInvalidUID with a message code
// when it cannot be made.
UID CreateColorFromEntry(TTColorEntry& entry, int32_t& message, TTColorHost& host);

} // namespace taggedtext
