// What a story's paged stored forms (the text's pages, the attribute runs'
// pages) take in after an undo or a redo put some of their pages back: the
// runs of pages to splice between the pages that held still.
//
// A page holds still when it is listed before and after, in order, and was
// not read again. Every other run of pages in the new list replaces the run
// of old pages between the same two pages that held still.
#pragma once

#include "Platform/Host/Text/KeyedList.h"

#include "Platform/Public/IDataBase.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {

struct PageSplice {
    int32_t place = 0;    // in the list as it is when the splices before it are made
    int32_t oldCount = 0; // old pages replaced from there
    size_t from = 0, to = 0; // the new list's pages [from, to) that go in
};

// False when a page that held still comes out of order (the caller then
// reads every page again).
inline bool PlanPageSplices(const std::vector<UID>& before, const std::vector<UID>& now,
                            const std::unordered_set<uint32_t>& changed, std::vector<PageSplice>& out)
{
    std::unordered_map<uint32_t, size_t> placeNow;
    for (size_t j = 0; j < now.size(); ++j)
        placeNow.emplace(now[j].Get(), j);
    auto stays = [&](size_t i) { return !changed.count(before[i].Get()) && placeNow.count(before[i].Get()); };
    size_t i = 0, j = 0;
    int32_t place = 0;
    while (i < before.size() || j < now.size()) {
        if (i < before.size() && j < now.size() && before[i] == now[j] && stays(i)) {
            ++i, ++j, ++place;
            continue;
        }
        size_t i2 = i;
        while (i2 < before.size() && !stays(i2))
            ++i2;
        const size_t j2 = i2 < before.size() ? placeNow[before[i2].Get()] : now.size();
        if (j2 < j || (i2 == i && j2 == j))
            return false;
        out.push_back({place, int32_t(i2 - i), j, j2});
        place += int32_t(j2 - j);
        i = i2, j = j2;
    }
    return true;
}

// The same list of pages: each changed page that is still listed spliced in
// its own place, in the pages' order.
inline std::vector<PageSplice> PlanInPlaceSplices(const KeyedList<uint32_t>& pages,
                                                  const std::unordered_set<uint32_t>& changed)
{
    std::vector<PageSplice> out;
    for (uint32_t uid : changed)
        if (const int32_t p = pages.Find(uid); p >= 0)
            out.push_back({p, 1, size_t(p), size_t(p) + 1});
    std::sort(out.begin(), out.end(), [](const PageSplice& a, const PageSplice& b) { return a.place < b.place; });
    return out;
}

} // namespace host
