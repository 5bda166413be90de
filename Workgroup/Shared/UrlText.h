// URL text: escaping of path segments, unescaping, local names from URL
// text and back, and the host test for trusted servers.
#pragma once

#include <string>
#include <string_view>

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Every byte below 0x20 or above 0x7E and each of  "#$%&/:;<=>?@[\]^_`{|}~
// and space becomes %XX (upper-case hexadecimal); all other bytes stay.
std::string EscapeURLSegment(std::string_view bytes);

// Each %XX (either case) becomes its byte; a "%" without two hexadecimal
// digits after it stays as it is. With keepSlash, %2F and %2f stay escaped.
std::string UnescapeURL(std::string_view text, bool keepSlash);

// Text in the system's ANSI code page to escaped UTF-8.
std::string AnsiToEscapedUTF8(std::string_view text);

// URL text to a local name in the ANSI code page: unescaped, read as UTF-8
// when the unescaped bytes are valid UTF-8 and as Windows-1252 otherwise;
// the empty text when a character has no equivalent in the code page.
std::string Cp1252ToAnsi(std::string_view url);

// The local name of a replica for a URL segment: Cp1252ToAnsi's, unless that
// would not give the segment's bytes back on the way out (not UTF-8, not in
// the code page), would hold a control character, or would read as such a
// name: then the segment's bytes escaped ("caf%E9.mrbd"), which
// LocalPathToURLPath hands back as they are. A replica's URL therefore
// names the server's own member.
std::string ReplicaLocalName(std::string_view segment);

// A relative local path (backslash-separated, ANSI) to a URL path: each
// component escaped, joined with "/"; a leading or doubled backslash gives a
// slash of its own. A component that is a kept escaped name goes as it is.
std::string LocalPathToURLPath(std::string_view path);

// The host a connection to url reaches: after "://" when present, the
// authority up to the first "/", "?", "#" or "\", without user information
// (up to the last "@") and without the port. An IPv6 literal keeps its
// brackets.
void GetURLHost(std::string_view url, std::string& host);

// True when the url's host (GetURLHost) ends with the trusted domain suffix,
// compared case-sensitively. A host equal to the domain without its leading
// dot does not match; without a configured suffix nothing matches. A
// backslash in the authority (before the first "/", "?" or "#") matches
// nothing: readers disagree on where such a host ends.
bool HostHasDomainSuffix(std::string_view url);

// The trusted domain suffix, a dot followed by a domain name (".example.org");
// a setting of the program, empty until it is set.
void SetTrustedDomainSuffix(std::string suffix);
std::string GetTrustedDomainSuffix();
