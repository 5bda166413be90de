// Script objects of the host's own objects, preference objects, the script
// utilities and the router behind the driver: providers (the bosses of the
// script-provider service) describe what they serve once; each request goes
// to the provider that described the object type and code.
#include "Platform/Host/Scripting/ScriptingPart.h"

#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Scripting/TextUnits.h"
#include "Platform/Host/Text/TextModel.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IContentOwner.h"
#include "Platform/Public/IScriptGeometryUtils.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextScriptUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <random>

namespace host {

namespace {

// Carries script requests to the providers that answer them. ScriptDriver packs a get, set, event
// or lookup into a Request, the Router held by CScriptUtils picks a provider by object type and
// code, and the provider reads its input from that Request and leaves its reply there. Stored
// objects answer through CHostScript, while pieces of text answer through CTextStretchScript,
// which works out its place in the current text again whenever it is asked. The first request
// fixes the list of providers, so registration has to come before it.
PlugInHost* Host() { return HostOf(Utils<ICmdUtils>()); }

// Maps a boss class to the type code scripts know it by. Routing compares this code with the ones
// providers describe, so a class without a row gets 0. The classes listed here are the same eight
// that RegisterScriptingPart gives a CHostScript; extend both together.
ScriptID TypeOfClass(ClassID cls)
{
    if (cls == kApplicationBoss)
        return FourCC("null");
    if (cls == kDocBoss)
        return FourCC("docu");
    if (cls == kSpreadBoss)
        return FourCC("sprd");
    if (cls == kGraphicFrameBoss)
        return FourCC("crec");
    if (cls == kGroupItemBoss)
        return FourCC("grop");
    if (cls == kColorSwatchBoss)
        return FourCC("swat");
    if (cls == kTextStoryBoss)
        return FourCC("cflo");
    if (cls == kTextFrameBoss)
        return FourCC("txtf");
    return 0;
}

// Returns a reference the caller must release, or null when there is no host to ask.
IScript* ApplicationObject()
{
    PlugInHost* host = Host();
    return host ? static_cast<IScript*>(QueryInterfaceOrNil(host->ApplicationObject(), IScript::kDefaultIID)) : nullptr;
}

// The host's objects: a page item's parent is its spread, a spread's, a
// swatch's, a story's and a text frame's the document, a document's the
// application.
class CHostScript : public CZelImplementation<IScript> {
public:
    // Holds no state of its own: type, parent and reference are derived from the boss the
    // interface sits on, so one implementation serves eight boss classes.
    explicit CHostScript(IZelUnknown* boss) : CZelImplementation(boss) {}
    ScriptID GetObjectType() override { return TypeOfClass(AttributeBossUtilities::ClassOf(this)); }
    IScript* QueryParent() override
    {
        // The order of the tests matters. The application has to be ruled out first, because the
        // next test sends whatever has no database to the application, which would make the
        // application its own parent.
        IDataBase* db = ::GetDataBase(this);
        const ClassID cls = AttributeBossUtilities::ClassOf(this);
        if (cls == kApplicationBoss)
            return nullptr;
        if (cls == kDocBoss || !db)
            return ApplicationObject();
        if (cls == kGraphicFrameBoss || cls == kGroupItemBoss) {
            InterfacePtr<IHierarchy> tree(this, IHierarchy::kDefaultIID);
            // Without a hierarchy the UID is kInvalidUID, which goes to the OrNil call, so a page
            // item that is on no spread can end up with a null parent.
            return static_cast<IScript*>(InstantiateOrNil(db, tree ? tree->GetSpreadUID() : kInvalidUID, IScript::kDefaultIID));
        }
        // What is left (spread, swatch, story, text frame) hangs off the database's root object,
        // the document.
        return static_cast<IScript*>(db->Instantiate(db->GetRootUID(), IScript::kDefaultIID));
    }
    UIDRef GetObjectRef() override { return GetUIDRef(this); }
    // Nothing to set up: the boss class and UID already identify a host object. The call exists
    // for preference objects.
    void SetUp(ScriptID, IScript*, const UIDRef&) override {}
};

// A preference object made for a parent.
class CPrefsScript : public CZelImplementation<IScript> {
public:
    explicit CPrefsScript(IZelUnknown* boss) : CZelImplementation(boss) {}
    ScriptID GetObjectType() override { return m_type; }
    IScript* QueryParent() override
    {
        // The caller gets a reference of its own, so one is added before the raw pointer goes out;
        // m_parent keeps its own.
        if (m_parent)
            m_parent->AddRef();
        return m_parent.get();
    }
    UIDRef GetObjectRef() override { return m_object; }
    void SetUp(ScriptID type, IScript* parent, const UIDRef& object) override
    {
        // The first set-up with a nonzero type wins. Later calls change nothing, so the object
        // cannot be moved to another parent once it is in use.
        if (m_type)
            return;
        m_type = type;
        // InterfacePtr takes over the reference of a raw pointer, so one is added for it first.
        // Without this the destructor would release a reference that belongs to the caller.
        if (parent)
            parent->AddRef();
        m_parent = InterfacePtr<IScript>(parent);
        m_object = object;
    }

private:
    ScriptID m_type = 0;
    InterfacePtr<IScript> m_parent;
    // What the preferences belong to: QueryPrefsObject passes the parent's own object reference,
    // so a provider can reach the document or object behind them.
    UIDRef m_object;
};

constexpr ScriptID kParagraphType = FourCC("cpar");
constexpr ScriptID kTextType = FourCC("ctxt");

// The paragraphs of a story's own text (its primary thread; the threads of
// tables' cells follow it).
int32_t CountParagraphs(ITextModel* story)
{
    // The number of the paragraph holding the last character, plus one, is the count. With a span
    // of 10, the character at 9 lies in paragraph 2 (counted from 0), so there are 3. A null story
    // or an empty thread gives 0, which also keeps span - 1 from going negative. The cast requires
    // that the host's text models are TextModel objects.
    const int32_t span = story ? story->GetPrimaryStoryThreadSpan() : 0;
    return span > 0 ? static_cast<TextModel*>(story)->ParagraphNumberAt(span - 1) + 1 : 0;
}

// Declared ahead because the class and StretchOf call each other: GetRange asks StretchOf for a
// parent's stretch, and StretchOf asks a stretch object for its GetRange.
class CTextStretchScript;
CTextStretchScript* AsTextStretch(IZelUnknown* object);
// The stretch of a story a script object stands for (a story all its text,
// a text frame what it shows, a stretch object its own); false for any
// other object and for one that is gone.
bool StretchOf(IScript* object, UIDRef* story, int32_t* start, int32_t* length);

// A stretch of a story's text as a script object, made on demand and never
// stored: a paragraph ('cpar') keeps its story and its number, as a table's
// proxy keeps its cell area, and stands for the paragraph that has the
// number; a text range ('ctxt') keeps its story, start and length; a unit
// (a character, insertion point, word, line or text column) keeps the
// script object it is a unit of and its number among that stretch's units
// of its kind. Each is gone when its story is, or when the story no longer
// has its paragraph, reaches its range or its parent has no unit of its
// number.
class CTextStretchScript : public CProxyScript {
public:
    explicit CTextStretchScript(IZelUnknown* boss) : CProxyScript(boss) {}
    // The number counts from 0 and is not checked here; GetRange decides at each use whether the
    // story still has such a paragraph. One of the three setters must follow creation, since the
    // object type and the meaning of the fields come from them.
    void SetParagraph(const UIDRef& story, int32_t number)
    {
        SetObjectType(kParagraphType);
        m_story = story;
        m_number = number;
    }
    // Start and length are plain numbers that do not follow edits. After text is inserted in front
    // of it, the range covers whatever characters now stand at those positions.
    void SetRange(const UIDRef& story, int32_t start, int32_t length)
    {
        SetObjectType(kTextType);
        m_story = story;
        m_start = start;
        m_length = length;
    }
    // Leaves m_story empty, as the story is reached through the parent. The unit keeps the parent
    // alive, so a character of a word of a paragraph holds the whole chain up to the story's
    // script object.
    void SetUnit(TextUnit unit, IScript* parent, int32_t number)
    {
        SetObjectType(TextUnitType(unit));
        m_unit = unit;
        if (parent)
            parent->AddRef();
        m_parent = InterfacePtr<IScript>(parent);
        m_number = number;
    }
    IScript* QueryParent() override
    {
        // A unit's parent is the object it was found in, which may itself be a stretch; for
        // paragraphs and ranges it is the story's script object, or null once the story is gone.
        if (m_parent) {
            m_parent->AddRef();
            return m_parent.get();
        }
        return Story() ? static_cast<IScript*>(m_story.InstantiateOrNil(IScript::kDefaultIID)) : nullptr;
    }
    IDataBase* GetDataBase() override
    {
        // A unit has no story reference of its own, so the question travels up the chain until a
        // paragraph, range or stored object answers.
        if (m_parent)
            return m_parent->GetDataBase();
        return Story() ? m_story.GetDataBase() : nullptr;
    }
    // Decided afresh against the current text, so the answer can go back to false: a range at 5 of
    // length 10 is gone when the story shrinks to 12 characters and is there again when it grows
    // back to 15.
    bool16 HasBeenDeleted() override { return GetRange(nullptr, nullptr, nullptr) ? kFalse : kTrue; }
    // A paragraph and a unit: 'indx' with its 1-based number among its
    // parent's. A text range has no specifier of its own.
    ScriptObject GetScriptObject() override
    {
        // An empty specifier for a range, and for a stretch that is gone, whose index would name
        // nothing.
        if (GetObjectType() == kTextType || HasBeenDeleted())
            return {};
        // The InterfacePtr built from this in the next statement takes over one reference; without
        // the AddRef the object would be released once too often. The index is m_number + 1, so
        // the first paragraph, stored as 0, is given as 1.
        AddRef();
        return {ScriptData::Int32(m_number + 1), GetObjectType(), FourCC("indx"), InterfacePtr<IScript>(this), {}};
    }
    // The stretch (a paragraph's with its paragraph end); false when it is
    // gone.
    bool GetRange(UIDRef* story, int32_t* start, int32_t* length)
    {
        // Work happens on local copies and the outputs are written at the end, so a failed call
        // leaves the caller's values as they were and the stored range is never altered.
        UIDRef in = m_story;
        int32_t first = m_start, count = m_length;
        if (m_parent) {
            // The parent's stretch is found first, then the unit inside it. For word 2 of a
            // paragraph the parent call sets first and count to the paragraph, and NthTextUnit
            // then replaces them with the word's own start and length. The model has to be
            // assigned within the condition because the story is not known until UnitStretchOf has
            // filled in.
            InterfacePtr<ITextModel> model;
            if (!UnitStretchOf(m_parent, &in, &first, &count) || !(model = Story(in)) ||
                !NthTextUnit(m_unit, model, first, count, m_number, &first, &count))
                return false;
        } else {
            InterfacePtr<ITextModel> model(Story(in));
            if (!model)
                return false;
            if (GetObjectType() == kParagraphType) {
                // The count is tested first, so NthParagraph is not asked for a number past the
                // primary thread, where the paragraphs of table cells begin.
                if (m_number >= CountParagraphs(model) ||
                    !static_cast<TextModel*>(model.get())->NthParagraph(m_number, &first, &count))
                    return false;
            } else if (first < 0 || count < 0 || first + count > model->TotalLength()) {
                // A range is held against the total length and not the primary thread, so it may
                // lie in a cell's text. An empty range at the very end is still valid.
                return false;
            }
        }
        // Callers pass null for what they do not need; HasBeenDeleted passes three nulls just to
        // learn whether the stretch exists.
        if (story)
            *story = in;
        if (start)
            *start = first;
        if (length)
            *length = count;
        return true;
    }

