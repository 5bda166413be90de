// Writes the fit table's source to standard output (or to the file named by
// the first argument): the FitTableData.inc that the offset library compiles.
#include "Required/Skirtline/offset/tablegen/FitTableGenerator.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    try {
        const std::string text =
            skirtline::offset::tablegen::FitTableSource(skirtline::offset::tablegen::GenerateFitTable());
        std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
        if (out == nullptr) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
        const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out != stdout && std::fclose(out) != 0)
            return 1;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
