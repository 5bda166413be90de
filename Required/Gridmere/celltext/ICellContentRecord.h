// ICellContentRecord (IID 0xb63c on a text cell's content): the record of
// the cell list that holds the content. A content is no object of its own
// in the database; its data is stored inside that record, so a change to
// the content must mark the record changed to be written back, read again
// with it and taken back by an undo.
//
// The record is not owned: it holds the content (one reference) and tells
// it when it takes it in and lets it go (the host's IVOSOwnedObject 0xfe23,
// answered by the same class), also when the record itself goes. A content
// held past its record so names no record and its changes mark nothing.
// What the content is attached to may stand for the record (the record's
// row keeps a stand-in that passes marks on to whichever record holds the
// row): mark it, never take it for the record itself.
#pragma once

#include "Platform/Public/VOS.h"

namespace gridmere {

class ICellContentRecord : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb63c};
    virtual VOS_Object* GetRecord() = 0;              // 3: what it is attached to; null while no record holds it
    virtual void SetRecord(VOS_Object* record) = 0;   // 4
    virtual void RecordChanged() = 0;                 // 5: marks the holding record changed

protected:
    ~ICellContentRecord() = default;
};

} // namespace gridmere
