#include "Workgroup/Carrowick/CRunCommandStatus.h"

#include "Platform/Md/Clock.h"

#include <mutex>

void CRunCommandStatus::RecordSample(int32_t bytes)
{
    uint32_t now = md::GetTickCount() / 17;
    if (!sampled) {
        sampled = true;
        lastSampleTick = now;
        bytesDone = bytes;
        return;
    }
    lastStepBytes = bytes - bytesDone;
    bytesDone = bytes;
    // A sample within the same tick (or across the counter's wrap) is a step
    // of no time, never one of four billion ticks.
    lastStepTicks = lastSampleTick < now ? now - lastSampleTick : 0;
    lastSampleTick = now;
}

int32_t CRunCommandStatus::NewCommandID()
{
    static std::mutex mutex;
    // Counted unsigned, so the values run past 0x7FFFFFFF without overflow.
    static uint32_t counter = 0;
    std::lock_guard<std::mutex> lock(mutex);
    if (counter == 0xFFFFFFFFu)
        throw kIdsExhausted;
    return static_cast<int32_t>(++counter);
}

void SetBatchPositions(const std::vector<CRunCommandStatus*>& batch)
{
    std::vector<CRunCommandStatus*> sent;
    for (CRunCommandStatus* status : batch) {
        status->batchPosition = CRunCommandStatus::kMiddle;
        if (status->conflict != CRunCommandStatus::kSkip)
            sent.push_back(status);
    }
    for (size_t i = 0; i < sent.size(); ++i) {
        bool more = i + 1 < sent.size();
        sent[i]->batchPosition = i == 0 ? (more ? CRunCommandStatus::kFirst : CRunCommandStatus::kOnly)
                                        : (more ? CRunCommandStatus::kMiddle : CRunCommandStatus::kLast);
    }
}
