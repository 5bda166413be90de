// A stand-in installer: writes its arguments, one a line, to args.txt in
// its own folder, then "done" so a reader knows the record is whole.
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    std::string folder(self, static_cast<size_t>(n));
    folder.resize(folder.rfind('/') + 1);
    std::string temp = folder + "args.tmp";
    std::FILE* f = std::fopen(temp.c_str(), "w");
    if (!f)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, "%s\n", argv[i]);
    std::fprintf(f, "done\n");
    std::fclose(f);
    std::rename(temp.c_str(), (folder + "args.txt").c_str());
    return 0;
}
