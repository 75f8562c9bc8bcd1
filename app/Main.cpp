// Entry point of the game executable.
#include "frame/Debug.h"
#include "files/ProgramPath.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-debug") == 0)
            DebugEnable(true);
    std::printf("Zonderik: program folder %s\n", ProgramFolder().c_str());
    return 0;
}
