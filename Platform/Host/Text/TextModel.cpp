// The text model of a story: its characters, its threads and its strands.
//
// Threads are kept as lengths in text order; the primary thread (the
// story's own, key 0) is first and its dictionary is stored as kInvalidUID,
// so a copied story's primary thread names the copy. Every edit tells each
// strand in list order; a deletion keeps what each strand gave up, so that
// its undo record puts text and strands back as they were. The paragraphs'
// lengths are kept beside the text (not stored: reading indexes them again)
// so that the paragraph at an index is found without reading the text.
// The characters lie in chunks in a run tree and the threads in a keyed
// list, so that an edit costs what it touches, not the story's length.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextEditCmds.h"
#include "Platform/Host/Text/TextFocus.h"
#include "Platform/Host/Text/TextModel.h"

#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <unordered_set>

namespace host {

namespace {

// Chunks never meet past kTextChunk characters; two that fit become one.
template <class Chunk, int32_t kMost>
bool JoinChunks(Chunk& left, Chunk& right)
{
    if (left.length + right.length > kMost)
        return false;
    left.chars += right.chars;
    left.length += right.length;
    return true;
}

// Insertion and deletion as one record: `present` says whether the text is
// in the story now (after Do of an insertion, after Undo of a deletion).
// Undo brings the story to before the edit and Redo to after it; either one
// repeated does nothing.
class TextEditUndoer final : public Undoer {
public:
    TextEditUndoer(const UIDRef& story, int32_t index, WideString text, bool present, TextModel::Pieces pieces,
                   UID dictionary, int32_t key, bool wholeThread, TextModel::ThreadSpan lengths = {})
        : m_story(story), m_index(index), m_text(std::move(text)), m_insertion(present), m_present(present),
          m_pieces(std::move(pieces)),
          m_dictionary(dictionary), m_key(key), m_wholeThread(wholeThread), m_lengths(std::move(lengths))
    {
    }
    void Undo() override { SetPresent(!m_insertion); }
    void Redo() override { SetPresent(m_insertion); }

private:
    void SetPresent(bool wanted)
    {
        InterfacePtr<ITextModel> model(m_story, ITextModel::kDefaultIID);
        if (!model || wanted == m_present)
            return;
        auto* text = static_cast<TextModel*>(model.get());
        if (m_present) {
            if (m_wholeThread) {
                text->TakeThread(m_dictionary, m_key, &m_pieces);
            } else {
                m_lengths = text->ThreadLengths(m_index, m_text.Length());
                text->TakeText(m_index, m_text.Length(), &m_pieces);
            }
        } else {
            if (m_wholeThread)
                text->PutThread(m_dictionary, m_key, m_index, m_text);
            else
                text->PutText(m_index, m_text);
            text->SetThreadLengths(m_lengths);
            text->RestorePieces(m_index, m_text.Length(), m_pieces);
            m_pieces.clear();
        }
        m_present = !m_present;
    }

    UIDRef m_story;
    int32_t m_index;
    WideString m_text;
    bool m_insertion;
    bool m_present;
    TextModel::Pieces m_pieces;
    UID m_dictionary;
    int32_t m_key;
    bool m_wholeThread;
    TextModel::ThreadSpan m_lengths; // with the text present: of the threads it touches
};

// What a deletion with an undelete request took: its characters, every
// strand's piece (given back once) and the threads wholly inside it, each
// by its offset in the stretch.
class DeletedStretch final : public UndeleteInfo {
public:
    int32_t Length() const override { return text.Length(); }
    void CommitDelete() override { committed = true; }
    bool IsCommitted() const override { return committed; }
    UIDRef GetStoryRef() const override { return story; }
    int32_t GetSubrangeDataStart(int32_t) const override { return index; }
    int32_t GetSubrangeDataLength(int32_t) const override { return text.Length(); }

