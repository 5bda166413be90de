// The CJK story strand with the module loaded: its runs through ruby
// applied, typing, deletion, undelete, copy and paste (also into a story
// without the strand), as run lists; random edits undone and redone with
// the runs always covering the story; the stored form through save, open,
// undo and redo; damaged stored runs refused.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Text/TextEditCmds.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace orientyl::test {
namespace {

using Bytes = std::vector<uint8_t>;

class CJKStrand : public ::testing::Test {
protected:
    CJKStrand()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(handler->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
    }
    ~CJKStrand() override
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // A new story of `text` and its paragraph end, with the strand when asked.
    InterfacePtr<ITextModel> NewStory(const std::u16string& text, bool strand)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        cmd->SetTargetDataBase(m_db);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        InterfacePtr<ITextModel> model(m_db, (*cmd->GetItemList())[0], ITextModel::kDefaultIID);
        m_db->BeginTransaction("Text");
        if (!text.empty())
            model->Insert(0, WideString(text));
        m_db->EndTransaction();
        if (strand) {
            InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddStrandCmdBoss));
            InterfacePtr<IUIDData>(add, IUIDData::kDefaultIID)->Set(UIDRef(m_db, model->GetStoryUID()));
            InterfacePtr<IClassIDData>(add, IClassIDData::kDefaultIID)->Set(kAsianStrandBoss);
            EXPECT_EQ(CmdUtils::ProcessCommand(add), 0);
        }
        return model;
    }
    static InterfacePtr<IAsianRunData> RunData(ITextModel* model)
    {
        return InterfacePtr<IAsianRunData>(
            static_cast<IAsianRunData*>(model->QueryStrand(kAsianStrandBoss, IAsianRunData::kDefaultIID)));
    }
    // The ruby text attribute alone (empty: ruby off).
    static AttributeBossList Ruby(const std::u16string& text)
    {
        AttributeBossList list;
        InterfacePtr<ITextAttrWideString> value(
            static_cast<ITextAttrWideString*>(CreateObject(kRubyStringAttrBoss, ITextAttrWideString::kDefaultIID)));
        value->Set(WideString(text));
        list.ApplyAttribute(value.get());
        return list;
    }
    static std::unique_ptr<UndoInfo> Apply(ITextModel* model, int32_t start, int32_t length, const std::u16string& text)
    {
        const AttributeBossList list = Ruby(text);
        return RunData(model)->ApplyRuby(&start, &length, &list, kFalse, kTrue);
    }
    // The runs as "2 3R 5": lengths, R for a group; "-" without the strand.
    static std::string Runs(ITextModel* model, bool withText = false)
    {
        InterfacePtr<IAsianRunData> runs = RunData(model);
        if (!runs)
            return "-";
        std::string out;
        int32_t at = 0;
        for (;;) {
            int32_t length = 0, start = 0;
            const int16_t flag = runs->GetRunAt(at, &length, &start);
            if (length == 0)
                break;
            EXPECT_EQ(start, at);
            if (!out.empty())
                out += ' ';
            out += std::to_string(length) + (flag ? "R" : "");
            if (withText && flag) {
                const AttributeBossList* list = runs->GetRunAttributes(at);
                InterfacePtr<ITextAttrWideString> text(
                    list ? static_cast<ITextAttrWideString*>(
                               list->QueryByClassID(kRubyStringAttrBoss, ITextAttrWideString::kDefaultIID))
                         : nullptr);
                out += "(" + (text ? text->Get().GetUTF8() : std::string("?")) + ")";
            }
            at += length;
        }
        EXPECT_EQ(at, model->TotalLength()) << "the runs cover the story";
        return out;
    }
    std::string DocumentBytes()
    {
        const std::string path = m_folder.Path() + "/copy" + std::to_string(m_copies++) + ".vdoc";
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        const SysFile file(path);
        EXPECT_EQ(handler->SaveACopy(m_doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string LastCopy() const { return m_folder.Path() + "/copy" + std::to_string(m_copies - 1) + ".vdoc"; }
    template <class F>
    void InStep(const char* name, F f)
    {
        m_db->BeginTransaction(name);
        f();
        m_db->EndTransaction();
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    int m_copies = 0;
};

// The strand's edge cases on a plain story of ten characters (nine and the
// paragraph end), each a run of edits and the runs they leave.
TEST_F(CJKStrand, EditsLeaveTheseRuns)
{
    struct Case {
        const char* name;
        std::function<void(ITextModel*)> edits;
        const char* runs;
    };
    const Case cases[] = {
        {"ruby over 2-4", [](ITextModel* m) { Apply(m, 2, 3, u"abc"); }, "2 3R(abc) 5"},
        {"empty ruby text takes it back",
         [](ITextModel* m) { Apply(m, 2, 3, u"abc"); Apply(m, 2, 3, u""); }, "10"},
        {"from a plain run into a group, 2 before its end",
         [](ITextModel* m) { Apply(m, 4, 4, u"g"); Apply(m, 1, 5, u"x"); }, "1 5R(x) 4"},
        {"inside one group", [](ITextModel* m) { Apply(m, 2, 6, u"g"); Apply(m, 4, 2, u"x"); }, "4 2R(x) 4"},
        {"over two groups", [](ITextModel* m) { Apply(m, 1, 2, u"a"); Apply(m, 5, 3, u"b"); Apply(m, 2, 4, u"x"); },
         "2 4R(x) 4"},
        {"clipped to the story", [](ITextModel* m) { Apply(m, -3, 5, u"a"); Apply(m, 8, 9, u"b"); }, "2R(a) 6 2R(b)"},
        {"typing inside a group turns it plain",
         [](ITextModel* m) { Apply(m, 2, 3, u"abc"); m->Insert(3, WideString(u"xy")); }, "12"},
        {"typing at a group's start after a plain run",
         [](ITextModel* m) { Apply(m, 2, 3, u"abc"); m->Insert(2, WideString(u"x")); }, "3 3R(abc) 5"},
        {"typing at a group's start after a group",
         [](ITextModel* m) { Apply(m, 0, 2, u"a"); Apply(m, 2, 3, u"b"); m->Insert(2, WideString(u"x")); },
         "2R(a) 1 3R(b) 5"},
        {"typing at the story's start before a group",
         [](ITextModel* m) { Apply(m, 0, 2, u"a"); m->Insert(0, WideString(u"x")); }, "1 2R(a) 8"},
        {"typing at the story's end after a group",
         [](ITextModel* m) { Apply(m, 7, 3, u"a"); m->Insert(10, WideString(u"x")); }, "7 3R(a) 1"},
        {"typing at a group's end joins the run after",
         [](ITextModel* m) { Apply(m, 2, 3, u"a"); m->Insert(5, WideString(u"x")); }, "2 3R(a) 6"},
        {"deleting a group's middle character",
         [](ITextModel* m) { Apply(m, 2, 3, u"abc"); m->Delete(3, 1); }, "9"},
        {"deleting across a group's end keeps its head a group",
         [](ITextModel* m) { Apply(m, 2, 3, u"a"); m->Delete(3, 4); }, "2 1R(a) 3"},
        {"deleting a whole group", [](ITextModel* m) { Apply(m, 2, 3, u"a"); m->Delete(2, 3); }, "7"},
        {"a copy from inside a group pastes plain",
         [](ITextModel* m) {
             Apply(m, 2, 3, u"abc");
             std::unique_ptr<CopiedText> copy = m->Copy(3, 4);
             m->Paste(0, *copy);
         },
         "6 3R(abc) 5"},
        {"a copy of a whole group pastes a group",
         [](ITextModel* m) {
             Apply(m, 2, 3, u"abc");
             std::unique_ptr<CopiedText> copy = m->Copy(1, 5);
             m->Paste(8, *copy);
         },
         "2 3R(abc) 4 3R(abc) 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> model = NewStory(u"abcdefghi", true);
        ASSERT_EQ(Runs(model), "10");
        c.edits(model);
        EXPECT_EQ(Runs(model, true), c.runs);
    }
}

TEST_F(CJKStrand, RubyOnlyWithRubyAttributesOrForce)
{
    InterfacePtr<ITextModel> model = NewStory(u"abcdefghi", true);
    InterfacePtr<IAsianRunData> runs = RunData(model);
    AttributeBossList none;
    int32_t start = 2, length = 3;
    EXPECT_FALSE(runs->ApplyRuby(&start, &length, &none, kFalse, kTrue));
    length = 0;
    EXPECT_FALSE(runs->ApplyRuby(&start, &length, &none, kTrue, kTrue)) << "empty range";
    EXPECT_EQ(Runs(model), "10");
    length = 3;
    EXPECT_TRUE(runs->ApplyRuby(&start, &length, &none, kTrue, kTrue));
    EXPECT_EQ(Runs(model), "10") << "forced without ruby: plain";

    // Ruby on (a boolean) makes a group even without text.
    AttributeBossList on;
    InterfacePtr<ITextAttrBoolean> flag(static_cast<ITextAttrBoolean*>(CreateObject(kRubyAttrBoss, ITextAttrBoolean::kDefaultIID)));
    flag->Set(kTrue);
    on.ApplyAttribute(flag.get());
    start = 6, length = 100;
    EXPECT_FALSE(runs->ApplyRuby(&start, &length, &on, kFalse, kFalse)) << "no record asked for";
    EXPECT_EQ(length, 4) << "clipped to the story";
    EXPECT_EQ(Runs(model, true), "6 4R(?)");

    int32_t runLength = 7, runStart = 7;
    EXPECT_EQ(runs->GetRunAt(-1, &runLength, &runStart), 0);
    EXPECT_EQ(runLength, 0);
    EXPECT_EQ(runStart, -1);
    EXPECT_EQ(runs->GetRunAt(10, &runLength, &runStart), 0);
    EXPECT_EQ(runLength, 0);
    EXPECT_EQ(runs->GetRunAt(7, &runLength, &runStart), 1);
    EXPECT_EQ(runLength, 3);
    EXPECT_EQ(runStart, 6);
}

// Undo of each direct edit gives back the runs before it, redo those after.
TEST_F(CJKStrand, DirectEditsUndoToTheRunsBefore)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<UndoInfo>(ITextModel*)> edit;
    };
    const Case cases[] = {
        {"typing inside a group", [](ITextModel* m) { return m->Insert(3, WideString(u"xy")); }},
        {"deleting a group's middle", [](ITextModel* m) { return m->Delete(3, 1); }},
        {"deleting across two groups", [](ITextModel* m) { return m->Delete(3, 5); }},
        {"ruby over a group's end", [](ITextModel* m) { return Apply(m, 4, 4, u"x"); }},
        {"replacing inside a group", [](ITextModel* m) { return m->Replace(3, 1, WideString(u"xyz")); }},
        {"pasting inside a group",
         [](ITextModel* m) {
             std::unique_ptr<CopiedText> copy = m->Copy(6, 3);
             return m->Paste(3, *copy);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> model = NewStory(u"abcdefghijk", true);
        Apply(model, 2, 3, u"a");
        Apply(model, 6, 3, u"b");
        const std::string runsBefore = Runs(model, true);
        std::unique_ptr<UndoInfo> undo = c.edit(model);
        ASSERT_TRUE(undo);
        const std::string after = Runs(model, true);
        EXPECT_NE(after, runsBefore);
        undo->Undo();
        EXPECT_EQ(Runs(model, true), runsBefore);
        undo->Redo();
        EXPECT_EQ(Runs(model, true), after);
        undo->Undo();
        EXPECT_EQ(Runs(model, true), runsBefore);
    }
}

TEST_F(CJKStrand, AnUndeleteInsideAGroupUndoesToTheRunsBefore)
{
    InterfacePtr<ITextModel> model = NewStory(u"abcdefghijk", true);
    Apply(model, 4, 3, u"a");
    std::unique_ptr<UndeleteInfo> taken;
    model->Delete(0, 2, &taken);
    ASSERT_TRUE(taken);
    const std::string before = Runs(model, true);
    EXPECT_EQ(before, "2 3R(a) 5");
    std::unique_ptr<UndoInfo> undo = model->Undelete(3, taken.get(), taken->Length());
    ASSERT_TRUE(undo);
    const std::string after = Runs(model, true);
    EXPECT_EQ(after, "12") << "the group the stretch went into turned plain";
    undo->Undo();
    EXPECT_EQ(Runs(model, true), before);
    undo->Redo();
    EXPECT_EQ(Runs(model, true), after);
}

TEST_F(CJKStrand, ACutGroupComesBackWhole)
{
    InterfacePtr<ITextModel> model = NewStory(u"abcdefghi", true);
    Apply(model, 2, 3, u"abc");
    // The deletion's piece keeps the cut character with one before and one
    // after: its undo joins the group again.
    std::unique_ptr<UndoInfo> undo = model->Delete(3, 1);
    EXPECT_EQ(Runs(model), "9");
    undo->Undo();
    EXPECT_EQ(Runs(model, true), "2 3R(abc) 5");

    // An undelete at the same place does the same.
    std::unique_ptr<UndeleteInfo> taken;
    model->Delete(2, 2, &taken);
    EXPECT_EQ(Runs(model), "8");
    ASSERT_TRUE(model->Undelete(2, taken.get(), 2));
    EXPECT_EQ(Runs(model, true), "2 3R(abc) 5");
}

TEST_F(CJKStrand, PastingIntoAStoryWithoutTheStrandAddsIt)
{
    InterfacePtr<ITextModel> from = NewStory(u"abcdefghi", true);
    Apply(from, 2, 3, u"abc");
    InterfacePtr<ITextModel> to = NewStory(u"xyz", false);
    ASSERT_EQ(Runs(to), "-");
    const int32_t strandsBefore = to->CountStrands();
    std::unique_ptr<CopiedText> copy = from->Copy(1, 5);
    std::unique_ptr<UndoInfo> undo;
    InStep("Paste", [&] { undo = to->Paste(1, *copy); });
    ASSERT_TRUE(undo);
    EXPECT_EQ(Runs(to, true), "2 3R(abc) 4") << "the cut runs plain, the group whole";
    EXPECT_EQ(to->CountStrands(), strandsBefore + 1);
    InStep("Undo", [&] { undo->Undo(); });
    EXPECT_EQ(Runs(to), "-") << "the strand leaves with the paste";
    EXPECT_EQ(to->CountStrands(), strandsBefore);
    InStep("Redo", [&] { undo->Redo(); });
    EXPECT_EQ(Runs(to, true), "2 3R(abc) 4");

    // A story without the strand copies nothing of it: a paste into one
    // with the strand gives plain text.
    InterfacePtr<ITextModel> plain = NewStory(u"pq", false);
    std::unique_ptr<CopiedText> plainCopy = plain->Copy(0, 2);
    from->Paste(0, *plainCopy);
    EXPECT_EQ(Runs(from, true), "4 3R(abc) 5");
}

// Random edits, copies and pastes (some into the story without the
// strand), each undone at once and redone, then all undone last first: the
// runs always cover both stories and come back as they were.
TEST_F(CJKStrand, RandomEditsUndoAndRedo)
{
    InterfacePtr<ITextModel> a = NewStory(std::u16string(60, u'\u6f22'), true);
    InterfacePtr<ITextModel> b = NewStory(std::u16string(20, u'\u304b'), false);
    std::mt19937 random(7);
    auto pick = [&](int32_t n) { return n <= 0 ? 0 : int32_t(random() % uint32_t(n)); };
    auto state = [&] { return Runs(a, true) + " | " + Runs(b, true); };
    std::vector<std::pair<std::unique_ptr<UndoInfo>, std::string>> done;
    for (int step = 0; step < 400; ++step) {
        ITextModel* m = pick(4) == 0 ? b.get() : a.get();
        const int32_t total = m->TotalLength();
        const std::string before = state();
        std::unique_ptr<UndoInfo> undo;
        switch (pick(5)) {
        case 0:
            if (RunData(m))
                undo = Apply(m, pick(total), 1 + pick(6), pick(3) ? u"\u304b\u306a" : u"");
            break;
        case 1: undo = m->Insert(pick(total + 1), WideString(std::u16string(size_t(1 + pick(3)), u'x'))); break;
        case 2:
            if (total > 8)
                undo = m->Delete(pick(total - 6), 1 + pick(5));
            break;
        default: {
            ITextModel* source = pick(2) ? a.get() : b.get();
            const int32_t n = 1 + pick(8);
            if (std::unique_ptr<CopiedText> copy = source->Copy(pick(source->TotalLength() - n), n))
                undo = m->Paste(pick(total + 1), *copy);
        }
        }
        if (!undo)
            continue;
        const std::string after = state();
        undo->Undo();
        ASSERT_EQ(state(), before) << "step " << step;
        undo->Redo();
        ASSERT_EQ(state(), after) << "step " << step;
        done.emplace_back(std::move(undo), before);
    }
    EXPECT_NE(Runs(b), "-") << "pastes brought the strand";
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        it->first->Undo();
        ASSERT_EQ(state(), it->second);
    }
    EXPECT_EQ(Runs(a), "61");
    EXPECT_EQ(Runs(b), "-");
}

TEST_F(CJKStrand, StoredRunsSurviveSaveOpenUndoAndRedo)
{
    InterfacePtr<ITextModel> model = NewStory(u"\u6f22\u5b57\u304b\u306a\u6f22\u5b57", true);
    const UID story = model->GetStoryUID();
    const std::string before = DocumentBytes();
    std::unique_ptr<UndoInfo> first, second;
    InStep("Ruby", [&] {
        first = Apply(model, 0, 2, u"\u304b\u3093\u3058");
        second = Apply(model, 4, 2, u"\u304b");
    });
    ASSERT_TRUE(first && second);
    const std::string runs = Runs(model, true);
    const std::string after = DocumentBytes();
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef opened;
        ASSERT_EQ(handler->Open(SysFile(LastCopy()), &opened), 0);
        InterfacePtr<ITextModel> read(opened.GetDataBase(), story, ITextModel::kDefaultIID);
        ASSERT_TRUE(read);
        EXPECT_EQ(Runs(read, true), runs);
        EXPECT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    }
    InStep("Undo", [&] {
        second->Undo();
        first->Undo();
    });
    EXPECT_EQ(Runs(model), "7");
    EXPECT_TRUE(DocumentBytes() == before) << "undone to the same bytes";
    InStep("Redo", [&] {
        first->Redo();
        second->Redo();
    });
    EXPECT_EQ(Runs(model, true), runs);
    EXPECT_TRUE(DocumentBytes() == after) << "redone to the same bytes";
}

// An empty attribute list as stored.
Bytes EmptyList()
{
    char* data = nullptr;
    size_t size = 0;
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(open_memstream(&data, &size)));
        AttributeBossList().ReadWrite(stream);
    }
    Bytes bytes(data, data + size);
    std::free(data);
    return bytes;
}

