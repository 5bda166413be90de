// The text model of a story: its characters, its threads and its strands.
//
// Threads are kept as lengths in text order; the primary thread (the
// story's own, key 0) is first and its dictionary is stored as kInvalidUID,
// so a copied story's primary thread names the copy. Every edit tells each
// strand in list order; a deletion keeps what each strand gave up, so that
// its undo record puts text and strands back as they were.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextModel.h"

#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace host {

namespace {

// Insertion and deletion as one record: `present` says whether the text is
// in the story now (after Do of an insertion, after Undo of a deletion).
// Undo brings the story to before the edit and Redo to after it; either one
// repeated does nothing.
class TextEditUndoer final : public Undoer {
public:
    TextEditUndoer(const UIDRef& story, int32_t index, WideString text, bool present, TextModel::Pieces pieces,
                   UID dictionary, int32_t key, bool wholeThread, std::vector<int32_t> lengths = {})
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
            m_lengths = text->ThreadLengths();
            if (m_wholeThread)
                text->TakeThread(m_dictionary, m_key, &m_pieces);
            else
                text->TakeText(m_index, m_text.Length(), &m_pieces);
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
    std::vector<int32_t> m_lengths; // with the text present
};

} // namespace

TextModel::TextModel(IZelUnknown* boss) : CZelImplementation(boss)
{
    m_text = u"\r";
    m_threads.push_back({kInvalidUID, 0, 1});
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

std::unique_ptr<UndoInfo> TextModel::Insert(int32_t index, const WideString& text)
{
    if (index < 0 || index > TotalLength() || text.IsEmpty())
        return nullptr;
    PutText(index, text);
    return std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(::GetUIDRef(this), index, text, true, Pieces(),
                                                                       kInvalidUID, 0, false));
}

std::unique_ptr<UndoInfo> TextModel::Delete(int32_t index, int32_t count)
{
    if (index < 0 || count <= 0 || count > TotalLength() - index || count >= TotalLength())
        return nullptr;
    WideString removed(m_text.substr(size_t(index), size_t(count)));
    std::vector<int32_t> lengths = ThreadLengths();
    Pieces pieces;
    TakeText(index, count, &pieces);
    return std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(
        ::GetUIDRef(this), index, std::move(removed), false, std::move(pieces), kInvalidUID, 0, false, std::move(lengths)));
}

int32_t TextModel::GetPrimaryStoryThreadSpan() { return m_threads.front().length; }

void TextModel::GetText(int32_t index, int32_t count, WideString* out)
{
    if (!out)
        return;
    const int32_t from = std::clamp(index, 0, TotalLength());
    const int32_t to = std::clamp(index + std::max(count, 0), from, TotalLength());
    out->Append(std::u16string_view(m_text).substr(size_t(from), size_t(to - from)));
}

char16_t TextModel::GetChar(int32_t index)
{
    return index >= 0 && index < TotalLength() ? m_text[size_t(index)] : char16_t(0);
}

bool16 TextModel::GetThreadRange(UID dictionary, int32_t key, RangeData* out)
{
    const int32_t t = FindThread(dictionary, key);
    if (t < 0)
        return kFalse;
    if (out)
        *out = {ThreadStart(t), ThreadStart(t) + m_threads[size_t(t)].length, 0};
    return kTrue;
}

IZelUnknown* TextModel::QueryTextObject(int32_t index, int32_t* threadStart, int32_t* threadLength)
{
    const int32_t t = ThreadAt(index);
    if (t < 0)
        return nullptr;
    if (threadStart)
        *threadStart = ThreadStart(t);
    if (threadLength)
        *threadLength = m_threads[size_t(t)].length;
    if (t == 0)
        return QueryInterface(ITextStoryThread::kDefaultIID);
    InterfacePtr<ITextStoryThreadDict> dict(::GetDataBase(this), m_threads[size_t(t)].dictionary,
                                            ITextStoryThreadDict::kDefaultIID);
    return dict ? dict->QueryThread(m_threads[size_t(t)].key) : nullptr;
}