    UIDRef story;
    int32_t index = 0; // where the stretch was taken
    WideString text;
    TextModel::Pieces pieces;
    std::vector<TextModel::InnerThread> threads;
    bool committed = false;
};

// An undelete as a record: Undo takes the stretch out again (into a record
// of its own), Redo gives it back.
class UndeleteUndoer final : public Undoer {
public:
    UndeleteUndoer(const UIDRef& story, int32_t index, int32_t length) : m_story(story), m_index(index), m_length(length)
    {
    }
    void Undo() override
    {
        InterfacePtr<ITextModel> model(m_story, ITextModel::kDefaultIID);
        if (model && !m_taken)
            model->Delete(m_index, m_length, &m_taken);
    }
    void Redo() override
    {
        InterfacePtr<ITextModel> model(m_story, ITextModel::kDefaultIID);
        if (model && m_taken && model->Undelete(m_index, m_taken.get(), m_length))
            m_taken.reset();
    }

private:
    UIDRef m_story;
    int32_t m_index;
    int32_t m_length;
    std::unique_ptr<UndeleteInfo> m_taken;
};

// Thread keys handed on: Undo joins the threads back into the one that
// held the index, Redo splits it again.
class HandOnUndoer final : public Undoer {
public:
    HandOnUndoer(const UIDRef& story, UID dictionary, int32_t index, std::vector<int32_t> keys,
                 std::vector<int32_t> lengths)
        : m_story(story), m_dictionary(dictionary), m_index(index), m_keys(std::move(keys)), m_lengths(std::move(lengths))
    {
    }
    void Undo() override
    {
        if (auto* text = Model(); text && m_split) {
            text->JoinThreads(m_dictionary, m_keys);
            m_split = false;
        }
    }
    void Redo() override
    {
        if (auto* text = Model(); text && !m_split)
            m_split = text->SplitThread(m_dictionary, m_index, m_keys, m_lengths);
    }

private:
    TextModel* Model()
    {
        InterfacePtr<ITextModel> model(m_story, ITextModel::kDefaultIID);
        return static_cast<TextModel*>(model.get());
    }
    UIDRef m_story;
    UID m_dictionary;
    int32_t m_index;
    std::vector<int32_t> m_keys, m_lengths;
    bool m_split = true;
};

} // namespace

TextModel::TextModel(IZelUnknown* boss) : CZelImplementation(boss)
{
    PutChars(0, u"\r");
    IndexParagraphs();
    m_threads.Insert(0, {kInvalidUID.Get(), 0}, 1);
}

UID TextModel::GetStoryUID() { return ::GetUID(this); }

IZelUnknown* TextModel::QueryStrand(ClassID kind, ZelIID iid)
{
    for (const StrandEntry& s : m_strands)
        if (s.kind == kind)
            return InstantiateOrNil(::GetDataBase(this), s.uid, iid);
    return nullptr;
}

UID TextModel::AddStrand(ClassID kind)
{
    Sync();
    for (const StrandEntry& s : m_strands)
        if (s.kind == kind)
            return s.uid;
    IDataBase* db = ::GetDataBase(this);
    if (!db)
        return kInvalidUID;
    const UID uid = db->NewUID(kind);
    InterfacePtr<IStrand> strand(db, uid, IStrand::kDefaultIID);
    if (!strand) {
        if (uid != kInvalidUID)
            db->DeleteUID(uid);
        return kInvalidUID;
    }
    strand->SetStory(::GetUID(this));
    m_strands.push_back({kind, uid});
    ZelUnknownDirty();
    return uid;
}

void TextModel::DropStrand(UID uid)
{
    Sync();
    for (auto it = m_strands.begin(); it != m_strands.end(); ++it)
        if (it->uid == uid) {
            m_strands.erase(it);
            IDataBase* db = ::GetDataBase(this);
            // Told it leaves the story first: a strand that keeps objects of
            // its own beside its section lets them go.
            if (InterfacePtr<IStrand> strand{static_cast<IStrand*>(InstantiateOrNil(db, uid, IStrand::kDefaultIID))})
                strand->SetStory(kInvalidUID);
            if (db)
                db->DeleteUID(uid);
            ZelUnknownDirty();
            return;
        }
}

bool TextModel::RestoreStrand(ClassID kind, UID uid)
{
    Sync();
    IDataBase* db = ::GetDataBase(this);
    for (const StrandEntry& s : m_strands)
        if (s.kind == kind)
            return false;
    if (!db || !db->RecreateUID(uid, kind))
        return false;
    InterfacePtr<IStrand> strand(db, uid, IStrand::kDefaultIID);
    if (!strand) {
        db->DeleteUID(uid);
        return false;
    }
    strand->SetStory(::GetUID(this));
    m_strands.push_back({kind, uid});
    ZelUnknownDirty();
    return true;
}

namespace {

// A strand a paste brought into the story: its undo (after the pasted text
// went) takes it out, its redo (before the text comes back) brings it back
// under its UID, so the insertion's pieces find it again.
class StrandAddedUndoer final : public Undoer {
public:
    StrandAddedUndoer(const UIDRef& story, ClassID kind, UID strand) : m_story(story), m_kind(kind), m_strand(strand) {}
    void Undo() override
    {
        InterfacePtr<ITextModel> model(m_story, ITextModel::kDefaultIID);
        if (model && m_present) {
            static_cast<TextModel*>(model.get())->DropStrand(m_strand);
            m_present = false;
        }
    }
    void Redo() override
    {
        InterfacePtr<ITextModel> model(m_story, ITextModel::kDefaultIID);
        if (model && !m_present)
            m_present = static_cast<TextModel*>(model.get())->RestoreStrand(m_kind, m_strand);
    }

private:
    UIDRef m_story;
    ClassID m_kind;
    UID m_strand;
    bool m_present = true;
};

} // namespace

void TextModel::CollectEditUndo(Compound_Undo& into)
{
    IDataBase* db = ::GetDataBase(this);
    for (const StrandEntry& s : m_strands)
        if (InterfacePtr<IStrand> strand{db, s.uid, IStrand::kDefaultIID})
            into.AddUndoInfo(strand->TakeEditUndo());
}

std::unique_ptr<UndoInfo> TextModel::WithEditUndo(std::unique_ptr<UndoInfo> edit)
{
    auto strands = std::make_unique<Compound_Undo>();
    CollectEditUndo(*strands);
    if (strands->Count() == 0 || !edit)
        return edit;
    strands->AddUndoInfo(std::move(edit));
    return std::make_unique<UndoInfo>(std::move(strands));
}

std::unique_ptr<UndoInfo> TextModel::Insert(int32_t index, const WideString& text)
{
    Sync();
    if (index < 0 || index > TotalLength() || text.IsEmpty())
        return nullptr;
    PutText(index, text);
    return WithEditUndo(std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(
        ::GetUIDRef(this), index, text, true, Pieces(), kInvalidUID, 0, false)));
}

// A copy's characters, its strands' pieces by strand class and the threads
// wholly inside it; the pieces stay here, however often the copy is pasted.
class CopiedStretch final : public CopiedText {
public:
    int32_t Length() const override { return text.Length(); }
    const WideString& GetText() const override { return text; }
    int32_t CountThreads() const override { return int32_t(threads.size()); }
    void BindThreads(UID dictionary) override { bound = dictionary; }
    UID GetBoundDictionary() const override { return bound; }

    IDataBase* db = nullptr;
    WideString text;
    std::vector<std::pair<ClassID, std::unique_ptr<StrandPiece>>> pieces;
    std::vector<TextModel::InnerThread> threads;
    UID bound = kInvalidUID;
};

