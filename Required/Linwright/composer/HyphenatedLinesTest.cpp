// Stories hyphenated through the host's recomposer with the module in force:
// the paragraph's language (a language object its text's attributes name)
// picks the linguistic plug-in's hyphenator over its English: USA
// patterns, so justified narrow columns end lines inside words, each at a
// point the linguistic layer gives its word. Each such
// line hands its hyphen over as the line's last run: drawn after the line's
// characters, inside its column, standing for no character of the text. An
// edit and its undo reflow to the same lines, glyphs and stored bytes.
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/LinguisticPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Host/Text/testing/StoredText.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/HyphenationResult.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace linwright::test {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kEnglishUSA = 0x10d;

const char16_t kText[] =
    u"Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
    u"associated documentation files, to deal in the software without restriction, including without "
    u"limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and sell copies of "
    u"the software, and to permit persons to whom the software is furnished to do so, subject to the "
    u"following conditions.\r"
    u"The above copyright notice and this permission notice shall be included in all copies or substantial "
    u"portions of the software. The software is provided without warranty of any kind, express or "
    u"implied, including but not limited to the warranties of merchantability, fitness for a particular "
    u"purpose and noninfringement.\r";

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// One glyph of a wax line: glyph, x and advance (millionths of a point),
// text index; and a line: start, span, parcel, top, its glyphs.
using Glyph = std::tuple<uint32_t, int64_t, int64_t, int32_t>;
using Line = std::tuple<int32_t, int32_t, int32_t, double, std::vector<Glyph>>;
int64_t Micro(double v) { return std::llround(v * 1e6); }

class HyphenatedLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path dictionaries = DOVIRAZOV_DICTIONARIES;
        const fs::path root = m_folder.Path();
        setenv("VELTRANE_WORKSPACE", (root / "Session.vws").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("VELTRANE_USER_DICTIONARIES", (root / "user").c_str(), 1);
        setenv("VELTRANE_APP_FOLDER", dictionaries.parent_path().parent_path().parent_path().c_str(), 1);
        m_host.SetFeatureSet(kRomanFeatureSet);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult linguistics = m_host.LoadPlugIn(DOVIRAZOV_MODULE);
        ASSERT_TRUE(linguistics.ok) << linguistics.error;
        const host::LoadResult composer = m_host.LoadPlugIn(LINWRIGHT_MODULE);
        ASSERT_TRUE(composer.ok) << composer.error;
        ASSERT_EQ(m_host.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        ASSERT_EQ(handler->New(&document), 0);
        m_db = document.GetDataBase();
    }
    void TearDown() override
    {
        m_host.ShutDown();
        for (const char* name : {"VELTRANE_WORKSPACE", "XDG_DATA_HOME", "VELTRANE_USER_DICTIONARIES",
                                 "VELTRANE_APP_FOLDER"})
            unsetenv(name);
    }

    UID Language(int16_t id, const char* name)
    {
        m_db->BeginTransaction("Language");
        const UID uid = m_db->NewUID(host::kLanguageBoss);
        InterfacePtr<ILanguageData> data(m_db, uid, ILanguageData::kDefaultIID);
        data->SetLanguageID(id);
        data->SetName(ZelString(name));
        data->SetDisplayName(ZelString(name));
        m_db->EndTransaction();
        return uid;
    }

    // A story in one frame of columns of the width, in the alignment (3
    // justified, 0 ragged), hyphenated (mode 3) in the language given
    // (kInvalidUID: none), composed.
    // languageFrom, languageTo: the language named over that range only
    // (a character attribute), the rest of the text naming none.
    UID Story(double column, UID language, int32_t columns = 1, int32_t alignment = 3, int32_t languageFrom = 0,
              int32_t languageTo = -1, const std::u16string& text = kText)
    {
        const UID story = host::NewStory(m_db);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(text));
        Utils<ITextAttrUtils> attrs;
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model.get(), 0, model->TotalLength(), 0, 0));
        AttributeBossList* list = InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList();
        InterfacePtr<IZelUnknown> justify(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b05), IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrInt32>(justify, kTextAttrAlignmentIID)->Set(alignment);
        list->ApplyAttribute(justify);
        InterfacePtr<IZelUnknown> mode(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b1f), IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrInt32>(mode, kTextAttrHyphenationIID)->Set(3);
        list->ApplyAttribute(mode);
        Utils<ICmdUtils> cmds;
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        if (language != kInvalidUID) {
            const int32_t to = languageTo < 0 ? model->TotalLength() : languageTo;
            InterfacePtr<ICommand> named(attrs->MakeApplyAttributesCmd(model.get(), languageFrom, to - languageFrom, 0, 0));
            InterfacePtr<IZelUnknown> value(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b1d), ITextAttrUID::kDefaultIID)));
            InterfacePtr<ITextAttrUID>(value, ITextAttrUID::kDefaultIID)->Set(language);
            InterfacePtr<IAttributeListData>(named, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(value);
            EXPECT_EQ(cmds->ProcessCommand(named), 0);
        }
        EXPECT_NE(host::NewTextFrame(m_db, story, ZelRect{0, 0, column * columns + 12.0 * (columns - 1), 2000},
                                     columns, 12),
                  kInvalidUID);
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        EXPECT_GT(frames->Recompose(), 0);
        EXPECT_EQ(frames->GetFirstOversetIndex(), -1);
        return story;
    }

    std::vector<Line> Wax(UID story)
    {
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        std::vector<Line> lines;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            std::vector<Glyph> glyphs;
            for (int32_t r = 0; r < line->GetRunCount(); ++r) {
                InterfacePtr<IWaxRun> run(line->QueryRun(r));
                for (int32_t g = 0; g < run->GetGlyphCount(); ++g)
                    glyphs.emplace_back(run->GetGlyphID(g), Micro(double(run->GetGlyphX(g))),
                                        Micro(double(run->GetGlyphWidth(g))), run->GetGlyphTextIndex(g));
            }
            lines.emplace_back(line->GetTextStart(), line->GetTextSpan(), line->GetParcelIndex(), line->GetTop(),
                               std::move(glyphs));
        }
        return lines;
    }

    // The lines that end inside a word.
    static std::vector<int32_t> EndingInsideAWord(const std::vector<Line>& lines, const std::u16string& text)
    {
        std::vector<int32_t> found;
        for (size_t n = 0; n < lines.size(); ++n) {
            const int32_t end = std::get<0>(lines[n]) + std::get<1>(lines[n]);
            if (end > 0 && size_t(end) < text.size() && IsLetter(text[size_t(end) - 1]) && IsLetter(text[size_t(end)]))
                found.push_back(int32_t(n));
        }
        return found;
    }

    // The hyphenation points the linguistic layer gives the word in the
    // language: the characters before each break.
    std::vector<int32_t> PointsOf(const std::u16string& word, UID language)
    {
        InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kLinguisticManagerService, 0));
        InterfacePtr<ILinguisticManager> manager(provider, ILinguisticManager::kDefaultIID);
        InterfacePtr<ILanguageData> data(m_db, language, ILanguageData::kDefaultIID);
        InterfacePtr<IHyphenationService> service(manager && data ? manager->QueryHyphenationService(data.get())
                                                                  : nullptr);
        std::vector<int32_t> points;
        if (!service)
            return points;
        HyphenationResult* result = service->Hyphenate(WordRecord{word.data(), int32_t(word.size())}, 1, 1);
        for (int32_t i = 0; result && i < result->CountPoints(); ++i)
            points.push_back(result->GetPosition(i) + 1); // the index of the character the break follows
        if (result)
            result->Release();
        return points;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    IDataBase* m_db = nullptr;
};

