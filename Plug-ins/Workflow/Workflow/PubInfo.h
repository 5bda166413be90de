// The placement information's model and writer. Texts in the
// model are already escaped UTF-8 (PubInfoText).
#pragma once

#include "Platform/Public/ZelString.h"

#include <string>
#include <vector>

namespace workflow {

struct PubInfoPage {
    double x, y, width, height;
};
struct PubInfoFrame {
    std::string id;
    double x, y, width, height;
};
struct PubInfoSpread {
    std::string label;
    double width, height;
    std::vector<PubInfoPage> pages;
    std::vector<PubInfoFrame> frames;
};
struct PubInfoPlacement {
    std::string assetRef;
    std::string assetRevision;
    bool isDummy;
    std::vector<std::string> frameRefs;
};
struct PubInfoModel {
    std::vector<PubInfoSpread> spreads;
    std::vector<PubInfoPlacement> placements;
};

// A host text as escaped, well-formed UTF-8 for an attribute value: its
// 16-bit text (bytes that are not text in the code page read as
// Windows-1252) converted.
std::string PubInfoText(const ZelString& text);
std::string PubInfoText(const std::u16string& text);
// C's "%g".
std::string PubInfoNumber(double v);
// The file's bytes.
std::string WritePubInfo(const PubInfoModel& model);

} // namespace workflow