    static InterfacePtr<ITextModel> Story(const UIDRef& story)
    {
        IDataBase* db = story.GetDataBase();
        // The class is checked as well as the database, so a UID that no longer names a story
        // gives an empty pointer instead of some other object's interface.
        if (!db || db->GetClass(story.GetUID()) != kTextStoryBoss)
            return {};
        return InterfacePtr<ITextModel>(story, ITextModel::kDefaultIID);
    }
    // The stretch whose units a parent has: a story its own text (its
    // cells' threads follow it and are reached through the cells), any
    // other its stretch.
    static bool UnitStretchOf(IScript* parent, UIDRef* story, int32_t* start, int32_t* length)
    {
        // This differs from StretchOf for a story. With 40 characters in the primary thread and 55
        // in total, words are counted in the 40, while GetTextRange reports 55.
        if (InterfacePtr<ITextModel> model{parent, ITextModel::kDefaultIID}) {
            *story = GetUIDRef(model);
            *start = 0;
            *length = std::max(model->GetPrimaryStoryThreadSpan(), int32_t(0));
            return true;
        }
        // For a stretch object this leads back into GetRange, one level up. The recursion ends at
        // a paragraph, a range or a stored object, none of which has a stretch as parent.
        return StretchOf(parent, story, start, length);
    }

private:
    InterfacePtr<ITextModel> Story() { return Story(m_story); }

