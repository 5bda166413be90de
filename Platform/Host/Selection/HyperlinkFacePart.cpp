// The hyperlinks' face for plug-ins (IHyperlinkModel.h) over the document's
// one hyperlink model (IIndexHyperlinks.h): the list on the workspace, each
// object's face, the text selection's hyperlink suite, the show
// preference, and the commands that change the model. A command changes
// only stored data of the model's objects, so its step undoes it; done, it
// tells the document's subject under kHyperlinksProtocol.
#include "Platform/Host/Selection/SelectionPart.h"

#include "Platform/Host/Commands/CommandsPart.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHyperlinkModel.h"
#include "Platform/Public/IIndexHyperlinks.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/IURLOpener.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Win32/Shell.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace host {

namespace {

// Lets plug-ins read and change a document's hyperlinks through small adapter objects that sit on
// the model's own bosses and look the model up on each call, so they hold no copy that could go
// stale. Changes travel as commands: the selection suite or another caller fills a command's item
// list and data interfaces, Do checks them and calls the model, and a command that makes an object
// leaves its UID in the item list for the caller. Failure is told through the global error code.
// The registration at the end ties the adapters, data holders and commands to their bosses, and
// the lookups between interfaces of one boss depend on it.
constexpr ImplementationID kURLOpenerImpl{0x7fb11};
constexpr ImplementationID kDocHyperlinkListImpl{0x7f0c0};
constexpr ImplementationID kHyperlinkObjectImpl{0x7f0c1};
constexpr ImplementationID kHyperlinkDestObjectImpl{0x7f0c2};
constexpr ImplementationID kHyperlinkSourceObjectImpl{0x7f0c3};
constexpr ImplementationID kHyperlinkSelectionSuiteImpl{0x7f0c4};
constexpr ImplementationID kHyperlinkShowPrefImpl{0x7f0c5};
constexpr ImplementationID kHyperlinkCmdDataImpl{0x7f0c6};
constexpr ImplementationID kNewHyperlinkCmdImpl{0x7f0c7};
constexpr ImplementationID kDeleteHyperlinksCmdImpl{0x7f0c8};
constexpr ImplementationID kChangeHyperlinksCmdImpl{0x7f0c9};
constexpr ImplementationID kDeleteSourcesCmdImpl{0x7f0ca};
constexpr ImplementationID kNewURLDestinationCmdImpl{0x7f0cb};
constexpr ImplementationID kShowHideHyperlinksCmdImpl{0x7f0cc};
constexpr ImplementationID kUpdateHyperlinksCmdImpl{0x7f0cd};
constexpr ImplementationID kNewTextSourceCmdImpl{0x7f0ce};
constexpr ImplementationID kHyperlinkNameDataImpl{0x7f0cf};
constexpr ImplementationID kHyperlinkPageDestDataImpl{0x7fb30};
constexpr ImplementationID kNewPageDestinationCmdImpl{0x7fb31};
constexpr ImplementationID kDeleteDestinationsCmdImpl{0x7fb32};
constexpr ImplementationID kRenameDestinationCmdImpl{0x7fb33};
constexpr ImplementationID kChangePageDestinationCmdImpl{0x7fb34};
constexpr ImplementationID kChangeURLDestinationCmdImpl{0x7fb35};
constexpr ImplementationID kNewTextAnchorCmdImpl{0x7fb36};
constexpr ImplementationID kMoveTextAnchorCmdImpl{0x7fb37};
// The suite makes and moves text anchors through these commands (item list
// the story, or the anchor with the story in its UID data; the character
// in the range data; the name), so the caller's sequence holds them.
constexpr ClassID kNewTextAnchorCmdBoss{0x7fb36};
constexpr ClassID kMoveTextAnchorCmdBoss{0x7fb37};
// The suite makes its source through this command (item list the story,
// the range and the name), so the caller's sequence holds it.
constexpr ClassID kNewTextSourceCmdBoss{0x7f0ce};

// The most of a selection proposed as a name.
constexpr int32_t kMaxProposedName = 255;

// Do has no result of its own, so a command that cannot go on sets the global error code and
// returns.
void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// The model of the document that holds db, or null.
InterfacePtr<IDocHyperlinks> ModelOf(IDataBase* db)
{
    if (!db)
        return {};
    // The way to the model goes from the database's root, which must be a document, to that
    // document's workspace. A database with another kind of root answers null here, and the
    // commands take that as a failure.
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    return document ? InterfacePtr<IDocHyperlinks>(db, document->GetDocWorkSpace(), IDocHyperlinks::kDefaultIID)
                    : InterfacePtr<IDocHyperlinks>();
}

ZelString Narrow(const WideString& text) { return text.ToZelString(); }

// The range's text, at most `most` units.
WideString TextOf(ITextModel* model, const RangeData& range, int32_t most)
{
    WideString text;
    // At most the first part of a long range is read: start 1000, end 1500 and most 255 stop at
    // 1255. A shorter range ends at its own end.
    const int32_t end = std::min(range.end, range.start + most);
    // A null model gives empty text, and a range that runs past the story is cut at the story's
    // length.
    for (int32_t i = range.start; model && i < end && i < model->TotalLength(); ++i)
        text.Append(model->GetChar(i));
    return text;
}

// Selects the story's range in the front view (no undo step).
bool16 SelectText(IDataBase* db, UID story, const RangeData& range)
{
    Utils<ISelectionCmdUtils> select;
    // Without the selection utilities there is no command, and the answer is kFalse as for a
    // command that failed.
    InterfacePtr<ICommand> cmd(select ? select->MakeSelectTextCmd(range, UIDRef(db, story)) : nullptr);
    return cmd && CmdUtils::ProcessCommand(cmd) == 0 ? kTrue : kFalse;
}

// ---- the faces -------------------------------------------------------------

class CDocHyperlinkList final : public CZelImplementation<IDocHyperlinkList> {
public:
    explicit CDocHyperlinkList(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The model is looked up for the test and again for the count; a boss without one counts 0
    // hyperlinks.
    int32_t GetHyperlinkCount() override { return Model() ? Model()->CountHyperlinks() : 0; }
    void GetNthHyperlink(UID* out, int32_t index) override
    {
        if (out)
            *out = Model() ? Model()->GetHyperlink(index) : kInvalidUID;
    }
    int32_t GetDestinationCount() override { return Model() ? Model()->CountDestinations() : 0; }
    void GetNthDestination(UID* out, int32_t index) override
    {
        if (out)
            *out = Model() ? Model()->GetDestination(index) : kInvalidUID;
    }
    // The name goes in as the wish and comes out as the model's unique form of it. Without a model
    // it stays as it was, and the number passed along is not used.
    void GetUniqueSourceName(WideString* name, int32_t) override
    {
        if (name && Model())
            *name = Model()->UniqueName(*name);
    }
    void GetUniqueHyperlinkName(WideString* name, int32_t) override
    {
        if (!name || !Model())
            return;
        // The base is kept so that each number is added to the wished name and not to the last
        // attempt. With "Link" and "Link 1" taken, the loop tries "Link", then "Link 1", and stops
        // at "Link 2"; a name that is free comes back unchanged.
        const WideString base = *name;
        for (int32_t n = 1; HyperlinkNamed(*name); ++n) {
            *name = base;
            name->Append(u" ");
            const std::string number = std::to_string(n);
            name->Append(std::u16string(number.begin(), number.end()));
        }
    }
    // The caller's flag alone decides; neither the model nor a destination is looked at.
    bool16 CanGoToDestination(bool16 hasDestination) override { return hasDestination ? kTrue : kFalse; }

private:
    // The model is an interface of this same boss (no reference kept: it
    // would keep the boss alive).
    InterfacePtr<IDocHyperlinks> Model() { return InterfacePtr<IDocHyperlinks>(this, IDocHyperlinks::kDefaultIID); }
    // Callers must have made sure there is a model, as it is used here without a test. Each
    // question walks the hyperlinks until a name matches exactly, so a wish with many taken
    // numbers costs one walk per number.
    bool HyperlinkNamed(const WideString& name)
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IDocHyperlinks> model(Model());
        for (int32_t i = 0; i < model->CountHyperlinks(); ++i)
            if (InterfacePtr<IHyperlink> link{db, model->GetHyperlink(i), IHyperlink::kDefaultIID};
                link && link->GetName() == name)
                return true;
        return false;
    }
};

// A hyperlink's face reads everything from the IHyperlink on its own boss and uses it without a
// test, so this implementation belongs only on bosses that have that interface.
class CHyperlinkObject final : public CZelImplementation<IHyperlinkObject> {
public:
    explicit CHyperlinkObject(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetName(ZelString* out) override
    {
        if (out)
            *out = Narrow(Link()->GetName());
    }
    UID GetSourceUID() override { return Link()->GetSource(); }
    UID GetDestinationUID() override { return Link()->GetDestination(); }
    bool16 IsHidden() override { return Link()->GetAppearance().hidden; }
    bool16 NeedsUpdate() override { return kFalse; }
    // Selects the source's text in the front view. A hyperlink whose source is missing, or whose
    // source has no range to give, answers kFalse and leaves the selection alone.
    bool16 GoToSource() override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IHyperlinkSource> source(db, Link()->GetSource(), IHyperlinkSource::kDefaultIID);
        RangeData range;
        return source && source->GetRange(&range) ? SelectText(db, source->GetStory(), range) : kFalse;
    }
    bool16 GoToDestination() override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IHyperlinkDestination> dest(db, Link()->GetDestination(), IHyperlinkDestination::kDefaultIID);
        if (!dest)
            return kFalse;
        // A URL goes out to the system, while other kinds are looked for as a place in a story.
        // The kind must be asked first, because the two ways share nothing but the destination.
        if (dest->GetKind() == IHyperlinkDestination::kURL) {
            const std::string url = dest->GetURL().GetPlatformString();
            // Only web and mail addresses leave the host, and never through a shell.
            if (!FileUtils::IsAllowedLinkURL(url))
                return kFalse;
            // ShellExecute reports success by a value greater than 32; smaller values are its
            // error codes.
            return win32::ShellExecuteA(0, "open", url.c_str(), nullptr, nullptr, win32::SW_SHOWNORMAL) > 32 ? kTrue
                                                                                                            : kFalse;
        }
        // The anchor's owned item knows the story it sits in and its present character index, so
        // the jump follows text edits. A destination without an owned item, a story or an index of
        // at least 0 answers kFalse.
        InterfacePtr<IOwnedItem> anchor(dest, IOwnedItem::kDefaultIID);
        InterfacePtr<ITextModel> model(anchor ? anchor->QueryTextModel() : nullptr);
        const int32_t at = anchor ? anchor->GetTextIndex() : -1;
        if (!model || at < 0)
            return kFalse;
        // Start and end are the same, which makes the selection an insertion point at the anchor
        // and selects no text.
        return SelectText(db, ::GetUID(model.get()), RangeData{at, at, 0});
    }
    void GetIcon(int32_t* resourceID, int32_t* pluginID) override
    {
        InterfacePtr<IHyperlinkDestination> dest(::GetDataBase(this), Link()->GetDestination(),
                                                 IHyperlinkDestination::kDefaultIID);
        // A hyperlink may have lost its destination, which has an icon of its own. Of the others
        // only a URL is told apart; the remaining kinds share the text anchor's icon. Either
        // output may be null.
        if (resourceID)
            *resourceID = !dest                                             ? kNoDestinationIcon
                          : dest->GetKind() == IHyperlinkDestination::kURL ? kURLIcon
                                                                            : kTextAnchorIcon;
        if (pluginID)
            *pluginID = kIconPlugin;
    }

private:
    InterfacePtr<IHyperlink> Link() { return InterfacePtr<IHyperlink>(this, IHyperlink::kDefaultIID); }
};

