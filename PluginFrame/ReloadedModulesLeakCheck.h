// For a test binary that loads, frees and loads again plug-in modules or
// run-time libraries that keep thread-local data (the web transport's
// library over its TLS stack is one): the sanitizer build's leak checker
// keeps its own record of such blocks and reads a freed module's stale one
// when it scans the threads at exit, which crashes it. Included by exactly
// one file of such a binary, this tells it not to scan thread-local storage
// (the heap and the stacks are still scanned). Read only by that build's
// runtime; LSAN_OPTIONS set outside overrides it.
//
// With thread-local storage not scanned, what a library keeps only there
// reads as lost: the font engine's shaping library brings in GLib, whose
// slice allocator keeps each thread's magazine there from the moment it
// loads. Blocks GLib allocated are passed over (nothing of ours calls it).
#pragma once

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "use_tls=0";
}

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n";
}
