// The view-resource reader and the dialog script on their own.
#include "Platform/Vistrel/VistrelPart.h"

#include <gtest/gtest.h>

namespace {

// A view resource as the resource tool writes typed items (little-endian).
std::vector<uint8_t> View(uint32_t widgets, const std::vector<std::pair<uint32_t, std::string>>& items)
{
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto str8 = [&](const std::string& s) {
        b.push_back(uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    };
    u32(0x8116);
    u32(0x8102);
    b.insert(b.end(), {0x72, 0x01, 0xaa, 0x00}); // 370 by 170
    str8("ServerLogin");
    u32(widgets);
    for (const auto& [id, text] : items) {
        u32(0x629);
        u32(id);
        u32(1);
        str8(text);
    }
    return b;
}

TEST(ViewResource, ReadsTheDialogAndItsWidgetsAndRefusesDamage)
{
    vistrel::ViewSpec v;
    const auto good = View(2, {{0x8105, "Realm"}, {0x8106, ""}});
    ASSERT_TRUE(vistrel::ParseViewResource(good, v));
    EXPECT_EQ(v.dialogClass, ClassID(0x8116));
    EXPECT_EQ(v.width, 370);
    EXPECT_EQ(v.height, 170);
    EXPECT_EQ(v.title, "ServerLogin");
    ASSERT_EQ(v.widgets.size(), 2u);
    EXPECT_EQ(v.widgets[0].text, "Realm");
    EXPECT_EQ(v.widgets[1].id, WidgetID(0x8106));

    for (size_t cut = 0; cut < good.size(); ++cut) {
        SCOPED_TRACE(cut);
        vistrel::ViewSpec cutView;
        EXPECT_FALSE(vistrel::ParseViewResource(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), cutView));
    }
    auto extra = good;
    extra.push_back(0);
    EXPECT_FALSE(vistrel::ParseViewResource(extra, v)) << "bytes left over";
    EXPECT_FALSE(vistrel::ParseViewResource(View(3, {{1, "a"}, {2, "b"}}), v)) << "fewer widgets than counted";
    EXPECT_FALSE(vistrel::ParseViewResource(View(uint32_t(vistrel::kMaxWidgets + 1), {}), v));
}

TEST(DialogScript, AnswersGoToTheirDialogInOrderAndTheRestIsUnexpected)
{
    vistrel::DialogScript script;
    script.Expect({"Login", {{0x8100, "a"}}, kOKButtonWidgetID});
    script.Expect({"", {}, kCancelButtonWidgetID}); // any dialog
    script.Expect({"Login", {{0x8100, "b"}}, kOKButtonWidgetID});
    vistrel::DialogAnswer a;
    ASSERT_TRUE(script.Take("Login", a));
    EXPECT_EQ(a.type.front().second, "a");
    ASSERT_TRUE(script.Take("Other", a));
    EXPECT_EQ(a.press, kCancelButtonWidgetID);
    EXPECT_FALSE(script.Take("Other", a));
    EXPECT_EQ(script.Unexpected(), 1);
    ASSERT_TRUE(script.Take("Login", a));
    EXPECT_EQ(a.type.front().second, "b");
    EXPECT_EQ(script.Pending(), 0u);
}

} // namespace
