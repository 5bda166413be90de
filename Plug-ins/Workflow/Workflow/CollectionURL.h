// The absolute URL of a collection member as Kestrum lists it (GetURL
// before decoding): a path gets the opening URL's scheme and host in
// front (and a "/" when it has none); an absolute URL whose scheme differs
// in length from the opening one's takes the opening one's scheme.
#pragma once

#include <string>

namespace workflow {

// base: the opening URL cut before its third "/" (scheme and host).
std::string CollectionMemberURL(const std::string& base, const std::string& listed);

} // namespace workflow