std::unique_ptr<CopiedText> TextModel::Copy(int32_t index, int32_t count)
{
    Sync();
    if (index < 0 || count <= 0 || count > TotalLength() - index)
        return nullptr;
    auto copy = std::make_unique<CopiedStretch>();
    copy->db = ::GetDataBase(this);
    copy->text = WideString(Chars(index, index + count));
    copy->threads = ThreadsInside(index, count);
    for (const StrandEntry& s : m_strands)
        if (InterfacePtr<IStrand> strand{copy->db, s.uid, IStrand::kDefaultIID})
            if (std::unique_ptr<StrandPiece> piece = strand->CopyPiece(index, count))
                copy->pieces.emplace_back(s.kind, std::move(piece));
    return copy;
}

std::unique_ptr<UndoInfo> TextModel::Paste(int32_t index, const CopiedText& copied)
{
    Sync();
    const auto* stretch = dynamic_cast<const CopiedStretch*>(&copied);
    if (stretch && stretch->bound != kInvalidUID && !stretch->threads.empty())
        return PasteThreads(index, *stretch);
    std::unique_ptr<UndoInfo> undo = Insert(index, copied.GetText());
    if (!undo || !stretch || stretch->db != ::GetDataBase(this))
        return undo;
    // The insertion's record takes the pasted runs out with the text and
    // gives them back with it; a strand's own record puts back what it
    // changed beside the text, undone before the text goes.
    // A piece whose strand the story lacks brings its strand, sized to the
    // story with the pasted text in it; the undo takes it out once the text
    // is gone (so it comes first in the record, undone last).
    auto all = std::make_unique<Compound_Undo>();
    for (const auto& [kind, piece] : stretch->pieces) {
        if (InterfacePtr<IZelUnknown> existing{QueryStrand(kind, IStrand::kDefaultIID)})
            continue;
        if (const UID added = AddStrand(kind); added != kInvalidUID)
            all->AddUndoInfo(std::make_unique<UndoInfo>(
                std::make_unique<StrandAddedUndoer>(::GetUIDRef(this), kind, added)));
    }
    all->AddUndoInfo(std::move(undo));
    for (const auto& [kind, piece] : stretch->pieces)
        if (InterfacePtr<IStrand> strand{static_cast<IStrand*>(QueryStrand(kind, IStrand::kDefaultIID))})
            all->AddUndoInfo(strand->PastePiece(index, copied.Length(), piece.get()));
    return std::make_unique<UndoInfo>(std::move(all));
}

// The copy's threads go in as the bound dictionary's, under the keys its
// walk gives in order (those whose thread the dictionary knows: a table's
// text cells), each at its place as Undelete puts threads back; the strands'
// pieces then go over the whole stretch. Every refusal comes before the
// story changes. Its record takes the stretch out with its threads (as a
// deletion kept for an undelete) and gives it back.
std::unique_ptr<UndoInfo> TextModel::PasteThreads(int32_t index, const CopiedStretch& copy)
{
    const std::vector<InnerThread>& threads = copy.threads;
    if (index < 0 || index > TotalLength() || threads.front().offset != 0 || index < GetPrimaryStoryThreadSpan() ||
        BoundaryThread(index) < 0)
        return nullptr;
    for (const InnerThread& t : threads)
        if (t.dictionary != threads.front().dictionary)
            return nullptr;
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<ITextStoryThreadDict> dictionary(db, copy.bound, ITextStoryThreadDict::kDefaultIID);
    if (!dictionary)
        return nullptr;
    std::vector<int32_t> keys;
    keys.reserve(threads.size());
    std::unordered_set<int32_t> seen;
    for (int32_t key = dictionary->FirstKey(); key != -1; key = dictionary->NextKey()) {
        if (InterfacePtr<IZelUnknown> thread{dictionary->QueryThread(key)}; !thread)
            continue;
        if (FindThread(copy.bound, key) >= 0 || !seen.insert(key).second)
            return nullptr;
        keys.push_back(key);
        if (keys.size() == threads.size())
            break;
    }
    if (keys.size() < threads.size())
        return nullptr;

    const std::u16string& all = copy.text.Get();
    int32_t at = 0;
    for (size_t i = 0; i < threads.size(); ++i) {
        const InnerThread& t = threads[i];
        PutThread(copy.bound, keys[i], index + t.offset,
                  WideString(all.substr(size_t(t.offset), size_t(t.length))));
        at = t.offset + t.length;
    }
    if (at < copy.Length())
        PutText(index + at, WideString(all.substr(size_t(at))));
    auto undo = std::make_unique<Compound_Undo>();
    undo->AddUndoInfo(std::make_unique<UndoInfo>(std::make_unique<UndeleteUndoer>(::GetUIDRef(this), index, copy.Length())));
    if (copy.db == db)
        for (const auto& [kind, piece] : copy.pieces)
            if (InterfacePtr<IStrand> strand{static_cast<IStrand*>(QueryStrand(kind, IStrand::kDefaultIID))})
                undo->AddUndoInfo(strand->PastePiece(index, copy.Length(), piece.get()));
    return std::make_unique<UndoInfo>(std::move(undo));
}

ICommand* TextModel::CreateInsertCmd(int32_t index, const WideString& text)
{
    return NewTextEditCmd(::GetUIDRef(this), index, 0, text);
}

ICommand* TextModel::CreateDeleteCmd(int32_t index, int32_t count)
{
    return NewTextEditCmd(::GetUIDRef(this), index, count, WideString());
}

ICommand* TextModel::CreateReplaceCmd(int32_t index, int32_t count, const WideString& text)
{
    return NewTextEditCmd(::GetUIDRef(this), index, count, text);
}

std::unique_ptr<UndoInfo> TextModel::Replace(int32_t index, int32_t count, const WideString& text)
{
    Sync();
    if (count == 0)
        return Insert(index, text);
    if (text.IsEmpty())
        return Delete(index, count);
    if (index < 0 || count < 0 || count > TotalLength() - index)
        return nullptr;
    // The text goes in first, at the start of the range, so that it joins
    // the thread and runs the range began in, and the deletion after it can
    // take the whole old range even when it ends the story.
    auto compound = std::make_unique<Compound_Undo>();
    compound->AddUndoInfo(Insert(index, text));
    compound->AddUndoInfo(Delete(index + text.Length(), count));
    if (compound->Count() < 2) {
        compound->Undo();
        return nullptr;
    }
    return std::make_unique<UndoInfo>(std::move(compound));
}