// In narrow columns the English lines end at hyphenation points, justified
// or ragged, each with its hyphen drawn after its characters; with no
// language named nothing is hyphenated (only a word wider than its column
// is split, anywhere). The ragged lines are set at their natural widths,
// so there the hyphen stays inside the column; a justified line ends with
// its hyphen at the column's right edge.
TEST_F(HyphenatedLines, NarrowColumnsEndLinesAtHyphensInTheParagraphsLanguage)
{
    const std::u16string text(kText);
    const UID english = Language(kEnglishUSA, "English: USA");
    struct Case {
        int32_t alignment;
        double column;
    };
    const Case kCases[] = {{3, 90}, {3, 120}, {3, 150}, {0, 120}, {0, 200}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << ", column " << c.column);
        const UID story = Story(c.column, english, 1, c.alignment);
        const std::vector<Line> lines = Wax(story);
        ASSERT_GT(lines.size(), 5u);
        int32_t at = 0;
        for (const Line& l : lines) {
            EXPECT_EQ(std::get<0>(l), at) << "the lines cover the text: a span counts only characters";
            at += std::get<1>(l);
        }
        const std::vector<int32_t> hyphenated = EndingInsideAWord(lines, text);
        EXPECT_GE(hyphenated.size(), 2u) << "lines end at hyphenation points";
        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        for (const int32_t n : hyphenated) {
            SCOPED_TRACE(n);
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            const int32_t end = line->GetTextStart() + line->GetTextSpan();
            // The line ends at a point the linguistic layer gives its word.
            size_t from = size_t(end), to = size_t(end);
            while (from > 0 && IsLetter(text[from - 1]))
                --from;
            while (to < text.size() && IsLetter(text[to]))
                ++to;
            const std::vector<int32_t> points = PointsOf(text.substr(from, to - from), english);
            EXPECT_NE(std::find(points.begin(), points.end(), end - int32_t(from)), points.end())
                << "a hyphenation point of " << std::string(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(to));
            InterfacePtr<IWaxRun> hyphen(line->QueryRun(line->GetRunCount() - 1));
            ASSERT_TRUE(hyphen);
            EXPECT_EQ(hyphen->GetTextSpan(), 0) << "the hyphen stands for no character";
            ASSERT_EQ(hyphen->GetGlyphCount(), 1);
            const fontrel::FontHandle font = fontrel::FindFont(fontrel::GetFontDatabase(),
                                                               hyphen->GetFontPostScriptName().GetPlatformString());
            ASSERT_NE(font, 0u);
            uint32_t faceGlyph = 0;
            fontrel::FaceOfGlyph(font, fontrel::GlyphForChar(font, u'-'), &faceGlyph);
            EXPECT_EQ(hyphen->GetGlyphID(0), faceGlyph) << "the hyphen glyph";
            EXPECT_EQ(hyphen->GetGlyphTextIndex(0), end - 1) << "at the character it follows";
            EXPECT_GT(double(hyphen->GetGlyphWidth(0)), 0);
            // After the last character.
            InterfacePtr<IWaxRun> before(line->QueryRun(line->GetRunCount() - 2));
            ASSERT_TRUE(before);
            const int32_t g = before->GetGlyphCount() - 1;
            EXPECT_EQ(before->GetGlyphTextIndex(g), end - 1);
            EXPECT_NEAR(double(hyphen->GetGlyphX(0)), double(before->GetGlyphX(g)) + double(before->GetGlyphWidth(g)),
                        1e-3);
            if (c.alignment == 0) {
                EXPECT_LE(double(hyphen->GetGlyphX(0)) + double(hyphen->GetGlyphWidth(0)), c.column + 1e-3)
                    << "inside the column";
            } else if (text.substr(size_t(line->GetTextStart()), size_t(line->GetTextSpan())).find(u' ') !=
                       std::u16string::npos) {
                // (A line of one word piece keeps the single-word alignment: left.)
                EXPECT_NEAR(double(hyphen->GetGlyphX(0)) + double(hyphen->GetGlyphWidth(0)), c.column, 1e-3)
                    << "a justified line ends with its hyphen at the column's right edge";
            }
        }
        // The lines that do not end inside a word carry no hyphen run.
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            if (std::find(hyphenated.begin(), hyphenated.end(), n) != hyphenated.end())
                continue;
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            for (int32_t r = 0; r < line->GetRunCount(); ++r)
                EXPECT_GT(InterfacePtr<IWaxRun>(line->QueryRun(r))->GetTextSpan(), 0) << "line " << n;
        }

        const std::vector<Line> plain = Wax(Story(c.column, kInvalidUID, 1, c.alignment));
        for (const int32_t n : EndingInsideAWord(plain, text)) {
            const std::u16string line = text.substr(size_t(std::get<0>(plain[size_t(n)])),
                                                    size_t(std::get<1>(plain[size_t(n)])));
            EXPECT_EQ(line.find(u' '), std::u16string::npos)
                << "no language, no hyphenation: only a word wider than the column splits (line " << n << ")";
        }
    }
}

