/*
 * Keeps ranges of a story's text in step with edits to it. The manager holds a list of foci and
 * passes each insertion and deletion on to all of them, and each focus shifts its own two ends at
 * once. After the story is read again the foci are only marked, and a marked one clips itself to
 * the text when its range, start or end is next read. Beside this stand the data a paste command
 * carries (a focus and a handler) and the registration of these classes.
 */
#include "Platform/Host/Text/TextFocus.h"

#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"

#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <atomic>

namespace host {

namespace {

// A focus is a plain counted object of the manager's story, not a boss:
// cursors come and go by the thousand and are never stored.
class TextFocus final : public ITextFocus {
public:
    TextFocus(const UIDRef& story, const RangeData& range) : m_story(story), m_range(range) {}

    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        if (iid != kDefaultIID && iid != IID_IZELUNKNOWN)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            delete this;
    }

    RangeData GetRange() override
    {
        Settle();
        return m_range;
    }
    ITextModel* QueryTextModel() override
    {
        return static_cast<ITextModel*>(InstantiateUIDRefOrNil(m_story, ITextModel::kDefaultIID));
    }
    void SetRange(const RangeData& range, bool16) override
    {
        // The story is kept as a UIDRef and its model is queried for each use, so a focus holds no
        // reference on the story.
        InterfacePtr<ITextModel> story(QueryTextModel());
        m_range = range;
        m_range.ClipTo(story);
        // The new range has just been clipped to the present text, so a clip still pending for the
        // old one is dropped.
        m_replaced = false;
    }
    int32_t GetStart(int32_t* lean) override
    {
        Settle();
        if (lean)
            *lean = m_range.lean;
        return m_range.start;
    }
    int32_t GetEnd() override
    {
        Settle();
        return m_range.end;
    }

    // Text inserted inside the range widens it; at an empty range (a
    // cursor) it goes before the range, which moves after it.
    void Inserted(int32_t index, int32_t count)
    {
        // All three tests are taken before either end moves, since moving one changes the length.
        // With 3 characters inserted at 5, range 5 to 9 becomes 5 to 12, and a cursor at 5 goes to
        // 8. Inserted at 9, they leave 5 to 9 as it was.
        const bool empty = m_range.Length() == 0;
        const bool start = m_range.start > index || (empty && m_range.start == index);
        const bool end = m_range.end > index || (empty && m_range.end == index);
        if (start)
            m_range.start += count;
        if (end)
            m_range.end += count;
    }
    void Deleted(int32_t index, int32_t count)
    {
        // An end inside the deleted stretch falls to its start. Deleting 4 at 3 turns range 5 to 9
        // into 3 to 5; a range wholly inside the stretch becomes a cursor at index.
        auto at = [&](int32_t p) { return p <= index ? p : p >= index + count ? p - count : index; };
        m_range.start = at(m_range.start);
        m_range.end = at(m_range.end);
    }

    // The story was read again (an undo, a redo, a revert): the range is
    // held to the text the next time it is asked for, once the story is
    // whole again.
    void Replaced() { m_replaced = true; }

private:
    ~TextFocus() = default;
    void Settle()
    {
        if (!m_replaced)
            return;
        m_replaced = false;
        InterfacePtr<ITextModel> story(QueryTextModel());
        if (story)
            m_range.ClipTo(story);
    }
    std::atomic<int32_t> m_count{1};
    bool m_replaced = false;
    UIDRef m_story;
    RangeData m_range;
};

} // namespace

CTextFocusManager::~CTextFocusManager()
{
    for (ITextFocus* f : m_foci)
        f->Release();
}

// The focus comes back with two references: the one its count starts with, which is the caller's
// to release, and the list's.
ITextFocus* CTextFocusManager::NewFocus(const RangeData& range)
{
    auto* focus = new TextFocus(::GetUIDRef(this), range);
    focus->SetRange(range, kFalse);
    focus->AddRef(); // the list's
    m_foci.push_back(focus);
    return focus;
}

