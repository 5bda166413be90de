// The host's run style (class 0x21e): the resolved values of every
// attribute in force for one run of text, built by the host for the
// composer. Plug-ins add their own settings to the class; these are the
// host's own two interfaces on it.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"

#include <cstdint>

constexpr ClassID kRunStyleBoss{0x21e};

// 0x20f: where the run's text lives. The database is borrowed (the run
// style never outlives its story's database); null until the host sets it.
class IRunStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x20f};
    virtual IDataBase* GetDataBase() = 0;           // 3
    virtual void SetDataBase(IDataBase* db) = 0;    // 4

protected:
    ~IRunStyle() = default;
};

// 0x210: the paragraph values a run needs. Alignments: 0 left, 1 centre,
// 2 right, 3 justified (the last line then has its own alignment, 0-2).
class ICompositionStyle : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x210};
    virtual int32_t GetAlignment() = 0;                  // 3
    virtual int32_t GetLastLineAlignment() = 0;          // 4
    virtual void SetAlignment(int32_t value) = 0;        // 5
    virtual void SetLastLineAlignment(int32_t value) = 0; // 6

protected:
    ~ICompositionStyle() = default;
};
