// Tests' reading of a recording port's log: one line per call, its name
// and its numbers as %g prints them ("MoveTo 1.002 -2.499"), and a parse
// of a line back into numbers for comparisons within a tolerance.
#pragma once

#include "Platform/Blitwell/Blitwell.h"

#include <cstdio>
#include <string>
#include <vector>

namespace blitwell_testing {

inline std::string CallLine(const BlitwellRecordedCall& c)
{
    std::string s = c.name;
    for (int32_t i = 0; i < c.count; ++i) {
        char b[32];
        std::snprintf(b, sizeof b, " %g", double(c.args[i]));
        s += b;
    }
    return s;
}

inline std::vector<BlitwellRecordedCall> Calls(BlitwellObject port)
{
    std::vector<BlitwellRecordedCall> out;
    for (int32_t i = 0; i < BlitwellRecordingPortGetCount(port); ++i) {
        BlitwellRecordedCall c{};
        if (BlitwellRecordingPortGetCall(port, i, &c) == 0)
            out.push_back(c);
    }
    return out;
}

inline std::vector<std::string> CallLines(BlitwellObject port)
{
    std::vector<std::string> out;
    for (const BlitwellRecordedCall& c : Calls(port))
        out.push_back(CallLine(c));
    return out;
}

} // namespace blitwell_testing
