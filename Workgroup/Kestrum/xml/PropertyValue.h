// PropertyValue: the typed value of a WebDAV property. Each value has one
// owner and is copied with Clone.
#pragma once

#include <memory>
#include <ostream>

namespace kestrum {

class PropertyValue {
public:
    virtual ~PropertyValue() = default;
    virtual bool IsValid() const = 0;
    virtual void Dump(std::ostream& out) const = 0;
    // A new copy of the same kind, owned by the caller.
    virtual std::unique_ptr<PropertyValue> Clone() const = 0;

protected:
    PropertyValue() = default;
    PropertyValue(const PropertyValue&) = default;
    PropertyValue& operator=(const PropertyValue&) = default;
};

} // namespace kestrum
