// The helper program the engine runs readers of foreign formats in: one
// request on standard input, the answer on standard output.
#include "Platform/Orvelle/ReaderHelper.h"

int main() { return orvelle::RunReaderHelper(); }