    // Which fields count depends on the kind: a paragraph uses m_story and m_number, a range
    // m_story, m_start and m_length, a unit m_parent, m_unit and m_number. A set m_parent is what
    // marks a unit.
    UIDRef m_story;
    InterfacePtr<IScript> m_parent;
    TextUnit m_unit = TextUnit::kCharacter;
    int32_t m_number = 0;
    int32_t m_start = 0, m_length = 0;
};

CTextStretchScript* AsTextStretch(IZelUnknown* object)
{
    // The class is compared before the cast because other bosses carry IScript with a different
    // implementation, for which the static_cast below would be invalid.
    if (!object || AttributeBossUtilities::ClassOf(object) != kTextStretchScriptBoss)
        return nullptr;
    InterfacePtr<IScript> script(object, IScript::kDefaultIID);
    // The returned pointer carries no reference, since the local one is released on return. It is
    // good for as long as the caller holds the object passed in.
    return static_cast<CTextStretchScript*>(script.get());
}

bool StretchOf(IScript* object, UIDRef* story, int32_t* start, int32_t* length)
{
    // Tried in order: a story, a stretch object, then a text frame. Any object with a text model
    // counts as a story and yields its whole length, cell threads included.
    if (InterfacePtr<ITextModel> model{object, ITextModel::kDefaultIID}) {
        *story = GetUIDRef(model);
        *start = 0;
        *length = model->TotalLength();
        return true;
    }
    if (CTextStretchScript* stretch = AsTextStretch(object))
        return stretch->GetRange(story, start, length);
    // A frame's stretch comes from its story's frame list, which knows where each frame's text
    // starts and how much it shows.
    InterfacePtr<ITextFrame> frame(object, ITextFrame::kDefaultIID);
    IDataBase* db = ::GetDataBase(frame);
    InterfacePtr<IFrameList> list(db && frame ? static_cast<IFrameList*>(InstantiateOrNil(db, frame->GetStoryUID(), IFrameList::kDefaultIID))
                                              : nullptr);
    const int32_t n = list ? list->FindFrameIndex(::GetUID(frame)) : -1;
    // Not a text frame, or one its story's list does not contain.
    if (n < 0)
        return false;
    *story = UIDRef(db, frame->GetStoryUID());
    // A negative start means no text is placed in the frame. That is still a success, reported as
    // an empty stretch at 0, so such a frame is told apart from an object that has no text at all.
    const int32_t first = list->GetFrameTextStart(n);
    *start = first < 0 ? 0 : first;
    *length = first < 0 ? 0 : list->GetFrameTextSpan(n);
    return true;
}

// A new stretch object (one reference).
CTextStretchScript* NewTextStretch()
{
    // The object comes back without an identity; the caller must call SetParagraph, SetRange or
    // SetUnit before handing it on.
    InterfacePtr<IScript> made(CreateObjectTyped<IScript>(kTextStretchScriptBoss));
    CTextStretchScript* stretch = AsTextStretch(made);
    // forget gives the reference to the caller. It is called just when the cast worked, so
    // otherwise made releases the object and null is returned.
    if (stretch)
        made.forget();
    return stretch;
}

class CTextScriptUtils : public CZelImplementation<ITextScriptUtils> {
public:
    explicit CTextScriptUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetTextRange(IScript* object, UIDRef* story, int32_t* start, int32_t* length) override
    {
        // The outputs are required here, unlike in GetRange, because StretchOf writes through them
        // without a check.
        return object && story && start && length && StretchOf(object, story, start, length) ? kScriptNoError
                                                                                               : kScriptFailure;
    }
    IScript* QueryTextScript(ITextModel* story, int32_t start, int32_t length) override
    {
        // Both ends are allowed: with 20 characters, start 20 and length 0 make an empty range
        // after the last one, while start 15 and length 6 are refused.
        if (!story || start < 0 || length < 0 || start + length > story->TotalLength())
            return nullptr;
        CTextStretchScript* text = NewTextStretch();
        if (text)
            text->SetRange(GetUIDRef(story), start, length);
        // Passes on the one reference from NewTextStretch; null when the object could not be made.
        return text;
    }
    IScript* QueryFrameScriptAt(ITextModel* story, int32_t index) override
    {
        InterfacePtr<IFrameList> list(story, IFrameList::kDefaultIID);
        IDataBase* db = ::GetDataBase(story);
        // Walks the frames in order, so the cost grows with the number of frames. A story without
        // a frame list gives a count of 0 and the result is null.
        for (int32_t n = 0, count = list ? list->GetFrameCount() : 0; n < count; ++n) {
            const int32_t first = list->GetFrameTextStart(n);
            // The end is exclusive: a frame starting at 20 with a span of 15 holds 20 to 34, and
            // 35 belongs to the next. Frames with a negative start are passed over, and an index
            // that no frame shows gives null.
            if (first >= 0 && index >= first && index < first + list->GetFrameTextSpan(n))
                return static_cast<IScript*>(InstantiateOrNil(db, list->GetNthFrameUID(n), IScript::kDefaultIID));
        }
        return nullptr;
    }
};

// The service half of a provider boss: its service ID is what Router::Providers searches the
// registry for. The script half is the boss's IScriptProvider.
class CScriptProviderService : public CServiceProvider {
public:
    explicit CScriptProviderService(IZelUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};

// The text units' collections: where a parent's characters, insertion
// points, words, lines and text columns are found.
struct UnitCollection {
    TextUnit unit;
    ScriptID collection;
};
// Describe turns each row into a collection, and TextUnitType supplies the element code. A new
// kind of unit needs a row here to be found by script.
constexpr UnitCollection kUnitCollections[] = {
    {TextUnit::kCharacter, FourCC("Chrs")}, {TextUnit::kInsertionPoint, FourCC("Inpt")},
    {TextUnit::kWord, FourCC("Wrds")},      {TextUnit::kLine, FourCC("Lins")},
    {TextUnit::kColumn, FourCC("Txcl")},
};

// A story's paragraphs ('cpar') and the units of a story's, paragraph's,
// text range's, word's, line's or text column's text: by index (from the
// end when negative) or position, and counted. A paragraph lookup costs
// log(paragraphs), a character's, insertion point's, line's or column's
// log(lines) at most, a word's the parent's text up to it; each also the
// objects it makes.
class CParagraphsScriptProvider : public RepresentScriptProvider {
public:
    explicit CParagraphsScriptProvider(IZelUnknown* boss) : RepresentScriptProvider(boss) {}
    void Describe(ScriptProviderTable& table) override
    {
        // Paragraphs are offered under a story alone; units also under paragraphs, ranges, words,
        // lines and columns. Characters and insertion points are not parents, so nothing is looked
        // up inside them.
        table.Collection(FourCC("Pars"), kParagraphType, {FourCC("cflo")});
        const std::vector<ScriptID> parents{FourCC("cflo"), kParagraphType, kTextType, TextUnitType(TextUnit::kWord),
                                            TextUnitType(TextUnit::kLine), TextUnitType(TextUnit::kColumn)};
        for (const UnitCollection& c : kUnitCollections)
            table.Collection(c.collection, TextUnitType(c.unit), parents);
        // Events are matched by exact object type, so counting has to be declared for each parent
        // separately.
        for (ScriptID p : parents)
            table.Event(p, FourCC("cnte"));
    }
    int32_t GetObject(ScriptID element, IScriptRequestData* data, IScript* parent,
                      std::vector<InterfacePtr<IScript>>& found) override
    {
        TextUnit unit = TextUnit::kCharacter;
        // Splits the two kinds this provider makes: true for a unit, whose parent may be any
        // stretch, false for a paragraph, whose parent must be a story.
        const bool units = TextUnitOfType(element, &unit);
        InterfacePtr<ITextModel> story(parent, ITextModel::kDefaultIID);
        UIDRef in;
        int32_t start = 0, length = 0;
        if (!data || !parent || (!units && !story) ||
            (units && !CTextStretchScript::UnitStretchOf(parent, &in, &start, &length)))
            return kScriptFailure;
        InterfacePtr<ITextModel> model(units ? CTextStretchScript::Story(in) : story);
        const int32_t count = units ? CountTextUnits(unit, model, start, length) : CountParagraphs(story);
        // A position that does not exist is not an error here: the call succeeds and adds nothing
        // to found, so callers must look at the list as well as the result.
        const ScriptData& value = data->GetIndexValue();
        int32_t n = 0;
        ScriptID where = 0;
        std::vector<int32_t> numbers;
        if (data->GetIndexForm() == kFormByIndex && value.GetInt32(&n) == kScriptNoError) {
            // Negative indexes count from the end. With 5 items, -1 becomes 5 and -5 becomes 1,
            // while -6 becomes 0 and is dropped by the range test below, as is an index of 0.
            if (n < 0)
                n += count + 1;
            if (n >= 1 && n <= count)
                numbers.push_back(n - 1);
        } else if ((data->GetIndexForm() == kFormByIndex || data->GetIndexForm() == kFormByPosition) &&
                   value.GetEnum(&where) == kScriptNoError) {
            // A word such as first, last or all in place of a number. ChoosePositions turns it
            // into numbers counted from 0, the same base as the n - 1 above. An unknown word finds
            // nothing and is not reported as a failure.
            Utils<IScriptUtils> utils;
            if (!utils || utils->ChoosePositions(where, count, numbers) != kScriptNoError)
                return kScriptNoError;
        }
        for (int32_t number : numbers) {
            InterfacePtr<IScript> made(NewTextStretch());
            // Objects already added stay in found when a later one cannot be made.
            if (!made)
                return kScriptFailure;
            auto* stretch = static_cast<CTextStretchScript*>(made.get());
            // A unit refers to the parent object it was asked of, so its specifier reads relative
            // to that parent; a paragraph refers straight to the story.
            if (units)
                stretch->SetUnit(unit, parent, number);
            else
                stretch->SetParagraph(GetUIDRef(story), number);
            found.push_back(made);
        }
        return kScriptNoError;
    }
    // 'cnte' with the class to count ('kocl'); a story's paragraphs without.
    int32_t HandleEvent(ScriptID event, IScriptRequestData* data, IScript* target) override
    {
        // Everything but a count goes to the base class, as do incomplete calls.
        if (event != FourCC("cnte") || !data || !target)
            return RepresentScriptProvider::HandleEvent(event, data, target);
        ScriptData what;
        ScriptID element = kParagraphType;
        // A missing class leaves the paragraph default in place. One that is present but is not a
        // type code is a mismatch.
        if (data->GetEventArgument(FourCC("kocl"), what) && what.GetEnum(&element) != kScriptNoError)
            return kScriptTypeMismatch;
        TextUnit unit = TextUnit::kCharacter;
        InterfacePtr<ITextModel> story(target, ITextModel::kDefaultIID);
        UIDRef in;
        int32_t start = 0, length = 0, count = 0;
        if (TextUnitOfType(element, &unit)) {
            // A target whose text is gone leaves count at 0, and that is answered as a normal
            // reply.
            if (CTextStretchScript::UnitStretchOf(target, &in, &start, &length))
                count = CountTextUnits(unit, CTextStretchScript::Story(in), start, length);
        } else if (element == kParagraphType && story) {
            count = CountParagraphs(story);
        } else {
            // A class this provider does not count, or paragraphs asked of something other than a
            // story.
            return RepresentScriptProvider::HandleEvent(event, data, target);
        }
        data->AppendReturnData(target, event, ScriptData::Int32(count));
        return kScriptNoError;
    }
};

// The data of one request, made on the driver's stack and passed to the provider by pointer. A
// provider must not keep that pointer after it returns.
class Request final : public IScriptRequestData {
public:
    // Set by Router::Access just before the provider runs; it selects the entry that 'prdt' reads
    // from record.
    ScriptID property = 0;
    ScriptData data;
    // Tells a value that was given from none at all, so that setting an empty value still counts
    // as data.
    bool hasData = false;
    std::map<ScriptID, ScriptData> record;
    std::map<ScriptID, ScriptData> arguments;
    int32_t form = 0;
    ScriptData index;
    ScriptData reply;