void CTextFocusManager::RemoveFocus(ITextFocus* focus)
{
    const auto it = std::find(m_foci.begin(), m_foci.end(), focus);
    if (it == m_foci.end())
        return;
    // Leaves the list before the release, which may delete the focus. If others still hold it, it
    // lives on but no longer follows edits.
    m_foci.erase(it);
    focus->Release();
}

void CTextFocusManager::SetFocusRange(int32_t n, const RangeData& range, bool16 notify)
{
    if (n >= 0 && n < CountFoci())
        m_foci[size_t(n)]->SetRange(range, notify);
}

ITextFocus* CTextFocusManager::QueryNthFocus(int32_t n)
{
    if (n < 0 || n >= CountFoci())
        return nullptr;
    m_foci[size_t(n)]->AddRef();
    return m_foci[size_t(n)];
}

void CTextFocusManager::ReleaseHolder(ITextFocusHolder* holder)
{
    if (!holder)
        return;
    // This reference keeps the focus alive past RemoveFocus until the holder has forgotten it. A
    // holder whose focus is not in this list keeps it.
    InterfacePtr<ITextFocus> focus(holder->QueryFocus());
    if (!focus || std::find(m_foci.begin(), m_foci.end(), focus.get()) == m_foci.end())
        return;
    RemoveFocus(focus);
    holder->ForgetFocus();
}

void CTextFocusManager::TextInserted(int32_t index, int32_t count)
{
    for (ITextFocus* f : m_foci)
        static_cast<TextFocus*>(f)->Inserted(index, count);
}

void CTextFocusManager::TextReplaced()
{
    for (ITextFocus* f : m_foci)
        static_cast<TextFocus*>(f)->Replaced();
}

void CTextFocusManager::TextDeleted(int32_t index, int32_t count)
{
    for (ITextFocus* f : m_foci)
        static_cast<TextFocus*>(f)->Deleted(index, count);
}

namespace {

class CPasteData : public CZelImplementation<IPasteData> {
public:
    explicit CPasteData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(ITextFocus* focus, IZelUnknown* handler) override
    {
        // InterfacePtr takes over a reference, so one is added first; this also keeps the focus
        // alive when the same one is set again.
        if (focus)
            focus->AddRef();
        m_focus = InterfacePtr<ITextFocus>(focus);
        if (handler)
            handler->AddRef();
        m_handler = InterfacePtr<IZelUnknown>(handler);
        m_ended = kFalse;
    }
    ITextFocus* QueryFocus() override
    {
        if (m_focus)
            m_focus->AddRef();
        return m_focus.get();
    }
    IZelUnknown* QueryHandler() override
    {
        if (m_handler)
            m_handler->AddRef();
        return m_handler.get();
    }
    void EndPaste() override
    {
        // Only the handler is let go; the focus can still be queried after the paste has ended,
        // until Set replaces it.
        m_handler = InterfacePtr<IZelUnknown>();
        m_ended = kTrue;
    }
    bool16 IsPasteEnded() override { return m_ended; }

private:
    InterfacePtr<ITextFocus> m_focus;
    InterfacePtr<IZelUnknown> m_handler;
    bool16 m_ended = kFalse;
};

// The provider that puts a plug-in's paste helper class among the text
// selection's helpers.
class CTextPasteHelperProvider : public CServiceProvider {
public:
    explicit CTextPasteHelperProvider(IZelUnknown* boss) : CServiceProvider(boss, kTextPasteHelperService) {}
    bool16 IsDefaultServiceProvider() override { return kFalse; }
};

} // namespace

std::string RegisterTextFoci(HostRegistrar& r)
{
    r.Implementation<CTextFocusManager>(kTextFocusManagerImpl);
    r.Implementation<CPasteData>(kPasteDataImpl);
    r.Implementation<CTextPasteHelperProvider>(kTextPasteHelperProviderImpl);
    return "";
}

} // namespace host
