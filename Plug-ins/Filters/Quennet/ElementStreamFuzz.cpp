// Any bytes as the element stream a reader hands the conversion, through
// the scripted reader: a stream it refuses fails with an engine error; one
// it reads gives a root and chunks whose deep copies
// keep their shape. The root and then each chunk go through the engine
// driver and its driver stack to the mappers from the factory, as in a
// conversion: the root stays ours, a chunk goes to its mapper (or the
// element map it hands it to) or else to the engine driver, its children
// stay with it, and each is freed once.
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"

#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/testing/ScriptedReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

using orvelle::Element;

// Same type, ID and children, all the way down.
bool SameShape(const Element& a, const Element& b, int depth)
{
    if (depth > 2 * orvelle::scripted::kMaxScriptDepth)
        std::abort(); // deeper than any fixture may nest
    if (a.GetElementType() != b.GetElementType() || a.GetId() != b.GetId() ||
        a.GetChildCount() != b.GetChildCount())
        return false;
    for (int32_t i = 0; i < a.GetChildCount(); ++i) {
        const Element* x = a.GetNthChild(i);
        const Element* y = b.GetNthChild(i);
        if (!x || !y || !SameShape(*x, *y, depth + 1))
            return false;
    }
    return a.GetNthChild(a.GetChildCount()) == nullptr;
}

void CheckCopy(const Element& element)
{
    const std::unique_ptr<Element> copy = element.Clone();
    if (!copy || !SameShape(element, *copy, 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    orvelle::OVMemXferBytes bytes;
    bytes.Write(data, size);
    orvelle::OVMemStreamRead stream(bytes);
    orvelle::scripted::ScriptedReader reader;
    if (!reader.CanReadStream(stream))
        return 0;
    orvelle::OVErrorUtils::OVSetGlobalErrorCode(0, 0);
    orvelle::OVPreferenceList prefs;
    reader.FillDefaultPrefs(prefs, stream);
    if (!reader.Read(stream, prefs)) {
        if (orvelle::OVErrorUtils::OVGetGlobalErrorCode() == 0)
            std::abort(); // a refusal says why
        return 0;
    }
    const std::unique_ptr<Element> root = reader.GetRootElement();
    if (root)
        CheckCopy(*root);
    {
        quennet::OrvelleDriver driver;
        driver.DriveRoot(root.get());
        for (int chunks = 0; chunks < 10000; ++chunks) {
            std::unique_ptr<Element> chunk = reader.GetNextChunkElement();
            if (!chunk)
                break;
            CheckCopy(*chunk);
            driver.DriveOwnedChunk(std::move(chunk));
        }
        driver.FinishDriving();
    }
    orvelle::ElementUtil::Reset();
    reader.Close();
    return 0;
}