// A destination's face tolerates a missing IHyperlinkDestination: the text outputs then keep what
// they held, and the class is kInvalidClass.
class CHyperlinkDestObject final : public CZelImplementation<IHyperlinkDestObject> {
public:
    explicit CHyperlinkDestObject(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Without a destination the answer is kFalse, so kTrue means a destination that is there and
    // has an empty name.
    bool16 IsUnnamed() override { return Dest() && Dest()->GetName().IsEmpty() ? kTrue : kFalse; }
    void GetName(ZelString* out) override
    {
        if (out && Dest())
            *out = Narrow(Dest()->GetName());
    }
    void GetDescription(ZelString* out) override
    {
        // Only a URL has a description, its address. For the other kinds the text is cleared, so
        // no old content is left in the caller's string.
        if (out && Dest())
            *out = Dest()->GetKind() == IHyperlinkDestination::kURL ? Dest()->GetURL() : ZelString();
    }
    // Turns the model's kind into the class plug-ins know. CChangeDestinationCmd compares this
    // class with the one it accepts, so a new kind needs a case here before a command limited to
    // one class can accept it.
    ClassID GetDestinationClass() override
    {
        switch (Dest() ? Dest()->GetKind() : 0) {
        case IHyperlinkDestination::kURL:
            return kURLDestinationClass;
        case IHyperlinkDestination::kPage:
            return kPageDestinationClass;
        case IHyperlinkDestination::kTextAnchor:
            return kTextAnchorDestinationClass;
        default:
            return kInvalidClass;
        }
    }

private:
    InterfacePtr<IHyperlinkDestination> Dest() { return InterfacePtr<IHyperlinkDestination>(this, IHyperlinkDestination::kDefaultIID); }
};

// Each getter fetches the whole page view from the destination again, so a change made by a
// command shows at the next call.
class CHyperlinkPageDestData final : public CZelImplementation<IHyperlinkPageDestData> {
public:
    explicit CHyperlinkPageDestData(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetPageUID() override { return View().page; }
    double GetZoomFactor() override { return View().zoomFactor; }
    int32_t GetZoomKind() override { return View().zoomKind; }

private:
    HyperlinkPageView View()
    {
        InterfacePtr<IHyperlinkDestination> dest(this, IHyperlinkDestination::kDefaultIID);
        // Without a destination on the boss the getters answer the values of a default page view.
        return dest ? dest->GetPageView() : HyperlinkPageView();
    }
};

class CHyperlinkSourceObject final : public CZelImplementation<IHyperlinkSourceObject> {
public:
    explicit CHyperlinkSourceObject(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetName(ZelString* out) override
    {
        // The output is written only when both it and the source are there; otherwise the caller's
        // text stays as it was.
        if (InterfacePtr<IHyperlinkSource> source{this, IHyperlinkSource::kDefaultIID}; out && source)
            *out = Narrow(source->GetName());
    }
};

// ---- the text selection's suite --------------------------------------------

class CHyperlinkSelectionSuite final : public CZelImplementation<IHyperlinkSelectionSuite> {
public:
    explicit CHyperlinkSelectionSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 CanCreateSource() override
    {
        Selected s = Get();
        // A source needs text to cover, so an insertion point is not enough. An anchor marks only
        // a place, and for that any text selection will do.
        return s.model && s.range.end > s.range.start ? kTrue : kFalse;
    }
    bool16 CanCreateTextAnchor() override { return Get().model ? kTrue : kFalse; }
    // The source must live in the database of the selected story, since a UID means nothing in
    // another database, and it must really be a source there.
    bool16 CanReplaceSource(const UIDRef& source) override
    {
        Selected s = Get();
        return CanCreateSource() && source.GetDataBase() == s.db &&
                       InterfacePtr<IHyperlinkSource>(source, IHyperlinkSource::kDefaultIID)
                   ? kTrue
                   : kFalse;
    }
    // Answers the new source's UID, or kInvalidUID when the selection does not allow one or the
    // command fails. The output is written in every case unless it is null.
    void CreateSource(UID* out, const WideString& name) override
    {
        Selected s = Get();
        UID made = kInvalidUID;
        InterfacePtr<ICommand> cmd(CanCreateSource() ? CmdUtils::CreateCommand(kNewTextSourceCmdBoss) : nullptr);
        InterfacePtr<ITextRangeData> range(cmd, ITextRangeData::kDefaultIID);
        InterfacePtr<IStringData> named(cmd, IStringData::kDefaultIID);
        if (cmd && range && named) {
            // The item list is used both ways: it carries the story into the command and holds the
            // new source afterwards, which is why it is read again only after processing
            // succeeded.
            cmd->SetItemList(UIDList(s.db, {::GetUID(s.model.get())}));
            range->SetRange(s.range);
            named->Set(name.ToZelString());
            if (CmdUtils::ProcessCommand(cmd) == 0 && cmd->GetItemList()->Length() == 1)
                made = (*cmd->GetItemList())[0];
        }
        if (out)
            *out = made;
    }
    void UpdateSource(UID* out, const UIDRef& source, const WideString&) override
    {
        if (out)
            *out = source.GetUID();
    }
    void ProposeAnchorName(WideString* text, int32_t) override
    {
        Selected s = Get();
        if (text && s.model)
            *text = TextOf(s.model.get(), s.range, kMaxProposedName);
    }
    void CreateTextAnchor(UID* out, const WideString& name) override
    {
        Selected s = Get();
        UID made = kInvalidUID;
        InterfacePtr<ICommand> cmd(s.model ? CmdUtils::CreateCommand(kNewTextAnchorCmdBoss) : nullptr);
        // Fill answers false when the command lacks its range or name data; the command is then
        // dropped before it is processed.
        if (cmd && Fill(cmd, s, name)) {
            cmd->SetItemList(UIDList(s.db, {::GetUID(s.model.get())}));
            if (CmdUtils::ProcessCommand(cmd) == 0 && cmd->GetItemList()->Length() == 1)
                made = (*cmd->GetItemList())[0];
        }
        if (out)
            *out = made;
    }
    // Only a text anchor has a character to move, so URL and page destinations are refused. The
    // databases are compared before the destination is opened, because the move looks its UID up
    // in the selected story's database.
    bool16 CanMoveTextAnchor(const UIDRef& destination) override
    {
        Selected s = Get();
        InterfacePtr<IHyperlinkDestination> dest(s.model && destination.GetDataBase() == s.db
                                                     ? InterfacePtr<IHyperlinkDestination>(destination, IHyperlinkDestination::kDefaultIID)
                                                     : InterfacePtr<IHyperlinkDestination>());
        return dest && dest->GetKind() == IHyperlinkDestination::kTextAnchor ? kTrue : kFalse;
    }
    void MoveTextAnchor(UID* out, const UIDRef& destination, const WideString& name) override
    {
        Selected s = Get();
        UID moved = kInvalidUID;
        InterfacePtr<ICommand> cmd(CanMoveTextAnchor(destination) ? CmdUtils::CreateCommand(kMoveTextAnchorCmdBoss) : nullptr);
        InterfacePtr<IUIDData> story(cmd, IUIDData::kDefaultIID);
        if (cmd && story && Fill(cmd, s, name)) {
            // The item list holds the anchor in this command, so the story it moves to travels in
            // the UID data.
            story->Set(UIDRef(s.db, ::GetUID(s.model.get())));
            cmd->SetItemList(UIDList(s.db, {destination.GetUID()}));
            if (CmdUtils::ProcessCommand(cmd) == 0)
                moved = destination.GetUID();
        }
        if (out)
            *out = moved;
    }
    // Collects the hyperlinks whose source text the selection touches, in the model's order.
    // Without a text selection the list comes back empty.
    void GetHyperlinks(UIDList* out) override
    {
        if (!out)
            return;
        Selected s = Get();
        *out = UIDList(s.db);
        InterfacePtr<IDocHyperlinks> model(ModelOf(s.db));
        const UID story = s.model ? ::GetUID(s.model.get()) : kInvalidUID;
        for (int32_t i = 0; model && i < model->CountHyperlinks(); ++i) {
            const UID uid = model->GetHyperlink(i);
            InterfacePtr<IHyperlink> link(s.db, uid, IHyperlink::kDefaultIID);
            InterfacePtr<IHyperlinkSource> source(s.db, link ? link->GetSource() : kInvalidUID,
                                                  IHyperlinkSource::kDefaultIID);
            RangeData r;
            // Sources in other stories are passed over before their range is asked for; character
            // positions compare only within one story.
            if (!source || source->GetStory() != story || !source->GetRange(&r))
                continue;
            // An insertion point needs its own test, as the overlap test would miss a source that
            // starts right at it. For a source [10, 20), the insertion point 10 counts and 20 does
            // not; a selection [19, 25) counts and [20, 25) does not.
            const bool caret = s.range.end == s.range.start;
            if (caret ? r.start <= s.range.start && s.range.start < r.end
                      : r.start < s.range.end && s.range.start < r.end)
                out->Append(uid);
        }
    }

private:
    // Database and range are filled only along with the model, so testing the model is enough to
    // know whether text is selected.
    struct Selected {
        IDataBase* db = nullptr;
        InterfacePtr<ITextModel> model;
        RangeData range;
    };
    // A text-anchor command's character (the selection's start) and name.
    static bool Fill(ICommand* cmd, const Selected& s, const WideString& name)
    {
        InterfacePtr<ITextRangeData> range(cmd, ITextRangeData::kDefaultIID);
        InterfacePtr<IStringData> named(cmd, IStringData::kDefaultIID);
        if (!range || !named)
            return false;
        // Only the selection's start is handed on: an anchor made from the selection [30, 45) sits
        // at character 30.
        range->SetRange(RangeData{s.range.start, s.range.start, 0});
        named->Set(name.ToZelString());
        return true;
    }
    // Goes from the text target on the suite's own boss to its focus and from there to the story.
    // Any missing step ends in an empty result. The selection is read anew on each call, so
    // nothing has to be reset when it changes.
    Selected Get()
    {
        Selected s;
        InterfacePtr<ITextTarget> target(this, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
        s.model = InterfacePtr<ITextModel>(focus ? focus->QueryTextModel() : nullptr);
        if (s.model) {
            s.db = ::GetDataBase(s.model.get());
            s.range = focus->GetRange();
        }
        return s;
    }
};

// ---- the show preference and the command data -------------------------------

class CHyperlinkShowPref final : public CZelImplementation<IHyperlinkShowPref> {
public:
    explicit CHyperlinkShowPref(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 Get() override { return m_shown; }
    void Set(bool16 shown) override
    {
        // Whatever non-zero value comes in, kTrue is kept, so the stored value is one of two.
        m_shown = shown ? kTrue : kFalse;
        ZelUnknownDirty();
    }
    // This one field is the whole stored form of the preference; another field would change what
    // is read back from existing data.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferBool16(m_shown); }

private:
    bool16 m_shown = kFalse;
};

// Carries a hyperlink's new name and destination together with whether each was given. Without the
// flags, a command could not tell "leave the destination" from "take it away", since the second is
// asked for with kInvalidUID.
class CHyperlinkCmdData final : public CZelImplementation<IHyperlinkCmdData> {
public:
    explicit CHyperlinkCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetDestinationAndName(const UIDRef& destination, const WideString& name) override
    {
        SetDestination(destination);
        SetName(name);
    }
    void SetName(const WideString& name) override
    {
        m_name = name;
        m_hasName = true;
    }
    void SetDestination(const UIDRef& destination) override
    {
        m_destination = destination;
        m_hasDestination = true;
    }
    UIDRef GetDestination() override { return m_destination; }
    WideString GetName() override { return m_name; }
    bool16 HasDestination() override { return m_hasDestination ? kTrue : kFalse; }
    bool16 HasName() override { return m_hasName ? kTrue : kFalse; }

private:
    UIDRef m_destination;
    WideString m_name;
    // Once raised, a flag stays raised for the life of the data; no method lowers it.
    bool m_hasDestination = false;
    bool m_hasName = false;
};

class CHyperlinkNameData final : public CZelImplementation<IHyperlinkNameData> {
public:
    explicit CHyperlinkNameData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const ZelString& value) override { m_name = value; }
    // The text is handed out by reference to the stored name, so it changes with the next Set and
    // lives no longer than this object.
    const ZelString& GetString() override { return m_name; }

private:
    ZelString m_name;
};

// ---- the commands ------------------------------------------------------------

// The base: the model of the item list's document; done, the change is
// told on the document's subject under the hyperlinks' protocol.
class CHyperlinkCommand : public Command {
public:
    explicit CHyperlinkCommand(IZelUnknown* boss) : Command(boss) {}

protected:
    // The database comes from the item list, so the caller must set the list even for commands
    // that make something new. The commands that replace the list build the new one on the same
    // database, which lets DoNotify find the document afterwards.
    IDataBase* DB() { return GetItemList()->GetDataBase(); }
    InterfacePtr<IDocHyperlinks> Model() { return ModelOf(DB()); }
    void DoNotify() override
    {
        IDataBase* db = DB();
        // Without a database there is no subject to tell, as when the show preference of the
        // session is changed; the notification is then left out without an error.
        InterfacePtr<ISubject> subject(db ? InterfacePtr<ISubject>(db, db->GetRootUID(), ISubject::kDefaultIID)
                                          : InterfacePtr<ISubject>());
        InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
        if (subject && identity)
            subject->Change(identity->GetClass(), kHyperlinksProtocol, static_cast<ICommand*>(this));
    }
    // Calls f on each of the model's hyperlinks while it answers true;
    // whether every one did.
    template <class F>
    bool EachHyperlink(IDocHyperlinks* model, F f)
    {
        // Stops at the first hyperlink f refuses. An object that cannot be opened as a hyperlink
        // is passed over and does not turn the answer to false.
        for (int32_t i = 0; i < model->CountHyperlinks(); ++i)
            if (InterfacePtr<IHyperlink> link{DB(), model->GetHyperlink(i), IHyperlink::kDefaultIID}; link && !f(link.get()))
                return false;
        return true;
    }
    static bool Lists(const std::vector<UID>& uids, UID uid)
    {
        return std::find(uids.begin(), uids.end(), uid) != uids.end();
    }
    // Every item is an object of the model's kind, or the command fails.
    template <class I>
    bool AllAre()
    {
        const UIDList& items = *GetItemList();
        // An empty list fails as well; otherwise a command without items would pass the loop and
        // seem to have succeeded.
        if (!DB() || items.Length() == 0)
            return false;
        for (UID uid : items.UIDs())
            if (!InterfacePtr<I>(DB(), uid, I::kDefaultIID))
                return false;
        return true;
    }
};

// Makes one hyperlink from one source and, if given, a destination. The source comes in through
// the item list and the new hyperlink takes its place there.
class CNewHyperlinkCmd final : public CHyperlinkCommand {
public:
    explicit CNewHyperlinkCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        InterfacePtr<IHyperlinkCmdData> data(this, IHyperlinkCmdData::kDefaultIID);
        if (!model || !data || GetItemList()->Length() != 1 || !AllAre<IHyperlinkSource>())
            return Fail();
        const UIDRef dest = data->GetDestination();
        // A hyperlink without a destination is allowed. Only a destination that is named must
        // exist and belong to the same database as the source.
        const bool none = dest.GetUID() == kInvalidUID;
        if (!none && (dest.GetDataBase() != DB() ||
                      !InterfacePtr<IHyperlinkDestination>(DB(), dest.GetUID(), IHyperlinkDestination::kDefaultIID)))
            return Fail();
        const UID link = model->NewHyperlink(data->GetName(), (*GetItemList())[0], dest.GetUID(), HyperlinkAppearance{});
        if (link == kInvalidUID)
            return Fail();
        // The caller finds the new hyperlink here. Undo and notification use the same database as
        // before.
        SetItemList(UIDList(DB(), {link}));
    }
    ZelString* CreateName() override { return new ZelString("New Hyperlink"); }
};

class CDeleteHyperlinksCmd final : public CHyperlinkCommand {
public:
    explicit CDeleteHyperlinksCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        // The items are all checked before the first is deleted, so a list with one wrong object
        // deletes nothing.
        if (!model || !AllAre<IHyperlink>())
            return Fail();
        for (UID uid : GetItemList()->UIDs())
            if (!model->DeleteHyperlink(uid))
                return Fail();
    }
    ZelString* CreateName() override { return new ZelString("Delete Hyperlink"); }
};

// Gives the listed hyperlinks a new source, destination or name, each only when the caller
// supplied it. What was not supplied keeps its value.
class CChangeHyperlinksCmd final : public CHyperlinkCommand {
public:
    explicit CChangeHyperlinksCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        if (!Model() || !AllAre<IHyperlink>())
            return Fail();
        InterfacePtr<IUIDData> sourceData(this, IUIDData::kDefaultIID);
        const UIDRef source = sourceData ? sourceData->GetRef() : UIDRef();
        // For the source kInvalidUID means no change, so this command cannot take a source away.
        const bool newSource = source.GetUID() != kInvalidUID;
        if (newSource && (source.GetDataBase() != DB() ||
                          !InterfacePtr<IHyperlinkSource>(DB(), source.GetUID(), IHyperlinkSource::kDefaultIID)))
            return Fail();
        InterfacePtr<IHyperlinkCmdData> data(this, IHyperlinkCmdData::kDefaultIID);
        // The destination is judged by its flag and not by its UID: given with kInvalidUID, it
        // removes the destination from the hyperlinks.
        const bool newDest = data && data->HasDestination();
        const UID dest = newDest ? data->GetDestination().GetUID() : kInvalidUID;
        if (newDest && dest != kInvalidUID &&
            !InterfacePtr<IHyperlinkDestination>(DB(), dest, IHyperlinkDestination::kDefaultIID))
            return Fail();
        // Source, destination and all items were checked above, so no hyperlink is changed when
        // one of them is wrong. The same check allows the link to be used here without a test.
        for (UID uid : GetItemList()->UIDs()) {
            InterfacePtr<IHyperlink> link(DB(), uid, IHyperlink::kDefaultIID);
            if (newSource)
                link->SetSource(source.GetUID());
            if (newDest)
                link->SetDestination(dest);
            if (data && data->HasName())
                link->SetName(data->GetName());
        }
    }
    ZelString* CreateName() override { return new ZelString("Hyperlink Options"); }
};

class CDeleteSourcesCmd final : public CHyperlinkCommand {
public:
    explicit CDeleteSourcesCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        if (!model || !AllAre<IHyperlinkSource>())
            return Fail();
        // A source still in use stays: its hyperlink would lose its text.
        const std::vector<UID>& gone = GetItemList()->UIDs();
        // One source in use refuses the whole list: with sources A and B listed and a hyperlink on
        // B, A stays too. The walk ends at the first such hyperlink.
        if (!EachHyperlink(model, [&](IHyperlink* link) { return !Lists(gone, link->GetSource()); }))
            return Fail();
        for (UID uid : GetItemList()->UIDs())
            if (!model->DeleteSource(uid))
                return Fail();
    }
    ZelString* CreateName() override { return new ZelString("Delete Hyperlink Source"); }
};

