// Scripted children for the special elements' tests: a run of text that
// offers one given candidate per character, and a maker of such runs of
// four characters over a note or stretch [0, script.size()).
#pragma once

#include "Required/Linwright/elements/CompositionElement.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace linwright::test {

class ScriptedRun final : public CompositionElement {
public:
    ScriptedRun(int32_t index, std::vector<BreakCandidate> script) : CompositionElement(index), m_script(std::move(script)) {}
    int32_t Fill(int32_t, int32_t) override { return int32_t(m_script.size()); }
    int32_t CharacterCount() const override { return int32_t(m_script.size()); }
    bool Compose(int32_t position, BreakCandidate* out) override
    {
        const int32_t k = position - m_index;
        if (k < 0 || k >= int32_t(m_script.size()))
            return false;
        *out = m_script[size_t(k)];
        return true;
    }
    std::unique_ptr<CompositionElement> CreateChild(int32_t) override { return nullptr; }

private:
    std::vector<BreakCandidate> m_script;
};

class ScriptedMaker final : public ElementMaker {
public:
    explicit ScriptedMaker(std::vector<BreakCandidate> script) : m_script(std::move(script)) {}
    std::unique_ptr<CompositionElement> Make(ElementKind, int32_t index, IZelUnknown*) override
    {
        if (index >= int32_t(m_script.size()))
            return nullptr;
        const size_t end = std::min(m_script.size(), size_t(index) + 4);
        return std::make_unique<ScriptedRun>(
            index, std::vector<BreakCandidate>(m_script.begin() + index, m_script.begin() + std::ptrdiff_t(end)));
    }

private:
    std::vector<BreakCandidate> m_script;
};

} // namespace linwright::test
