/*
 * Answers questions about settings and selections that the caller owns, and changes only the
 * settings passed to UpdateSyncSettings. No state is kept here.
 */
#include "Plug-ins/Layout/Binderon/BinderonSync.h"

#include <algorithm>

namespace binderon {

TriState GroupState(const SyncGroup& group)
{
    const auto set = std::count_if(group.entries.begin(), group.entries.end(), [](const SyncEntry& e) { return e.flag; });
    // Tested first, since in an empty group zero set entries would also equal the group's size.
    if (set == 0)
        return TriState::kUnselected;
    return size_t(set) == group.entries.size() ? TriState::kSelected : TriState::kMixed;
}

void UpdateSyncSettings(SyncSettings& settings, int32_t kind, const std::string& group, const std::string& entry,
                        bool flag, bool wholeGroup)
{
    auto it = std::find_if(settings.begin(), settings.end(), [&](const SyncGroup& g) { return g.name == group; });
    if (it == settings.end())
        return;
    for (SyncEntry& e : it->entries)
        if (wholeGroup || (e.kind == kind && e.name == entry))
            e.flag = flag;
}

bool SyncWholeBook(const std::vector<UID>& selected, const std::vector<UID>& documents, UID styleSource)
{
    if (selected.empty())
        return true;
    // Walks the documents rather than the selection, so a selected UID that is no document has no
    // effect, and the style source may be selected or not.
    for (UID doc : documents)
        if (doc != styleSource && std::find(selected.begin(), selected.end(), doc) == selected.end())
            return false;
    return true;
}

} // namespace binderon