// Turns a range of a story into a hyperlink source. The story is the single item going in, and the
// new source is the single item coming out, as the suite's CreateSource expects.
class CNewTextSourceCmd final : public CHyperlinkCommand {
public:
    explicit CNewTextSourceCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        InterfacePtr<ITextRangeData> range(this, ITextRangeData::kDefaultIID);
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        // At least one range must have been set, because the first is read without a further test;
        // later ranges are not used.
        if (!model || !range || !name || GetItemList()->Length() != 1 || range->GetRangeCount() == 0)
            return Fail();
        const int32_t start = range->GetStart(0);
        // The range data gives a start and a length, while the model wants both ends: start 40 and
        // length 12 become 40 and 52.
        const UID source = model->NewTextSource(WideString(name->GetString()), (*GetItemList())[0], start,
                                                start + range->GetLength(0));
        if (source == kInvalidUID)
            return Fail();
        SetItemList(UIDList(DB(), {source}));
    }
    ZelString* CreateName() override { return new ZelString("New Hyperlink Source"); }
};

// Works like the text source command but takes only the range's start, so an empty range is enough
// to place an anchor.
class CNewTextAnchorCmd final : public CHyperlinkCommand {
public:
    explicit CNewTextAnchorCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        InterfacePtr<ITextRangeData> range(this, ITextRangeData::kDefaultIID);
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        if (!model || !range || !name || GetItemList()->Length() != 1 || range->GetRangeCount() == 0)
            return Fail();
        const UID dest = model->NewTextDestination(WideString(name->GetString()), (*GetItemList())[0], range->GetStart(0));
        if (dest == kInvalidUID)
            return Fail();
        SetItemList(UIDList(DB(), {dest}));
    }
    ZelString* CreateName() override { return new ZelString("New Hyperlink Destination"); }
};