RangeData TextModel::GetDamage(bool16 clear)
{
    const RangeData damage = m_damage;
    if (clear)
        m_damage = {-1, -1, 0};
    return damage;
}

void TextModel::Damage(int32_t start, int32_t length)
{
    if (length <= 0 || start < 0)
        return;
    if (m_damage.start < 0)
        m_damage = {start, start + length, 0};
    else
        m_damage = {std::min(m_damage.start, start), std::max(m_damage.end, start + length), 0};
    // The story's frames compose it again; the text of other threads (a
    // table's cells) is composed by their objects, each told on its own.
    if (InterfacePtr<IFrameList> frames{this, IFrameList::kDefaultIID})
        frames->Damage(start, length, kDamageChange);
    DamageThreads(start, start + length);
}

void TextModel::DamageThreads(int32_t start, int32_t end)
{
    Sync();
    end = std::min(end, m_text.Length());
    for (int32_t at = std::max(start, GetPrimaryStoryThreadSpan()); at < end;) {
        int32_t threadStart = 0, threadLength = 0;
        InterfacePtr<IZelUnknown> object(QueryTextObject(at, &threadStart, &threadLength));
        if (threadStart + threadLength <= at)
            break;
        // Which of its parcels holds the text is the thread's to know: asking
        // its engine here would compose it in the middle of the edit.
        if (InterfacePtr<IThreadTextDamage> damage{object, IThreadTextDamage::kDefaultIID})
            damage->Damage(0);
        at = threadStart + threadLength;
    }
}

std::unique_ptr<UndoInfo> TextModel::Undelete(int32_t index, UndeleteInfo* info, int32_t length)
{
    Sync();
    auto* stretch = dynamic_cast<DeletedStretch*>(info);
    if (!stretch || length != stretch->Length() || length <= 0 || index < 0 || index > TotalLength())
        return nullptr;
    // Its threads come back as themselves: the stretch must start at a
    // boundary and none of them may be in the story meanwhile.
    if (!stretch->threads.empty()) {
        if (stretch->threads.front().offset != 0 || BoundaryThread(index) < 0 || index < GetPrimaryStoryThreadSpan())
            return nullptr;
        for (const auto& t : stretch->threads)
            if (FindThread(t.dictionary, t.key) >= 0)
                return nullptr;
    }
    const std::u16string& all = stretch->text.Get();
    int32_t at = 0;
    for (const auto& t : stretch->threads) {
        PutThread(t.dictionary, t.key, index + t.offset, WideString(all.substr(size_t(t.offset), size_t(t.length))));
        at = t.offset + t.length;
    }
    if (at < length) {
        // What is left belongs to the thread after (or, without threads,
        // the one holding index).
        PutText(index + at, WideString(all.substr(size_t(at))));
    }
    RestorePieces(index, length, stretch->pieces);
    stretch->pieces.clear();
    return WithEditUndo(std::make_unique<UndoInfo>(std::make_unique<UndeleteUndoer>(::GetUIDRef(this), index, length)));
}

std::unique_ptr<UndoInfo> TextModel::HandOnThreadKeys(UID dictionary, int32_t index, const std::vector<int32_t>& keys,
                                                      const std::vector<int32_t>& lengths)
{
    Sync();
    if (!SplitThread(dictionary, index, keys, lengths))
        return nullptr;
    return std::make_unique<UndoInfo>(
        std::make_unique<HandOnUndoer>(::GetUIDRef(this), dictionary, index, keys, lengths));
}

bool TextModel::SplitThread(UID dictionary, int32_t index, const std::vector<int32_t>& keys,
                            const std::vector<int32_t>& lengths)
{
    Sync();
    if (dictionary == kInvalidUID || keys.size() != lengths.size() || keys.empty() || index <= 0 ||
        index >= TotalLength())
        return false;
    const int32_t t = ThreadAt(index);
    if (t <= 0)
        return false;
    const int64_t after = int64_t(ThreadStart(t)) + m_threads.LengthAt(t) - index;
    // A key named twice could not be found as itself: refused (a set, not a
    // pairwise test: a new table hands on a key per cell).
    std::unordered_set<int32_t> seen;
    seen.reserve(keys.size());
    int64_t wanted = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (lengths[i] < 0 || FindThread(dictionary, keys[i]) >= 0 || !seen.insert(keys[i]).second)
            return false;
        wanted += lengths[i];
    }
    if (wanted > after)
        return false;
    // The new threads take the end of the thread: [end - wanted, end).
    const int32_t end = ThreadStart(t) + m_threads.LengthAt(t);
    m_threads.AddLength(t, -int32_t(wanted));
    for (size_t i = 0; i < keys.size(); ++i)
        m_threads.Insert(t + 1 + int32_t(i), {dictionary.Get(), keys[i]}, lengths[i]);
    TouchPages(end - int32_t(wanted), end);
    BalancePages(end - int32_t(wanted), end);
    TextChanged();
    return true;
}

void TextModel::JoinThreads(UID dictionary, const std::vector<int32_t>& keys)
{
    Sync();
    if (keys.empty())
        return;
    const int32_t first = FindThread(dictionary, keys.front());
    if (first <= 1)
        return;
    const int32_t from = ThreadStart(first);
    int32_t total = 0;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        const int32_t t = FindThread(dictionary, *it);
        if (t < 0)
            continue;
        total += m_threads.LengthAt(t);
        m_threads.Erase(t);
    }
    m_threads.AddLength(first - 1, total);
    TouchPages(from, from + total);
    TextChanged();
}

