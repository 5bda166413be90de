// Stories: the text of a story (class 0x201) and its strands.
//
// A story holds its characters (UTF-16) and a list of strands, each an
// object of its own class that keeps something per stretch of text and
// follows every insertion and deletion: the character strand 0x235, the
// paragraph strand 0x236 and the owned-item strand 0x215 come with every
// story; plug-ins add theirs (the add-strand command 0x2eb). A story's text
// is a run of story threads: the primary thread (the story's own, key 0)
// first, then threads that dictionaries (tables) keep for their cells, each
// under (dictionary UID, key). A new story holds one character, the
// carriage return that ends its last paragraph.
//
// Slots are counted from 0 with IZelUnknown's three; the reserved ones are
// the host's operations not built yet.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/TextUndo.h"
#include "Platform/Public/WideString.h"

#include <memory>
#include <vector>

constexpr ClassID kTextStoryBoss{0x201};
constexpr ClassID kCharacterStrandBoss{0x235};
constexpr ClassID kParagraphStrandBoss{0x236};
constexpr ClassID kOwnedItemStrandBoss{0x215};
// New story in the command's target database; its item list then names it.
constexpr ClassID kNewStoryCmdBoss{0x252};
// Adds a strand: IUIDData 0x1004 the story, IClassIDData 0x16c the strand class.
constexpr ClassID kAddStrandCmdBoss{0x2eb};

constexpr char16_t kParagraphEnd = u'\r';

class ICommand;

// What a deletion took out of a story (its characters, every strand's
// piece, the threads that lay wholly inside it), to be put back at any
// index by Undelete (slot 37): a stretch cut in one place and given back in
// another keeps its attributes, owned items and threads. The owned items it
// took are named by UID and anchored again as they were.
class UndeleteInfo {
public:
    virtual ~UndeleteInfo() = default;
    virtual int32_t Length() const = 0;
    // The deletion stays (its step is done): nothing more to keep for it
    // beside this record.
    virtual void CommitDelete() = 0;
    virtual bool IsCommitted() const = 0;
    // The story and the stretches the deletion takes, in text order; an
    // owned item's delete data reads them before the text goes.
    virtual UIDRef GetStoryRef() const = 0;
    virtual int32_t GetSubrangeCount() const { return 1; }
    virtual int32_t GetSubrangeDataStart(int32_t i) const = 0;
    virtual int32_t GetSubrangeDataLength(int32_t i) const = 0;
};

// What a replacement takes out: read as an UndeleteInfo.
class UnreplaceInfo : public UndeleteInfo {};

// A stretch copied out of a story (slot 12), which stays as it was: its
// characters and what each strand kept there (styles and overrides), by
// strand class, to be pasted (slot 32) any number of times into a story of
// the same database. Owned items are not carried: the characters of an
// owned item come without it. The copy keeps the threads other than the
// primary that lay wholly inside its range (their places in it), but a
// paste brings them only once the copy is bound to a dictionary
// (BindThreads); unbound, the whole stretch joins the thread it is pasted
// into.
class CopiedText {
public:
    virtual ~CopiedText() = default;
    virtual int32_t Length() const = 0;
    virtual const WideString& GetText() const = 0;
    // The threads the copy keeps.
    virtual int32_t CountThreads() const { return 0; }
    // From now on a paste brings the kept threads as threads of this
    // dictionary (in its story's database), keyed in the order of the
    // dictionary's key walk (ITextStoryThreadDict FirstKey and NextKey,
    // keys whose QueryThread answers an object): the threads of a table's
    // cells given to another table, or to the same one again. kInvalidUID
    // unbinds.
    virtual void BindThreads(UID) {}
    virtual UID GetBoundDictionary() const { return kInvalidUID; }
};

// What a strand gives up when its text is deleted, for the undo record to
// give back; a strand that keeps nothing per character answers null.
class StrandPiece {
public:
    virtual ~StrandPiece() = default;
};

