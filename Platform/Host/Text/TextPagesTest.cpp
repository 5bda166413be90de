// The story's stored form in pages (its text and threads, its strands'
// runs): a step costs the pages it touched whatever the story's length;
// stories stored in the one-string form read as they were and keep their
// bytes until edited; edits at page boundaries (across two pages, a page's
// whole text, threads crossing pages, many threads per page) undo, redo,
// save and reopen as a plain model has them.
#include "Platform/Host/Text/TextModel.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextPages.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The text and threads a story should hold, edited the way the model edits.
struct Plain {
    struct Thread {
        UID dictionary;
        int32_t key;
        int32_t length;
    };
    std::u16string text;
    std::vector<Thread> threads;

    int32_t Start(size_t t) const
    {
        int32_t at = 0;
        for (size_t i = 0; i < t; ++i)
            at += threads[i].length;
        return at;
    }
    // Into the first thread ending past index, at the end the last one.
    void Insert(int32_t index, const std::u16string& chars)
    {
        size_t t = 0;
        while (t + 1 < threads.size() && Start(t) + threads[t].length <= index)
            ++t;
        threads[t].length += int32_t(chars.size());
        text.insert(size_t(index), chars);
    }
    void Erase(int32_t index, int32_t count)
    {
        for (size_t t = 0, start = 0; t < threads.size(); ++t) {
            const int32_t length = threads[t].length;
            const int32_t overlap = std::min(int32_t(start) + length, index + count) - std::max(int32_t(start), index);
            if (overlap > 0)
                threads[t].length -= overlap;
            start += size_t(length);
        }
        text.erase(size_t(index), size_t(count));
    }
    size_t Find(UID dictionary, int32_t key) const
    {
        for (size_t t = 0; t < threads.size(); ++t)
            if (threads[t].dictionary == dictionary && threads[t].key == key)
                return t;
        return threads.size();
    }
};

std::u16string Letters(int32_t length, int32_t paragraph)
{
    std::u16string text;
    for (int32_t i = 0; i < length; ++i)
        text += i % paragraph == paragraph - 1 ? kParagraphEnd : char16_t(u'a' + i % 26);
    return text;
}

class TextPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(m_files->New(&m_document), 0);
        m_db = static_cast<host::DataBase*>(m_document.GetDataBase());
        m_utils = std::make_unique<Utils<ICmdUtils>>();
        m_cmds = m_utils->operator->();
        ASSERT_TRUE(m_cmds);
    }
    void TearDown() override
    {
        m_utils.reset();
        m_files = InterfacePtr<IDocFileHandler>();
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // A story holding the plain model's text and threads, made in a step
    // of its own (the first edit cuts it into pages).
    UID MakeStory(const Plain& plain, bool styled = false)
    {
        m_db->BeginTransaction("story");
        const UID story = host::NewStory(m_db);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(plain.text.substr(0, size_t(plain.threads[0].length - 1))));
        int32_t at = plain.threads[0].length;
        for (size_t t = 1; t < plain.threads.size(); ++t) {
            const auto& thread = plain.threads[t];
            model->InsertStoryThread(thread.dictionary, thread.key, at,
                                     WideString(plain.text.substr(size_t(at), size_t(thread.length))));
            at += thread.length;
        }
        if (styled) {
            // A paragraph style per paragraph, three in turn, and a
            // character style every 37 characters: runs on many pages.
            InterfacePtr<IAttributeStrand> paras(Strand(model.get(), kParagraphStrandBoss));
            InterfacePtr<IAttributeStrand> chars(Strand(model.get(), kCharacterStrandBoss));
            int32_t from = 0, n = 0;
            for (size_t i = 0; i < plain.text.size(); ++i)
                if (plain.text[i] == kParagraphEnd) {
                    paras->ApplyStyle(from, int32_t(i) + 1 - from, UID(0x7ff10000u + uint32_t(n++ % 3)));
                    from = int32_t(i) + 1;
                }
            for (int32_t i = 0; i + 5 < int32_t(plain.text.size()); i += 37)
                chars->ApplyStyle(i, 5, UID(0x7ff20000u + uint32_t(i % 2)));
        }
        m_db->EndTransaction();
        return story;
    }
    static IAttributeStrand* Strand(ITextModel* model, ClassID kind)
    {
        return static_cast<IAttributeStrand*>(model->QueryStrand(kind, IAttributeStrand::kDefaultIID));
    }
    // Both attribute strands' runs as the strands give them: start, length
    // and style of each.
    std::vector<int32_t> Runs(UID story)
    {
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        std::vector<int32_t> out;
        for (ClassID kind : {kParagraphStrandBoss, kCharacterStrandBoss}) {
            InterfacePtr<IAttributeStrand> strand(Strand(model.get(), kind));
            for (int32_t at = 0; at < model->TotalLength();) {
                int32_t start = 0, length = 0;
                const UID style = strand->GetStyleUID(at, &start, &length);
                out.insert(out.end(), {start, length, int32_t(style.Get())});
                if (length <= 0)
                    break;
                at = start + length;
            }
        }
        return out;
    }

    void Check(const UID story, const Plain& plain, host::DataBase* db = nullptr)
    {
        db = db ? db : m_db;
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        ASSERT_TRUE(model);
        WideString text;
        model->GetText(0, model->TotalLength(), &text);
        ASSERT_EQ(text.Get(), plain.text);
        EXPECT_EQ(model->GetPrimaryStoryThreadSpan(), plain.threads[0].length);
        for (size_t t = 1, at = size_t(plain.threads[0].length); t < plain.threads.size(); ++t) {
            RangeData range;
            ASSERT_TRUE(model->GetThreadRange(plain.threads[t].dictionary, plain.threads[t].key, &range)) << t;
            ASSERT_EQ(range.start, int32_t(at)) << t;
            ASSERT_EQ(range.end, int32_t(at) + plain.threads[t].length) << t;
            at += size_t(plain.threads[t].length);
        }
        // What is stored is that text and those threads.
        const std::vector<uint8_t> stored = host::testing::OneStringForm(*db, story);
        std::vector<uint8_t> expected;
        host::MemoryStream out(&expected);
        WideString all(plain.text);
        out.XferWideString(all);
        int32_t count = int32_t(plain.threads.size());
        out.XferInt32(count);
        const size_t strandsAt = 4 + 2 * plain.text.size() + 4;
        ASSERT_GE(stored.size(), strandsAt + 4);
        int32_t strands = int32_t(stored[strandsAt] | stored[strandsAt + 1] << 8 | stored[strandsAt + 2] << 16);
        out.XferInt32(strands);
        for (size_t t = 0; t < plain.threads.size(); ++t) {
            UID dictionary = t == 0 ? kInvalidUID : plain.threads[t].dictionary;
            int32_t key = plain.threads[t].key, length = plain.threads[t].length;
            out.XferReference(dictionary);
            out.XferInt32(key);
            out.XferInt32(length);
        }
        ASSERT_EQ(stored.size(), expected.size() + 8 * size_t(strands));
        expected.insert(expected.end(), stored.end() - 8 * ptrdiff_t(strands), stored.end());
        EXPECT_EQ(stored, expected);
    }

    // Where the story's pages start, from their stored sections.
    std::vector<int32_t> PageStarts(UID story)
    {
        m_db->WriteBackAll();
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        std::vector<int32_t> starts;
        int32_t at = 0;
        for (UID page : static_cast<host::TextModel*>(model.get())->PageUIDs()) {
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(m_db->StoredSection(page, host::kTextPageImpl, bytes));
            host::MemoryStream in(bytes);
            WideString chars;
            in.XferWideString(chars);
            starts.push_back(at);
            at += chars.Length();
        }
        return starts;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_document;
    host::DataBase* m_db = nullptr;
    std::unique_ptr<Utils<ICmdUtils>> m_utils;
    ICmdUtils* m_cmds = nullptr;
};