    int32_t ExtractRequestData(ScriptID key, ScriptData& value, int32_t) override
    {
        // A single set delivers its value under 'data'; a set from a record delivers it under
        // 'prdt', as the entry for the property in hand. Providers ask by key, and a key with
        // nothing behind it gives a type mismatch.
        if (key == FourCC("data") && hasData) {
            value = data;
            return kScriptNoError;
        }
        if (key == FourCC("prdt")) {
            auto it = record.find(property);
            if (it != record.end()) {
                value = it->second;
                return kScriptNoError;
            }
        }
        return kScriptTypeMismatch;
    }
    const std::map<ScriptID, ScriptData>& GetPropertiesRecord() override { return record; }
    // Keeps one reply: a second call replaces the first, and the object and code passed along are
    // not recorded.
    void AppendReturnData(IScript*, ScriptID, const ScriptData& value) override { reply = value; }
    bool GetEventArgument(ScriptID key, ScriptData& value) override
    {
        auto it = arguments.find(key);
        if (it == arguments.end())
            return false;
        value = it->second;
        return true;
    }
    int32_t GetIndexForm() override { return form; }
    const ScriptData& GetIndexValue() override { return index; }
};

// The providers and what they serve, read once.
class Router {
public:
    struct Served {
        InterfacePtr<IScriptProvider> provider;
        ScriptProviderTable table;
    };
    std::vector<Served>& Providers()
    {
        // Read on first use and then kept, even when the list came out empty. A provider
        // registered after the first request is therefore not seen.
        if (m_read)
            return m_served;
        // Set before the reading starts, so a request made from inside a provider's Describe gets
        // the list as it stands instead of starting the reading over.
        m_read = true;
        PlugInHost* host = Host();
        InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
        const int32_t n = registry ? registry->GetServiceProviderCount(kScriptProviderService) : 0;
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kScriptProviderService, i));
            InterfacePtr<IScriptProvider> provider(service, IScriptProvider::kDefaultIID);
            // A service without a script half is left out of the list.
            if (!provider)
                continue;
            Served s{provider, {}};
            provider->Describe(s.table);
            m_served.push_back(std::move(s));
        }
        return m_served;
    }
    // The first provider in registry order that lists both the code and the type wins. The pointer
    // returned is borrowed: the router's list holds the reference, so callers must not release it.
    IScriptProvider* ForProperty(ScriptID type, ScriptID property)
    {
        for (Served& s : Providers())
            for (const auto& p : s.table.properties)
                if (p.code == property && std::find(p.objects.begin(), p.objects.end(), type) != p.objects.end())
                    return s.provider;
        return nullptr;
    }
    // An event naming the class it works on ('kocl': what to count or
    // make) goes to the provider of that class's collection under the
    // target when it serves the event.
    IScriptProvider* ForEvent(ScriptID type, ScriptID event, ScriptID elementClass = 0)
    {
        // First pass, by class. Counting 'cpar' in a 'cflo' leads to the provider with the
        // paragraph collection, even if an earlier one also serves 'cnte' on stories. An empty
        // parent list stands for any parent.
        if (elementClass)
            for (Served& s : Providers())
                for (const auto& c : s.table.collections)
                    if (c.element == elementClass &&
                        (c.parents.empty() || std::find(c.parents.begin(), c.parents.end(), type) != c.parents.end()))
                        for (const auto& e : s.table.events)
                            if (e.code == event && e.object == type)
                                return s.provider;
        // Second pass, without the class: the first provider serving the event on this type. It is
        // reached when no class was named or when no provider of that class serves the event.
        for (Served& s : Providers())
            for (const auto& e : s.table.events)
                if (e.code == event && e.object == type)
                    return s.provider;
        return nullptr;
    }
    // Picks by element type and not by collection code, because a lookup names the kind of object
    // wanted. An empty parent list matches every parent type.
    IScriptProvider* ForElements(ScriptID parentType, ScriptID element)
    {
        for (Served& s : Providers())
            for (const auto& c : s.table.collections)
                if (c.element == element &&
                    (c.parents.empty() || std::find(c.parents.begin(), c.parents.end(), parentType) != c.parents.end()))
                    return s.provider;
        return nullptr;
    }
    // A preference object defined under the parent's type (not an element
    // of a collection): its class, else kInvalidClass.
    ClassID PrefsObjectClass(ScriptID parentType, ScriptID code)
    {
        // Within a provider the collections are looked at before the objects, so a code that names
        // an element is not mistaken for a preference object.
        for (Served& s : Providers()) {
            for (const auto& c : s.table.collections)
                if (c.element == code)
                    return kInvalidClass;
            for (const auto& o : s.table.objects)
                if (o.code == code && std::find(o.parents.begin(), o.parents.end(), parentType) != o.parents.end())
                    return o.scriptClass;
        }
        return kInvalidClass;
    }
    int32_t Access(IScript* object, ScriptID property, Request& r, int32_t flags);

private:
    bool m_read = false;
    // Owns the references behind the pointers that the For... methods return, so those stay good
    // as long as the router does.
    std::vector<Served> m_served;
};

