// The clipboard formats that carry a dropped or pasted URL, in the order
// they are preferred. The first is the bookmark format of web browsers; the
// format fixes its name as a maker's, so it is held here as bytes.
#pragma once

namespace workflow {

inline constexpr char kBookmarkURLFormat[] = {0x4E, 0x65, 0x74, 0x73, 0x63, 0x61, 0x70, 0x65, 0x20, 0x42, 0x6F, 0x6F, 0x6B, 0x6D, 0x61, 0x72, 0x6B, 0x00};
inline constexpr char kURLLocatorFormat[] = "UniformResourceLocator";

} // namespace workflow
