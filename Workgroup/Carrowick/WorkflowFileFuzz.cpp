// Workflow files from outside: the signature check and the parser must take
// any bytes; the parser also runs on unsigned input so it is reached at all.
#include "Workgroup/Carrowick/WorkflowFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<char> content(data, data + size);
    content.push_back(0);
    CheckWorkflowSignature(content.data(), size);
    CQWFRequestList requests;
    ParseWorkflow(content.data(), size, requests);
    size_t total = 0;
    for (const CQWFTargetEntry& target : requests)
        for (const CQWFRequest& request : target.requests)
            for (const auto& [key, value] : request.params) {
                CQWFRequestParams params(request);
                bool found = false;
                try {
                    total += params.GetDecoded(key, found).size();
                } catch (const std::out_of_range&) {
                }
                total += value.size();
            }
    return total == static_cast<size_t>(-1);
}
