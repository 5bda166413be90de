// A persistent test implementation for the database and command tests: an
// item with a number, a text and a reference to another UID.
#pragma once

#include "Platform/Host/Model/ObjectModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ImplementationGlue.h"
#include "Platform/Public/ZelImplementation.h"

namespace hosttest {

// The interface tests use to change and inspect an item's three stored values.
class IItem : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe70};
    virtual int32_t Value() = 0;
    virtual void SetValue(int32_t v) = 0;
    virtual WideString Text() = 0;
    virtual void SetText(const WideString& t) = 0;
    virtual UID Link() = 0;
    virtual void SetLink(UID uid) = 0;
};

class INoteOnly : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe71};
    virtual int32_t Notes() = 0;
};

// Interface, class and implementation IDs are separate types, so the same number can stand in each
// without a clash.
constexpr ClassID kItemBoss{0xfe70};
constexpr ImplementationID kItemImpl{0xfe70};
constexpr ImplementationID kNoteImpl{0xfe71};

// Shared by the whole test program and not reset here, so a test should set them to zero or
// compare differences. An item built but not read still holds its defaults or what its setters
// gave it.
inline int gItemsBuilt = 0;
inline int gItemsRead = 0;
inline VersionID gLastReadVersion; // the format the last read item was written in

// Every setter marks the object dirty, even when the new value equals the old one.
class CItem : public CZelImplementation<IItem> {
public:
    explicit CItem(IZelUnknown* boss) : CZelImplementation(boss) { ++gItemsBuilt; }
    int32_t Value() override { return m_value; }
    void SetValue(int32_t v) override
    {
        m_value = v;
        ZelUnknownDirty();
    }
    WideString Text() override { return m_text; }
    void SetText(const WideString& t) override
    {
        m_text = t;
        ZelUnknownDirty();
    }
    UID Link() override { return m_link; }
    void SetLink(UID uid) override
    {
        m_link = uid;
        ZelUnknownDirty();
    }
    // Serves both directions, so the order of the transfers is the stored layout: number, text,
    // link. Changing it would make sections already written unreadable.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Writes are left out, so the counter shows only how often stored data were loaded.
        if (s->IsReading()) {
            ++gItemsRead;
            gLastReadVersion = s->GetVersion(kItemImpl);
        }
        s->XferInt32(m_value);
        s->XferWideString(m_text);
        // Transferred as a reference, not as a plain number, so the stream can tell that it names
        // another object.
        s->XferReference(m_link);
    }

private:
    int32_t m_value = 0;
    WideString m_text;
    UID m_link = kInvalidUID;
};

// Has no data of its own and no ReadWrite, which is why it is registered with a null read-writer.
class CNoteOnly : public CZelImplementation<INoteOnly> {
public:
    explicit CNoteOnly(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Notes() override { return 3; }
};

// Registers both and the item class {IItem, INoteOnly}; also the root class
// 0xfe72 {IItem}.
inline void RegisterItems(host::ObjectModel& model)
{
    // Both implementations and both classes belong to this one plug-in ID.
    const PluginID plugin{0xfe00};
    model.RegisterImplementation(plugin, kItemImpl, &ImplementationGlue<CItem>::Create,
                                 &ImplementationGlue<CItem>::Destroy, ImplementationGlue<CItem>::ReadWriter());
    model.RegisterImplementation(plugin, kNoteImpl, &ImplementationGlue<CNoteOnly>::Create,
                                 &ImplementationGlue<CNoteOnly>::Destroy, nullptr);
    (void)model.DefineClass(plugin, {kItemBoss.Get(), 0, {{0xfe70, 0xfe70}, {0xfe71, 0xfe71}}});
    (void)model.DefineClass(plugin, {0xfe72, 0, {{0xfe70, 0xfe70}}});
}

} // namespace hosttest
