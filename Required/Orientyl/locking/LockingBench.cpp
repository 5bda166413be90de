// What font locking adds to an apply, by story size: stories of 10^4, 10^5
// and 10^6 characters of mixed Latin, kanji and kana in Noto Sans CJK JP;
// each iteration applies DejaVu Sans over 200 characters at a random place
// through the host's apply command and undoes it. Under the Japanese
// feature set the responder walks the range and keeps the kanji and kana
// their font (about half of the range, in stretches); under Roman it is told
// and returns at once, which is the apply's own cost. Locking costs what the
// range holds, so its share per apply stays the same at every size.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 characters.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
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

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int japanese : {1, 0})
        for (int64_t n : Smoke() ? std::vector<int64_t>{1000, 10000} : std::vector<int64_t>{10000, 100000, 1000000})
            b->Args({n, japanese});
}

BENCHMARK(BM_ApplyFont)->Apply(Sizes)->ArgNames({"chars", "locking"})->Unit(benchmark::kMicrosecond);

} // namespace