// A stored strand record over a story: its reference, the count, then per
// run its length, flag and an empty attribute list.
Bytes StrandRecord(UID story, const std::vector<std::pair<int32_t, int16_t>>& runs, int32_t count);

// A record whose runs do not add up to its story (a damaged or short file)
// is mended when first used: runs past the text go, a group cut by the end
// keeps its part over text, text without runs gets a plain run; the groups
// over text stay and the mended runs are what is stored next.
TEST_F(CJKStrand, StoredRunsThatMissOrPassTheTextAreMendedAtFirstUse)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int16_t>> runs;
        const char* mended;
    };
    const Case cases[] = {
        {"as written", {{2, 0}, {3, 1}, {1, 0}, {3, 1}, {3, 0}}, "2 3R 1 3R 3"},
        {"short of the text", {{2, 0}, {3, 1}, {1, 0}, {3, 1}}, "2 3R 1 3R 3"},
        {"short, ending in a group", {{2, 0}, {3, 1}}, "2 3R 7"},
        {"a plain run past the text", {{2, 0}, {3, 1}, {1, 0}, {3, 1}, {3, 0}, {5, 0}}, "2 3R 1 3R 3"},
        {"a group past the text", {{2, 0}, {3, 1}, {1, 0}, {3, 1}, {3, 0}, {4, 1}}, "2 3R 1 3R 3"},
        {"a group across the end", {{2, 0}, {3, 1}, {1, 0}, {9, 1}}, "2 3R 1 6R"},
        {"one run far past the text", {{40000, 0}}, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> model = NewStory(u"abcdefghijk", true);
        ASSERT_EQ(model->TotalLength(), 12);
        InterfacePtr<IStrand> strand(static_cast<IStrand*>(model->QueryStrand(kAsianStrandBoss, IStrand::kDefaultIID)));
        ASSERT_TRUE(strand);
        const UID uid = ::GetUIDRef(strand).GetUID();
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        // The record read back in place, as an undo or an open reads it.
        host::ChangeSet damage;
        host::StoredChange change(host::StoredChange::kSection, uid, kAsianStrandBoss, kAsianStrandImpl);
        change.hadBefore = change.hasAfter = true;
        change.after = StrandRecord(model->GetStoryUID(), c.runs, int32_t(c.runs.size()));
        damage.changes.push_back(std::move(change));
        db->Apply(damage, false);
        EXPECT_EQ(Runs(model), c.mended);
        // What is stored next is the mended runs, and edits go on from them.
        db->WriteBackAll();
        Bytes stored;
        ASSERT_TRUE(db->StoredSection(uid, kAsianStrandImpl, stored));
        host::ChangeSet again;
        host::StoredChange reread(host::StoredChange::kSection, uid, kAsianStrandBoss, kAsianStrandImpl);
        reread.hadBefore = reread.hasAfter = true;
        reread.after = stored;
        again.changes.push_back(std::move(reread));
        db->Apply(again, false);
        EXPECT_EQ(Runs(model), c.mended);
        std::unique_ptr<UndoInfo> typed = model->Insert(12, WideString(u"xy"));
        EXPECT_EQ(model->TotalLength(), 14);
        Runs(model);
        typed->Undo();
        EXPECT_EQ(Runs(model), c.mended);
    }
}