class CScriptUtils : public CZelImplementation<IScriptUtils> {
public:
    explicit CScriptUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    IScript* QueryScriptObject(const UIDRef& object) override
    {
        return static_cast<IScript*>(object.InstantiateOrNil(IScript::kDefaultIID));
    }
    IScript* QueryApplicationObject() override { return ApplicationObject(); }
    bool16 IsChangeAllowed() override { return m_allowed; }
    int32_t ApplyProperties(const std::map<ScriptID, ScriptData>& record, IScript* object, ScriptID) override
    {
        // Runs in the order of the property codes, since the record is a sorted map, and not in
        // the order a script wrote them. It stops at the first failure, and properties already set
        // stay set.
        for (const auto& [code, value] : record) {
            Request r;
            // Each property gets a fresh Request holding the complete record, so a provider can
            // read its own entry and also see what else is being set.
            r.record = record;
            const int32_t result = m_router.Access(object, code, r, kScriptSet | kScriptPropertiesRecord);
            if (result != kScriptNoError)
                return result;
        }
        return kScriptNoError;
    }
    void SetChangeAllowed(bool16 allowed) override { m_allowed = allowed ? kTrue : kFalse; }
    int32_t ChoosePositions(ScriptID code, int32_t count, std::vector<int32_t>& positions) override
    {
        const bool known = code == FourCC("all ") || code == FourCC("firs") || code == FourCC("last") ||
                           code == FourCC("midd") || code == FourCC("any ");
        // Checked before the count, so an unknown word fails even on an empty collection, while a
        // known one succeeds there and adds nothing. Results are appended; positions is not
        // cleared.
        if (!known)
            return kScriptFailure;
        if (count <= 0)
            return kScriptNoError;
        if (code == FourCC("all ")) {
            for (int32_t i = 0; i < count; ++i)
                positions.push_back(i);
        } else if (code == FourCC("firs")) {
            positions.push_back(0);
        } else if (code == FourCC("last")) {
            positions.push_back(count - 1);
        } else if (code == FourCC("midd")) {
            // Half the count, rounded down, as a position from 0: 5 items give 2, the true middle;
            // 4 items also give 2, the later of the two middle ones; 1 item gives 0.
            positions.push_back((count - count % 2) / 2);
        } else {
            // In 64 bits: r * (c - 1) passes 2^31 from c = 65,538 on.
            const int64_t t = int64_t(m_random() % 32768) * int64_t(count - 1);
            // Scales a draw of 0 to 32767 onto 0 to count - 1, rounding to the nearest. With 5
            // items a draw of 12288 gives t = 49152, that is 1 with 16385 left over, so position
            // 2. The highest draw gives exactly count - 1, so the result stays in range. The two
            // end positions come up about half as often as those between.
            positions.push_back(int32_t(t / 32767 + (t % 32767 > 16383 ? 1 : 0)));
        }
        return kScriptNoError;
    }
    // The same seed makes the following random picks repeatable, as long as the requests come in
    // the same order.
    void SeedPositions(uint64_t seed) override { m_random.seed(seed); }
    int32_t GetLocation(IScriptRequestData* data, ScriptID* position, IScript** reference) override
    {
        if (!data || !position || !reference)
            return kScriptFailure;
        *position = FourCC("Unkn");
        *reference = nullptr;
        ScriptData where;
        // No location given is a success with 'Unkn' and no reference, so a caller tells it apart
        // by the position and not by the result.
        if (!data->GetEventArgument(FourCC("insh"), where))
            return kScriptNoError;
        if (where.GetEnum(position) == kScriptNoError)
            return kScriptNoError;
        const auto& parts = where.GetList();
        // Otherwise a list of exactly two is expected: the position code, then the object it
        // relates to. The size is tested before the parts are indexed.
        if (where.GetType() != ScriptData::kList || parts.size() != 2 || parts[0].GetEnum(position) != kScriptNoError ||
            parts[1].GetObject(reference) != kScriptNoError) {
            *position = FourCC("Unkn");
            // The position is put back to 'Unkn' first because the position part may have been
            // read before the reference proved wrong.
            return kScriptTypeMismatch;
        }
        return kScriptNoError;
    }
    // An object handles its own requests, so the answer is the object itself with a reference
    // added for the caller.
    IZelUnknown* QueryRequestHandler(IScript* object) override
    {
        if (object)
            object->AddRef();
        return object;
    }
    IScript* QueryPrefsObject(ClassID scriptClass, ScriptID type, IScript* parent) override
    {
        InterfacePtr<IScript> object(CreateObjectTyped<IScript>(scriptClass));
        if (!object)
            return nullptr;
        // Must happen before the object is handed out, as its type, parent and target come from
        // this call. Without a parent it gets an empty reference.
        object->SetUp(type, parent, parent ? parent->GetObjectRef() : UIDRef());
        return object.forget();
    }
    Router& GetRouter() { return m_router; }

private:
    bool16 m_allowed = kTrue;
    Router m_router;
    // Starts from a fixed seed, so random picks repeat from run to run until SeedPositions is
    // called.
    std::mt19937_64 m_random{0x5eed};
};

