// Faces: the merge links are followed with path compression.
#include "Required/Skirtline/kernel/sweep/Faces.h"

namespace skirtline::sweep {

Face* representative(Face* face)
{
    Face* root = face;
    while (root->merged != nullptr)
        root = root->merged;
    while (face != root) {
        Face* next = face->merged;
        face->merged = root;
        face = next;
    }
    return root;
}

} // namespace skirtline::sweep
