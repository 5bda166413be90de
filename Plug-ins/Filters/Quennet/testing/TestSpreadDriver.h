// Stand-ins for the spread drivers in mapper tests: a driver set that is a
// spread driver too (recording what mappers hand it), and a run of a
// scripted-reader fixture's chunks in the spread driver's order of passes.
#pragma once

#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/SpreadDriverSet.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingDriverSet.h"

#include "Platform/Orvelle/Streams.h"
#include "Platform/Orvelle/testing/ScriptedReader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quennet::test {

class TestSpreadDriver final : public DriverSet, public SpreadDriverSet {
public:
    bool IsPlacing() const override { return placing; }
    int32_t GetReaderID() const override { return 9; }
    int32_t GetDefaultEncoding() const override { return 1252; }
    bool ElementsStayOwned() const noexcept override { return elementsStayOwned; }
    int32_t GetUILevel() const override { return 2; }
    bool GetBrokenLinkAlert() const override { return true; }
    void SetBrokenLinkAlert(bool) override {}
    orvelle::COVStreamRead* GetStream() const override { return nullptr; }
    void StorePoint(const ZelPoint&) override {}
    ConversionSetup& GetConversionSetup() override { return setup; }

    ZelPoint GetSpreadOrigin() const override { return origin; }
    UID GetSpreadUID() const override { return spread; }
    void SetLastItemUID(UID uid) override { lastItem = uid; }
    UID GetLastItemUID() const override { return lastItem; }
    void AddMask(UID mask, const std::vector<int32_t>& ids) override { masks.emplace_back(mask, ids); }
    void AddNonPrintingItem(int32_t id) override { nonPrinting.push_back(id); }

    bool elementsStayOwned = false;
    bool placing = false;
    ZelPoint origin{0, 0};
    UID spread = kInvalidUID;
    UID lastItem = kInvalidUID;
    ConversionSetup setup;
    std::vector<std::pair<UID, std::vector<int32_t>>> masks;
    std::vector<int32_t> nonPrinting;
};

// The fixture's chunks, each given to its mapper (chunk mode: the mapper
// owns it). Fills, strokes and colours are the document's and map in
// pass 1 under a plain driver set; every other chunk lies on the spread:
// pass 1 as it comes, then, once all are read, pass 2 on each but frame
// options, inline objects and wrap settings, pass 3 on the drawing
// objects, in the order read. False, with the reader's problem, for a
// fixture it cannot read.
inline bool RunSpreadFixture(const std::string& json, IDataBase* db, UIDRef document, TestSpreadDriver& spread,
                             std::string* problem = nullptr)
{
    orvelle::OVMemXferBytes bytes;
    bytes.Write(json.data(), json.size());
    orvelle::OVMemStreamRead stream(bytes);
    orvelle::scripted::ScriptedReader reader;
    orvelle::OVPreferenceList prefs;
    const bool recognised = reader.CanReadStream(stream);
    if (recognised)
        reader.FillDefaultPrefs(prefs, stream);
    if (!recognised || !reader.Read(stream, prefs)) {
        if (problem)
            *problem = reader.LastProblem();
        return false;
    }
    RecordingDriverSet documentDriver;
    documentDriver.elementsStayOwned = false;
    documentDriver.placing = spread.placing;
    std::vector<std::pair<int32_t, std::unique_ptr<ElementMapper>>> held;
    while (std::unique_ptr<orvelle::Element> chunk = reader.GetNextChunkElement()) {
        const int32_t type = chunk->GetElementType();
        const bool ofDocument = type == 27 || type == 108 || type == 18;
        orvelle::Element* element = chunk.get();
        std::unique_ptr<ElementMapper> mapper =
            CreateMapper(element, -1, ofDocument ? static_cast<DriverSet&>(documentDriver) : spread);
        if (!mapper)
            continue; // the chunk is freed here
        chunk.release();
        mapper->Map(db, &document, 1);
        if (!ofDocument)
            held.emplace_back(type, std::move(mapper));
    }
    if (!reader.LastProblem().empty()) {
        if (problem)
            *problem = reader.LastProblem();
        return false;
    }
    auto each = [&](auto pick, int32_t pass) {
        for (auto& [type, mapper] : held)
            if (pick(type))
                mapper->Map(db, &document, pass);
    };
    each([](int32_t t) { return t != 34 && t != 65 && t != 132; }, 2);
    each([](int32_t t) { return t == 34 || t == 132; }, 2);
    each([](int32_t t) { return t == 6 || t == 26 || t == 43 || t == 67 || t == 74 || t == 92 || t == 95; }, 3);
    each([](int32_t t) { return t == 65; }, 2);
    held.clear();
    return true;
}

} // namespace quennet::test
