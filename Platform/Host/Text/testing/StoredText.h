// Tests' view of a story's stored text: whatever form the text model's
// section is in (one string, or a list of pages on UIDs of their own), the
// bytes the one-string form gives that text, those threads and strands. So a
// test can compare what is stored before and after an edit and its undo
// without caring how the text was cut into pages.
#pragma once

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Text/AttributeRunPages.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextPages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host::testing {

// The one-string bytes of the story's stored text; empty when a page
// cannot be read.
inline std::vector<uint8_t> OneStringForm(DataBase& db, UID story)
{
    db.WriteBackAll();
    std::vector<uint8_t> model;
    if (!db.StoredSection(story, kTextModelImpl, model) || model.size() < 4 ||
        (model[0] | model[1] | model[2] | model[3]) != 0)
        return model; // the one-string form already (its text is never empty)
    MemoryStream in(model);
    in.SetDataBase(&db);
    WideString none;
    in.XferWideString(none);
    int32_t form = 0, strands = 0, pages = 0;
    in.XferInt32(form);
    in.XferInt32(strands);
    std::vector<std::pair<ClassID, UID>> strandList(size_t(std::max(strands, 0)));
    for (auto& [kind, uid] : strandList) {
        in.XferClassID(kind);
        in.XferReference(uid);
    }
    in.XferInt32(pages);
    std::u16string text;
    struct Thread {
        UID dictionary;
        int32_t key, start;
    };
    std::vector<Thread> threads;
    for (int32_t p = 0; p < pages; ++p) {
        UID page;
        in.XferReference(page);
        std::vector<uint8_t> bytes;
        if (!db.StoredSection(page, kTextPageImpl, bytes))
            return {};
        MemoryStream pin(bytes);
        pin.SetDataBase(&db);
        WideString chars;
        pin.XferWideString(chars);
        int32_t count = 0;
        pin.XferInt32(count);
        for (int32_t t = 0; t < count; ++t) {
            Thread thread{kInvalidUID, 0, 0};
            pin.XferReference(thread.dictionary);
            pin.XferInt32(thread.key);
            pin.XferInt32(thread.start);
            thread.start += int32_t(text.size());
            threads.push_back(thread);
        }
        text += chars.Get();
    }
    std::vector<uint8_t> out;
    MemoryStream w(&out);
    WideString all(text);
    w.XferWideString(all);
    int32_t count = int32_t(threads.size());
    w.XferInt32(count);
    w.XferInt32(strands);
    for (size_t t = 0; t < threads.size(); ++t) {
        UID dictionary = threads[t].dictionary;
        int32_t key = threads[t].key;
        int32_t length = (t + 1 < threads.size() ? threads[t + 1].start : int32_t(text.size())) - threads[t].start;
        w.XferReference(dictionary);
        w.XferInt32(key);
        w.XferInt32(length);
    }
    for (auto& [kind, uid] : strandList) {
        w.XferClassID(kind);
        w.XferReference(uid);
    }
    return out;
}

// The one-section bytes of an attribute strand's runs (the run count, then
// the runs), whatever their form; empty when the strand stores none.
inline std::vector<uint8_t> OneSectionRuns(DataBase& db, UID strand)
{
    db.WriteBackAll();
    std::vector<uint8_t> section;
    if (!db.StoredSection(strand, kAttributeRunsImpl, section) || section.size() < 4 ||
        (section[0] & section[1] & section[2] & section[3]) != 0xff)
        return section;
    MemoryStream in(section);
    in.SetDataBase(&db);
    uint32_t marker = 0, total = 0;
    int32_t form = 0, pages = 0;
    in.XferUInt32(marker);
    in.XferInt32(form);
    in.XferInt32(pages);
    std::vector<uint8_t> runs;
    for (int32_t p = 0; p < pages; ++p) {
        UID page;
        in.XferReference(page);
        std::vector<uint8_t> bytes;
        if (!db.StoredSection(page, kRunsPageImpl, bytes) || bytes.size() < 4)
            return {};
        total += uint32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24);
        runs.insert(runs.end(), bytes.begin() + 4, bytes.end());
    }
    std::vector<uint8_t> out;
    MemoryStream w(&out);
    w.XferUInt32(total);
    out.insert(out.end(), runs.begin(), runs.end());
    return out;
}

} // namespace host::testing
