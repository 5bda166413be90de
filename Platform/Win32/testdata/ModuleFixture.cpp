// A tiny module for the loader tests.
extern "C" __attribute__((visibility("default"))) int Win32FixtureAnswer() { return 42; }