// Moves an anchor to another character, in the same story or another one of the same document. The
// item list holds the anchor before and after.
class CMoveTextAnchorCmd final : public CHyperlinkCommand {
public:
    explicit CMoveTextAnchorCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        InterfacePtr<ITextRangeData> range(this, ITextRangeData::kDefaultIID);
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        InterfacePtr<IUIDData> story(this, IUIDData::kDefaultIID);
        // The item list no longer tells the story here, so the UID data must name one from the
        // same database; its UID would otherwise be looked up in the wrong document.
        if (!model || !range || !name || !story || GetItemList()->Length() != 1 || range->GetRangeCount() == 0 ||
            story->GetItemDataBase() != DB())
            return Fail();
        const UID dest = (*GetItemList())[0];
        // The move comes first, so when the model refuses it the old name is kept too.
        if (!model->MoveTextDestination(dest, story->GetUID(), range->GetStart(0)))
            return Fail();
        // An empty name leaves the anchor's name as it is.
        if (!name->GetString().IsEmpty())
            InterfacePtr<IHyperlinkDestination>(DB(), dest, IHyperlinkDestination::kDefaultIID)
                ->SetName(WideString(name->GetString()));
    }
    ZelString* CreateName() override { return new ZelString("Hyperlink Destination Options"); }
};