// A property names either what a provider serves or, read, a preference
// object of the parent ("app.xpPf").
int32_t Router::Access(IScript* object, ScriptID property, Request& r, int32_t flags)
{
    // Provided properties come first; a preference object is tried when no provider claims the
    // code for this type.
    IScriptProvider* p = object ? ForProperty(object->GetObjectType(), property) : nullptr;
    if (!p) {
        // Restricted to reads: setting a code that names a preference object ends in
        // kScriptPropertyNotFound.
        const ClassID prefs = object && (flags & kScriptGet) ? PrefsObjectClass(object->GetObjectType(), property)
                                                              : kInvalidClass;
        Utils<IScriptUtils> utils;
        InterfacePtr<IScript> found(prefs != kInvalidClass && utils ? utils->QueryPrefsObject(prefs, property, object)
                                                                    : nullptr);
        if (!found)
            return kScriptPropertyNotFound;
        // The reply is the preference object itself, newly made for this read, on which further
        // properties can then be read or set.
        r.reply = ScriptData::Object(found);
        return kScriptNoError;
    }
    // Has to be set before the call, or a read of 'prdt' would look under the wrong code.
    r.property = property;
    // Cleared on both sides of the call: an error left from earlier work cannot disturb the
    // provider, and one the provider leaves behind cannot reach the next caller. The outcome
    // travels in the return value alone.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    const int32_t result = p->AccessProperty(property, &r, object, flags);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return result;
}