std::unique_ptr<UndoInfo> TextModel::Delete(int32_t index, int32_t count, std::unique_ptr<UndeleteInfo>* undelete)
{
    Sync();
    if (index < 0 || count <= 0 || count > TotalLength() - index || count >= TotalLength())
        return nullptr;
    if (undelete) {
        auto stretch = std::make_unique<DeletedStretch>();
        stretch->story = ::GetUIDRef(this);
        stretch->index = index;
        stretch->text = WideString(Chars(index, index + count));
        stretch->threads = ThreadsInside(index, count);
        TakeText(index, count, &stretch->pieces);
        for (const auto& t : stretch->threads)
            if (const int32_t at = FindThread(t.dictionary, t.key); at > 0)
                m_threads.Erase(at);
        TouchPages(index, index);
        *undelete = std::move(stretch);
        return nullptr;
    }
    WideString removed(Chars(index, index + count));
    ThreadSpan lengths = ThreadLengths(index, count);
    Pieces pieces;
    TakeText(index, count, &pieces);
    return std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(
        ::GetUIDRef(this), index, std::move(removed), false, std::move(pieces), kInvalidUID, 0, false, std::move(lengths)));
}

std::vector<TextModel::InnerThread> TextModel::ThreadsInside(int32_t index, int32_t count) const
{
    Sync();
    std::vector<InnerThread> out;
    for (int32_t t = m_threads.FirstEnding(index, true); t < m_threads.Size(); ++t) {
        const int32_t start = ThreadStart(t), length = m_threads.LengthAt(t);
        if (start >= index + count)
            break;
        if (t == 0 || start < index || start + length > index + count || (length == 0 && start == index))
            continue;
        const ThreadKey key = m_threads.KeyAt(t);
        out.push_back({UID(key.first), key.second, start - index, length});
    }
    return out;
}

int32_t TextModel::GetPrimaryStoryThreadSpan()
{
    Sync();
    return m_threads.LengthAt(0);
}

void TextModel::GetText(int32_t index, int32_t count, WideString* out)
{
    Sync();
    if (!out)
        return;
    const int32_t from = std::clamp(index, 0, TotalLength());
    const int32_t to = std::clamp(index + std::max(count, 0), from, TotalLength());
    m_text.ForEachIn(from, to, [&](const TextChunk& c, int32_t at) {
        const int32_t a = std::max(from, at), b = std::min(to, at + c.length);
        out->Append(std::u16string_view(c.chars).substr(size_t(a - at), size_t(b - a)));
    });
}

char16_t TextModel::GetChar(int32_t index)
{
    Sync();
    return CharAt(index);
}

bool16 TextModel::GetThreadRange(UID dictionary, int32_t key, RangeData* out)
{
    Sync();
    const int32_t t = FindThread(dictionary, key);
    if (t < 0)
        return kFalse;
    if (out)
        *out = {ThreadStart(t), ThreadStart(t) + m_threads.LengthAt(t), 0};
    return kTrue;
}

IZelUnknown* TextModel::QueryTextObject(int32_t index, int32_t* threadStart, int32_t* threadLength)
{
    Sync();
    const int32_t t = ThreadAt(index);
    if (t < 0)
        return nullptr;
    if (threadStart)
        *threadStart = ThreadStart(t);
    if (threadLength)
        *threadLength = m_threads.LengthAt(t);
    if (t == 0)
        return QueryInterface(ITextStoryThread::kDefaultIID);
    const ThreadKey thread = m_threads.KeyAt(t);
    InterfacePtr<ITextStoryThreadDict> dict(::GetDataBase(this), UID(thread.first), ITextStoryThreadDict::kDefaultIID);
    return dict ? dict->QueryThread(thread.second) : nullptr;
}

IZelUnknown* TextModel::QueryObjectAt(int32_t index) { return QueryTextObject(index, nullptr, nullptr); }

std::unique_ptr<UndoInfo> TextModel::InsertStoryThread(UID dictionary, int32_t key, int32_t index,
                                                       const WideString& text)
{
    Sync();
    if (dictionary == kInvalidUID || FindThread(dictionary, key) >= 0 || index < GetPrimaryStoryThreadSpan() ||
        BoundaryThread(index) < 0)
        return nullptr;
    PutThread(dictionary, key, index, text);
    return std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(::GetUIDRef(this), index, text, true, Pieces(),
                                                                       dictionary, key, true));
}

std::unique_ptr<UndoInfo> TextModel::RemoveStoryThread(UID dictionary, int32_t key)
{
    Sync();
    const int32_t t = FindThread(dictionary, key);
    if (t <= 0)
        return nullptr;
    const int32_t start = ThreadStart(t);
    WideString removed(Chars(start, start + m_threads.LengthAt(t)));
    Pieces pieces;
    TakeThread(dictionary, key, &pieces);
    return std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(::GetUIDRef(this), start, std::move(removed),
                                                                       false, std::move(pieces), dictionary, key, true));
}

