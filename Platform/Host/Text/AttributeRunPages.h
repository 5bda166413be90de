// An attribute strand's runs stored in pages (objects of class 0x7f9d9 on
// UIDs of their own), each holding whole runs of a stretch of the story, so
// that a step that changes some runs keeps and reads back their pages, not
// every run of the strand. The pages work as the text's pages do
// (TextPages.h): the strand is the truth while it lives, a page read again
// by an undo or a redo keeps what it read until the strand takes it, and a
// page without its strand keeps its own copy.
#pragma once

#include "Platform/Host/Text/AttributeRuns.h"

#include "Platform/Public/StoredPages.h"

namespace host {

constexpr ClassID kRunsPageBoss{0x7f9d9};
constexpr ImplementationID kRunsPageImpl{0x7f9da};

struct RunsPageContent {
    AttributeRuns runs;
    bool valid = true;
};

// A runs page as its strand sees it (host-private 0x7f9db).
class IRunsPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f9db};

protected:
    ~IRunsPage() = default;
};

class RunsPage final : public StoredPage<RunsPage, IRunsPage, CAttributeRuns, RunsPageContent> {
public:
    explicit RunsPage(IZelUnknown* boss) : StoredPage(boss) {}

    void ReadWrite(IZelStream* stream, ImplementationID impl);

    // The one-section form's runs: the count, then per run its length,
    // style and overrides.
    static void WriteRuns(IZelStream* stream, const AttributeRuns& runs);
    static bool ReadRuns(IZelStream* stream, uint32_t count, AttributeRuns& runs);
};

} // namespace host
