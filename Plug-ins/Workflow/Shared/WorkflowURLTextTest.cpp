// The URL and text helpers: the cases its text names, in tables.
#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"

#include "Platform/Win32/CodePages.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace workflow;

// Every row runs with forceWindows1252 false and percentEncode true, so the table covers the two
// directions chosen by unescape and none of the other settings.
TEST(WorkflowURLText, EscapingAndUnescapingPathSegments)
{
    // The result column counts only where status is 0; the empty text in the illegal URL row is
    // never compared.
    struct Case {
        const char* url;
        bool unescape;
        int32_t status;
        const char* result;
    } cases[] = {
        {"http://srv/my docs/a_b.mrbd", false, 0, "http://srv/my%20docs/a%5Fb.mrbd"},
        {"http://srv/my%20docs/a%5Fb.mrbd", true, 0, "http://srv/my docs/a_b.mrbd"},
        {"http://srv/!*'(),-.~/x", false, 0, "http://srv/!*'(),-.%7E/x"},      // ! * kept, ~ escaped
        {"http://srv/\"#$%&:;<=>@[\\]^`{|}", false, 0, "http://srv/%22%23%24%25%26%3A%3B%3C%3D%3E%40%5B%5C%5D%5E%60%7B%7C%7D"},
        {"http://srv/a/b?x=1 2", false, 0, "http://srv/a/b?x=1 2"},           // the query is copied
        {"http://srv/a//b", false, kStatusIllegalURL, ""},
        {"//a/b c", false, 0, "//a/b%20c"},                                   // no scheme: leading slashes kept
        {"http://srv/%C3%A9", true, 0, "http://srv/\xC3\xA9"},                 // UTF-8
        {"http://srv/%E9", true, 0, "http://srv/\xC3\xA9"},                    // not UTF-8: read as Windows-1252
        {"http://srv/%4/%G1", true, 0, "http://srv/%4/%G1"},                   // not escapes: kept
        {"http://srv/\xC3\xA9", false, 0, "http://srv/%C3%A9"},
    };
    // A wrong status ends the whole test at that row because of the ASSERT, while a wrong text is
    // reported and the next row still runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string out;
        ASSERT_EQ(URLTranscodePath(c.url, out, c.unescape, false, true), c.status);
        if (c.status == 0) {
            EXPECT_EQ(out, c.result);
        }
    }
}

// What the session plug-in hands on: the server's bytes of every segment
// come back out, whatever the host shows of them.
TEST(WorkflowURLText, URLsFromTheServerGoBackWithTheirOwnBytes)
{
    // The columns follow one URL through a round trip. "caf%25E9" has to stay escaped: decoded it
    // would be "caf%E9", which reads as a kept segment and would go out as the single byte E9.
    // "100%2541" may be decoded to "100%41", because %41 is a plain "A"; that text is no kept form
    // and its "%" is escaped again on the way out.
    struct Case {
        const char* fromServer;
        const char* hostForm;
        const char* goesOut;
    } cases[] = {
        {"http://srv/caf%E9.mrbd", "http://srv/caf%E9.mrbd", "http://srv/caf%E9.mrbd"},              // Latin-1
        {"http://srv/%FF%FE.mrbd", "http://srv/%FF%FE.mrbd", "http://srv/%FF%FE.mrbd"},              // not UTF-8
        {"http://srv/caf%C3%A9.mrbd", "http://srv/caf\xC3\xA9.mrbd", "http://srv/caf%C3%A9.mrbd"},   // UTF-8
        {"http://srv/nul%00.mrbd", "http://srv/nul%00.mrbd", "http://srv/nul%00.mrbd"},              // controls
        {"http://srv/a%0D%0Ab.mrbd", "http://srv/a%0D%0Ab.mrbd", "http://srv/a%0D%0Ab.mrbd"},
        {"http://srv/caf%25E9.mrbd", "http://srv/caf%25E9.mrbd", "http://srv/caf%25E9.mrbd"},        // reads as a kept one
        {"http://srv/100%2541", "http://srv/100%41", "http://srv/100%2541"},                         // a plain "%"
        {"http://srv/my%20docs/a%5Fb.mrbd", "http://srv/my docs/a_b.mrbd", "http://srv/my%20docs/a%5Fb.mrbd"},
        {"http://srv/caf\xE9/x", "http://srv/caf%E9/x", "http://srv/caf%E9/x"},                     // a raw byte
    };
    // The host form made by the first call is the input of the second, so a wrong first step would
    // also spoil the outgoing URL. The last check compares decoded bytes because the spelling may
    // change: a raw E9 byte goes out as "%E9", yet both decode to the same byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromServer);
        std::string host, out;
        ASSERT_EQ(UnescapeURLKeepingBytes(c.fromServer, host), 0);
        EXPECT_EQ(host, c.hostForm);
        ASSERT_EQ(EscapeURLKeepingBytes(host, out), 0);
        EXPECT_EQ(out, c.goesOut);
        EXPECT_EQ(PercentDecode(out), PercentDecode(c.fromServer)) << "the server reads the same bytes";
    }
    // A user's own text with a "%" is a name, escaped as before.
    std::string out;
    // No unescaping comes first here. "%41" would decode to ordinary text, so the segment is not a
    // kept form: "%" becomes "%25" and the space "%20".
    ASSERT_EQ(EscapeURLKeepingBytes("http://srv/100%41 x", out), 0);
    EXPECT_EQ(out, "http://srv/100%2541%20x");
}