IZelUnknown* TextModel::QueryObjectAt(int32_t index) { return QueryTextObject(index, nullptr, nullptr); }

std::unique_ptr<UndoInfo> TextModel::InsertStoryThread(UID dictionary, int32_t key, int32_t index,
                                                       const WideString& text)
{
    if (dictionary == kInvalidUID || FindThread(dictionary, key) >= 0 || index < GetPrimaryStoryThreadSpan() ||
        BoundaryThread(index) < 0)
        return nullptr;
    PutThread(dictionary, key, index, text);
    return std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(::GetUIDRef(this), index, text, true, Pieces(),
                                                                       dictionary, key, true));
}

std::unique_ptr<UndoInfo> TextModel::RemoveStoryThread(UID dictionary, int32_t key)
{
    const int32_t t = FindThread(dictionary, key);
    if (t <= 0)
        return nullptr;
    const int32_t start = ThreadStart(t);
    WideString removed(m_text.substr(size_t(start), size_t(m_threads[size_t(t)].length)));
    std::vector<int32_t> lengths = ThreadLengths();
    Pieces pieces;
    TakeThread(dictionary, key, &pieces);
    return std::make_unique<UndoInfo>(std::make_unique<TextEditUndoer>(
        ::GetUIDRef(this), start, std::move(removed), false, std::move(pieces), dictionary, key, true, std::move(lengths)));
}

void TextModel::ReadWrite(IZelStream* s, ImplementationID)
{
    WideString text(m_text);
    s->XferWideString(text);
    int32_t threads = int32_t(m_threads.size());
    s->XferInt32(threads);
    int32_t strands = int32_t(m_strands.size());
    s->XferInt32(strands);
    if (s->IsReading()) {
        // Every count is checked against what the text can hold: a thread
        // list that does not add up to the text leaves a story of one
        // paragraph end.
        const int64_t left = s->Size() - s->Tell();
        const bool sane = threads >= 1 && threads <= text.Length() + 1 && strands >= 0 &&
                          int64_t(threads) * 12 + int64_t(strands) * 8 <= left && !text.IsEmpty();
        m_threads.clear();
        m_strands.clear();
        int64_t total = 0;
        for (int32_t i = 0; sane && i < threads; ++i) {
            Thread t;
            s->XferReference(t.dictionary);
            s->XferInt32(t.key);
            s->XferInt32(t.length);
            total += t.length;
            if (t.length < 0 || (i == 0) != (t.dictionary == kInvalidUID))
                break;
            m_threads.push_back(t);
        }
        for (int32_t i = 0; sane && i < strands; ++i) {
            StrandEntry e;
            s->XferClassID(e.kind);
            s->XferReference(e.uid);
            m_strands.push_back(e);
        }
        if (!sane || int32_t(m_threads.size()) != threads || total != text.Length() ||
            s->GetStreamState() != kStreamStateGood) {
            s->SetFailed();
            m_text = u"\r";
            m_threads.assign(1, {kInvalidUID, 0, 1});
            m_strands.clear();
            return;
        }
        m_text = text.Get();
        return;
    }
    for (Thread& t : m_threads) {
        s->XferReference(t.dictionary);
        s->XferInt32(t.key);
        s->XferInt32(t.length);
    }
    for (StrandEntry& e : m_strands) {
        s->XferClassID(e.kind);
        s->XferReference(e.uid);
    }
}

// ---- the edits behind the operations and their undo records ----------------

void TextModel::PutText(int32_t index, const WideString& text)
{
    const int32_t count = text.Length();
    int32_t t = ThreadAt(index);
    if (t < 0)
        t = int32_t(m_threads.size()) - 1;
    m_text.insert(size_t(index), text.Get());
    m_threads[size_t(t)].length += count;
    TellInserted(index, count);
    ZelUnknownDirty();
}

