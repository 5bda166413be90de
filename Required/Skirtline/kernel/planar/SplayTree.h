// Splay trees: small ordered maps (a face's winding counts keyed by curve
// group) in self-adjusting search trees. A tree is named by any of its nodes:
// every operation splays the node it is given to the root first. Keys order as
// unsigned integers unless a compare function is given. Checks raise code 2.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skirtline::planar {

// A node; its payload of n caller bytes follows it.
struct sptnode {
    sptnode* left;
    sptnode* right;
    sptnode* p;
    uint32_t key;
};

inline void* sptpayload(sptnode* node)
{
    return node + 1;
}

// compare (item or key, node, user) answers negative, 0 or positive; a null
// compare orders by key.
using sptcmp = int (*)(const void* itemOrKey, const sptnode* node, void* user);

sptnode* sptcre(uint32_t key, int32_t n);
void sptdes(sptnode* i, int32_t n);
sptnode* sptsplay(sptnode* x);
sptnode* sptjoin(sptnode* s1, sptnode* i, sptnode* s2);
sptnode* sptsplit(sptnode** l, sptnode* i, sptnode** r);
// mode 0: an equal node; 1: equal or the smallest larger; -1: equal or the
// largest smaller. With a compare function, key is passed to it as a pointer
// to the key value.
sptnode* sptfnd(uint32_t key, sptnode* t, sptcmp compare, int mode, void* user);
sptnode* sptins(sptnode* i, sptnode* t, sptcmp compare, void* user);
sptnode* sptdel(sptnode* i);
sptnode* sptdd(sptnode* i, int32_t n);
sptnode* sptfst(sptnode* t);
sptnode* sptlst(sptnode* t);
sptnode* sptnxt(sptnode* x, int wrap);
int32_t sptcnt(sptnode* t);

} // namespace skirtline::planar