// Makes a URL destination. The item list is needed only for its database and its items are not
// read; afterwards it holds the new destination.
class CNewURLDestinationCmd final : public CHyperlinkCommand {
public:
    explicit CNewURLDestinationCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        InterfacePtr<IHyperlinkNameData> name(this, IHyperlinkNameData::kDefaultIID);
        InterfacePtr<IStringData> url(this, IStringData::kDefaultIID);
        // An empty address is refused, but the name may be missing or empty and is then passed to
        // the model as empty text.
        if (!model || !url || url->GetString().GetPlatformString().empty())
            return Fail();
        const UID dest = model->NewURLDestination(name ? WideString(name->GetString()) : WideString(), url->GetString());
        if (dest == kInvalidUID)
            return Fail();
        SetItemList(UIDList(DB(), {dest}));
    }
    ZelString* CreateName() override { return new ZelString("New Hyperlink Destination"); }
};

// The page and zoom a page destination command carries: the page of its
// UID data (in the command's database), the zoom kind and factor.
bool PageViewOf(ICommand* cmd, IDataBase* db, HyperlinkPageView* out)
{
    InterfacePtr<IUIDData> page(cmd, IUIDData::kDefaultIID);
    InterfacePtr<IIntData> kind(cmd, IIntData::kDefaultIID);
    InterfacePtr<IRealData> factor(cmd, IRealData::kDefaultIID);
    // All three data interfaces must be there. A page given without a database is taken as one of
    // the command's own, and one from another database is refused; the output is then not written.
    if (!page || !kind || !factor || (page->GetItemDataBase() && page->GetItemDataBase() != db))
        return false;
    *out = HyperlinkPageView{page->GetUID(), kind->Get(), factor->Get()};
    return true;
}

