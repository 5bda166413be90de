// The timing loop of the pick-up tool's benchmarks.
#pragma once

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/Utils.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace colorsip::testing {

// Times the change, each run undone after it; the first run, untimed,
// must make one step (it also writes back what the set-up left unsaved, a
// cost of building the document, not of the step). The bytes of the last
// step kept.
template <class Change>
size_t TimeSteps(benchmark::State& state, const Change& once)
{
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    once();
    if (cmds->GetUndoCount() != steps + 1)
        state.SkipWithError("no step");
    cmds->Undo();
    size_t stepBytes = 0;
    for (auto _ : state) {
        once();
        stepBytes = host::TheCommandProcessor()->LastStepBytes();
        cmds->Undo();
    }
    return stepBytes;
}

} // namespace colorsip::testing