// Two characters deleted through the edit command: the step holds and
// writes the pages it touched, and its undo and redo read back as much,
// whatever the story's length; in a plain story, and in one of many threads
// with a paragraph style per cell and character styles (many runs).
TEST_F(TextPagesTest, AStepCostsThePagesItTouchedWhateverTheStoryLength)
{
    host::CommandProcessor* processor = host::TheCommandProcessor();
    ASSERT_TRUE(processor);
    const UID cells = host::NewStory(m_db); // a dictionary's UID for the threads
    for (bool threads : {false, true}) {
        for (int32_t length : {4000, 400000}) {
            SCOPED_TRACE(std::to_string(length) + (threads ? " with a thread per cell" : " plain"));
            Plain plain{Letters(length / 10, 80), {{kInvalidUID, 0, length / 10}}};
            plain.text.back() = kParagraphEnd;
            for (int32_t k = 0; threads && k < length * 9 / 20; ++k) {
                plain.text += u"x\r";
                plain.threads.push_back({cells, k, 2});
            }
            if (!threads) {
                plain.text = Letters(length, 80);
                plain.text.back() = kParagraphEnd;
                plain.threads[0].length = length;
            }
            const UID story = MakeStory(plain, threads);
            InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
            for (int32_t at : {10, length / 20, length / 10 - 5}) {
                ICommand* cmd = model->CreateDeleteCmd(at, 2);
                m_db->ResetCounts();
                ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
                cmd->Release();
                plain.Erase(at, 2);
                EXPECT_LE(processor->LastStepBytes(), 24000u) << "at " << at;
                EXPECT_LE(m_db->Counts().bytesWritten, 12000u);
                m_db->ResetCounts();
                ASSERT_EQ(m_cmds->Undo(), 0);
                EXPECT_LE(m_db->Counts().bytesReread, 12000u) << "undo at " << at;
                m_db->ResetCounts();
                ASSERT_EQ(m_cmds->Redo(), 0);
                EXPECT_LE(m_db->Counts().bytesReread, 12000u) << "redo at " << at;
            }
            Check(story, plain);
        }
    }
}

// An edit undone through the model's own record (as strands do outside a
// command) writes the pages where a thread's start or length changed, not
// the whole span of the threads it restores: one thread may hold the story.
TEST_F(TextPagesTest, AnEditsOwnUndoRecordWritesOnlyThePagesWhereThreadsMoved)
{
    const UID cells = host::NewStory(m_db);
    const int32_t length = 200000;
    Plain plain{Letters(length, 80), {{kInvalidUID, 0, length}}};
    plain.text.back() = kParagraphEnd;
    for (int32_t k = 0; k < 300; ++k) {
        plain.text += u"x\r";
        plain.threads.push_back({cells, k, 2});
    }
    const UID story = MakeStory(plain, true);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    for (int32_t at : {10, length / 2, length - 10, length + 101}) {
        SCOPED_TRACE(at);
        m_db->BeginTransaction("edit and its undo");
        m_db->ResetCounts();
        std::unique_ptr<UndoInfo> undo = model->Delete(at, 1);
        ASSERT_TRUE(undo);
        undo->Undo();
        m_db->EndTransaction();
        EXPECT_LE(m_db->Counts().bytesWritten, 24000u);
    }
    Check(story, plain);
}

