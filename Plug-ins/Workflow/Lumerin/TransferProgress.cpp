// The transfer progress display (class 0x9e0b): every progress report of
// the client library becomes the status line of the running operation
// ("Saving: 2K of 2K Transferred (100%)"), and the user's cancel goes back.
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "PluginFrame/ImplementationRecord.h"

#include <string>

namespace lumerin {

namespace {

struct MethodText {
    const char* method;
    const char* key;
};

// Methods are matched exactly, case included; one that is not listed is shown under its own name.
constexpr MethodText kMethodTexts[] = {
    {"PROPFIND", "Checking Server State"}, {"HEAD", "Checking Server State"}, {"GET", "Downloading"},
    {"PUT", "Saving"},                     {"LOCK", "Checking Out"},          {"UNLOCK", "Checking In"},
    {"MKCOL", "Creating new folder"},
};

// Sizes are counted in 64 bits: a report past 2 GiB never wraps.
ZelString SizeText(int64_t done, int64_t total)
{
    const ZelString doneK(std::to_string(done / 1024));
    if (total < 1)
        return Message("0x9e_0094", &doneK);
    // The larger value is the divisor, so a report that overshoots its total stops at 100%: 3072
    // of 2048 bytes reads as 3K of 3K.
    const int64_t max = total > done ? total : done;
    const ZelString maxK(std::to_string(max / 1024));
    // Sizes and percentage are cut, not rounded: 1536 of 2048 bytes gives 1K, 2K and 75%.
    const ZelString percent(std::to_string(int64_t(double(done) / double(max) * 100.0)));
    ZelString text("0x9e_0078");
    // Translated before the parameters go in, because the key itself has no places for them.
    text.Translate();
    ReplaceStringParameters(&text, &doneK, &maxK, &percent);
    return text;
}

bool Same(const TransferProgressRecord& a, const TransferProgressRecord& b)
{
    return a.bytesDone == b.bytesDone && a.bytesTotal == b.bytesTotal && a.text1 == b.text1 && a.text2 == b.text2 &&
           a.method == b.method && a.text4 == b.text4;
}

class CTransferProgress : public CZelImplementation<IWorkflowTransferProgress> {
public:
    explicit CTransferProgress(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 Update(const TransferProgressRecord& record) override
    {
        // Asked before the duplicate check, so that even a repeated report brings back the user's
        // cancel.
        const bool16 go = IsOperationNotCancelled();
        // A report that changes nothing leaves the status line alone.
        if (Same(record, m_last))
            return go;
        const std::string& method = record.method.GetPlatformString();
        ZelString text = record.method;
        for (const MethodText& m : kMethodTexts)
            if (method == m.method)
                text = ZelString(m.key);
        text.Translate();
        // Only the two methods that carry a file's content show sizes; the others show just their
        // text.
        if (method == "GET" || method == "PUT")
            text.Append(SizeText(record.bytesDone, record.bytesTotal).GetPlatformString());
        m_last = record;
        (void)SetOperationTaskStatus(text);
        return go;
    }

private:
    // The last report shown, kept for the comparison in Update.
    TransferProgressRecord m_last;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTransferProgress, kTransferProgressImpl)

} // namespace lumerin
