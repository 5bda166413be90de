// Definitions that refer to one another (a style based on a style, a tint of
// a tint, a gradient's stops) are resolved depth-first on a stack of frames
// kept on the heap, so a chain as long as a file cares to write cannot run
// the thread out of stack.
#pragma once

#include <cstdint>
#include <vector>

namespace taggedtext {

// Frame: constructible from Node&, with `node` (Node*), `flag` (int32_t) and
// `answer` (int) as the finished frame's outcome. Node: `resolved` and
// `visiting`.
//
// step(frame, flag, answer) resumes a frame with the outcome of the
// reference it followed last (ignored on the frame's first step). It answers
// the next node to follow, or nullptr when the frame is finished. A node
// already resolved answers flag 0; one met again while it is being resolved
// is a cycle and answers cycleFlag, both with answer 1.
template <class Frame, class Node, class Step>
int ResolveOnStack(Node& root, int32_t& flag, int32_t cycleFlag, Step step)
{
    std::vector<Frame> stack;
    int32_t lastFlag = 0;
    int lastAnswer = 1;
    auto enter = [&](Node& node) {
        lastAnswer = 1;
        if (node.visiting) {
            lastFlag = cycleFlag;
        } else if (node.resolved) {
            lastFlag = 0;
        } else {
            node.visiting = true;
            stack.emplace_back(node);
        }
    };
    enter(root);
    while (!stack.empty()) {
        if (Node* next = step(stack.back(), lastFlag, lastAnswer)) {
            enter(*next);
            continue;
        }
        Frame& done = stack.back();
        done.node->visiting = false;
        lastFlag = done.flag;
        lastAnswer = done.answer;
        stack.pop_back();
    }
    flag = lastFlag;
    return lastAnswer;
}

} // namespace taggedtext