// The language is the text's own: a paragraph that names none hyphenates
// only the words of the stretch that names English.
TEST_F(HyphenatedLines, AWordIsHyphenatedInTheLanguageOfItsOwnText)
{
    const std::u16string text(kText);
    const int32_t from = 100, to = 400;
    const std::vector<Line> lines = Wax(Story(120, Language(kEnglishUSA, "English: USA"), 1, 3, from, to));
    const std::vector<int32_t> hyphenated = EndingInsideAWord(lines, text);
    EXPECT_GE(hyphenated.size(), 2u);
    for (const int32_t n : hyphenated) {
        const int32_t end = std::get<0>(lines[size_t(n)]) + std::get<1>(lines[size_t(n)]);
        EXPECT_GT(end, from) << "line " << n;
        EXPECT_LT(end, to) << "line " << n;
    }
}

// Letters typed one after another into a hyphenated paragraph and some
// taken out again, each recomposed over the break records the composer
// keeps of the paragraph: every step sets the lines and glyphs of its text
// composed afresh in a new story.
TEST_F(HyphenatedLines, LettersTypedOneAfterAnotherSetTheLinesOfTheirTextComposedAfresh)
{
    const UID english = Language(kEnglishUSA, "English: USA");
    for (const int32_t alignment : {3, 0}) {
        SCOPED_TRACE(alignment);
        std::u16string text(kText);
        const UID story = Story(110, english, 1, alignment);
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        std::vector<std::pair<std::u16string, std::vector<Line>>> steps;
        const std::u16string typed = u"unquestionably ";
        for (size_t k = 0; k < typed.size(); ++k) {
            model->Insert(int32_t(150 + k), WideString(typed.substr(k, 1)));
            text.insert(150 + k, typed.substr(k, 1));
            frames->Recompose();
            steps.emplace_back(text, Wax(story));
        }
        for (int k = 0; k < 4; ++k) {
            model->Delete(152, 1);
            text.erase(152, 1);
            frames->Recompose();
            steps.emplace_back(text, Wax(story));
        }
        for (const auto& [stepText, lines] : steps)
            EXPECT_EQ(Wax(Story(110, english, 1, alignment, 0, -1, stepText)), lines)
                << std::string(stepText.begin(), stepText.begin() + 200);
        EXPECT_GE(EndingInsideAWord(steps.back().second, steps.back().first).size(), 2u);
    }
    EXPECT_EQ(m_host.Model().LastError(), "");
}

