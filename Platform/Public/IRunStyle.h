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
    // 5: the interface iid of the entry kept under the key class, one
    // reference; null when there is none. Entries are objects a plug-in's
    // attribute puts on the run style for its own composer (class 0x2406,
    // added through the entry's IRunStyleEntry); each key holds one.
    virtual IZelUnknown* QueryEntry(ClassID key, ZelIID iid) = 0;
    // 6: keeps the entry under the key, in place of any the key held (the
    // run style holds a reference). Plug-ins call IRunStyleEntry::AddTo.
    virtual void PutEntry(ClassID key, IZelUnknown* entry) = 0;
    virtual int32_t CountEntries() = 0; // 7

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

// The run-style entry classes: 0x2405, the kind every entry is, and 0x2406,
// the host's plain entry (parent 0x2405), which carries IRunStyleEntry and
// takes plug-ins' add-ins for the values they keep.
constexpr ClassID kRunStyleEntryKindBoss{0x2405};
constexpr ClassID kRunStyleEntryBoss{0x2406};

// 0x25d, on an entry: puts it on a run style.
class IRunStyleEntry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x25d};
    // 3: puts this entry on the run style's boss under the key, as an
    // entry of the kind (a class this entry's class is or derives from);
    // kFalse and nothing kept for another kind or an object without
    // IRunStyle.
    virtual bool16 AddTo(IZelUnknown* runStyle, ClassID key, ClassID kind) = 0;
    virtual ClassID GetKey() = 0; // 4: kInvalidClass until added

protected:
    ~IRunStyleEntry() = default;
};

// 0x7f504 (this host's own), on the run style: the OpenType features the
// run is set with, each a tag (its four letters read as a little-endian
// 32-bit number) and a value, in the order they were first set.
class IRunStyleFeatures : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f504};
    virtual void SetFeature(int32_t tag, int32_t value) = 0; // 3: a new tag goes last
    virtual void RemoveFeature(int32_t tag) = 0;             // 4
    // 5: kTrue and the value when the tag is set.
    virtual bool16 GetFeature(int32_t tag, int32_t* value) = 0;
    virtual int32_t CountFeatures() = 0;                            // 6
    virtual void GetNthFeature(int32_t n, int32_t* tag, int32_t* value) = 0; // 7

protected:
    ~IRunStyleFeatures() = default;
};