// IStrand (0x208): what every strand answers.
class IStrand : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x208};
    // 3: the run that holds the index (a paragraph, an owned item's
    // character ...): 1 and its start and length, else 0.
    virtual int32_t FindRun(int32_t index, int32_t* start, int32_t* length) = 0;
    // 4: the objects anchored in [start, start + length), in text order,
    // appended to out; their number.
    virtual int32_t CollectItems(int32_t start, int32_t length, UIDList* out) = 0;
    virtual void SetStory(UID story) = 0;                                   // 5
    virtual UID GetStory() = 0;                                             // 6
    // 7: count characters were inserted at index.
    virtual void TextInserted(int32_t index, int32_t count) = 0;
    // 8: [index, index + count) was deleted; what the strand kept there.
    virtual std::unique_ptr<StrandPiece> TextDeleted(int32_t index, int32_t count) = 0;
    // 9: the deleted text is back at index (TextInserted came first): the
    // piece that TextDeleted answered goes back.
    virtual void RestorePiece(int32_t index, int32_t count, const StrandPiece* piece) = 0;
    // 10: what the strand keeps over [index, index + count), as a piece for
    // a paste; null for nothing (a strand that keeps nothing, or nothing a
    // copy carries).
    virtual std::unique_ptr<StrandPiece> CopyPiece(int32_t, int32_t) { return nullptr; }
    // 11: a copy's text was pasted at index (TextInserted came first): its
    // piece (CopyPiece's, from this story or another) goes over it. The
    // piece stays the copy's. The answer puts back what the paste changed
    // outside the pasted text (null for nothing): the insertion's own record
    // takes the pasted text's share out and in with it.
    virtual std::unique_ptr<UndoInfo> PastePiece(int32_t, int32_t, const StrandPiece*) { return nullptr; }
    // 12: what the last TextInserted changed beside the inserted text (a
    // strand that keeps spans may have to give one up: text typed inside a
    // span that must stay whole), as a record that puts it back once the
    // text is gone again; null for nothing. The story's direct insert,
    // paste and undelete take it right after telling the strand, so their
    // undo gives back the runs as they were; a TextInserted forgets any
    // record not taken before it.
    virtual std::unique_ptr<UndoInfo> TakeEditUndo() { return nullptr; }

protected:
    ~IStrand() = default;
};