// Text typed into a hyphenated paragraph, undone and redone: the same
// lines, glyphs and stored bytes each way.
TEST_F(HyphenatedLines, AnEditAndItsUndoReflowToTheSameLinesAndBytes)
{
    const std::u16string text(kText);
    const UID story = Story(110, Language(kEnglishUSA, "English: USA"), 2);
    const std::vector<Line> before = Wax(story);
    ASSERT_GE(EndingInsideAWord(before, text).size(), 2u);
    const std::vector<uint8_t> stored = host::testing::OneStringForm(*static_cast<host::DataBase*>(m_db), story);

    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<ICommand> typed(model->CreateInsertCmd(40, WideString(u"incomprehensibly ")));
    ASSERT_EQ(CmdUtils::ProcessCommand(typed.get()), 0);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    frames->Recompose();
    const std::vector<Line> edited = Wax(story);
    EXPECT_NE(edited, before);
    std::u16string editedText = text;
    editedText.insert(40, u"incomprehensibly ");
    EXPECT_GE(EndingInsideAWord(edited, editedText).size(), 2u);

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    frames->Recompose();
    EXPECT_EQ(Wax(story), before) << "undone";
    EXPECT_EQ(host::testing::OneStringForm(*static_cast<host::DataBase*>(m_db), story), stored);
    ASSERT_EQ(cmds->Redo(), 0);
    frames->Recompose();
    EXPECT_EQ(Wax(story), edited) << "redone";
    EXPECT_EQ(m_host.Model().LastError(), "");
}

} // namespace
} // namespace linwright::test