// Undo and redo of the host's steps read the strand's section back beside
// the story's, in either order: the runs come back as they were, never
// mended as if damaged. Also over a story long enough to be kept in pages,
// whose text an undo reads back page by page, apart from the story's own
// section; and when the runs read back are first used by a step's edit.
TEST_F(CJKStrand, UndoingAndRedoingStepsReadsTheRunsBackUnmended)
{
    const std::u16string shortStory = u"abcdefghijk", pagedStory(5000, u'a');
    struct Case {
        const char* name;
        const std::u16string& story;
        int32_t firstGroup, secondGroup; // each three characters long
        int32_t index, count;
        std::u16string text;
    };
    const Case cases[] = {
        {"typing inside a group", shortStory, 2, 6, 3, 0, u"xyz"},
        {"typing at the end", shortStory, 2, 6, 11, 0, u"xyz"},
        {"deleting across a group", shortStory, 2, 6, 1, 5, u""},
        {"deleting up to the end", shortStory, 2, 6, 7, 4, u""},
        {"replacing a group", shortStory, 2, 6, 2, 3, u"q"},
        {"paged: typing inside a group", pagedStory, 2002, 4006, 2003, 0, u"xyz"},
        {"paged: typing pages' worth before the groups", pagedStory, 2002, 4006, 10, 0, std::u16string(3000, u'k')},
        {"paged: deleting across pages and a group", pagedStory, 2002, 4006, 500, 3000, u""},
        {"paged: deleting up to the end", pagedStory, 2002, 4006, 4000, 999, u""},
        {"paged: replacing a group", pagedStory, 2002, 4006, 2002, 3, u"q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> model = NewStory(c.story, true);
        InStep("Ruby", [&] {
            Apply(model, c.firstGroup, 3, u"a");
            Apply(model, c.secondGroup, 3, u"b");
        });
        const std::string before = Runs(model, true);
        InterfacePtr<ICommand> edit(host::NewTextEditCmd(UIDRef(m_db, model->GetStoryUID()), c.index, c.count,
                                                         WideString(c.text)));
        ASSERT_TRUE(edit);
        ASSERT_EQ(CmdUtils::ProcessCommand(edit), 0);
        const std::string after = Runs(model, true);
        ASSERT_NE(after, before);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
            EXPECT_EQ(Runs(model, true), before);
            ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
            EXPECT_EQ(Runs(model, true), after);
        }
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        InterfacePtr<ICommand> more(
            host::NewTextEditCmd(UIDRef(m_db, model->GetStoryUID()), 1, 0, WideString(u"zz")));
        ASSERT_EQ(CmdUtils::ProcessCommand(more), 0);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Runs(model, true), before);
    }
}