void TextModel::TakeText(int32_t index, int32_t count, Pieces* pieces)
{
    int32_t start = 0;
    for (Thread& t : m_threads) {
        const int32_t end = start + t.length;
        const int32_t overlap = std::min(end, index + count) - std::max(start, index);
        if (overlap > 0)
            t.length -= overlap;
        start = end;
    }
    m_text.erase(size_t(index), size_t(count));
    TellDeleted(index, count, pieces);
    ZelUnknownDirty();
}

void TextModel::PutThread(UID dictionary, int32_t key, int32_t index, const WideString& text)
{
    const int32_t at = BoundaryThread(index);
    if (at < 0 || index < 0 || index > TotalLength())
        return;
    m_threads.insert(m_threads.begin() + at, Thread{dictionary, key, text.Length()});
    m_text.insert(size_t(index), text.Get());
    TellInserted(index, text.Length());
    ZelUnknownDirty();
}

void TextModel::TakeThread(UID dictionary, int32_t key, Pieces* pieces)
{
    const int32_t t = FindThread(dictionary, key);
    if (t <= 0)
        return;
    const int32_t start = ThreadStart(t);
    const int32_t count = m_threads[size_t(t)].length;
    m_threads.erase(m_threads.begin() + t);
    m_text.erase(size_t(start), size_t(count));
    TellDeleted(start, count, pieces);
    ZelUnknownDirty();
}

void TextModel::RestorePieces(int32_t index, int32_t count, const Pieces& pieces)
{
    IDataBase* db = ::GetDataBase(this);
    for (const auto& [uid, piece] : pieces)
        if (InterfacePtr<IStrand> strand{db, uid, IStrand::kDefaultIID})
            strand->RestorePiece(index, count, piece.get());
}

std::vector<int32_t> TextModel::ThreadLengths() const
{
    std::vector<int32_t> lengths;
    for (const Thread& t : m_threads)
        lengths.push_back(t.length);
    return lengths;
}

void TextModel::SetThreadLengths(const std::vector<int32_t>& lengths)
{
    if (lengths.size() != m_threads.size())
        return;
    int64_t total = 0;
    for (int32_t l : lengths)
        total += l;
    if (total != int64_t(m_text.size()))
        return;
    for (size_t i = 0; i < lengths.size(); ++i)
        m_threads[i].length = lengths[i];
}

void TextModel::TellInserted(int32_t index, int32_t count)
{
    if (count <= 0)
        return;
    IDataBase* db = ::GetDataBase(this);
    for (const StrandEntry& s : m_strands)
        if (InterfacePtr<IStrand> strand{db, s.uid, IStrand::kDefaultIID})
            strand->TextInserted(index, count);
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
}

int32_t TextModel::ThreadStart(int32_t t) const
{
    int32_t start = 0;
    for (int32_t i = 0; i < t; ++i)
        start += m_threads[size_t(i)].length;
    return start;
}

int32_t TextModel::ThreadAt(int32_t index) const
{
    if (index < 0 || index > int32_t(m_text.size()))
        return -1;
    int32_t start = 0;
    for (size_t i = 0; i < m_threads.size(); ++i) {
        if (index < start + m_threads[i].length)
            return int32_t(i);
        start += m_threads[i].length;
    }
    return int32_t(m_threads.size()) - 1;
}

int32_t TextModel::FindThread(UID dictionary, int32_t key) const
{
    const UID own = ::GetUID(this);
    for (size_t i = 0; i < m_threads.size(); ++i) {
        const UID dict = i == 0 ? own : m_threads[i].dictionary;
        if (dict == dictionary && m_threads[i].key == (i == 0 ? 0 : key) && (i != 0 || key == 0))
            return int32_t(i);
    }
    return -1;
}

int32_t TextModel::BoundaryThread(int32_t index) const
{
    int32_t start = 0;
    for (size_t i = 0; i < m_threads.size(); ++i) {
        if (start == index)
            return int32_t(i);
        start += m_threads[i].length;
    }
    return start == index ? int32_t(m_threads.size()) : -1;
}

} // namespace host
