// What font locking adds to an apply, by story size: stories of 10^4, 10^5
// and 10^6 characters of mixed Latin, kanji and kana in Noto Sans CJK JP;
// each iteration applies DejaVu Sans over 200 characters at a random place
// through the host's apply command and undoes it. Under the Japanese
// feature set the responder walks the range and keeps the kanji and kana
// their font (about half of the range, in stretches); under Roman it is told
// and returns at once, which is the apply's own cost. Locking costs what the
// range holds, so its share per apply stays the same at every size.
//
// BM_TypeKana: two kana typed at a random place of English text through the
// story's insert command, then undone, in the same stories. Under the
// Japanese feature set the responder hears the insertion and gives the kana
// the document's Japanese language (listed before the loop), so it costs
// the look-up and one apply over what was typed; under Roman it returns at
// once.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 characters.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

AttributeBossList Family(IDataBase* db, UID workspace, const char* name)
{
    InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
    db->BeginTransaction("Family");
    const UID uid = families->GetFontFamilyUID(ZelString(name), 1);
    db->EndTransaction();
    InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
    InterfacePtr<ITextAttrUID>(attribute, ITextAttrUID::kDefaultIID)->Set(uid);
    AttributeBossList list;
    list.ApplyAttribute(attribute);
    return list;
}

void BM_ApplyFont(benchmark::State& state)
{
    const auto length = int32_t(state.range(0));
    const bool japanese = state.range(1) != 0;
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    {
        host::PlugInHost host;
        host.SetFeatureSet(japanese ? kJapaneseFeatureSet : kRomanFeatureSet);
        host::RegisterHostParts(host);
        host.LoadPlugIn(ORIENTYL_MODULE);
        host.StartUp();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef doc;
        handler->New(&doc);
        IDataBase* db = doc.GetDataBase();
        const UID workspace = InterfacePtr<IDocument>(doc, IDocument::kDefaultIID)->GetDocWorkSpace();
        InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        story->SetTargetDataBase(db);
        CmdUtils::ProcessCommand(story);
        InterfacePtr<ITextModel> model(db, (*story->GetItemList())[0], ITextModel::kDefaultIID);
        std::u16string text;
        const std::u16string pattern = u"abc漢字かなxyz ";
        while (int32_t(text.size()) < length - 1)
            text += pattern;
        text.resize(size_t(length - 1));
        const AttributeBossList noto = Family(db, workspace, "Noto Sans CJK JP");
        const AttributeBossList dejavu = Family(db, workspace, "DejaVu Sans");
        InterfacePtr<IAttributeStrand> characters(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        db->BeginTransaction("Text");
        model->Insert(0, WideString(text));
        characters->ApplyOverrides(0, model->TotalLength(), noto);
        db->EndTransaction();
        Utils<ITextAttrUtils> utils;
        Utils<ICmdUtils> cmds;
        std::mt19937 random(42);
        for (auto _ : state) {
            const int32_t at = int32_t(random() % uint32_t(length - 201));
            InterfacePtr<ICommand> cmd(utils->MakeApplyAttributesCmd(model, at, 200, 0, 0));
            InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttributes(&dejavu);
            cmds->ProcessCommand(cmd);
            cmds->Undo();
        }
        model = InterfacePtr<ITextModel>();
        characters = InterfacePtr<IAttributeStrand>();
        host.ShutDown();
    }
    unsetenv("VELTRANE_WORKSPACE");
}

// A language listed in the document by the host's command.
UID ListedLanguage(IDataBase* db, int16_t id, const char* name)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateLanguageCmdBoss));
    InterfacePtr<ILanguageData> data(cmd, ILanguageData::kDefaultIID);
    data->SetLanguageID(id);
    data->SetDisplayName(ZelString(name));
    cmd->SetItemList(UIDList(db, std::vector<UID>{db->GetRootUID()}));
    CmdUtils::ProcessCommand(cmd);
    return (*cmd->GetItemList())[0];
}

void BM_TypeKana(benchmark::State& state)
{
    const auto length = int32_t(state.range(0));
    const bool japanese = state.range(1) != 0;
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    {
        host::PlugInHost host;
        host.SetFeatureSet(japanese ? kJapaneseFeatureSet : kRomanFeatureSet);
        host::RegisterHostParts(host);
        host.LoadPlugIn(ORIENTYL_MODULE);
        host.StartUp();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef doc;
        handler->New(&doc);
        IDataBase* db = doc.GetDataBase();
        InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        story->SetTargetDataBase(db);
        CmdUtils::ProcessCommand(story);
        InterfacePtr<ITextModel> model(db, (*story->GetItemList())[0], ITextModel::kDefaultIID);
        std::u16string text;
        const std::u16string pattern = u"The quick brown fox. ";
        while (int32_t(text.size()) < length - 1)
            text += pattern;
        text.resize(size_t(length - 1));
        const UID english = ListedLanguage(db, 0x10d, "English: USA");
        const UID kanaLanguage = japanese ? ListedLanguage(db, 0x011a, "Japanese") : english;
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b1d), ITextAttrUID::kDefaultIID)));
        InterfacePtr<ITextAttrUID>(attribute, ITextAttrUID::kDefaultIID)->Set(english);
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        InterfacePtr<IAttributeStrand> characters(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        db->BeginTransaction("Text");
        model->Insert(0, WideString(text));
        characters->ApplyOverrides(0, model->TotalLength(), list);
        db->EndTransaction();
        Utils<ICmdUtils> cmds;
        std::mt19937 random(42);
        const WideString kana(u"\u304b\u306a");
        {
            // What is timed does what it says: the kana take the language.
            InterfacePtr<ICommand> cmd(model->CreateInsertCmd(5, kana));
            cmds->ProcessCommand(cmd);
            InterfacePtr<ITextAttributeAccess> access(model, ITextAttributeAccess::kDefaultIID);
            InterfacePtr<ITextAttrUID> held(
                static_cast<ITextAttrUID*>(access->QueryAttributeAt(6, 7, ClassID(0x1b1d), ITextAttrUID::kDefaultIID)));
            if (!held || held->Get() != kanaLanguage)
                state.SkipWithError("the typed kana hold the wrong language");
            cmds->Undo();
        }
        for (auto _ : state) {
            const int32_t at = int32_t(random() % uint32_t(length - 1));
            InterfacePtr<ICommand> cmd(model->CreateInsertCmd(at, kana));
            cmds->ProcessCommand(cmd);
            cmds->Undo();
        }
        model = InterfacePtr<ITextModel>();
        characters = InterfacePtr<IAttributeStrand>();
        host.ShutDown();
    }
    unsetenv("VELTRANE_WORKSPACE");
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int japanese : {1, 0})
        for (int64_t n : Smoke() ? std::vector<int64_t>{1000, 10000} : std::vector<int64_t>{10000, 100000, 1000000})
            b->Args({n, japanese});
}

BENCHMARK(BM_ApplyFont)->Apply(Sizes)->ArgNames({"chars", "locking"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeKana)->Apply(Sizes)->ArgNames({"chars", "japanese"})->Unit(benchmark::kMicrosecond);

} // namespace