Router* TheRouter()
{
    Utils<IScriptUtils> utils;
    // The cast relies on the utilities boss answering IScriptUtils with CScriptUtils, as
    // RegisterScriptingPart arranges. Another implementation under that interface would break it.
    return utils ? &static_cast<CScriptUtils*>(static_cast<IScriptUtils*>(utils))->GetRouter() : nullptr;
}

} // namespace

int32_t ScriptDriver::Get(IScript* object, ScriptID property, ScriptData* value)
{
    Router* router = TheRouter();
    Request r;
    const int32_t result = router ? router->Access(object, property, r, kScriptGet) : kScriptFailure;
    // Written on failure too, with whatever reply there is, so the result code has to be checked
    // before the value is used.
    if (value)
        *value = r.reply;
    return result;
}

int32_t ScriptDriver::Set(IScript* object, ScriptID property, const ScriptData& value)
{
    Router* router = TheRouter();
    Request r;
    r.data = value;
    // Makes the value visible under 'data'; without the flag the provider would get a type
    // mismatch.
    r.hasData = true;
    return router ? router->Access(object, property, r, kScriptSet) : kScriptFailure;
}

int32_t ScriptDriver::SetRecord(IScript* object, const std::map<ScriptID, ScriptData>& record)
{
    Utils<IScriptUtils> utils;
    return utils ? utils->ApplyProperties(record, object, object ? object->GetObjectType() : 0) : kScriptFailure;
}

int32_t ScriptDriver::Event(IScript* target, ScriptID event, const std::map<ScriptID, ScriptData>& arguments,
                            const std::map<ScriptID, ScriptData>& properties, ScriptData* reply)
{
    Router* router = TheRouter();
    ScriptID elementClass = 0;
    if (auto it = arguments.find(FourCC("kocl")); it != arguments.end())
        it->second.GetEnum(&elementClass);
    // A class code of 0, as when no 'kocl' argument is given, makes ForEvent match on target type
    // and event alone.
    IScriptProvider* p = router && target ? router->ForEvent(target->GetObjectType(), event, elementClass) : nullptr;
    // The reply is left untouched here, unlike after a call that reached a provider and failed.
    if (!p)
        return kScriptFailure;
    Request r;
    r.arguments = arguments;
    r.record = properties;
    ErrorUtils::ZelSetGlobalErrorCode(0);
    const int32_t result = p->HandleEvent(event, &r, target);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    if (reply)
        *reply = r.reply;
    return result;
}

int32_t ScriptDriver::Lookup(IScript* parent, ScriptID element, int32_t form, const ScriptData& value,
                             std::vector<InterfacePtr<IScript>>& found)
{
    Router* router = TheRouter();
    // A null parent or an element type no provider offers under it is reported as not found; a
    // provider that merely finds no match may still return success with nothing added.
    IScriptProvider* p = router && parent ? router->ForElements(parent->GetObjectType(), element) : nullptr;
    if (!p)
        return kScriptObjectNotFound;
    Request r;
    r.form = form;
    r.index = value;
    return p->GetObject(element, &r, parent, found);
}

int32_t ScriptDriver::Resolve(const ScriptObject& specifier, std::vector<InterfacePtr<IScript>>& found)
{
    if (specifier.IsEmpty() || !specifier.object)
        return kScriptObjectNotFound;
    // The specifier holds the object it describes, and the search starts from that object's
    // parent. The third paragraph gives index 3 of 'cpar', which is looked up in its story and
    // leads back to the stored number 2.
    InterfacePtr<IScript> parent(specifier.object->QueryParent());
    int32_t form = 0;
    ScriptData value = specifier.data;
    if (specifier.form == FourCC("indx"))
        form = kFormByIndex;
    else if (specifier.form == FourCC("ID  "))
        form = kFormByID;
    else if (specifier.form == FourCC("name"))
        form = kFormByName;
    else if (specifier.form == FourCC("rang")) {
        form = kFormByRange;
        // A range travels as one list of its two ends. An end wrapped in a list of one is
        // unwrapped, so [2] and [5] become [2, 5]; any other end is taken as it is.
        std::vector<ScriptData> ends;
        for (const ScriptData* end : {&specifier.data, &specifier.second})
            ends.push_back(end->GetType() == ScriptData::kList && end->GetList().size() == 1 ? end->GetList()[0] : *end);
        value = ScriptData::List(std::move(ends));
    } else
        return kScriptObjectNotFound;
    return Lookup(parent, specifier.type, form, value, found);
}

