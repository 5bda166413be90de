// Interfaces and IDs of the two test plug-ins. They share only this header:
// the caller reaches the greeter through the host, by ID.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

// Greeter: plug-in 0x7e01, IDs 0x7e00-0x7eff.
constexpr PluginID kGreeterPlugInID{0x7e01};
constexpr ClassID kGreeterBoss{0x7e01};
constexpr ClassID kAliasedBoss{0x7e05};      // ICounter through an alias
constexpr ClassID kSelfMadeBoss{0x7e03};     // built by the plug-in's boss creator
constexpr ClassID kNullCreatorBoss{0x7e04};  // its creator record has no function
constexpr ImplementationID kGreeterImpl{0x7e01};
constexpr ImplementationID kCounterImpl{0x7e02};
constexpr ImplementationID kNoteImpl{0x7e06};
constexpr ImplementationID kCounterAlias{0x7e10};

class IGreeter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7e01};
    virtual int32_t Greet(int32_t x) = 0;              // slot 3: 1000 + x
    virtual ZelString Hello(const char* name) = 0;     // slot 4: "Hello ^1" translated, ^1 = name
    virtual ZelString ModuleFile() = 0;                // slot 5: GetPlugInFile of its plug-in
};

class ICounter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7e02};
    virtual int32_t Count() = 0;   // slot 3
    virtual void Increment() = 0;  // slot 4: marks the implementation changed
};

class INote : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7e06};
    virtual int32_t Value() = 0;  // slot 3
};

// Caller: plug-in 0x7f01, IDs 0x7f00-0x7fff.
constexpr PluginID kCallerPlugInID{0x7f01};
constexpr ClassID kCallerBoss{0x7f01};
constexpr ImplementationID kCallerImpl{0x7f01};

class ICaller : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f01};
    // slot 3: the greeter's Greet(x), reached through the host; -1 when the
    // host cannot make a greeter.
    virtual int32_t CallGreeter(int32_t x) = 0;
    // slot 4: the key translated with this plug-in's resources selected.
    virtual ZelString TranslateOwn(const char* key) = 0;
    // slot 5: how often the plug-in's own Load ran.
    virtual int32_t LoadCount() = 0;
};