// A story stored in the one-string form (its layout written here as the
// old writer wrote it): its text and threads read as they were, its bytes
// stay through reading and saving, its first edit cuts it into pages, and
// that step's undo gives the one-string bytes back.
TEST_F(TextPagesTest, AOneStringStoryReadsAsItWasAndIsCutIntoPagesAtItsFirstEdit)
{
    const UID dictionary = host::NewStory(m_db);
    for (int32_t length : {7, 9000}) {
        SCOPED_TRACE(length);
        const UID story = host::NewStory(m_db);
        m_db->WriteBackAll();
        std::vector<uint8_t> fresh;
        ASSERT_TRUE(m_db->StoredSection(story, host::kTextModelImpl, fresh));
        // Text, thread count, strand count, threads (dictionary, key,
        // length), strands (class, UID): the strands of the new story.
        Plain plain{Letters(length - 3, 40) + u"c\r\r",
                    {{kInvalidUID, 0, length - 3}, {dictionary, 5, 2}, {dictionary, 9, 1}}};
        plain.text[size_t(length - 4)] = kParagraphEnd;
        std::vector<uint8_t> old;
        {
            host::MemoryStream out(&old);
            WideString text(plain.text);
            out.XferWideString(text);
            int32_t threads = 3, strands = 3;
            out.XferInt32(threads);
            out.XferInt32(strands);
            for (const auto& t : plain.threads) {
                UID d = t.dictionary;
                int32_t key = t.key, l = t.length;
                out.XferReference(d);
                out.XferInt32(key);
                out.XferInt32(l);
            }
            old.insert(old.end(), fresh.end() - 24, fresh.end());
        }
        m_db->SetKeptBosses(0); // the new story's boss goes: its section can be given the old bytes
        m_db->SetKeptBosses(host::DataBase::kKeptBosses);
        ASSERT_TRUE(m_db->ConvertStoredSection(story, host::kTextModelImpl, &old,
                                               m_db->SectionVersion(story, host::kTextModelImpl)));
        Check(story, plain);
        std::vector<uint8_t> stored;
        ASSERT_TRUE(m_db->StoredSection(story, host::kTextModelImpl, stored));
        EXPECT_EQ(stored, old) << "read, not edited: the same bytes";

        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        ICommand* cmd = model->CreateDeleteCmd(1, 2);
        ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
        cmd->Release();
        Plain edited = plain;
        edited.Erase(1, 2);
        Check(story, edited);
        // A story longer than a page is cut into pages; a short one keeps
        // its one section.
        EXPECT_EQ(static_cast<host::TextModel*>(model.get())->PageUIDs().size(),
                  length > 2048 ? size_t(length / 1024 + 1) : 0u);
        ASSERT_EQ(m_cmds->Undo(), 0);
        Check(story, plain);
        ASSERT_TRUE(m_db->StoredSection(story, host::kTextModelImpl, stored));
        EXPECT_EQ(stored, old) << "undone: the one-string bytes again";
        ASSERT_EQ(m_cmds->Redo(), 0);
        Check(story, edited);
    }

    // Saved and opened again, an unedited one-string story keeps its bytes.
    const UID story = host::NewStory(m_db);
    m_db->WriteBackAll();
    std::vector<uint8_t> before;
    ASSERT_TRUE(m_db->StoredSection(story, host::kTextModelImpl, before));
    const SysFile file(m_folder.Path() + "/one-string.doc");
    ASSERT_EQ(m_files->SaveAs(m_document, &file, 0, 0), 0);
    ASSERT_EQ(m_files->Close(m_document, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(file, &m_document), 0);
    m_db = static_cast<host::DataBase*>(m_document.GetDataBase());
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    ASSERT_EQ(model->TotalLength(), 1);
    m_db->WriteBackAll();
    std::vector<uint8_t> after;
    ASSERT_TRUE(m_db->StoredSection(story, host::kTextModelImpl, after));
    EXPECT_EQ(after, before);
}

// A story in pages copied into another document with what it refers to:
// the copy's pages hold the same text, threads and runs, and an edit of the
// copy leaves the original as it was.
TEST_F(TextPagesTest, APagedStoryCopiedIntoAnotherDocumentHoldsItsTextThreadsAndRuns)
{
    const UID dictionary = host::NewStory(m_db);
    Plain plain{Letters(5000, 60), {{kInvalidUID, 0, 5000}}};
    plain.text.back() = kParagraphEnd;
    for (int32_t k = 0; k < 300; ++k) {
        plain.text += u"c\r";
        plain.threads.push_back({dictionary, 1 + k, 2});
    }
    const UID story = MakeStory(plain, true);
    const std::vector<int32_t> runs = Runs(story);
    UIDRef other;
    ASSERT_EQ(m_files->New(&other), 0);
    auto* target = static_cast<host::DataBase*>(other.GetDataBase());
    UIDFixUpTable copied{{dictionary, dictionary}}; // the threads keep naming the same dictionary UID
    const std::vector<UID> copy = target->CopyObjects(*m_db, {story}, &copied);
    ASSERT_EQ(copy.size(), 1u);
    Plain expected = plain;
    for (auto& t : expected.threads)
        if (t.dictionary == dictionary)
            t.dictionary = copied[dictionary];
    Check(copy[0], expected, target);
    host::DataBase* source = m_db;
    m_db = target;
    // The same runs; their styles here are UIDs of nothing, which a copy
    // into another document names as no style.
    std::vector<int32_t> copiedRuns = Runs(copy[0]), lengths = runs;
    for (size_t i = 2; i < lengths.size(); i += 3)
        lengths[i] = copiedRuns[i] = 0;
    EXPECT_EQ(copiedRuns, lengths);
    InterfacePtr<ITextModel> model(target, copy[0], ITextModel::kDefaultIID);
    target->BeginTransaction("edit");
    model->Delete(10, 3000);
    target->EndTransaction();
    m_db = source;
    Check(story, plain);
    EXPECT_EQ(Runs(story), runs);
    ASSERT_EQ(m_files->Close(other, 0, kFalse, kTrue), 0);
}

// Edits where pages meet, each one step (a command, or a change bracket
// of direct edits), undone and redone to the same stored image, to the
// plain model's text and threads and to the same runs of styles (on pages
// of their own); the last state saved and opened again.
TEST_F(TextPagesTest, EditsAtPageBoundariesUndoRedoSaveAndReopenAsAPlainModel)
{
    const UID dictionary = host::NewStory(m_db);
    // 6,000 characters of the story's own, one long cell thread of 3,000
    // that crosses pages, then 400 cells of three characters.
    Plain start{Letters(6000, 50), {{kInvalidUID, 0, 6000}}};
    start.text += Letters(3000, 70);
    start.threads.push_back({dictionary, 1, 3000});
    for (int32_t k = 0; k < 400; ++k) {
        start.text += u"ab\r";
        start.threads.push_back({dictionary, 100 + k, 3});
    }
    using Edit = std::function<void(ITextModel*, Plain&, const std::vector<int32_t>& pages, ICmdUtils*)>;
    auto command = [](ICmdUtils* cmds, ICommand* cmd) {
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        cmd->Release();
    };
    struct Case {
        const char* name;
        Edit edit;
    } cases[] = {
        {"a deletion across two pages",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>& pages, ICmdUtils* cmds) {
             command(cmds, m->CreateDeleteCmd(pages[2] - 5, 10));
             p.Erase(pages[2] - 5, 10);
         }},
        {"a page's whole text deleted",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>& pages, ICmdUtils* cmds) {
             command(cmds, m->CreateDeleteCmd(pages[1], pages[2] - pages[1]));
             p.Erase(pages[1], pages[2] - pages[1]);
         }},
        {"three pages and a half deleted",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>& pages, ICmdUtils* cmds) {
             command(cmds, m->CreateDeleteCmd(pages[1] + 7, pages[4] + 300 - pages[1] - 7));
             p.Erase(pages[1] + 7, pages[4] + 300 - pages[1] - 7);
         }},
        {"a long text typed into a page (it splits)",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>& pages, ICmdUtils* cmds) {
             const std::u16string text = Letters(5000, 33);
             command(cmds, m->CreateInsertCmd(pages[3] + 1, WideString(text)));
             p.Insert(pages[3] + 1, text);
         }},
        {"a text typed at a page's start",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>& pages, ICmdUtils* cmds) {
             command(cmds, m->CreateInsertCmd(pages[2], WideString(u"xyz")));
             p.Insert(pages[2], u"xyz");
         }},
        {"a replacement across a page boundary",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>& pages, ICmdUtils* cmds) {
             command(cmds, m->CreateReplaceCmd(pages[4] - 3, 6, WideString(u"\rQ")));
             p.Insert(pages[4] - 3, u"\rQ");
             p.Erase(pages[4] - 1, 6);
         }},
        {"the thread crossing pages removed",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>&, ICmdUtils*) {
             IDataBase* db = ::GetDataBase(m);
             db->BeginTransaction("remove");
             EXPECT_TRUE(m->RemoveStoryThread(p.threads[1].dictionary, p.threads[1].key));
             db->EndTransaction();
             p.text.erase(size_t(p.Start(1)), 3000);
             p.threads.erase(p.threads.begin() + 1);
         }},
        {"text across many cells deleted, their threads left empty",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>&, ICmdUtils* cmds) {
             command(cmds, m->CreateDeleteCmd(p.Start(2) + 100, 700));
             p.Erase(p.Start(2) + 100, 700);
         }},
        {"the crossing thread handed on as 1,500 threads (many per page)",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>&, ICmdUtils*) {
             IDataBase* db = ::GetDataBase(m);
             std::vector<int32_t> keys, lengths;
             std::vector<Plain::Thread> more;
             for (int32_t k = 0; k < 1500; ++k) {
                 keys.push_back(5000 + k);
                 lengths.push_back(k % 3 == 0 ? 0 : 2);
                 more.push_back({p.threads[1].dictionary, 5000 + k, lengths.back()});
             }
             int32_t handed = 0;
             for (int32_t l : lengths)
                 handed += l;
             db->BeginTransaction("hand on");
             EXPECT_TRUE(m->HandOnThreadKeys(p.threads[1].dictionary, p.Start(1) + 1, keys, lengths));
             db->EndTransaction();
             p.threads[1].length -= handed;
             p.threads.insert(p.threads.begin() + 2, more.begin(), more.end());
         }},
        {"a cell's thread put in where two pages meet",
         [&](ITextModel* m, Plain& p, const std::vector<int32_t>& pages, ICmdUtils*) {
             // The page boundary that falls on a cell boundary.
             int32_t at = -1;
             size_t place = 0;
             for (size_t t = 2; t < p.threads.size() && at < 0; ++t)
                 for (int32_t b : pages)
                     if (b == p.Start(t) + p.threads[t].length && b > p.Start(2)) {
                         at = b;
                         place = t + 1;
                     }
             ASSERT_GE(at, 0);
             IDataBase* db = ::GetDataBase(m);
             db->BeginTransaction("thread");
             EXPECT_TRUE(m->InsertStoryThread(p.threads[1].dictionary, 77, at, WideString(u"new\r")));
             db->EndTransaction();
             p.text.insert(size_t(at), u"new\r");
             p.threads.insert(p.threads.begin() + ptrdiff_t(place), {p.threads[1].dictionary, 77, 4});
         }},
    };
    std::vector<std::pair<UID, Plain>> done;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID story = MakeStory(start, true);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        // The first edit cut the story into pages; edits from here find them.
        ICommand* cut = model->CreateInsertCmd(0, WideString(u"0"));
        ASSERT_EQ(m_cmds->ProcessCommand(cut), 0);
        cut->Release();
        Plain plain = start;
        plain.Insert(0, u"0");
        const std::vector<int32_t> pages = PageStarts(story);
        ASSERT_GE(pages.size(), 6u);
        const auto before = m_db->StoredImage();
        const std::vector<int32_t> runsBefore = Runs(story);
        const Plain was = plain;
        c.edit(model.get(), plain, pages, m_cmds);
        if (HasFatalFailure())
            return;
        {
            SCOPED_TRACE("edited");
            Check(story, plain);
        }
        const auto after = m_db->StoredImage();
        const std::vector<int32_t> runsAfter = Runs(story);
        ASSERT_EQ(m_cmds->Undo(), 0);
        {
            SCOPED_TRACE("undone");
            Check(story, was);
        }
        EXPECT_TRUE(m_db->StoredImage() == before) << "undone: the stored image before";
        EXPECT_EQ(Runs(story), runsBefore) << "undone: the runs before";
        ASSERT_EQ(m_cmds->Redo(), 0);
        {
            SCOPED_TRACE("redone");
            Check(story, plain);
        }
        EXPECT_TRUE(m_db->StoredImage() == after) << "redone: the stored image after";
        EXPECT_EQ(Runs(story), runsAfter) << "redone: the runs after";
        // Undone and redone again, then typed into: still the plain text.
        ASSERT_EQ(m_cmds->Undo(), 0);
        ASSERT_EQ(m_cmds->Redo(), 0);
        ICommand* more = model->CreateInsertCmd(plain.threads[0].length - 1, WideString(u"!"));
        ASSERT_EQ(m_cmds->ProcessCommand(more), 0) << ErrorUtils::ZelGetGlobalErrorString().GetPlatformString();
        more->Release();
        plain.Insert(plain.threads[0].length - 1, u"!");
        {
            SCOPED_TRACE("typed into");
            Check(story, plain);
        }
        done.push_back({story, plain});
    }
    const std::vector<int32_t> lastRuns = Runs(done.back().first);
    const SysFile file(m_folder.Path() + "/pages.doc");
    ASSERT_EQ(m_files->SaveAs(m_document, &file, 0, 0), 0);
    ASSERT_EQ(m_files->Close(m_document, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(file, &m_document), 0);
    m_db = static_cast<host::DataBase*>(m_document.GetDataBase());
    for (const auto& [story, plain] : done) {
        SCOPED_TRACE(story.Get());
        Check(story, plain);
    }
    EXPECT_EQ(Runs(done.back().first), lastRuns) << "reopened: the same runs";
}

} // namespace
