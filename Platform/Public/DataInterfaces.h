// The host's small data interfaces that commands and dialogs carry their
// arguments on. One C++ type each; other IIDs of the same type are declared
// by their owners (ZEL_DECLARE_INTERFACE_TYPE). None is persistent.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/TextUndo.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <vector>

class IIntData : public IZelUnknown { // 0x1002, host implementation 0x1007
public:
    static constexpr ZelIID kDefaultIID{0x1002};
    virtual void Set(int32_t value) = 0;
    virtual int32_t Get() = 0;

protected:
    ~IIntData() = default;
};

class IBoolData : public IZelUnknown { // 0x1003, host implementation 0x1004; unset answers true
public:
    static constexpr ZelIID kDefaultIID{0x1003};
    virtual void Set(bool16 value) = 0;
    virtual bool16 Get() = 0;

protected:
    ~IBoolData() = default;
};

class IUIDData : public IZelUnknown { // 0x1004, host implementation 0x100d
public:
    static constexpr ZelIID kDefaultIID{0x1004};
    virtual void Set(const UIDRef& ref) = 0;
    virtual const UIDRef& GetRef() = 0;
    virtual UID GetUID() = 0;
    virtual IDataBase* GetItemDataBase() = 0;

protected:
    ~IUIDData() = default;
};

// A UID that an object names (0x133, host implementation 0x117, stored as a
// reference): a tint's base swatch, the root item of a scrap handler's
// content. kInvalidUID when none was set.
class IUIDReference : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x133};
    virtual void SetReferenceUID(UID uid) = 0; // 3
    virtual UID GetReferenceUID() = 0;         // 4

protected:
    ~IUIDReference() = default;
};

class IUIDListData : public IZelUnknown { // 0x1006, host implementation 0xfe21
public:
    static constexpr ZelIID kDefaultIID{0x1006};
    virtual void Set(const UIDList& list) = 0;
    virtual const UIDList& GetRef() = 0;

protected:
    ~IUIDListData() = default;
};

class IStringData : public IZelUnknown { // 0x1007, host implementation 0x100b
public:
    static constexpr ZelIID kDefaultIID{0x1007};
    virtual void Set(const ZelString& value) = 0;
    virtual const ZelString& GetString() = 0;

protected:
    ~IStringData() = default;
};

class IStringListData : public IZelUnknown { // 0x102b, host implementation 0x102f
public:
    static constexpr ZelIID kDefaultIID{0x102b};
    virtual void Set(const std::vector<ZelString>& list) = 0;
    virtual const std::vector<ZelString>& GetList() = 0;
    virtual void Append(const ZelString& value) = 0;

protected:
    ~IStringListData() = default;
};

class IRealData : public IZelUnknown { // 0x1008, host implementation 0xfe27
public:
    static constexpr ZelIID kDefaultIID{0x1008};
    virtual void Set(double value) = 0;
    virtual double Get() = 0;

protected:
    ~IRealData() = default;
};

class IClassIDData : public IZelUnknown { // 0x16c, host implementation 0xfe28
public:
    static constexpr ZelIID kDefaultIID{0x16c};
    virtual void Set(ClassID value) = 0;
    virtual ClassID GetClassID() = 0;

protected:
    ~IClassIDData() = default;
};

// An object that the holder keeps alive (one reference) until it is set again
// or goes.
class IObjectData : public IZelUnknown { // 0x1018, host implementation 0x1018
public:
    static constexpr ZelIID kDefaultIID{0x1018};
    virtual void Set(IZelUnknown* object) = 0;   // null lets it go
    virtual IZelUnknown* Query() = 0;            // one reference, or null

protected:
    ~IObjectData() = default;
};

class ISysFileData : public IZelUnknown { // 0xe03, host implementation 0x1012
public:
    static constexpr ZelIID kDefaultIID{0xe03};
    virtual void Set(const SysFile& file) = 0;
    virtual const SysFile& GetSysFile() = 0;

protected:
    ~ISysFileData() = default;
};

// A range of a story's text handed to a command (0x1015, host
// implementation 0x100e): one range; slot 8 sets it.
class ITextRangeData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1015};
    virtual int32_t GetStart(int32_t n) = 0;  // 3: range n's start (n 0: the range)
    virtual int32_t GetLength(int32_t n) = 0; // 4
    virtual int32_t GetRangeCount() = 0;      // 5: 0 while unset, else 1
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void SetRange(const RangeData& range) = 0; // 8

protected:
    ~ITextRangeData() = default;
};

class ICommand;

// A list of commands handed to whoever a signal asks (0x100f, host
// implementation 0x7f411): they append commands that the host processes
// after the signalled one, inside its step. The list keeps a reference on
// each.
class ICommandListData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x100f};
    virtual void Append(ICommand* command) = 0;    // 3: null ignored
    virtual int32_t Count() = 0;                   // 4
    virtual ICommand* QueryNth(int32_t n) = 0;     // 5: one reference; null outside

protected:
    ~ICommandListData() = default;
};