// A command without name data and one with an empty name look the same to the callers, which take
// both as no name given.
WideString NameOf(ICommand* cmd)
{
    InterfacePtr<IHyperlinkNameData> name(cmd, IHyperlinkNameData::kDefaultIID);
    return name ? WideString(name->GetString()) : WideString();
}

class CNewPageDestinationCmd final : public CHyperlinkCommand {
public:
    explicit CNewPageDestinationCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        HyperlinkPageView view;
        // Reads the view with the helper that the change command uses too, so both take page, zoom
        // kind and factor from the same data interfaces. Only the item list's database matters
        // here, not its items.
        if (!model || !PageViewOf(this, DB(), &view))
            return Fail();
        const UID dest = model->NewPageDestination(NameOf(this), view);
        if (dest == kInvalidUID)
            return Fail();
        SetItemList(UIDList(DB(), {dest}));
    }
    ZelString* CreateName() override { return new ZelString("New Hyperlink Destination"); }
};

// The base of the commands that change destinations of one kind (any kind
// for kInvalidClass); a name that is not empty renames.
class CChangeDestinationCmd : public CHyperlinkCommand {
public:
    CChangeDestinationCmd(IZelUnknown* boss, ClassID kind) : CHyperlinkCommand(boss), m_kind(kind) {}

protected:
    // Runs in two rounds: first each item's kind and the subclass's Check, then the changes. A
    // failure in the first round leaves all destinations as they were, and a subclass should
    // refuse in Check, as Change has no way to report one.
    void Do() override
    {
        if (!Model() || !AllAre<IHyperlinkDestination>())
            return Fail();
        // One destination of another kind refuses the whole list, so an address is never given to
        // a text anchor or a page.
        for (UID uid : GetItemList()->UIDs())
            if (InterfacePtr<IHyperlinkDestObject> face{DB(), uid, IHyperlinkDestObject::kDefaultIID};
                !face || (m_kind != kInvalidClass && face->GetDestinationClass() != m_kind))
                return Fail();
        if (!Check())
            return Fail();
        // The name is read once and goes to all listed destinations.
        const WideString name = NameOf(this);
        for (UID uid : GetItemList()->UIDs()) {
            InterfacePtr<IHyperlinkDestination> dest(DB(), uid, IHyperlinkDestination::kDefaultIID);
            if (!name.IsEmpty())
                dest->SetName(name);
            Change(dest.get());
        }
    }
    // Called once per command before the first change, so a subclass can also load here what
    // Change then applies to each destination.
    virtual bool Check() { return true; }
    virtual void Change(IHyperlinkDestination*) {}

private:
    ClassID m_kind;
};

// Needs no Change of its own, since the base already sets the name. It accepts destinations of all
// kinds.
class CRenameDestinationCmd final : public CChangeDestinationCmd {
public:
    explicit CRenameDestinationCmd(IZelUnknown* boss) : CChangeDestinationCmd(boss, kInvalidClass) {}

protected:
    // Renaming is all this command does, so an empty name is an error here and not a wish to keep
    // the old one.
    bool Check() override { return !NameOf(this).IsEmpty(); }
    ZelString* CreateName() override { return new ZelString("Rename Hyperlink Destination"); }
};

class CChangePageDestinationCmd final : public CChangeDestinationCmd {
public:
    explicit CChangePageDestinationCmd(IZelUnknown* boss) : CChangeDestinationCmd(boss, kPageDestinationClass) {}

protected:
    // Fills the view that Change applies, so the two belong together: without this call Change
    // would set a default view.
    bool Check() override
    {
        InterfacePtr<IPageList> pages(DB(), DB()->GetRootUID(), IPageList::kDefaultIID);
        // The order matters: the page's index can be asked only after the view was read. A page
        // missing from the document's page list has a negative index and fails the command.
        return PageViewOf(this, DB(), &m_view) && pages && pages->GetPageIndex(m_view.page) >= 0;
    }
    void Change(IHyperlinkDestination* dest) override { dest->SetPageView(m_view); }
    ZelString* CreateName() override { return new ZelString("Hyperlink Destination Options"); }

private:
    HyperlinkPageView m_view;
};

class CChangeURLDestinationCmd final : public CChangeDestinationCmd {
public:
    explicit CChangeURLDestinationCmd(IZelUnknown* boss) : CChangeDestinationCmd(boss, kURLDestinationClass) {}

protected:
    void Change(IHyperlinkDestination* dest) override
    {
        // A missing or empty address keeps the old one, so the command can also change just the
        // name.
        if (InterfacePtr<IStringData> url{this, IStringData::kDefaultIID}; url && !url->GetString().IsEmpty())
            dest->SetURL(url->GetString());
    }
    ZelString* CreateName() override { return new ZelString("Hyperlink Destination Options"); }
};

