// Warichu runs driven inside their child story: each run's source units
// become host characters from the story's cursor on, and warichu is set
// over them once the story is finished.
#include "Plug-ins/Filters/Quennet/attributes/WarichuRunMapper.h"
#include "Plug-ins/Filters/Quennet/attributes/testing/AttributeFixture.h"

#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"
#include "Plug-ins/Filters/Quennet/StoryDrivers.h"
#include "Plug-ins/Filters/Quennet/testing/StoryStandIns.h"

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextModel.h"

#include <deque>
#include <string>

namespace quennet {
namespace {

using namespace orvelle;
using testing::AttributeFixture;
using testing::Put;
using testing::V;

using test::SourcePiece;
using Piece = SourcePiece;

// Source units counted from the start of the child story, both ends included: {2, 7} covers six
// units.
struct WarichuSpan {
    int32_t start, end;
};
// The warichu runs are driven in the order listed, which matters: the cursor does not go back for
// a run that starts earlier.
struct ChildStory {
    std::vector<Piece> pieces;
    std::vector<WarichuSpan> warichu;
};

// NewStory makes the target text, Convert drives a source tree into it, and Pattern turns the
// resulting overrides into a string that a case can compare.
class WarichuRunMapperTest : public AttributeFixture {
protected:
    // A host story of the text.
    UIDRef NewStory(const char16_t* text)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        cmd->SetTargetDataBase(DB());
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        // The processed command lists the story it made as its first item.
        const UIDRef story(DB(), (*cmd->GetItemList())[0]);
        InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
        DB()->BeginTransaction("Text");
        model->Insert(0, WideString(text));
        DB()->EndTransaction();
        return story;
    }

    // root > parent story > the child stories, each its pieces' character
    // runs, then its warichu runs; driven into the story.
    void Convert(const UIDRef& story, const std::vector<ChildStory>& children)
    {
        // The pieces of all child stories go into one list, in the same order as their character
        // run elements, one element for each piece.
        std::deque<Piece> pieces;
        auto root = std::make_unique<Element>(2);
        auto parent = std::make_unique<Element>(EL::kORVParentStory);
        for (const ChildStory& child : children) {
            auto element = std::make_unique<Element>(EL::kORVChildStory);
            for (const Piece& piece : child.pieces) {
                pieces.push_back(piece);
                element->AddChild(std::make_unique<Element>(EL::kORVCharacterRun));
            }
            for (const WarichuSpan& r : child.warichu) {
                // Must be an ORVWarichuRun, not a plain Element with a class code as above: the
                // mapper casts to this type and does nothing if the cast fails.
                auto run = std::make_unique<ORVWarichuRun>();
                Put(*run, "GetStartCharacterPosition", V<ValueInteger32>(r.start));
                Put(*run, "GetEndCharacterPosition", V<ValueInteger32>(r.end));
                // Added first, since the mapper takes the attributes from child 0.
                run->AddChild(std::make_unique<ORVWarichuAttributes>());
                element->AddChild(std::move(run));
            }
            parent->AddChild(std::move(element));
        }
        root->AddChild(std::move(parent));

        // Declared before the driver, so the rows outlive it and stay in place for the whole
        // conversion.
        test::StoryRows rows(story, pieces);
        OrvelleDriver driver;
        driver.DriveRoot(root.get());
        driver.FinishDriving();
    }

    // 'W' for each character under warichu, '.' for the others.
    static std::string Pattern(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand> strand(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        std::string out;
        // TotalLength includes the closing return, so eight letters give a pattern of nine marks.
        for (int32_t i = 0; i < model->TotalLength(); ++i) {
            // May be null where a character has no overrides; that counts as not under warichu.
            const AttributeBossList* overrides = strand->GetOverrides(i);
            out += overrides && overrides->ContainsClass(kWarichuAttrBoss) ? 'W' : '.';
        }
        return out;
    }
};

TEST_F(WarichuRunMapperTest, AWarichuRunSetsWarichuOverTheHostCharactersOfItsSourceUnits)
{
    // Two one-byte characters, six two-byte units (three characters), then
    // Shift-JIS: a pair, a single byte and a pair (three characters).
    const Piece oneByte{"ab", 0, 2};
    // A piece gives its bytes, its encoding and its character count. Here six bytes make three
    // characters, so in the first child story the units lie at 0-1 (one-byte), 2-7 (two-byte) and
    // 8-12 (Shift-JIS).
    const Piece twoByte{std::string(6, 'x'), -2, 3};
    // The literal is split so that the letter a does not become part of the \xfa escape.
    const Piece shiftJIS{"\x93\xfa" "a" "\x96\x7b", 1, 3};
    const Piece more{"abcd", 0, 4};
    // In the last case the second child counts its units from 0 again, while its text starts at
    // host character 2. Units 0-5 are three characters, 2 to 4. Unit 9 is the lead byte of the
    // last pair, cut off from its second byte, and counts as one character; units 6-8 before it
    // hold two, so it lands on 3 + 2 + 2 = 7.
    const struct {
        const char* name;
        std::vector<ChildStory> stories;
        const char* pattern; // over "abcdefgh\r"
    } kCases[] = {
        {"six two-byte units are three characters", {{{oneByte, twoByte, shiftJIS}, {{2, 7}}}}, "..WWW...."},
        {"runs in order go on from the cursor", {{{oneByte, twoByte, shiftJIS}, {{2, 7}, {8, 12}}}}, "..WWWWWW."},
        {"a run before the cursor applies nothing", {{{oneByte, twoByte, shiftJIS}, {{8, 12}, {2, 7}}}}, ".....WWW."},
        {"a range past the story's source applies nothing", {{{oneByte, twoByte}, {{6, 20}}}}, "........."},
        {"a range past the story's text applies nothing",
         {{{oneByte, twoByte, shiftJIS, more}, {{13, 16}}}},
         "........."},
        {"the next child story starts where the last one's text ended",
         {{{oneByte}, {}}, {{twoByte, shiftJIS}, {{0, 5}, {9, 9}}}},
         "..WWW..W."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new story for each case, so that overrides from one case cannot show in the next
        // pattern.
        const UIDRef story = NewStory(u"abcdefgh");
        Convert(story, c.stories);
        EXPECT_EQ(Pattern(story), c.pattern);
    }
}

} // namespace
} // namespace quennet