Bytes StrandRecord(UID story, const std::vector<std::pair<int32_t, int16_t>>& runs, int32_t count)
{
    auto le32 = [](int32_t v) {
        return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    Bytes out = le32(int32_t(story.Get()));
    for (uint8_t c : le32(count))
        out.push_back(c);
    const Bytes empty = EmptyList();
    for (auto [length, flag] : runs) {
        for (uint8_t c : le32(length))
            out.push_back(c);
        out.push_back(uint8_t(flag));
        out.push_back(uint8_t(flag >> 8));
        out.insert(out.end(), empty.begin(), empty.end());
    }
    return out;
}

// Stored runs that are not positive, or a count the record cannot hold,
// fail the read and leave no runs.
TEST_F(CJKStrand, DamagedStoredRunsFailTheRead)
{
    auto le32 = [](int32_t v) {
        return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    auto record = [&](std::vector<std::pair<int32_t, int16_t>> runs, int32_t count) {
        Bytes out = le32(0); // no story
        for (uint8_t c : le32(count))
            out.push_back(c);
        for (auto [length, flag] : runs) {
            for (uint8_t c : le32(length))
                out.push_back(c);
            out.push_back(uint8_t(flag));
            out.push_back(uint8_t(flag >> 8));
            for (uint8_t c : EmptyList())
                out.push_back(c);
        }
        return out;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        bool good;
    };
    const Case cases[] = {
        {"two good runs", record({{3, 0}, {2, 1}}, 2), true},
        {"a run of length 0", record({{3, 0}, {0, 0}}, 2), false},
        {"a negative run", record({{-2, 0}}, 1), false},
        {"a count the record cannot hold", record({{3, 0}}, 1000000), false},
        {"a negative count", record({}, -1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IZelUnknown> strand(static_cast<IZelUnknown*>(CreateObject(kAsianStrandBoss, IID_IZELUNKNOWN)));
        ASSERT_TRUE(strand);
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(c.bytes.data(), c.bytes.size()));
        InterfacePtr<IBossIdentity> identity(strand, IBossIdentity::kDefaultIID);
        ASSERT_TRUE(identity);
        identity->TransferImplementation(kAsianStrandImpl, stream);
        EXPECT_EQ(stream->GetStreamState() != kStreamStateFailed, c.good);
        InterfacePtr<IAsianRunData> runs(strand, IAsianRunData::kDefaultIID);
        EXPECT_EQ(runs->CountRuns(), c.good ? 2 : 0);
    }
}

// Character attributes applied through the host's apply command reach the
// strand: ruby attributes among them make the range a group (or plain
// again), others leave the runs; the step's undo and redo give the runs
// back. A story without the strand gets none.
TEST_F(CJKStrand, RubyAppliedAsTextAttributesMakesTheGroups)
{
    auto boolean = [](ClassID cls, bool value) {
        AttributeBossList list;
        InterfacePtr<ITextAttrBoolean> on(static_cast<ITextAttrBoolean*>(CreateObject(cls, ITextAttrBoolean::kDefaultIID)));
        on->Set(value);
        list.ApplyAttribute(on.get());
        return list;
    };
    auto both = [&](const std::u16string& text, bool on) {
        AttributeBossList list = Ruby(text);
        const AttributeBossList flag = boolean(kRubyAttrBoss, on);
        list.ApplyAttributes(&flag);
        return list;
    };
    struct Case {
        const char* name;
        int32_t start, length;
        AttributeBossList list;
        const char* runs; // over "2 3R(a) 5" first
    };
    const Case cases[] = {
        {"ruby text over plain text", 6, 3, Ruby(u"b"), "2 3R(a) 1 3R(b) 1"},
        {"ruby on with its text", 5, 2, both(u"c", true), "2 3R(a) 2R(c) 3"},
        {"ruby off over the group", 2, 3, both(u"x", false), "10"},
        {"an empty ruby text over part of the group", 3, 1, Ruby(u""), "10"},
        {"ruby type alone changes nothing", 2, 6, boolean(kRubyTypeAttrBoss, true), "2 3R(a) 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> model = NewStory(u"abcdefghi", true);
        InStep("Ruby", [&] { Apply(model, 2, 3, u"a"); });
        const std::string before = Runs(model, true);
        ASSERT_EQ(before, "2 3R(a) 5");
        Utils<ITextAttrUtils> utils;
        InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(model, c.start, c.length, 0, 0));
        ASSERT_TRUE(cmd);
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttributes(
            &c.list);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        EXPECT_EQ(Runs(model, true), c.runs);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(Runs(model, true), before);
        ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
        EXPECT_EQ(Runs(model, true), c.runs);
    }
    InterfacePtr<ITextModel> plain = NewStory(u"abcdefghi", false);
    Utils<ITextAttrUtils> utils;
    InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(plain, 2, 3, 0, 0));
    const AttributeBossList ruby = Ruby(u"a");
    InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttributes(&ruby);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    EXPECT_EQ(Runs(plain), "-");
}


// A story of `length` characters with a three-character group every ten:
// a strand long enough to keep its runs in pages.
constexpr int32_t kGroupEvery = 10;

// The stored sections of the strand and of every page of its runs, by UID.
std::map<uint32_t, Bytes> StoredStrand(IDataBase* base, UID strand)
{
    auto* db = static_cast<host::DataBase*>(base);
    db->WriteBackAll();
    std::map<uint32_t, Bytes> out;
    db->StoredSection(strand, kAsianStrandImpl, out[strand.Get()]);
    for (UID page : db->UIDsOfClass(kAsianRunPageBoss))
        db->StoredSection(page, kAsianRunPageImpl, out[page.Get()]);
    return out;
}

// The UIDs whose stored sections differ between two states (or are in one).
std::vector<uint32_t> Differ(const std::map<uint32_t, Bytes>& a, const std::map<uint32_t, Bytes>& b)
{
    std::vector<uint32_t> out;
    for (const auto& [uid, bytes] : a)
        if (auto it = b.find(uid); it == b.end() || it->second != bytes)
            out.push_back(uid);
    for (const auto& [uid, bytes] : b)
        if (!a.count(uid))
            out.push_back(uid);
    return out;
}


class CJKStrandPages : public CJKStrand {
protected:
    InterfacePtr<ITextModel> LongStory(int32_t length)
    {
        InterfacePtr<ITextModel> model = NewStory(std::u16string(size_t(length - 1), u'\u6f22'), true);
        InStep("Ruby", [&] {
            for (int32_t at = 4; at + 3 < length; at += kGroupEvery)
                Apply(model, at, 3, at % 20 ? u"a" : u"b");
        });
        return model;
    }
    UID StrandOf(ITextModel* model)
    {
        InterfacePtr<IStrand> strand(static_cast<IStrand*>(model->QueryStrand(kAsianStrandBoss, IStrand::kDefaultIID)));
        return strand ? ::GetUID(strand) : kInvalidUID;
    }
    size_t CountPages() { return m_db->UIDsOfClass(kAsianRunPageBoss).size(); }
    void Edit(ITextModel* model, int32_t index, int32_t count, const std::u16string& text)
    {
        InterfacePtr<ICommand> edit(
            host::NewTextEditCmd(UIDRef(m_db, model->GetStoryUID()), index, count, WideString(text)));
        ASSERT_TRUE(edit);
        ASSERT_EQ(CmdUtils::ProcessCommand(edit), 0);
    }
};

// A long strand keeps its runs in pages. A step that types or deletes a
// little, or applies ruby to a few characters, stores one page and not the
// strand's section; steps that grow, shrink or empty pages store the list
// too, and a strand left short goes back to its own section with no page
// left behind. Every step undoes and redoes to the same runs and the same
// stored bytes, and the document saved and opened again has the same runs.
TEST_F(CJKStrandPages, StepsStoreThePagesTheyTouchAndUndoToTheSameBytes)
{
    struct Case {
        const char* name;
        int32_t index, count;
        std::u16string text;
        int changed; // sections the step stores: -1 for more than one
        bool paged;  // after the step
    };
    const Case cases[] = {
        {"typing inside a plain run", 1201, 0, u"x", 1, true},
        {"typing inside a group", 1205, 0, u"x", 1, true},
        {"deleting a character", 2500, 1, u"", 1, true},
        {"replacing a group", 3004, 3, u"q", 1, true},
        {"typing many groups' worth", 10, 0, std::u16string(4000, u'k'), 1, true},
        {"deleting across pages", 300, 3000, u"", -1, true},
        {"deleting all but the start", 200, 5799, u"", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t others = CountPages(); // the stories of the cases before
        InterfacePtr<ITextModel> model = LongStory(6000);
        const UID strand = StrandOf(model);
        ASSERT_GT(CountPages(), others + 1);
        const std::string before = Runs(model, true);
        const auto storedBefore = StoredStrand(m_db, strand);
        Edit(model, c.index, c.count, c.text);
        const std::string after = Runs(model, true);
        ASSERT_NE(after, before);
        const auto storedAfter = StoredStrand(m_db, strand);
        const std::vector<uint32_t> changed = Differ(storedBefore, storedAfter);
        if (c.changed > 0) {
            ASSERT_EQ(changed.size(), size_t(c.changed));
            EXPECT_NE(changed[0], strand.Get()) << "a page, not the strand's section";
        } else {
            EXPECT_GT(changed.size(), 1u);
        }
        EXPECT_EQ(CountPages() > others, c.paged);
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
            EXPECT_EQ(Runs(model, true), before);
            EXPECT_TRUE(StoredStrand(m_db, strand) == storedBefore) << "undone to the same bytes";
            ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
            EXPECT_EQ(Runs(model, true), after);
            EXPECT_TRUE(StoredStrand(m_db, strand) == storedAfter) << "redone to the same bytes";
        }
        DocumentBytes();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef opened;
        ASSERT_EQ(handler->Open(SysFile(LastCopy()), &opened), 0);
        {
            InterfacePtr<ITextModel> read(opened.GetDataBase(), model->GetStoryUID(), ITextModel::kDefaultIID);
            ASSERT_TRUE(read);
            EXPECT_EQ(Runs(read, true), after);
        }
        EXPECT_EQ(handler->Close(opened, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    }
}

// Random steps over a paged strand, small and large (typing, deleting,
// replacing and ruby over up to a few pages' worth), each undone and redone
// at once, then all undone: the runs come back as they were every time,
// and the pages split, join and go back to the section on the way.
TEST_F(CJKStrandPages, RandomStepsUndoAndRedo)
{
    InterfacePtr<ITextModel> model = LongStory(4000);
    const std::string start = Runs(model, true);
    std::mt19937 random(11);
    auto pick = [&](int32_t n) { return n <= 0 ? 0 : int32_t(random() % uint32_t(n)); };
    std::vector<std::string> states{start};
    for (int step = 0; step < 120; ++step) {
        const int32_t total = model->TotalLength() - 1;
        const int32_t size = pick(4) == 0 ? 1 + pick(3000) : 1 + pick(12);
        const int32_t at = pick(total);
        switch (total < 200 ? 0 : pick(4)) { // a short story grows again
        case 0: Edit(model, at, 0, std::u16string(size_t(size), u'x')); break;
        case 1: Edit(model, at, std::min(size, total - at), u""); break;
        case 2: Edit(model, at, std::min(size, total - at), u"yz"); break;
        default: // a ruby text of the step's own: the step always changes the runs
            InStep("Ruby", [&] { Apply(model, at, std::min(size, 40), u"r" + std::u16string(1, char16_t(0x3041 + step))); });
        }
        const std::string after = Runs(model, true);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        ASSERT_EQ(Runs(model, true), states.back()) << "step " << step;
        ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
        ASSERT_EQ(Runs(model, true), after) << "step " << step;
        states.push_back(after);
    }
    // (The history may have let the earliest steps go.)
    for (size_t i = states.size() - 1; i > 0 && Utils<ICmdUtils>()->CanUndo(); --i) {
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        ASSERT_EQ(Runs(model, true), states[i - 1]) << "undoing step " << i - 1;
    }
}

// A strand saved before its runs were paged holds them all in its own
// section: it reads as it was and pages at its next edit, whose undo gives
// the one section back byte for byte.
TEST_F(CJKStrandPages, ALongStrandInOneSectionReadsAsItWasAndPagesAtItsNextEdit)
{
    InterfacePtr<ITextModel> model = NewStory(std::u16string(2999, u'a'), true);
    const UID strand = StrandOf(model);
    std::vector<std::pair<int32_t, int16_t>> runs;
    for (int32_t at = 0; at < 3000; at += 6)
        runs.insert(runs.end(), {{3, 0}, {3, 1}});
    auto* db = static_cast<host::DataBase*>(m_db);
    db->WriteBackAll();
    const Bytes oneSection = StrandRecord(model->GetStoryUID(), runs, int32_t(runs.size()));
    host::ChangeSet write;
    host::StoredChange change(host::StoredChange::kSection, strand, kAsianStrandBoss, kAsianStrandImpl);
    change.hadBefore = change.hasAfter = true;
    change.after = oneSection;
    write.changes.push_back(std::move(change));
    db->Apply(write, false);
    ASSERT_EQ(RunData(model)->CountRuns(), 1000);
    db->WriteBackAll();
    Bytes stored;
    ASSERT_TRUE(db->StoredSection(strand, kAsianStrandImpl, stored));
    EXPECT_EQ(stored, oneSection) << "untouched, the same bytes";
    EXPECT_EQ(CountPages(), 0u);

    const std::string before = Runs(model);
    Edit(model, 7, 0, u"x");
    EXPECT_GT(CountPages(), 1u);
    const std::string after = Runs(model);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Runs(model), before);
    EXPECT_EQ(CountPages(), 0u);
    db->WriteBackAll();
    ASSERT_TRUE(db->StoredSection(strand, kAsianStrandImpl, stored));
    EXPECT_EQ(stored, oneSection) << "undone, the one section again";
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Runs(model), after);
}

// Pages go with their strand and come with its copies: a paste of many
// groups into a story without the strand brings a paged strand, whose undo
// takes it out with its pages; a story copied into another document reads
// the same runs from pages of the copy's own.
TEST_F(CJKStrandPages, PagesGoWithTheStrandAndComeWithItsCopies)
{
    InterfacePtr<ITextModel> from = LongStory(6000);
    const std::string runs = Runs(from, true);
    const size_t fromPages = CountPages();
    InterfacePtr<ITextModel> to = NewStory(u"xyz", false);
    std::unique_ptr<CopiedText> copy = from->Copy(0, 5999);
    std::unique_ptr<UndoInfo> undo;
    InStep("Paste", [&] { undo = to->Paste(0, *copy); });
    ASSERT_TRUE(undo);
    EXPECT_GT(CountPages(), fromPages) << "the pasted strand in pages";
    InStep("Undo", [&] { undo->Undo(); });
    EXPECT_EQ(Runs(to), "-");
    EXPECT_EQ(CountPages(), fromPages) << "no page left behind";
    InStep("Redo", [&] { undo->Redo(); });
    EXPECT_GT(CountPages(), fromPages);

    host::DataBase target(static_cast<host::DataBase*>(m_db)->Model(), kDocBoss);
    UIDFixUpTable copied;
    const std::vector<UID> copies =
        target.CopyObjects(*static_cast<host::DataBase*>(m_db), {from->GetStoryUID()}, &copied);
    ASSERT_EQ(copies.size(), 1u);
    InterfacePtr<ITextModel> story(&target, copies[0], ITextModel::kDefaultIID);
    ASSERT_TRUE(story);
    EXPECT_EQ(Runs(story, true), runs);
    EXPECT_EQ(target.UIDsOfClass(kAsianRunPageBoss).size(), fromPages);
    EXPECT_EQ(Runs(from, true), runs) << "the source as it was";
}

} // namespace
} // namespace orientyl::test
