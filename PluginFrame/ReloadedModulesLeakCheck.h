// For a test binary that loads, frees and loads again plug-in modules or
// run-time libraries that keep thread-local data (the web transport's
// library over its TLS stack is one): the sanitizer build's leak checker
// keeps its own record of such blocks and reads a freed module's stale one
// when it scans the threads at exit, which crashes it. Included by exactly
// one file of such a binary, this tells it not to scan thread-local storage
// (the heap and the stacks are still scanned). Read only by that build's
// runtime; LSAN_OPTIONS set outside overrides it.
#pragma once

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "use_tls=0";
}