// Removes destinations even while hyperlinks use them, where the source command refuses. The
// hyperlinks survive and can be given another destination later.
class CDeleteDestinationsCmd final : public CHyperlinkCommand {
public:
    explicit CDeleteDestinationsCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IDocHyperlinks> model(Model());
        if (!model || !AllAre<IHyperlinkDestination>())
            return Fail();
        // Hyperlinks to them keep their sources and no destination.
        for (UID uid : GetItemList()->UIDs())
            for (UID user : model->HyperlinksTo(uid))
                if (InterfacePtr<IHyperlink> link{DB(), user, IHyperlink::kDefaultIID})
                    link->SetDestination(kInvalidUID);
        // Deleting waits until the hyperlinks of all listed destinations are detached, so none is
        // left with the UID of a deleted object.
        for (UID uid : GetItemList()->UIDs())
            if (!model->DeleteDestination(uid))
                return Fail();
    }
    ZelString* CreateName() override { return new ZelString("Delete Hyperlink Destination"); }
};

class CUpdateHyperlinksCmd final : public CHyperlinkCommand {
public:
    explicit CUpdateHyperlinksCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    // Every destination is the document's own: nothing is out of date.
    void Do() override
    {
        // An empty list passes as long as it has a database; items that are listed must all be
        // hyperlinks.
        if (!DB() || (GetItemList()->Length() > 0 && !AllAre<IHyperlink>()))
            Fail();
    }
    ZelString* CreateName() override { return new ZelString("Update Hyperlink"); }
};

class CShowHideHyperlinksCmd final : public CHyperlinkCommand {
public:
    explicit CShowHideHyperlinksCmd(IZelUnknown* boss) : CHyperlinkCommand(boss) {}

protected:
    // Without a document: the session's preference.
    void SetUpTarget() override
    {
        // With a database the usual target is right. Without one the base has no document to work
        // on, so the database that holds the session's preference becomes the target, as that is
        // what Do changes.
        if (DB())
            return Command::SetUpTarget();
        InterfacePtr<IHyperlinkShowPref> pref(
            static_cast<IHyperlinkShowPref*>(QueryPreferences(IHyperlinkShowPref::kDefaultIID, kSessionPreferences, nullptr)));
        SetTargetDataBase(pref ? ::GetDataBase(pref.get()) : nullptr);
    }
    void Do() override
    {
        InterfacePtr<IDocument> document(DB() ? InterfacePtr<IDocument>(DB(), DB()->GetRootUID(), IDocument::kDefaultIID)
                                              : InterfacePtr<IDocument>());
        // The preference is chosen by whether there is a document: its own, or the session's when
        // the command has no database.
        InterfacePtr<IHyperlinkShowPref> pref(static_cast<IHyperlinkShowPref*>(QueryPreferences(
            IHyperlinkShowPref::kDefaultIID, document ? kDocumentPreferences : kSessionPreferences, document.get())));
        InterfacePtr<IBoolData> value(this, IBoolData::kDefaultIID);
        // A database whose root is no document is refused. The line above would have fetched the
        // session's preference for it, and the command would change a setting the caller did not
        // mean.
        if (!pref || !value || (DB() && !document))
            return Fail();
        pref->Set(value->Get());
    }
    ZelString* CreateName() override { return new ZelString("Show Hyperlinks"); }
};

// Web addresses only: what the link check allows (no control characters),
// of the scheme http or https, without blanks.
bool IsWebURL(const std::string& url)
{
    // A blank anywhere refuses the address; one written as %20 passes this test.
    if (!FileUtils::IsAllowedLinkURL(url) || url.find(' ') != std::string::npos)
        return false;
    // Without a colon the whole text counts as the scheme, so "example" is compared as it stands
    // and refused.
    std::string scheme = url.substr(0, url.find(':'));
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 3;
}

// The host's URL opener: web addresses only, handed to the system's opener.
class CURLOpener final : public CZelImplementation<IURLOpener> {
public:
    explicit CURLOpener(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 OpenURL(const ZelString& url) override
    {
        const std::string& text = url.GetPlatformString();
        // Narrower than GoToDestination, which takes whatever the link check allows, mail
        // addresses included.
        if (!IsWebURL(text))
            return kFalse;
        return win32::ShellExecuteA(0, "open", text.c_str(), nullptr, nullptr, win32::SW_SHOWNORMAL) > 32 ? kTrue
                                                                                                        : kFalse;
    }
};

} // namespace

