// Any bytes as a reader helper's answer, and as a request: the first byte
// picks the operation. A refused answer keeps nothing; an accepted one
// encodes again to elements that decode the same; a request either decodes
// whole or is refused.
#include "Platform/Orvelle/HelperFrames.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace orvelle;
using namespace orvelle::helper;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// An element that decoded encodes to bytes that decode to the same bytes.
void CheckStable(const Element& element)
{
    const std::string bytes = EncodeElement(element);
    std::string error;
    const std::unique_ptr<Element> again = DecodeElement(bytes, error);
    Check(again != nullptr);
    Check(EncodeElement(*again) == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto operation = static_cast<Operation>(1 + data[0] % 3);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    AnswerCollector collector(operation);
    std::string error;
    if (CollectAnswer(bytes, collector, error)) {
        Check(error.empty());
        Answer& answer = collector.Result();
        if (answer.root)
            CheckStable(*answer.root);
        for (const auto& [depth, chunk] : answer.chunks) {
            Check(depth >= 0 && depth <= kMaxElementDepth);
            CheckStable(*chunk);
        }
        OVPreferenceList again;
        Check(DecodePreferences(EncodePreferences(answer.prefs), again, error));
    } else {
        Check(!error.empty());
    }
    Request request;
    if (DecodeRequest(bytes, request, error)) {
        Request again;
        Check(DecodeRequest(EncodeRequest(request), again, error));
        Check(EncodeRequest(again) == EncodeRequest(request));
    }
    std::string elementError;
    if (const std::unique_ptr<Element> element = DecodeElement(bytes, elementError))
        CheckStable(*element);
    return 0;
}
