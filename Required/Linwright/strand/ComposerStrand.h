// The composer's own strand on every story, and the responders that keep
// documents supplied with it. The strand owns no text: it only listens, so
// that the break records the composer context keeps for the paragraph it
// composed last follow every edit of the story's text and attributes, and
// every undo and redo of one.
//
// The host undoes a command by putting the step's snapshot back, telling no
// strand. The strand therefore marks itself changed at every edit it hears
// (a counter in its stored bytes), so each step that touched the story's
// text holds its section too; when an undo or redo reads that section back
// into the live strand, the strand tells the cache to forget the story
// (the paragraph is measured afresh, which is always right). An attribute
// change is heard through the host's signal before attributes are applied.
#pragma once

#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/breaks/BreakRecordStore.h"

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

namespace linwright {

class ComposerContext;

// The key under which the composer keeps a story's break records.
inline StoryIdentity ComposerStoryIdentity(IDataBase* db, UID story) { return StoryIdentity{db, story.Get()}; }

// Whether the story carries the composer strand: only then do its edits
// reach the break records the composer keeps of it.
inline bool HasComposerStrand(ITextModel* model)
{
    InterfacePtr<IZelUnknown> strand(model ? model->QueryStrand(kComposerStrandBoss, IStrand::kDefaultIID) : nullptr);
    return strand != nullptr;
}

// Adds the composer strand to the story through the add-strand command (an
// existing one is kept); false when the command fails.
bool AddComposerStrand(const UIDRef& story);

// The piece a deletion leaves with the host: the story and the length the
// deletion took. Its undelete first tells the strand of the text put back
// (TextInserted), so the cache has already heard of it.
class ComposerUndeletePiece final : public StrandPiece {
public:
    ComposerUndeletePiece(const UIDRef& story, int32_t length) : m_story(story), m_length(length) {}
    const UIDRef& Story() const { return m_story; }
    int32_t Length() const { return m_length; }

private:
    UIDRef m_story;
    int32_t m_length;
};

class ComposerStrand final : public CZelImplementation<IStrand> {
public:
    explicit ComposerStrand(IZelUnknown* boss);
    ~ComposerStrand();
    ComposerStrand(const ComposerStrand&) = delete;
    ComposerStrand& operator=(const ComposerStrand&) = delete;

    int32_t FindRun(int32_t, int32_t*, int32_t*) override { return 0; }
    int32_t CollectItems(int32_t, int32_t, UIDList*) override { return 0; }
    void SetStory(UID story) override;
    UID GetStory() override { return m_story; }
    void TextInserted(int32_t index, int32_t count) override;
    std::unique_ptr<StrandPiece> TextDeleted(int32_t index, int32_t count) override;
    void RestorePiece(int32_t, int32_t, const StrandPiece*) override {}

    // Attributes of [index, index + count) are about to change.
    void AttributesChanging(int32_t index, int32_t count);

    // Stored: the story's reference and the edit counter.
    void ReadWrite(IZelStream* s, ImplementationID);

private:
    void Touched();
    void Forget();

    ComposerContext* m_context = nullptr;
    UID m_story = kInvalidUID;
    // The cache's key of the story, kept from the live object: while the
    // object goes its boss is no longer asked.
    StoryIdentity m_identity;
    int32_t m_edits = 0;
    bool m_live = false; // set up or read once: a later read is an undo or redo
};

// Adds the composer strand to every story the host makes.
class ComposerNewStoryResponder final : public CResponder {
public:
    explicit ComposerNewStoryResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override;
};

// Names the responder service of the new-story signal.
class LinwrightNewStoryRespService final : public CServiceProvider {
public:
    explicit LinwrightNewStoryRespService(IZelUnknown* boss);
    void GetName(ZelString* name) override;
};

// Before text attributes are applied: the story's strand hears the range.
class ComposerAttributeResponder final : public CResponder {
public:
    explicit ComposerAttributeResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override;
};

// After a document is opened: a document stored before format 4.0 (or
// holding nothing of this plug-in's) gets the strand on every story that
// lacks it, as part of the opening (no undo step).
class ComposerDocumentResponder final : public CResponder {
public:
    explicit ComposerDocumentResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override;
};

} // namespace linwright
