// The tool change (class 0x141, "Set Tool"): brings a tool forward through
// the tool manager. It changes no document and is no undo step. Its data
// (IToolChangeData 0x1013): the object the tool comes from and the class
// of the tool. The utility 0x19b answers the host's default tool under ID
// 0x1903: an object whose value (IIntData 0x1002) is the class of that
// tool, the pointer tool 0x810.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"

constexpr ClassID kSetToolCmdBoss{0x141};
constexpr ZelIID kDefaultToolServiceID{0x1903};

class IToolChangeData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1013};
    virtual void Set(IZelUnknown* object, int32_t toolClass) = 0; // 3
    virtual IZelUnknown* GetObject() = 0;                        // 4: no added reference
    virtual int32_t GetToolClass() = 0;                          // 5

protected:
    ~IToolChangeData() = default;
};
