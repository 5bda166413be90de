// An engine element that counts its deletions, for tests of who frees an
// element.
#pragma once

#include "Platform/Orvelle/Element.h"

#include <cstdint>

namespace quennet::test {

class CountedElement final : public orvelle::Element {
public:
    CountedElement(int32_t code, uint32_t id, int& deletes) : Element(code), m_deletes(deletes) { SetId(id); }
    ~CountedElement() override { ++m_deletes; }

private:
    int& m_deletes;
};

} // namespace quennet::test
