// Point bins and splay trees of the planar-map layer.
#include "Required/Skirtline/kernel/planar/PointBins.h"
#include "Required/Skirtline/kernel/planar/Runtime.h"
#include "Required/Skirtline/kernel/planar/SplayTree.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace skirtline::planar {
namespace {

struct Item {
    iplpnt p;
    Item* next = nullptr;
};

void ItemPoint(iplbinitem i, iplpnt* out)
{
    *out = static_cast<Item*>(i)->p;
}
iplbinitem ItemNext(iplbinitem i)
{
    return static_cast<Item*>(i)->next;
}
void SetItemNext(iplbinitem i, iplbinitem next)
{
    static_cast<Item*>(i)->next = static_cast<Item*>(next);
}

class Planar : public ::testing::Test {
protected:
    void SetUp() override { alloc1init(nullptr); }
    void TearDown() override { alloc1flush(); }
};

TEST_F(Planar, BinsGridFollowsTheCount)
{
    Item fallback{{0, 0}};
    iplbin* b = iplbincre(&fallback, &ItemPoint, &ItemNext, &SetItemNext);
    std::vector<Item> items(30);
    for (int i = 0; i < 10; ++i)
        items[static_cast<size_t>(i)].p = {i * 10, (i * 37) % 100};
    EXPECT_EQ(iplbinfin(b, &items[0].p), &fallback); // no grid yet
    for (int i = 0; i < 10; ++i)
        iplbinins(b, &items[static_cast<size_t>(i)]);
    iplbinbld(b);
    EXPECT_EQ(b->m, 3);
    // Rebuilds when n passes 18 or falls below 5.
    for (int i = 10; i < 18; ++i)
        iplbinins(b, &items[static_cast<size_t>(i)]);
    iplbinrebld(b);
    EXPECT_EQ(b->m, 3);
    iplbinins(b, &items[18]);
    iplbinrebld(b);
    EXPECT_EQ(b->m, 4);
    // A point far outside clamps to an edge cell and still finds an item.
    const iplpnt far{-1000000, 5000000};
    EXPECT_NE(iplbinfin(b, &far), nullptr);
    EXPECT_NE(iplbinfin(b, &far), &fallback);
    iplbindes(b);
}

TEST_F(Planar, BinsOfOnePointAndTies)
{
    iplbin* b = iplbincre(nullptr, &ItemPoint, &ItemNext, &SetItemNext);
    std::vector<Item> same(4);
    for (Item& it : same) {
        it.p = {7, 7};
        iplbinins(b, &it);
    }
    iplbinbld(b);
    EXPECT_EQ(b->m, 2);
    EXPECT_EQ(b->cellWidth, 1);
    EXPECT_EQ(b->cellHeight, 1);
    EXPECT_EQ(iplbincel(b, {7, 7}), 0);
    iplbindes(b);

    // Nine cells 0..8 (column by column); items in cells 0 and 2 only. From
    // cell 1 both are one step away: the later cell wins.
    iplbin* c = iplbincre(nullptr, &ItemPoint, &ItemNext, &SetItemNext);
    std::vector<Item> grid(9);
    for (int i = 0; i < 9; ++i) {
        grid[static_cast<size_t>(i)].p = {0, i == 8 ? 8 : (i < 4 ? 0 : 8)};
        iplbinins(c, &grid[static_cast<size_t>(i)]);
    }
    iplbinbld(c);
    ASSERT_EQ(c->m, 3);
    // Box x 0..0 (width 1), y 0..8 (height 3): everything in column 0, cells 0 and 2.
    const iplpnt middle{0, 4};
    auto* found = static_cast<Item*>(iplbinfin(c, &middle));
    EXPECT_EQ(found->p.y, 8);
    iplbindes(c);
}

TEST_F(Planar, SplayTreeFindsInThreeModes)
{
    sptnode* t = nullptr;
    for (uint32_t k : {5u, 3u, 8u})
        t = sptins(sptcre(k, 4), t, nullptr, nullptr);
    EXPECT_EQ(sptfnd(4, t, nullptr, 1, nullptr)->key, 5u);
    EXPECT_EQ(sptfnd(4, t, nullptr, -1, nullptr)->key, 3u);
    EXPECT_EQ(sptfnd(4, t, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(sptfnd(8, t, nullptr, 0, nullptr)->key, 8u);
    EXPECT_EQ(sptcnt(t), 3);

    Try1Frame f;
    sptnode* dup = sptcre(3, 4);
    EXPECT_FALSE(f.Run([&] { sptins(dup, t, nullptr, nullptr); }));
    EXPECT_STREQ(f.message, "(\"sptins: duplicate item\", 0)");
    sptdes(dup, 4);

    sptnode* last = sptlst(t);
    EXPECT_EQ(sptnxt(last, 0), nullptr);
    EXPECT_EQ(sptnxt(last, 1)->key, 3u);

    sptnode* big = sptcre(2147483648u, 0);
    t = sptins(big, sptfst(last), nullptr, nullptr);
    EXPECT_EQ(sptlst(t)->key, 2147483648u); // keys compare unsigned
    EXPECT_EQ(sptfst(t)->key, 3u);

    while (t != nullptr) {
        sptnode* first = sptfst(t);
        t = sptdd(first, first->key == 2147483648u ? 0 : 4);
    }
    sptnode* only = sptcre(9, 0);
    EXPECT_EQ(sptdel(only), nullptr);
    sptdes(only, 0);
}

TEST_F(Planar, SplayTreeAgreesWithAnOrderedMap)
{
    std::mt19937 rng(8u);
    std::map<uint32_t, sptnode*> reference;
    sptnode* t = nullptr;
    for (int step = 0; step < 4000; ++step) {
        const uint32_t key = rng() % 300;
        auto it = reference.find(key);
        if (it == reference.end()) {
            sptnode* n = sptcre(key, 8);
            t = sptins(n, t, nullptr, nullptr);
            reference[key] = n;
        } else {
            t = sptdd(it->second, 8);
            reference.erase(it);
        }
        if (t == nullptr)
            continue;
        const uint32_t probe = rng() % 300;
        auto above = reference.lower_bound(probe);
        sptnode* f = sptfnd(probe, t, nullptr, 1, nullptr);
        if (above == reference.end())
            EXPECT_EQ(f, nullptr);
        else
            EXPECT_EQ(f->key, above->first);
        t = f != nullptr ? f : t;
        ASSERT_EQ(sptcnt(t), static_cast<int32_t>(reference.size()));
    }
    while (t != nullptr) {
        sptnode* first = sptfst(t);
        t = sptdd(first, 8);
    }
}

} // namespace
} // namespace skirtline::planar
