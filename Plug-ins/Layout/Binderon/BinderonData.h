// The persistent data of a book's panel (IID_IBINDERONDATA 0x10101,
// implementation 0x10103 on the panel's class): the full path of its book
// file, a 32-bit value kept and written for whoever sets it, and the busy
// flag the panel list sets while it brings the panel up. A setter given
// the value held does nothing; any other marks the data changed.
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

constexpr ImplementationID kBinderonDataImpl{0x10103};

class IBinderonData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10101};
    virtual const ZelString& GetBookPath() = 0;          // 3
    virtual void SetBookPath(const ZelString& path) = 0; // 4
    virtual int32_t GetValue() = 0;                      // 5
    virtual void SetValue(int32_t value) = 0;            // 6
    virtual bool16 IsBusy() = 0;                         // 7
    virtual void SetBusy(bool16 busy) = 0;               // 8

protected:
    ~IBinderonData() = default;
};

namespace binderon {

class CBinderonData final : public CZelImplementation<IBinderonData> {
public:
    explicit CBinderonData(IZelUnknown* boss) : CZelImplementation(boss) {}
    const ZelString& GetBookPath() override { return m_path; }
    void SetBookPath(const ZelString& path) override
    {
        if (path == m_path)
            return;
        m_path = path;
        ZelUnknownDirty();
    }
    int32_t GetValue() override { return m_value; }
    void SetValue(int32_t value) override
    {
        if (value == m_value)
            return;
        m_value = value;
        ZelUnknownDirty();
    }
    bool16 IsBusy() override { return m_busy; }
    void SetBusy(bool16 busy) override
    {
        busy = busy ? kTrue : kFalse;
        if (busy == m_busy)
            return;
        m_busy = busy;
        ZelUnknownDirty();
    }
    // The path, the value, the flag.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferString(m_path);
        s->XferInt32(m_value);
        s->XferBool16(m_busy);
    }

private:
    ZelString m_path;
    int32_t m_value = 0;
    bool16 m_busy = kFalse;
};

} // namespace binderon
