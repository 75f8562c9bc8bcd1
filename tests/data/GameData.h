// GameData: opens the files the build generated in the program folder, the way the game opens them.
#pragma once

#include "base/Stream.h"
#include "files/DataFileSystem.h"

#include <fstream>
#include <iterator>
#include <string>

// The data file system over the build's program folder.
inline const DataFileSystem& GameFiles()
{
    static DataFileSystem* fs = [] {
        auto* f = new DataFileSystem;
        f->AddFolder(ZK_GAME_DIR);
        return f;
    }();
    return *fs;
}

// Opens a program file name such as "gfx\\blocks.igf" through the data file system.
inline FileStream OpenGameFile(const std::string& name)
{
    return GameFiles().OpenFile(name);
}

// The raw bytes of a file under the program folder ("gfx/blocks.igf"); empty when missing.
inline std::string GameFileBytes(const std::string& relative)
{
    std::ifstream in(std::string(ZK_GAME_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
