// The host's side of attribute lists: an attribute object written as one
// entry of the attribute-boss stream (its persistent implementations in
// slot order), read back, compared and copied through those bytes.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Model/ObjectModel.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

namespace {

// The host boss behind an attribute object; null for one a plug-in built.
Boss* BossOf(const IZelUnknown* object)
{
    // The raw pointer returned holds no reference of its own, so it is good only while the caller
    // keeps the object alive.
    InterfacePtr<IBossIdentity> identity(object, IID_IBOSSIDENTITY);
    return static_cast<Boss*>(identity.get()); // only host bosses answer the identity
}

// Slots keep their layout order, and one without a readWrite function is left out: its state is
// neither written, compared nor copied by the methods below.
std::vector<ImplementationID> PersistentImplementations(const Boss& boss)
{
    std::vector<ImplementationID> result;
    for (const ImplementationSlot& s : boss.Layout().slots)
        if (s.readWrite)
            result.push_back(s.id);
    return result;
}

// Each persistent implementation's bytes, written without a database.
std::vector<std::vector<uint8_t>> Images(Boss& boss)
{
    std::vector<std::vector<uint8_t>> images;
    for (ImplementationID impl : PersistentImplementations(boss)) {
        std::vector<uint8_t> bytes;
        MemoryStream out(&bytes);
        boss.TransferImplementation(impl, &out);
        images.push_back(std::move(bytes));
    }
    return images;
}

// What counts as an attribute's value here is the bytes its persistent implementations write, so
// writing, comparing and copying agree as long as they all walk PersistentImplementations.
class CAttributeBossUtils : public CZelImplementation<IAttributeBossUtils> {
public:
    explicit CAttributeBossUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 WriteBoss(AttributeBossStream& out, const IZelUnknown* object) override
    {
        host::Boss* boss = BossOf(object);
        if (!boss)
            return kFalse;
        // The null check comes before BeginEntry, so a refused object leaves no half-written entry
        // in the stream.
        IZelStream* stream = out.Stream();
        out.BeginEntry(boss->GetClass());
        for (ImplementationID impl : PersistentImplementations(*boss)) {
            // Each section carries its implementation's number, which lets ReadBoss find the slot
            // again or pass the section over.
            out.BeginSection(impl);
            boss->TransferImplementation(impl, stream);
            out.EndSection();
        }
        out.EndEntry();
        return stream->GetStreamState() == kStreamStateGood ? kTrue : kFalse;
    }

    IZelUnknown* ReadBoss(AttributeBossStream& in) override
    {
        const ClassID cls = in.PeekClass();
        if (cls == kInvalidClass)
            return nullptr;
        // The smart pointer owns the new object until forget hands it to the caller; the early
        // returns release it.
        InterfacePtr<IZelUnknown> object(CreateObject(cls, IID_IZELUNKNOWN));
        host::Boss* boss = BossOf(object);
        if (!boss)
            return nullptr; // a class this host cannot make: its entry is passed over
        ImplementationID impl;
        while (in.NextSection(impl)) {
            // A section whose implementation the class has no slot for is not transferred.
            // SkipSection runs in both cases, so the loop goes on from the section's end.
            if (boss->Layout().SlotOf(impl) >= 0)
                boss->TransferImplementation(impl, in.Stream());
            in.SkipSection();
        }
        // Null is also the answer for a class that cannot be made; the stream's state tells the
        // two apart.
        if (in.Stream()->GetStreamState() == kStreamStateFailed)
            return nullptr;
        return object.forget();
    }

    bool16 CompletelyEqual(const IZelUnknown* a, const IZelUnknown* b) override
    {
        // Two null pointers are equal by this test; one null against an object falls through to
        // kFalse.
        if (a == b)
            return kTrue;
        host::Boss* x = BossOf(a);
        host::Boss* y = BossOf(b);
        if (!x || !y || x->GetClass() != y->GetClass())
            return kFalse;
        return Images(*x) == Images(*y) ? kTrue : kFalse;
    }

    IZelUnknown* Duplicate(const IZelUnknown* object) override
    {
        host::Boss* boss = BossOf(object);
        if (!boss)
            return nullptr;
        InterfacePtr<IZelUnknown> copy(CreateObject(boss->GetClass(), IID_IZELUNKNOWN));
        // When CopyInto fails, the new object is released and never reaches the caller.
        if (!copy || !CopyInto(object, copy))
            return nullptr;
        return copy.forget();
    }

    bool16 CopyInto(const IZelUnknown* source, IZelUnknown* target) override
    {
        host::Boss* from = BossOf(source);
        host::Boss* to = BossOf(target);
        if (!from || !to || from->GetClass() != to->GetClass())
            return kFalse;
        // Implementations are copied one at a time through a buffer of their own. A failure stops
        // the loop with the earlier ones already changed in the target.
        for (ImplementationID impl : PersistentImplementations(*from)) {
            std::vector<uint8_t> bytes;
            MemoryStream out(&bytes);
            from->TransferImplementation(impl, &out);
            MemoryStream in{std::span<const uint8_t>(bytes)};
            if (!to->TransferImplementation(impl, &in))
                return kFalse;
        }
        return kTrue;
    }
};

} // namespace

void RegisterAttributeBossUtils(HostRegistrar& r)
{
    r.Implementation<CAttributeBossUtils>(kAttributeBossUtilsImpl);
    r.AddIn(kUtilsBoss, {{IAttributeBossUtils::kDefaultIID.Get(), kAttributeBossUtilsImpl.Get()}});
}

} // namespace host