// Two stored forms. The one-string form (what every story had before the
// pages): the whole text, the thread count, the strand count, each thread
// (dictionary, key, length), each strand. The paged form begins with an
// empty text, which the one-string form never holds, then its version, the
// strand count, the strands, the page count and the pages' UIDs in text
// order; the text and threads lie in the pages. A story read in the
// one-string form stays so, bytes and all, until its first edit.
void TextModel::ReadWrite(IZelStream* s, ImplementationID)
{
    constexpr int32_t kPagedForm = 1;
    if (!s->IsReading() && (Paged() || m_readAgain.list)) {
        WideString none;
        s->XferWideString(none);
        int32_t form = kPagedForm;
        s->XferInt32(form);
        int32_t strands = int32_t(m_strands.size());
        s->XferInt32(strands);
        for (StrandEntry& e : m_strands) {
            s->XferClassID(e.kind);
            s->XferReference(e.uid);
        }
        m_readAgain.WriteList(s, m_pages);
        return;
    }
    WideString text;
    if (!s->IsReading())
        text = WideString(Chars(0, TotalLength()));
    s->XferWideString(text);
    if (s->IsReading() && text.IsEmpty() && s->GetStreamState() == kStreamStateGood) {
        int32_t form = 0, strands = 0, count = 0;
        s->XferInt32(form);
        s->XferInt32(strands);
        std::vector<StrandEntry> entries;
        const bool sane = form == kPagedForm && strands >= 0 && int64_t(strands) * 8 <= s->Size() - s->Tell();
        for (int32_t i = 0; sane && i < strands; ++i) {
            StrandEntry e;
            s->XferClassID(e.kind);
            s->XferReference(e.uid);
            entries.push_back(e);
        }
        s->XferInt32(count);
        std::vector<UID> pages;
        if (sane && count >= 1 && int64_t(count) * 4 <= s->Size() - s->Tell()) {
            pages.resize(size_t(count));
            for (UID& page : pages)
                s->XferReference(page);
        }
        if (!sane || pages.empty() || s->GetStreamState() != kStreamStateGood) {
            s->SetFailed();
            m_strands.clear();
            SetDamaged();
            TellReplaced();
            return;
        }
        m_strands = std::move(entries);
        // The pages are taken at the model's next use: an undo puts the
        // pages' sections back after or before this one.
        m_readAgain.ListRead(std::move(pages));
        TellReplaced();
        return;
    }
    int32_t threads = m_threads.Size();
    s->XferInt32(threads);
    int32_t strands = int32_t(m_strands.size());
    s->XferInt32(strands);
    if (s->IsReading()) {
        ReleasePages();
        m_readAgain.Forget();
        // Every count is checked against what the text can hold: a thread
        // list that does not add up to the text leaves a story of one
        // paragraph end.
        const int64_t left = s->Size() - s->Tell();
        const bool sane = threads >= 1 && threads <= text.Length() + 1 && strands >= 0 &&
                          int64_t(threads) * 12 + int64_t(strands) * 8 <= left && !text.IsEmpty();
        m_threads.Clear();
        m_strands.clear();
        int64_t total = 0;
        for (int32_t i = 0; sane && i < threads; ++i) {
            UID dictionary = kInvalidUID;
            int32_t key = 0, length = 0;
            s->XferReference(dictionary);
            s->XferInt32(key);
            s->XferInt32(length);
            total += length;
            // A thread named twice could not be found as itself: damaged.
            if (length < 0 || (i == 0) != (dictionary == kInvalidUID) ||
                !m_threads.Insert(i, {dictionary.Get(), key}, length))
                break;
        }
        for (int32_t i = 0; sane && i < strands; ++i) {
            StrandEntry e;
            s->XferClassID(e.kind);
            s->XferReference(e.uid);
            m_strands.push_back(e);
        }
        m_text.Clear();
        if (!sane || m_threads.Size() != threads || total != text.Length() ||
            s->GetStreamState() != kStreamStateGood) {
            s->SetFailed();
            PutChars(0, u"\r");
            IndexParagraphs();
            m_threads.Clear();
            m_threads.Insert(0, {kInvalidUID.Get(), 0}, 1);
            m_strands.clear();
            TellReplaced();
            return;
        }
        PutChars(0, text.Get());
        IndexParagraphs();
        TellReplaced();
        return;
    }
    m_threads.ForEach([&](const ThreadKey& key, int32_t length) {
        UID dictionary(key.first);
        int32_t k = key.second, l = length;
        s->XferReference(dictionary);
        s->XferInt32(k);
        s->XferInt32(l);
    });
    for (StrandEntry& e : m_strands) {
        s->XferClassID(e.kind);
        s->XferReference(e.uid);
    }
}

// ---- the edits behind the operations and their undo records ----------------

void TextModel::PutText(int32_t index, const WideString& text)
{
    Sync();
    const int32_t count = text.Length();
    int32_t t = ThreadAt(index);
    if (t < 0)
        t = m_threads.Size() - 1;
    InsertChars(index, text.Get());
    m_threads.AddLength(t, count);
    PagesInserted(index, count);
    TellInserted(index, count);
    TextChanged();
}

void TextModel::TakeText(int32_t index, int32_t count, Pieces* pieces)
{
    Sync();
    // The threads the text overlaps, from the first ending past index; each
    // start is taken before any length changes.
    int32_t t = m_threads.FirstEnding(index, false);
    for (int32_t start = t < m_threads.Size() ? ThreadStart(t) : 0; t < m_threads.Size() && start < index + count;
         ++t) {
        const int32_t length = m_threads.LengthAt(t);
        const int32_t overlap = std::min(start + length, index + count) - std::max(start, index);
        if (overlap > 0)
            m_threads.AddLength(t, -overlap);
        start += length;
    }
    EraseChars(index, count);
    PagesErased(index, count);
    TellDeleted(index, count, pieces);
    TextChanged();
}

void TextModel::PutThread(UID dictionary, int32_t key, int32_t index, const WideString& text)
{
    Sync();
    const int32_t at = BoundaryThread(index);
    if (at < 0 || index < 0 || index > TotalLength())
        return;
    if (!m_threads.Insert(at, {dictionary.Get(), key}, text.Length()))
        return;
    InsertChars(index, text.Get());
    PagesInserted(index, text.Length());
    TellInserted(index, text.Length());
    TextChanged();
}

void TextModel::TakeThread(UID dictionary, int32_t key, Pieces* pieces)
{
    Sync();
    const int32_t t = FindThread(dictionary, key);
    if (t <= 0)
        return;
    const int32_t start = ThreadStart(t);
    const int32_t count = m_threads.LengthAt(t);
    m_threads.Erase(t);
    EraseChars(start, count);
    PagesErased(start, count);
    TellDeleted(start, count, pieces);
    TextChanged();
}

void TextModel::RestorePieces(int32_t index, int32_t count, const Pieces& pieces)
{
    IDataBase* db = ::GetDataBase(this);
    for (const auto& [uid, piece] : pieces)
        if (InterfacePtr<IStrand> strand{db, uid, IStrand::kDefaultIID})
            strand->RestorePiece(index, count, piece.get());
}