// Ties each implementation ID to its class first, then adds the faces to bosses defined elsewhere,
// and last defines the command bosses. The returned text joins what the class definitions report.
// A data interface that a command looks up must be listed with its boss below, or its Do fails or
// takes the value as not given.
std::string RegisterHyperlinkFacePart(HostRegistrar& r)
{
    r.Implementation<CURLOpener>(kURLOpenerImpl);
    r.AddIn(kSessionBoss, {{IURLOpener::kDefaultIID.Get(), kURLOpenerImpl.Get()}});
    r.Implementation<CDocHyperlinkList>(kDocHyperlinkListImpl);
    r.Implementation<CHyperlinkObject>(kHyperlinkObjectImpl);
    r.Implementation<CHyperlinkDestObject>(kHyperlinkDestObjectImpl);
    r.Implementation<CHyperlinkSourceObject>(kHyperlinkSourceObjectImpl);
    r.Implementation<CHyperlinkSelectionSuite>(kHyperlinkSelectionSuiteImpl);
    r.Implementation<CHyperlinkShowPref>(kHyperlinkShowPrefImpl);
    r.Implementation<CHyperlinkCmdData>(kHyperlinkCmdDataImpl);
    r.Implementation<CNewHyperlinkCmd>(kNewHyperlinkCmdImpl);
    r.Implementation<CDeleteHyperlinksCmd>(kDeleteHyperlinksCmdImpl);
    r.Implementation<CChangeHyperlinksCmd>(kChangeHyperlinksCmdImpl);
    r.Implementation<CDeleteSourcesCmd>(kDeleteSourcesCmdImpl);
    r.Implementation<CNewURLDestinationCmd>(kNewURLDestinationCmdImpl);
    r.Implementation<CShowHideHyperlinksCmd>(kShowHideHyperlinksCmdImpl);
    r.Implementation<CUpdateHyperlinksCmd>(kUpdateHyperlinksCmdImpl);
    r.Implementation<CNewTextSourceCmd>(kNewTextSourceCmdImpl);
    r.Implementation<CHyperlinkNameData>(kHyperlinkNameDataImpl);
    r.Implementation<CHyperlinkPageDestData>(kHyperlinkPageDestDataImpl);
    r.Implementation<CNewPageDestinationCmd>(kNewPageDestinationCmdImpl);
    r.Implementation<CDeleteDestinationsCmd>(kDeleteDestinationsCmdImpl);
    r.Implementation<CRenameDestinationCmd>(kRenameDestinationCmdImpl);
    r.Implementation<CChangePageDestinationCmd>(kChangePageDestinationCmdImpl);
    r.Implementation<CChangeURLDestinationCmd>(kChangeURLDestinationCmdImpl);
    r.Implementation<CNewTextAnchorCmd>(kNewTextAnchorCmdImpl);
    r.Implementation<CMoveTextAnchorCmd>(kMoveTextAnchorCmdImpl);

    const uint32_t pref = IHyperlinkShowPref::kDefaultIID.Get();
    // The same preference implementation goes on the document's workspace and on the session's, so
    // each keeps a value of its own. The list of hyperlinks belongs to documents only.
    r.AddIn(kDocWorkspaceBoss, {{IDocHyperlinkList::kDefaultIID.Get(), kDocHyperlinkListImpl.Get()},
                                {pref, kHyperlinkShowPrefImpl.Get()}});
    r.AddIn(kSessionWorkspaceBoss, {{pref, kHyperlinkShowPrefImpl.Get()}});
    // The faces join the bosses that carry the model's own interfaces, because each face finds its
    // data by asking its own boss.
    r.AddIn(kHyperlinkBoss, {{IHyperlinkObject::kDefaultIID.Get(), kHyperlinkObjectImpl.Get()}});
    // All destinations share one boss, so a URL or text anchor has the page data interface too;
    // the destination's kind has to be asked to know whether it is a page.
    r.AddIn(kHyperlinkDestinationBoss, {{IHyperlinkDestObject::kDefaultIID.Get(), kHyperlinkDestObjectImpl.Get()},
                                        {IHyperlinkPageDestData::kDefaultIID.Get(), kHyperlinkPageDestDataImpl.Get()}});
    r.AddIn(kHyperlinkSourceBoss, {{IHyperlinkSourceObject::kDefaultIID.Get(), kHyperlinkSourceObjectImpl.Get()}});
    r.AddIn(kTextSelectionSuiteBoss, {{IHyperlinkSelectionSuite::kDefaultIID.Get(), kHyperlinkSelectionSuiteImpl.Get()}});

    const uint32_t command = ICommand::kDefaultIID.Get();
    const zelres::IDPair linkData{IHyperlinkCmdData::kDefaultIID.Get(), kHyperlinkCmdDataImpl.Get()};
    std::string e;
    e += r.Class(kNewHyperlinkCmdBoss, kInvalidClass, {{command, kNewHyperlinkCmdImpl.Get()}, linkData});
    e += r.Class(kDeleteHyperlinksCmdBoss, kInvalidClass, {{command, kDeleteHyperlinksCmdImpl.Get()}});
    // The UID data carries the new source, while name and destination travel in the link data.
    e += r.Class(kChangeHyperlinksCmdBoss, kInvalidClass,
                 {{command, kChangeHyperlinksCmdImpl.Get()}, linkData, {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()}});
    e += r.Class(kDeleteSourcesCmdBoss, kInvalidClass, {{command, kDeleteSourcesCmdImpl.Get()}});
    e += r.Class(kNewURLDestinationCmdBoss, kInvalidClass,
                 {{command, kNewURLDestinationCmdImpl.Get()},
                  {IHyperlinkNameData::kDefaultIID.Get(), kHyperlinkNameDataImpl.Get()},
                  {IStringData::kDefaultIID.Get(), kStringDataImpl.Get()},
                  {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}});
    const zelres::IDPair nameData{IHyperlinkNameData::kDefaultIID.Get(), kHyperlinkNameDataImpl.Get()};
    const std::vector<zelres::IDPair> pageData{nameData,
                                               {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()},
                                               {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()},
                                               {IRealData::kDefaultIID.Get(), kRealDataImpl.Get()},
                                               {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}};
    // The list is taken by value, so putting the command in front changes only a copy and pageData
    // can serve both page commands.
    auto with = [](zelres::IDPair first, std::vector<zelres::IDPair> rest) {
        rest.insert(rest.begin(), first);
        return rest;
    };
    e += r.Class(kNewPageDestinationCmdBoss, kInvalidClass, with({command, kNewPageDestinationCmdImpl.Get()}, pageData));
    e += r.Class(kChangePageDestinationCmdBoss, kInvalidClass,
                 with({command, kChangePageDestinationCmdImpl.Get()}, pageData));
    e += r.Class(kChangeURLDestinationCmdBoss, kInvalidClass,
                 {{command, kChangeURLDestinationCmdImpl.Get()}, nameData,
                  {IStringData::kDefaultIID.Get(), kStringDataImpl.Get()}});
    e += r.Class(kRenameDestinationCmdBoss, kInvalidClass, {{command, kRenameDestinationCmdImpl.Get()}, nameData});
    const zelres::IDPair at{ITextRangeData::kDefaultIID.Get(), kTextRangeDataImpl.Get()};
    const zelres::IDPair named{IStringData::kDefaultIID.Get(), kStringDataImpl.Get()};
    e += r.Class(kNewTextAnchorCmdBoss, kInvalidClass, {{command, kNewTextAnchorCmdImpl.Get()}, at, named});
    // Has the new anchor command's data plus the UID data for the story, since its item list is
    // taken up by the anchor.
    e += r.Class(kMoveTextAnchorCmdBoss, kInvalidClass,
                 {{command, kMoveTextAnchorCmdImpl.Get()}, at, named, {IUIDData::kDefaultIID.Get(), kUIDDataImpl.Get()}});
    e += r.Class(kDeleteDestinationsCmdBoss, kInvalidClass, {{command, kDeleteDestinationsCmdImpl.Get()}});
    e += r.Class(kShowHideHyperlinksCmdBoss, kInvalidClass,
                 {{command, kShowHideHyperlinksCmdImpl.Get()}, {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}});
    e += r.Class(kUpdateHyperlinksCmdBoss, kInvalidClass,
                 {{command, kUpdateHyperlinksCmdImpl.Get()}, {IBoolData::kDefaultIID.Get(), kBoolDataImpl.Get()}});
    e += r.Class(kNewTextSourceCmdBoss, kInvalidClass,
                 {{command, kNewTextSourceCmdImpl.Get()},
                  {ITextRangeData::kDefaultIID.Get(), kTextRangeDataImpl.Get()},
                  {IStringData::kDefaultIID.Get(), kStringDataImpl.Get()}});
    return e;
}

} // namespace host
