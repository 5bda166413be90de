// Splay trees, bottom-up. Every walk is iterative: a splay tree can be a
// single long path.
#include "Required/Skirtline/kernel/planar/SplayTree.h"

#include "Required/Skirtline/kernel/planar/Runtime.h"

namespace skirtline::planar {
namespace {

// Keeps keyed nodes in a search tree that moves the node it last worked on to the root, so
// repeated access to nearby keys stays cheap. Searching, inserting, deleting and stepping are
// built from a splay, which lifts a node to the root by rotations, and from split and join, which
// cut a root from its subtrees or tie two trees under one node. The root changes with nearly every
// call, but no separate root is stored: callers may keep any node still in the tree. Nodes are
// made and freed singly, and one must be unlinked before it is freed.
bool Seed(const sptnode* i)
{
    return i != nullptr && i->left == nullptr && i->right == nullptr && i->p == nullptr;
}

bool Leaf(const sptnode* i)
{
    return i != nullptr && i->left == nullptr && i->right == nullptr;
}

// Rotates x above its parent.
void Rotate(sptnode* x)
{
    // x must have a parent. The subtree between x and p in key order changes sides, which keeps
    // the in-order sequence intact.
    sptnode* p = x->p;
    sptnode* g = p->p;
    if (p->left == x) {
        p->left = x->right;
        if (x->right != nullptr)
            x->right->p = p;
        x->right = p;
    } else if (p->right == x) {
        p->right = x->left;
        if (x->left != nullptr)
            x->left->p = p;
        x->left = p;
    } else {
        raise1(kPlanarPrecondition, "(\"sptsplay: p -> lr\", 0)");
    }
    p->p = x;
    x->p = g;
    if (g != nullptr) {
        // g still points to p here, which shows the side x must take.
        if (g->left == p)
            g->left = x;
        else if (g->right == p)
            g->right = x;
        else
            raise1(kPlanarPrecondition, g->left == nullptr ? "(\"sptlsplay: p -> lr\", 0)" : "(\"sptrsplay: p -> lr\", 0)");
    }
}

int CompareKey(uint32_t key, const sptnode* node)
{
    // Two comparisons instead of a subtraction, which would wrap: 0xFFFFFFFF against 1 gives 1,
    // not a negative number.
    return (key > node->key) - (key < node->key);
}

sptnode* Min(sptnode* t)
{
    while (t->left != nullptr)
        t = t->left;
    return t;
}

sptnode* Max(sptnode* t)
{
    while (t->right != nullptr)
        t = t->right;
    return t;
}

} // namespace

sptnode* sptcre(uint32_t key, int32_t n)
{
    if (!(n >= 0))
        raise1(kPlanarPrecondition, "(\"sptcre\", n >= 0)");
    auto* node = static_cast<sptnode*>(malloc1(sizeof(sptnode) + static_cast<size_t>(n)));
    node->left = node->right = node->p = nullptr;
    node->key = key;
    return node;
}

// The node doesn't record its payload size, so n must be the value given to sptcre.
void sptdes(sptnode* i, int32_t n)
{
    if (!Seed(i))
        raise1(kPlanarPrecondition, "(\"sptdes\", SPTSEEDITEM(i))");
    free1(i, sizeof(sptnode) + static_cast<size_t>(n));
}

sptnode* sptsplay(sptnode* x)
{
    if (x == nullptr)
        raise1(kPlanarPrecondition, "(\"sptsplay\", x)");
    while (x->p != nullptr) {
        sptnode* p = x->p;
        sptnode* g = p->p;
        if (p->left != x && p->right != x)
            raise1(kPlanarPrecondition, "(\"sptsplay: p -> lr\", 0)");
        if (g == nullptr) {
            Rotate(x);
        } else if ((g->left == p) == (p->left == x)) {
            // x and p lean the same way: turning p over g first roughly halves the depth of the
            // path walked. Rotating x twice would also bring it to the root but leave a long path
            // long.
            Rotate(p);
            Rotate(x);
        } else {
            Rotate(x);
            Rotate(x);
        }
    }
    return x;
}

// Key order is not checked: everything in s1 must sort before i and everything in s2 after it.
sptnode* sptjoin(sptnode* s1, sptnode* i, sptnode* s2)
{
    if (!(s1 == nullptr || s1->p == nullptr))
        raise1(kPlanarPrecondition, "(\"sptjoin\", !s1 || !s1->p)");
    if (!Leaf(i))
        raise1(kPlanarPrecondition, "(\"sptjoin\", SPTLEAFITEM(i))");
    if (!(s2 == nullptr || s2->p == nullptr))
        raise1(kPlanarPrecondition, "(\"sptjoin\", !s2 || !s2->p)");
    i->left = s1;
    i->right = s2;
    if (s1 != nullptr)
        s1->p = i;
    if (s2 != nullptr)
        s2->p = i;
    return i;
}

// i should be a root, as its parent link is left alone. A null l or r still detaches that subtree
// without handing it out.
sptnode* sptsplit(sptnode** l, sptnode* i, sptnode** r)
{
    if (i == nullptr)
        raise1(kPlanarPrecondition, "(\"sptsplit\", i)");
    sptnode* a = i->left;
    sptnode* b = i->right;
    if (a != nullptr)
        a->p = nullptr;
    if (b != nullptr)
        b->p = nullptr;
    i->left = i->right = nullptr;
    if (l != nullptr)
        *l = a;
    if (r != nullptr)
        *r = b;
    return i;
}

sptnode* sptfnd(uint32_t key, sptnode* t, sptcmp compare, int mode, void* user)
{
    if (t == nullptr)
        return nullptr;
    sptnode* node = sptsplay(t);
    for (;;) {
        const int c = compare != nullptr ? compare(&key, node, user) : CompareKey(key, node);
        if (c == 0)
            return sptsplay(node);
        sptnode* child = c < 0 ? node->left : node->right;
        if (child != nullptr) {
            node = child;
            continue;
        }
        // A miss splays the last node reached too, so even a null answer reshapes the tree.
        sptsplay(node);
        if (c < 0) {
            if (mode == 1)
                return node;
            // With node at the root, its left subtree holds exactly the smaller keys. Among 10, 20
            // and 30, a search for 15 that ends at 20 answers 10 here.
            if (mode == -1 && node->left != nullptr)
                return sptsplay(Max(node->left));
            return nullptr;
        }
        if (mode == -1)
            return node;
        if (mode == 1 && node->right != nullptr)
            return sptsplay(Min(node->right));
        return nullptr;
    }
}

sptnode* sptins(sptnode* i, sptnode* t, sptcmp compare, void* user)
{
    if (!(i != nullptr && i->p == nullptr))
        raise1(kPlanarPrecondition, "(\"sptins\", SPTROOTITEM(i1))");
    if (t == nullptr)
        return i;
    sptnode* node = sptsplay(t);
    for (;;) {
        const int c = compare != nullptr ? compare(i, node, user) : CompareKey(i->key, node);
        if (c == 0)
            raise1(kPlanarPrecondition, "(\"sptins: duplicate item\", 0)");
        // A reference to the link itself, so the assignment below attaches i to the tree.
        sptnode*& child = c < 0 ? node->left : node->right;
        if (child == nullptr) {
            child = i;
            i->p = node;
            break;
        }
        node = child;
    }
    return sptsplay(i);
}

// Answers the root of what remains, or null, and leaves i without links, ready for sptdes or
// another sptins. Deleting 3 from 1, 2, 3, 4 splits off {1, 2} and {4}, then joins them under 2.
sptnode* sptdel(sptnode* i)
{
    if (i == nullptr)
        raise1(kPlanarPrecondition, "(\"sptdel\", i)");
    sptsplay(i);
    sptnode* l = nullptr;
    sptnode* r = nullptr;
    sptsplit(&l, i, &r);
    if (l == nullptr)
        return r;
    if (r == nullptr)
        return l;
    sptnode* m = sptlst(l);
    sptnode* ml = nullptr;
    // m is the largest of l and now its root, so it has no right subtree to hand out.
    sptsplit(&ml, m, nullptr);
    return sptjoin(ml, m, r);
}

sptnode* sptdd(sptnode* i, int32_t n)
{
    if (i == nullptr)
        raise1(kPlanarPrecondition, "(\"sptdd\", i)");
    sptnode* rest = sptdel(i);
    sptdes(i, n);
    return rest;
}

sptnode* sptfst(sptnode* t)
{
    // The inner splay makes t the root, so that Min sees the whole tree; the outer one pays for
    // the walk down.
    return t != nullptr ? sptsplay(Min(sptsplay(t))) : nullptr;
}

sptnode* sptlst(sptnode* t)
{
    return t != nullptr ? sptsplay(Max(sptsplay(t))) : nullptr;
}

sptnode* sptnxt(sptnode* x, int wrap)
{
    sptsplay(x);
    if (x->right != nullptr)
        return sptsplay(Min(x->right));
    // x is the largest. With wrap 1 the smallest follows, which is x itself in a tree of one node,
    // so a wrapping loop needs its own end test.
    return wrap == 1 ? sptfst(x) : nullptr;
}

// Unlike the other walks this one doesn't splay: the tree keeps its shape, and each call visits
// every node.
int32_t sptcnt(sptnode* t)
{
    if (t == nullptr)
        return 0;
    while (t->p != nullptr)
        t = t->p;
    // In order through the parent links.
    int32_t count = 0;
    sptnode* node = Min(t);
    while (node != nullptr) {
        ++count;
        if (node->right != nullptr) {
            node = Min(node->right);
            continue;
        }
        sptnode* from = node;
        node = node->p;
        // Ancestors reached from their right child were counted before that subtree. The first one
        // reached from its left is next; climbing past the root ends the count.
        while (node != nullptr && node->right == from) {
            from = node;
            node = node->p;
        }
    }
    return count;
}

} // namespace skirtline::planar
