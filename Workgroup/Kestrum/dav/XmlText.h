// Reading the text of a one-element XML value such as a lock's DAV:owner:
// the raw content between the first ">" and the last "<", and the five
// predefined entities and numeric character references of XML 1.0 §4.6
// resolved back to text.
#pragma once

#include <string>
#include <string_view>

namespace kestrum {

// False (and `content` untouched) when either mark is missing or the ">"
// does not come before the "<".
bool OwnerElementContent(std::string_view xml, std::string& content);

// Entity and character references resolved; anything else kept as it is. A
// reference that does not read stays as written.
std::string UnescapeXmlText(std::string_view text);

} // namespace kestrum
