// Copy streams: data written in one database and read back in another, so
// that every UID reference in it (IZelStream::XferReference) comes back as a
// UID of the target. Writing records the references as they stand; once the
// stream is switched to its target, reading a reference copies the object it
// names into the target (once per copy stream: a second reference to the
// same object reads the same copy), and the copied object's own references
// are copied the same way.
//
//     InterfacePtr<ICopyStream> s(StreamUtil::CreateCopyStream(sourceDB, targetDB));
//     s->Open(StreamDirection::kWriting);  uid written ...
//     s->SwitchToTarget();
//     s->Open(StreamDirection::kReading);  uid read: now the copy's UID
#pragma once

#include "Platform/Public/IZelStream.h"

class ICopyStream : public IZelStream {
public:
    static constexpr ZelIID kDefaultIID{0x142};
    // 36: writing starts an empty stream; reading starts at the first byte
    // written.
    virtual void Open(StreamDirection direction) = 0;
    virtual void Reserved37() {}
    // 38: references read from now on are copied into the target database.
    virtual void SwitchToTarget() = 0;
    virtual IDataBase* GetSourceDataBase() = 0; // 39
    virtual IDataBase* GetTargetDataBase() = 0; // 40

protected:
    ~ICopyStream() = default;
};

// Host-private (0xfe24, on the utilities boss): the host's streams.
class IStreamUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe24};
    // 3: a new copy stream with one reference; null when either database is
    // not the host's.
    virtual ICopyStream* CreateCopyStream(IDataBase* source, IDataBase* target) = 0;

protected:
    ~IStreamUtils() = default;
};

namespace StreamUtil {
// transferBytes is kept for callers that pass it; the host copies no raw
// bytes beside the objects.
ICopyStream* CreateCopyStream(IDataBase* source, IDataBase* target, bool16 transferBytes = kFalse);
} // namespace StreamUtil
