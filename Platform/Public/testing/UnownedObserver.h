// Test support: observers a test owns (on its stack or in its fixture). The
// subject holds no reference on them, so they count none and answer no
// interface but themselves.
#pragma once

#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISubject.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace testing_observer {

class UnownedObserver : public IObserver {
public:
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
};

// Records the change and the changing command's state of each broadcast it
// hears, under one protocol when one is given.
class CommandStatesHeard final : public UnownedObserver {
public:
    CommandStatesHeard() = default;
    explicit CommandStatesHeard(ZelIID protocol) : m_protocol(protocol), m_filtered(true) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (!m_filtered || protocol == m_protocol)
            heard.emplace_back(change.Get(), static_cast<ICommand*>(changedBy)->GetCommandState());
    }
    std::vector<std::pair<uint32_t, int32_t>> heard;

private:
    ZelIID m_protocol{0};
    bool m_filtered = false;
};

} // namespace testing_observer
