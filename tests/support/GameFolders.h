// GameFolders: a scratch program folder and user data folder that the game reads and writes while they live.
#pragma once

#include "ScratchDir.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"

#include <filesystem>
#include <memory>
#include <string>

// The game's folder functions (ProgramPath, UserWritePath ...) point into scratch folders from
// construction to destruction, and at nothing afterwards. Shared: one folder is both, as in a
// portable install; Apart: the user's data lies outside the program folder, as when installed.
class GameFolders {
public:
    enum class Layout { Shared, Apart };

    explicit GameFolders(Layout layout = Layout::Shared)
        : m_user(layout == Layout::Apart ? std::make_unique<ScratchDir>() : nullptr)
    {
        SetProgramFolder(m_program.Path());
        SetUserFolder(User().Path());
    }
    ~GameFolders()
    {
        SetProgramFolder("");
        SetUserFolder("");
    }
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    const ScratchDir& Program() const { return m_program; }
    const ScratchDir& User() const { return m_user ? *m_user : m_program; }

#ifdef ZK_GAME_DIR
    // Links the generated pictures, sounds and data of the build into the program folder.
    void LinkGameData() const
    {
        for (const char* sub : { "gfx", "sfx", "data" })
            std::filesystem::create_directory_symlink(std::filesystem::path(ZK_GAME_DIR) / sub, m_program / sub);
    }
#endif

private:
    ScratchDir m_program;
    std::unique_ptr<ScratchDir> m_user;
};
