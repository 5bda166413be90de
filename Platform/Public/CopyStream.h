// Copy streams: data written in one database and read back in another, so
// that every UID reference in it (IZelStream::XferReference) comes back as a
// UID of the target. Writing records the references as they stand; once the
// stream is switched to its target, reading a reference copies the object it
// names into the target (once per copy stream: a second reference to the
// same object reads the same copy), and the copied object's own references
// are copied the same way. StreamUtil::CreateCopyStream (StreamUtil.h)
// makes one.
//
//     InterfacePtr<ICopyStream> s(StreamUtil::CreateCopyStream(sourceDB, targetDB));
//     s->Open(StreamDirection::kWriting);  uid written ...
//     s->SwitchToTarget();
//     s->Open(StreamDirection::kReading);  uid read: now the copy's UID
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/StreamUtil.h"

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
