// What the benchmarks share: their documents' text (stories of 1,000 words
// each, the words set in the families "Alpha" and "Beta" in turn, one run a
// word) and their main, which prints a table of figures after the runs.
#pragma once

#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <benchmark/benchmark.h>

#include <string>

namespace mosaicor::bench {

inline InterfacePtr<IZelUnknown> FamilyAttribute(IFontFamilyList* families, const char* name)
{
    InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(families->GetFontFamilyUID(name, 1));
    return a;
}

// Stories of the document's database holding that many runs (a multiple of
// 1,000).
inline void FillRuns(IDataBase* db, int32_t runs)
{
    const UID workspace = InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
    InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
    AttributeBossList alpha, beta;
    alpha.ApplyAttribute(FamilyAttribute(families.get(), "Alpha"));
    beta.ApplyAttribute(FamilyAttribute(families.get(), "Beta"));
    for (int32_t made = 0; made < runs; made += 1000) {
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        std::u16string text;
        for (int32_t i = 0; i < 1000; ++i)
            text += u"abc ";
        model->Insert(0, WideString(text));
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        for (int32_t i = 0; i < 1000; ++i)
            chars->ApplyOverrides(i * 4, 4, i % 2 ? beta : alpha);
    }
}

// Runs the benchmarks the command line names, then prints the figures.
inline int RunThenPrint(int argc, char** argv, void (*printFigures)())
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}

} // namespace mosaicor::bench