TextModel::ThreadSpan TextModel::ThreadLengths(int32_t index, int32_t count) const
{
    Sync();
    ThreadSpan span;
    span.first = m_threads.FirstEnding(index, true);
    if (span.first >= m_threads.Size())
        return {};
    for (int32_t i = span.first, start = ThreadStart(i); i < m_threads.Size() && start <= index + count; ++i) {
        span.lengths.push_back(m_threads.LengthAt(i));
        start += span.lengths.back();
    }
    return span;
}

void TextModel::SetThreadLengths(const ThreadSpan& span)
{
    Sync();
    if (span.first < 0 || size_t(span.first) + span.lengths.size() > size_t(m_threads.Size()))
        return;
    int64_t wanted = 0, held = 0;
    for (size_t i = 0; i < span.lengths.size(); ++i) {
        wanted += span.lengths[i];
        held += m_threads.LengthAt(span.first + int32_t(i));
    }
    if (wanted != held)
        return;
    // A page keeps the threads that start in it with their lengths, so only
    // the pages where a thread's start or length changes are touched (the
    // span's own threads may cover the whole story: one thread, undoing a
    // one-character delete).
    int32_t oldStart = ThreadStart(span.first), newStart = oldStart;
    for (size_t i = 0; i < span.lengths.size(); ++i) {
        const int32_t t = span.first + int32_t(i);
        const int32_t oldLength = m_threads.LengthAt(t), newLength = span.lengths[i];
        if (oldStart != newStart || oldLength != newLength) {
            TouchPages(oldStart, oldStart);
            TouchPages(newStart, newStart);
        }
        m_threads.AddLength(t, newLength - oldLength);
        oldStart += oldLength;
        newStart += newLength;
    }
}

// ---- the paragraph index ------------------------------------------------------
//
// One run per paragraph: every run but the last ends with its paragraph end,
// and the last one too when the text does. An edit takes out the paragraphs
// it touches and puts in what they became.

namespace {
// Paragraphs never join: each edit gives the runs its paragraphs are.
constexpr auto kSeparate = [](auto&, auto&) { return false; };
} // namespace

namespace {

template <class Run>
bool Answer(const Run* run, int32_t first, int32_t* start, int32_t* length)
{
    if (!run)
        return false;
    if (start)
        *start = first;
    if (length)
        *length = run->length;
    return true;
}

} // namespace

bool TextModel::ParagraphAt(int32_t index, int32_t* start, int32_t* length) const
{
    Sync();
    int32_t first = 0;
    const Paragraph* p = m_paragraphs.Find(index, &first);
    return Answer(p, first, start, length);
}

int32_t TextModel::ParagraphNumberAt(int32_t index) const
{
    Sync();
    return m_paragraphs.RankAt(index);
}

bool TextModel::NthParagraph(int32_t n, int32_t* start, int32_t* length) const
{
    Sync();
    int32_t first = 0;
    const Paragraph* p = m_paragraphs.Nth(n, &first);
    return Answer(p, first, start, length);
}

void TextModel::IndexParagraphs()
{
    m_paragraphs.Clear();
    std::vector<Paragraph> runs;
    int32_t at = 0, from = 0; // the chunk's start, the paragraph's
    m_text.ForEach([&](const TextChunk& c) {
        for (size_t i = c.chars.find(kParagraphEnd); i != std::u16string::npos; i = c.chars.find(kParagraphEnd, i + 1)) {
            const int32_t after = at + int32_t(i) + 1;
            runs.push_back({after - from});
            from = after;
        }
        at += c.length;
    });
    runs.push_back({at - from});
    m_paragraphs.Put(0, std::move(runs), kSeparate);
}

// The paragraph that takes the text: the one holding index, else (at the end
// of a text whose last paragraph has no end) the last one; it becomes as
// many paragraphs as the text brings paragraph ends, plus one.
void TextModel::InsertChars(int32_t index, const std::u16string& text)
{
    const int32_t total = TotalLength();
    const int32_t added = int32_t(text.size());
    if (text.find(kParagraphEnd) == std::u16string::npos) {
        // No paragraph end brought: the paragraph grows (typing, an import's text runs).
        const int32_t into = index < total ? index : total > 0 && CharAt(total - 1) != kParagraphEnd ? total - 1 : -1;
        if (into >= 0) {
            m_paragraphs.Grow(into, added);
            PutChars(index, text);
            return;
        }
    }
    int32_t start = index, end = index, length = 0;
    if (ParagraphAt(index, &start, &length) ||
        (total > 0 && CharAt(total - 1) != kParagraphEnd && ParagraphAt(total - 1, &start, &length)))
        end = start + length;
    m_paragraphs.Take(start, end);
    std::vector<Paragraph> runs;
    int32_t from = start;
    for (size_t i = text.find(kParagraphEnd); i != std::u16string::npos; i = text.find(kParagraphEnd, i + 1)) {
        const int32_t after = index + int32_t(i) + 1;
        runs.push_back({after - from});
        from = after;
    }
    runs.push_back({end + added - from});
    m_paragraphs.Put(start, std::move(runs), kSeparate);
    PutChars(index, text);
}

// The paragraphs from the one holding index through the one holding the
// first character after the deletion become one.
void TextModel::EraseChars(int32_t index, int32_t count)
{
    const int32_t total = TotalLength();
    int32_t start = index, length = 0, end = total;
    ParagraphAt(index, &start, &length);
    if (index + count < start + length) {
        // Its paragraph end stays (most deletions): the paragraph shrinks.
        m_paragraphs.Grow(index, -count);
        EraseText(index, count);
        return;
    }
    int32_t next = 0;
    if (index + count < total && ParagraphAt(index + count, &next, &length))
        end = next + length;
    m_paragraphs.Take(start, end);
    m_paragraphs.Put(start, {Paragraph{(index - start) + (end - index - count)}}, kSeparate);
    EraseText(index, count);
}