namespace {

// Script coordinates are measured from the first page of the object's
// spread, as the rulers are (a text frame's: the spread of the page item
// showing it).
class CScriptGeometryUtils : public CZelImplementation<IScriptGeometryUtils> {
public:
    explicit CScriptGeometryUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetOrigin(IScript* object, ZelPoint* origin) override
    {
        // Works on the object's reference and not its type, so a preference object is measured
        // like the object it was made for.
        const UIDRef ref = object ? object->GetObjectRef() : UIDRef();
        IDataBase* db = ref.GetDataBase();
        if (!origin || !db)
            return kScriptFailure;
        // A spread is its own answer; anything else has to be traced to the spread it lies on.
        UID spread = db->GetClass(ref.GetUID()) == kSpreadBoss ? ref.GetUID() : kInvalidUID;
        if (spread == kInvalidUID) {
            // A frame's content (a text frame) lies where the frame that
            // shows it does.
            UID at = ref.GetUID();
            InterfacePtr<IContentOwner> owners(
                static_cast<IContentOwner*>(InstantiateOrNil(db, db->GetRootUID(), IContentOwner::kDefaultIID)));
            // If nothing owns it as content, the object's own UID is kept and its own hierarchy is
            // used.
            if (const UID owner = owners ? owners->GetOwnerOfContent(at) : kInvalidUID; owner != kInvalidUID)
                at = owner;
            InterfacePtr<IHierarchy> item(static_cast<IHierarchy*>(InstantiateOrNil(db, at, IHierarchy::kDefaultIID)));
            spread = item ? item->GetSpreadUID() : kInvalidUID;
        }
        InterfacePtr<IHierarchy> tree(static_cast<IHierarchy*>(InstantiateOrNil(db, spread, IHierarchy::kDefaultIID)));
        *origin = {0, 0};
        // An object on no spread gets the origin 0, 0 and a success, so callers need no special
        // case for it.
        if (!tree)
            return kScriptNoError;
        // The spread stands in for the page when it has no page among its children, so its own
        // bounds give the origin.
        UID first = spread;
        for (int32_t i = 0; i < tree->GetChildCount(); ++i)
            if (db->GetClass(tree->GetChildUID(i)) == kPageBoss) {
                first = tree->GetChildUID(i);
                break;
            }
        // The top left corner becomes the origin: a page with bounds starting at left 72 and top
        // 36 gives 72, 36. Without a geometry the origin stays 0, 0.
        if (InterfacePtr<IGeometry> bounds{db, first, IGeometry::kDefaultIID}) {
            const ZelRect b = bounds->GetBounds();
            *origin = {double(b.left), double(b.top)};
        }
        return kScriptNoError;
    }
};

} // namespace

std::string RegisterScriptingPart(HostRegistrar& r)
{
    r.Implementation<CHostScript>(kHostScriptImpl);
    r.Implementation<CPrefsScript>(kPrefsScriptImpl);
    r.Implementation<CScriptUtils>(kScriptUtilsImpl);
    r.Implementation<CScriptProviderService>(kScriptProviderServiceImpl);
    r.Implementation<CTextScriptUtils>(kTextScriptUtilsImpl);
    r.Implementation<CScriptGeometryUtils>(kScriptGeometryUtilsImpl);
    const uint32_t script = IScript::kDefaultIID.Get();
    // Adds script access to bosses that already exist. A class put in this list also needs a row
    // in TypeOfClass, or its objects would have type 0 and no provider could match them.
    for (ClassID cls : {kApplicationBoss, kDocBoss, kSpreadBoss, kGraphicFrameBoss, kGroupItemBoss, kColorSwatchBoss,
                        kTextStoryBoss, kTextFrameBoss})
        r.AddIn(cls, {{script, kHostScriptImpl.Get()}});
    r.Implementation<CTextStretchScript>(kTextStretchScriptImpl);
    r.Implementation<CParagraphsScriptProvider>(kParagraphsScriptProviderImpl);
    // The three utilities join the shared utilities boss, which is how Utils<IScriptUtils> finds
    // the object that holds the router.
    r.AddIn(kUtilsBoss, {{IScriptUtils::kDefaultIID.Get(), kScriptUtilsImpl.Get()},
                         {ITextScriptUtils::kDefaultIID.Get(), kTextScriptUtilsImpl.Get()},
                         {IScriptGeometryUtils::kDefaultIID.Get(), kScriptGeometryUtilsImpl.Get()}});
    // The messages of the three class registrations are joined, so an empty result means none of
    // them reported a problem.
    std::string e = r.Class(kPrefsScriptObjectBoss, kInvalidClass, {{script, kPrefsScriptImpl.Get()}});
    e += r.Class(kTextStretchScriptBoss, kInvalidClass, {{script, kTextStretchScriptImpl.Get()}});
    // The provider boss needs both interfaces: the service entry lets the router discover it, and
    // the script provider entry does the work.
    e += r.Class(kParagraphsScriptProviderBoss, kInvalidClass,
                 {{IK2ServiceProvider::kDefaultIID.Get(), kScriptProviderServiceImpl.Get()},
                  {IScriptProvider::kDefaultIID.Get(), kParagraphsScriptProviderImpl.Get()}});
    return e;
}

} // namespace host