// A URL whose path needs no decoding comes back as it is; those at the
// edges of that (no path, an empty segment, a query, an escaped byte) are
// read segment by segment as before.
TEST(WorkflowURLText, PlainURLsComeBackAsTheyAre)
{
    struct Case {
        const char* url;
        int32_t status;
        const char* result;
    } cases[] = {
        {"http://srv:8080/dav/folder/file-00001.mrbd", 0, "http://srv:8080/dav/folder/file-00001.mrbd"},
        {"http://srv/dav/folder/", 0, "http://srv/dav/folder/"},
        {"http://srv/", 0, "http://srv/"},
        {"http://srv", 0, "http://srv/"},
        {"http://srv/a?x=1", 0, "http://srv/a?x=1"},
        {"http://srv/a?", 0, "http://srv/a"},
        {"http://srv/a//b", kStatusIllegalURL, ""},
        {"http://srv//a", kStatusIllegalURL, ""},
        {"http:///a", -1, ""},
        {"http://srv/a%41b", 0, "http://srv/aAb"},
        {"http://srv/my docs/a", 0, "http://srv/my docs/a"},
        {"/dav/a/b", 0, "/dav/a/b"},
    };
    // A row with a negative status accepts any non-zero status; the exact value is not compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string out;
        const int32_t status = UnescapeURLKeepingBytes(c.url, out);
        if (c.status >= 0) {
            EXPECT_EQ(status, c.status);
        } else {
            EXPECT_NE(status, 0);
        }
        // Tested on the status actually returned, so a row that fails unexpectedly reports its
        // status without a second mismatch on the text.
        if (status == 0) {
            EXPECT_EQ(out, c.result);
        }
    }
}