// ITextModel (0x202) on the story.
class ITextModel : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x202};

    virtual UID GetStoryUID() = 0;                                          // 3
    virtual void Reserved4() {}                                             // frame list
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    // 9: the strand of that class under iid, one reference; null when the
    // story has none.
    virtual IZelUnknown* QueryStrand(ClassID kind, ZelIID iid) = 0;
    // 10: adds a strand of the class (an object of its own, listed last);
    // an existing one is kept. Its UID, kInvalidUID when the class has no
    // IStrand.
    virtual UID AddStrand(ClassID kind) = 0;
    virtual int32_t CountStrands() = 0;                                     // 11
    // 12: a copy of [index, index + count) with every strand's piece; null
    // when the range is empty or leaves the story.
    virtual std::unique_ptr<CopiedText> Copy(int32_t index, int32_t count) = 0;
    virtual void Reserved13() {}
    // 14, 16, 17: commands that insert text at index, delete [index, index
    // + count) and replace it by text, as Insert, Delete and Replace do;
    // one reference, the caller processes them. Their undo is the step's.
    virtual ICommand* CreateInsertCmd(int32_t index, const WideString& text) = 0;
    virtual void Reserved15() {}
    virtual ICommand* CreateDeleteCmd(int32_t index, int32_t count) = 0;
    virtual ICommand* CreateReplaceCmd(int32_t index, int32_t count, const WideString& text) = 0;
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    // 28: inserts text at index (0 .. length); the thread that holds index
    // (or ends at it, for the primary thread's end) grows. Null when index is
    // outside the story or text is empty; nothing changes then.
    virtual std::unique_ptr<UndoInfo> Insert(int32_t index, const WideString& text) = 0;
    virtual void Reserved29() {}
    // 30: deletes [index, index + count), every strand told; threads that
    // lose all their text stay with length 0. Null, nothing changed, when the
    // range is empty or leaves the story, or would take the story's last
    // character. With `undelete`, the deletion's record goes there instead
    // (the answer is null) and the threads other than the primary that lay
    // wholly inside the range leave with it: Undelete brings them back.
    virtual std::unique_ptr<UndoInfo> Delete(int32_t index, int32_t count,
                                             std::unique_ptr<UndeleteInfo>* undelete = nullptr) = 0;
    // 31: [index, index + count) replaced by text (count 0 inserts, empty
    // text deletes); one record for both. Null when nothing changed.
    virtual std::unique_ptr<UndoInfo> Replace(int32_t index, int32_t count, const WideString& text) = 0;
    // 32: a copy's characters inserted at index (as Insert), then each
    // strand of the copy's classes given its piece, so the text keeps its
    // styles and overrides; a story that lacks a strand of a piece's class
    // gets one first (AddStrand, after the characters went in), which the
    // paste's undo takes out again; from a story of another database only the
    // characters come (its styles are that database's). Null, nothing
    // changed, when index is outside the story. Undone as one insertion.
    // A copy bound to a dictionary that keeps threads brings them as that
    // dictionary's threads, as Undelete brings its threads: the copy must
    // begin with its first thread, index must be a thread boundary at or
    // after the primary thread's end, and its text after the last thread
    // joins the thread after them (at the story's end, the last of them). Null, nothing changed, when it cannot
    // go there, the threads came from more than one dictionary, the walk
    // gives fewer keys than the copy has threads or a key's thread is in
    // the story already.
    virtual std::unique_ptr<UndoInfo> Paste(int32_t index, const CopiedText& copied) = 0;
    virtual void Reserved33() {}
    virtual void Reserved34() {}
    // 35: the text damaged since the last call (start -1 when none), which
    // is forgotten when clear is set.
    virtual RangeData GetDamage(bool16 clear) = 0;
    // 36: [start, start + length) must be composed again.
    virtual void Damage(int32_t start, int32_t length) = 0;
    // 37: what a deletion took, back at index: its first characters into
    // the thread that holds index, its threads as themselves after them;
    // index must be a thread boundary when it brings threads. Length is the
    // record's. Null, nothing changed, when it cannot go there.
    virtual std::unique_ptr<UndoInfo> Undelete(int32_t index, UndeleteInfo* info, int32_t length) = 0;
    virtual void Reserved38() {}
    // 39: the length of the primary thread: where the threads of
    // dictionaries begin.
    virtual int32_t GetPrimaryStoryThreadSpan() = 0;
    virtual int32_t TotalLength() = 0;                                      // 40
    // 41: count characters from index into out (clipped to the story).
    virtual void GetText(int32_t index, int32_t count, WideString* out) = 0;
    virtual char16_t GetChar(int32_t index) = 0;                            // 42: 0 outside
    virtual void Reserved43() {}
    virtual void Reserved44() {}
    virtual void Reserved45() {}
    virtual void Reserved46() {}
    // 47: the range of the thread (dictionary, key); kFalse when the story
    // has none.
    virtual bool16 GetThreadRange(UID dictionary, int32_t key, RangeData* out) = 0;
    // 48: the thread object (ITextStoryThread 0x271) of the thread that holds
    // index, one reference, with the thread's start and length; an index at
    // the end of the story answers its last thread. Null outside the story.
    virtual IZelUnknown* QueryTextObject(int32_t index, int32_t* threadStart, int32_t* threadLength) = 0;
    virtual void Reserved49() {}                                            // text unit
    virtual void Reserved50() {}
    // 51: the thread object that holds index (as 48), as its boss.
    virtual IZelUnknown* QueryObjectAt(int32_t index) = 0;
    // 52: a new thread (dictionary, key) of text at index, which must be a
    // thread boundary at or after the primary thread's end. Null, nothing
    // changed, when the index is no boundary or the thread exists.
    virtual std::unique_ptr<UndoInfo> InsertStoryThread(UID dictionary, int32_t key, int32_t index,
                                                        const WideString& text) = 0;
    // 53: takes the thread and its text out; null when the story has none.
    virtual std::unique_ptr<UndoInfo> RemoveStoryThread(UID dictionary, int32_t key) = 0;
    // 54: thread keys handed on from an index: the thread that holds index
    // ends there, and the text after it becomes threads (dictionary,
    // keys[i]) of lengths[i] each, in order, which must fit in what the
    // thread held after index. Null, nothing changed, when they do not fit,
    // a key exists already or the thread is the primary one.
    virtual std::unique_ptr<UndoInfo> HandOnThreadKeys(UID dictionary, int32_t index, const std::vector<int32_t>& keys,
                                                       const std::vector<int32_t>& lengths) = 0;

protected:
    ~ITextModel() = default;
};