void TextModel::EraseText(int32_t index, int32_t count)
{
    // Inside one chunk that keeps a quarter of its room (most deletions):
    // in place. A chunk left smaller goes the long way, which joins it to a
    // neighbour it fits in, so deletions leave no trail of tiny chunks.
    int32_t chunkStart = 0;
    const TextChunk* chunk = m_text.Find(index, &chunkStart);
    if (chunk && index + count < chunkStart + chunk->length && chunk->length - count >= kTextChunk / 4) {
        m_text.Change(index, -count, [count](TextChunk& c, int32_t at) {
            c.chars.erase(size_t(at), size_t(count));
            c.length -= count;
        });
        return;
    }
    m_text.Take(index, index + count);
    m_text.Put(index, {}, JoinChunks<TextChunk, kTextChunk>);
}

void TextModel::PutChars(int32_t index, std::u16string_view text)
{
    // Into the chunk holding index, or at the text's end the last one, when
    // it has room (typing): in place.
    const int32_t total = m_text.Length();
    const int32_t into = index < total ? index : total - 1;
    int32_t start = 0;
    const TextChunk* chunk = into >= 0 ? m_text.Find(into, &start) : nullptr;
    if (chunk && chunk->length + int32_t(text.size()) <= kTextChunk) {
        const int32_t added = int32_t(text.size());
        m_text.Change(into, added, [&](TextChunk& c, int32_t) {
            c.chars.insert(size_t(index - start), text);
            c.length += added;
        });
        return;
    }
    std::vector<TextChunk> chunks;
    chunks.reserve(text.size() / size_t(kTextChunk) + 1);
    for (size_t at = 0; at < text.size(); at += size_t(kTextChunk)) {
        const std::u16string_view part = text.substr(at, size_t(kTextChunk));
        chunks.push_back({int32_t(part.size()), std::u16string(part)});
    }
    m_text.Put(index, std::move(chunks), JoinChunks<TextChunk, kTextChunk>);
}

std::u16string TextModel::Chars(int32_t from, int32_t to) const
{
    std::u16string out;
    out.reserve(size_t(std::max(to - from, 0)));
    m_text.ForEachIn(from, to, [&](const TextChunk& c, int32_t at) {
        const int32_t a = std::max(from, at), b = std::min(to, at + c.length);
        out.append(std::u16string_view(c.chars).substr(size_t(a - at), size_t(b - a)));
    });
    return out;
}

char16_t TextModel::CharAt(int32_t index) const
{
    int32_t start = 0;
    const TextChunk* c = m_text.Find(index, &start);
    return c ? c->chars[size_t(index - start)] : char16_t(0);
}

void TextModel::TellReplaced()
{
    // Read again (an undo, a redo, a revert): the composition of the whole
    // story is out of date.
    if (InterfacePtr<ITextFocusManager> foci{this, ITextFocusManager::kDefaultIID})
        static_cast<CTextFocusManager*>(foci.get())->TextReplaced();
    if (InterfacePtr<IFrameList> frames{this, IFrameList::kDefaultIID})
        frames->Damage(-1, 0, kDamageChange);
}

void TextModel::TellInserted(int32_t index, int32_t count)
{
    if (count <= 0)
        return;
    IDataBase* db = ::GetDataBase(this);
    for (const StrandEntry& s : m_strands)
        if (InterfacePtr<IStrand> strand{db, s.uid, IStrand::kDefaultIID})
            strand->TextInserted(index, count);
    if (InterfacePtr<ITextFocusManager> foci{this, ITextFocusManager::kDefaultIID})
        static_cast<CTextFocusManager*>(foci.get())->TextInserted(index, count);
    if (InterfacePtr<IFrameList> frames{this, IFrameList::kDefaultIID})
        frames->Damage(index, count, kDamageInsert);
    DamageThreads(index, index + count);
}

void TextModel::TellDeleted(int32_t index, int32_t count, Pieces* pieces)
{
    if (count <= 0)
        return;
    IDataBase* db = ::GetDataBase(this);
    for (const StrandEntry& s : m_strands)
        if (InterfacePtr<IStrand> strand{db, s.uid, IStrand::kDefaultIID}) {
            std::unique_ptr<StrandPiece> piece = strand->TextDeleted(index, count);
            if (piece && pieces)
                pieces->emplace_back(s.uid, std::move(piece));
        }
    if (InterfacePtr<ITextFocusManager> foci{this, ITextFocusManager::kDefaultIID})
        static_cast<CTextFocusManager*>(foci.get())->TextDeleted(index, count);
    if (InterfacePtr<IFrameList> frames{this, IFrameList::kDefaultIID})
        frames->Damage(index, count, kDamageDelete);
    DamageThreads(index, index + 1); // the thread the deletion closed up
}

int32_t TextModel::ThreadStart(int32_t t) const { return m_threads.Start(t); }

int32_t TextModel::ThreadAt(int32_t index) const
{
    if (index < 0 || index > m_text.Length())
        return -1;
    return std::min(m_threads.FirstEnding(index, false), m_threads.Size() - 1);
}

int32_t TextModel::FindThread(UID dictionary, int32_t key) const
{
    // The primary thread is stored under kInvalidUID, which no other
    // thread's dictionary is.
    if (dictionary == ::GetUID(this) && key == 0)
        return 0;
    return dictionary == kInvalidUID ? -1 : m_threads.Find({dictionary.Get(), key});
}

// The first thread starting at index: at the story's start the first, else
// the one after the first thread ending there; the list's end when the
// last one does.
int32_t TextModel::BoundaryThread(int32_t index) const
{
    if (index == 0)
        return 0;
    const int32_t t = m_threads.FirstEnding(index, true);
    return t < m_threads.Size() && ThreadStart(t) + m_threads.LengthAt(t) == index ? t + 1 : -1;
}

} // namespace host
