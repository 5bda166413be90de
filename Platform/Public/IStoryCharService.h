// Story character services: plug-ins that place characters of their own in
// stories (a table's anchor and row characters) name them to the host. A
// provider class of the service kStoryCharService pairs the host's provider
// implementation 0xcae7 (IK2ServiceProvider 0x124) with IStoryCharService.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr ServiceID kStoryCharService{0x7f029};

class IStoryCharService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x292};
    // 3: out emptied, then the characters the plug-in places for the
    // requests of `ids`, each paired with *value (0 without one).
    virtual void GetChars(std::vector<std::pair<int16_t, int16_t>>& out, const std::vector<int32_t>& ids,
                          const int16_t* value) = 0;

protected:
    ~IStoryCharService() = default;
};