TEST(WorkflowURLText, SplittingURLs)
{
    // The same four strings serve the first check and every row below, so each successful split
    // has to overwrite what the previous one left.
    ZelString scheme, host, folder, file;
    ASSERT_TRUE(SplitURLText(ZelString("http://srv:8080/jobs/mag/issue1.mrbd"), scheme, host, folder, file));
    // The port stays with the host, and the folder path comes without a slash at either end.
    EXPECT_EQ(std::make_tuple(scheme.GetPlatformString(), host.GetPlatformString(), folder.GetPlatformString(),
                              file.GetPlatformString()),
              std::make_tuple(std::string("http"), std::string("srv:8080"), std::string("jobs/mag"),
                              std::string("issue1.mrbd")));
    // The text after the last slash is the file name, so "a" is a file in an empty folder, while
    // "a/b/" is folder "a/b" with an empty file name and still splits. An empty segment, scheme or
    // host makes the split fail.
    struct Case {
        const char* url;
        bool ok;
        const char* folder;
        const char* file;
    } cases[] = {{"http://srv/", true, "", ""},   {"http://srv/a", true, "", "a"}, {"http://srv/a/b/", true, "a/b", ""},
                 {"http://srv//a", false, "", ""}, {"://srv/a", false, "", ""},   {"http:///a", false, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ASSERT_EQ(SplitURLText(ZelString(c.url), scheme, host, folder, file) != kFalse, c.ok);
        if (c.ok) {
            // Folder and file are joined with "|" so that a name landing in the wrong part shows
            // up in a single comparison.
            EXPECT_EQ(folder.GetPlatformString() + "|" + file.GetPlatformString(), std::string(c.folder) + "|" + c.file);
        }
    }
    std::string s, h, p, q;
    // Unlike SplitURLText, this form leaves the path whole, and the query comes back without its
    // "?".
    ASSERT_TRUE(SplitURLString("http://srv/a/b?x=1", s, h, p, q));
    EXPECT_EQ(p + "|" + q, "a/b|x=1");
}

TEST(WorkflowURLText, UnicodeForms)
{
    // A two-byte sequence (U+00E9) followed by a four-byte one (U+1F600). The -1 is passed with
    // literals that end in a zero byte.
    EXPECT_TRUE(CheckUTF8Form("\xC3\xA9\xF0\x9F\x98\x80", -1));
    // E9 is 1110 1001 in binary, the lead byte of a three-byte sequence, and nothing follows it.
    EXPECT_FALSE(CheckUTF8Form("\xE9", -1));
    EXPECT_FALSE(CheckUTF8Form("\xC3", -1)) << "cut sequence";
    EXPECT_FALSE(CheckUTF8Form(nullptr, 0));
    // U+1F600 is the surrogate pair D83D DE00 in UTF-16; the pair must be joined into one
    // four-byte sequence, not written as two of three bytes.
    EXPECT_EQ(UTF16ToUTF8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(UTF8ToUTF16("\xF0\x9F\x98\x80"), u"\U0001F600");
    uint32_t cp = 0;
    // The payload bits of E2 82 AC are 2, 2 and 2C: 0x2000 + 0x80 + 0x2C = 0x20AC, with three
    // bytes used.
    EXPECT_EQ(DecodeUTF8Sequence("\xE2\x82\xAC", cp), 3);
    EXPECT_EQ(cp, 0x20ACu);
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigitValue('g'), 255);
}

// Options as a Kestrum session would read them; every read counted.
struct Options {
    std::map<std::string, std::string> values;
    int reads = 0;
    // Static so that it fits WorkflowOptionReader; the context must be the address of an Options
    // object that outlives the call.
    static int32_t Read(void* context, const ZelString& name, ZelString& value)
    {
        auto* o = static_cast<Options*>(context);
        ++o->reads;
        auto it = o->values.find(name.GetPlatformString());
        // An unknown name gives an empty value with status 0, so the tests exercise the "option
        // not set" path and not a failed read.
        value = ZelString(it == o->values.end() ? "" : it->second);
        return 0;
    }
};

TEST(WorkflowURLText, RenditionURLsFollowThePatternOptionAndItsCache)
{
    // The document lies in "jobs/mag", so %P gives "jobs-mag" and %p keeps the slash. "%%" ends as
    // one "%", and the space in the pattern reaches the URL unescaped.
    struct Case {
        const char* pattern;
        bool ok;
        const char* url;
    } cases[] = {
        {"renditions/%P/%n.%r", true, "http://srv:8080/renditions/jobs-mag/issue1.mrbd.pubinfo"},
        {"%p/%n_%r 100%%", true, "http://srv:8080/jobs/mag/issue1.mrbd_pubinfo 100%"},
        {"bad/%x", false, ""},
        {"", false, ""}, // neither option: **suppress**
    };
    const ZelString doc("http://srv:8080/jobs/mag/issue1.mrbd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        Options options;
        // The option name carries the host with its colon dropped: "srv:8080" becomes "srv8080".
        if (*c.pattern)
            options.values["Rendition-Pattern-srv8080"] = c.pattern;
        // A new cache for each row is essential: all rows use the same document URL, so a shared
        // one would answer with an earlier row's pattern.
        RenditionPatternCache cache;
        std::string url;
        EXPECT_EQ(BuildRenditionURL(&Options::Read, &options, cache, doc, ZelString("pubinfo"), url) != kFalse, c.ok);
        if (c.ok) {
            EXPECT_EQ(url, c.url);
        }
    }
    // The host-less option serves when the host's is empty; the cache holds
    // the pattern for the same document URL even when the option changes.
    Options options;
    options.values["Rendition-Pattern"] = "r/%n";
    RenditionPatternCache cache;
    std::string url;
    ASSERT_TRUE(BuildRenditionURL(&Options::Read, &options, cache, doc, ZelString("x"), url));
    EXPECT_EQ(url, "http://srv:8080/r/issue1.mrbd");
    options.values["Rendition-Pattern"] = "changed/%n";
    // The count is taken after the option has changed; if it stays the same over the next call,
    // the old pattern came from the cache and not from a read.
    const int reads = options.reads;
    ASSERT_TRUE(BuildRenditionURL(&Options::Read, &options, cache, doc, ZelString("x"), url));
    EXPECT_EQ(url, "http://srv:8080/r/issue1.mrbd");
    EXPECT_EQ(options.reads, reads);
    // Another document URL in the same cache forces a new read, which is where the changed pattern
    // first shows.
    ASSERT_TRUE(BuildRenditionURL(&Options::Read, &options, cache, ZelString("http://srv:8080/other.mrbd"),
                                  ZelString("x"), url));
    EXPECT_EQ(url, "http://srv:8080/changed/other.mrbd");
}

} // namespace
