// The objects anchored in a story as the measure finds them: an item
// anchored at an object character gives its frame's width and its height
// above the baseline; a character with no item anchored, or an item
// without bounds, gives none.
#include "Required/Linwright/measure/HostInlineObjects.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace linwright::test {
namespace {

constexpr ClassID kTestAnchoredFrame{0xfe9a};
constexpr ClassID kTestAnchoredNoBounds{0xfe9b};
constexpr ImplementationID kTestAnchoredItemImpl{0xfe9a};
constexpr ImplementationID kTestAnchoredBoundsImpl{0xfe9b};

// Adds nothing to COwnedItem; it gives the two test classes an owned item that can be registered
// under a test id.
class CTestAnchoredItem : public COwnedItem {
public:
    using COwnedItem::COwnedItem;
};

// A frame 30 wide standing 20 above the baseline and 5 below it.
class CTestAnchoredBounds : public CZelImplementation<IItemBounds> {
public:
    explicit CTestAnchoredBounds(IZelUnknown* boss) : CZelImplementation(boss) {}
    // One unit larger on each side than the path box: a measure taken from this box would give 32
    // by 21 instead of 30 by 20.
    ZelRect GetStrokeBoundingBox(const ZelMatrix&) override { return ZelRect{-1, -21, 31, 6}; }
    ZelRect GetPathBoundingBox(const ZelMatrix&) override { return ZelRect{0, -20, 30, 5}; }
};

TEST(HostInlineObjects, AnAnchoredItemGivesItsFramesWidthAndHeight)
{
    win32::TempFolder folder;
    // Set before the host starts and unset after the inner block has destroyed it, so the
    // workspace path stays in the temporary folder.
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    {
        host::PlugInHost h;
        ASSERT_EQ(host::RegisterHostParts(h), "");
        // Each call of Class gives an error text, empty on success, and the two are joined, so a
        // failure of either shows up in the comparison. The second class has an owned item but no
        // bounds interface.
        ASSERT_EQ(h.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CTestAnchoredItem>(kTestAnchoredItemImpl);
            r.Implementation<CTestAnchoredBounds>(kTestAnchoredBoundsImpl);
            return r.Class(kTestAnchoredFrame, kInvalidClass,
                           {{IOwnedItem::kDefaultIID.Get(), kTestAnchoredItemImpl.Get()},
                            {IItemBounds::kDefaultIID.Get(), kTestAnchoredBoundsImpl.Get()}}) +
                   r.Class(kTestAnchoredNoBounds, kInvalidClass,
                           {{IOwnedItem::kDefaultIID.Get(), kTestAnchoredItemImpl.Get()}});
        }),
                  "");
        ASSERT_EQ(h.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        ASSERT_EQ(handler->New(&document), 0);
        IDataBase* db = document.GetDataBase();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        // Object characters stand at 1, 3 and 4. Items are anchored at 1 and 4 only, which leaves
        // 3 as an object character without an item.
        model->Insert(0, WideString(u"a\ufffcb\ufffc\ufffc"));
        InterfacePtr<IOwnedItemStrand> owned(
            static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        ASSERT_TRUE(owned->AnchorItem(1, db->NewUID(kTestAnchoredFrame)));
        ASSERT_TRUE(owned->AnchorItem(4, db->NewUID(kTestAnchoredNoBounds)));

        HostInlineObjects objects(model.get());
        struct Case {
            int32_t at;
            bool found;
        };
        // 0 is a plain letter, 3 has no item, 4 has an item without bounds, -1 is refused before
        // the strand is asked and 99 lies past the five characters.
        const Case cases[] = {{1, true}, {0, false}, {3, false}, {4, false}, {-1, false}, {99, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.at);
            // Neither start value can be a result, since sizes are never below 0, so a hit has to
            // write both.
            double width = -1, height = -1;
            EXPECT_EQ(objects.InlineSize(c.at, &width, &height), c.found);
            if (c.found) {
                EXPECT_DOUBLE_EQ(width, 30);
                EXPECT_DOUBLE_EQ(height, 20);
            }
        }
        double width = 0, height = 0;
        EXPECT_FALSE(HostInlineObjects(nullptr).InlineSize(1, &width, &height)) << "no story";
        h.ShutDown();
    }
    unsetenv("VELTRANE_WORKSPACE");
}

} // namespace
} // namespace linwright::test
