// RunTestSupport: real completed runs of shipped levels, recorded from their stored solutions, and signed upload
// bodies.
#pragma once

#include "game/InputScript.h"
#include "game/LevelRecord.h"
#include "game/RunCheck.h"
#include "game/ScriptRun.h"
#include "game/Simulation.h"
#include "server/LevelCatalogue.h"
#include "server/RunUpload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// The level sets the build makes for the game (the server's default --levels).
inline std::string GameLevelsDir()
{
    return ZK_GAME_DIR;
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stored solution of a shipped level played as in the game (lives and score carried
// from earlier levels), recorded as a completed run under the profile name.
inline RunFile RecordShippedRun(const std::string& set, uint16_t number, const std::string& profile)
{
    char stem[16];
    std::snprintf(stem, sizeof stem, "/level%02d.", number);
    const std::string base = GameLevelsDir() + "/" + set + stem;
    const std::string levelBytes = ReadWholeFile(base + "dat");
    InputScript script;
    std::string error;
    EXPECT_TRUE(ParseInputScript(ReadWholeFile(base + "solution"), script, error)) << error;
    ScriptRun play(LevelRecordFromBytes(levelBytes), 3, 0, 0);
    play.Play(script);
    for (int n = 0; n < 1000 && !play.Over() && play.Runs().empty(); ++n)
        play.Step({});
    EXPECT_EQ(play.Runs().size(), 1u);
    RunFile run = play.Runs().empty() ? RunFile {} : play.Runs()[0];
    EXPECT_EQ(run.result, RunResult::Completed);
    EXPECT_EQ(run.levelHash, Sha256Of(levelBytes));
    run.set = set;
    run.level = number;
    run.profile = profile;
    return run;
}

// The first classic level played with one life and right held until the ball dies.
inline RunFile RecordLosingRun(const std::string& profile)
{
    const std::string levelBytes = ReadWholeFile(GameLevelsDir() + "/classic/level01.dat");
    ScriptRun play(LevelRecordFromBytes(levelBytes), 1, 0, 0);
    for (int n = 0; n < 4000 && !play.Over(); ++n)
        play.Step(ScriptRun::Codes(SIM_RIGHT));
    EXPECT_EQ(play.Runs().size(), 1u);
    RunFile run = play.Runs().empty() ? RunFile {} : play.Runs()[0];
    EXPECT_EQ(run.result, RunResult::Died);
    run.set = "classic";
    run.level = 1;
    run.profile = profile;
    return run;
}

// A fixed key pair per seed byte, so tests name their players.
inline Ed25519KeyPair TestKey(uint8_t seed)
{
    Ed25519KeyPair pair;
    pair.privateKey.fill(seed);
    EXPECT_TRUE(Ed25519PublicOf(pair.privateKey, pair.publicKey));
    return pair;
}

inline std::string UploadBody(const Ed25519KeyPair& key, const std::string& name, const std::vector<std::string>& runs)
{
    std::string body;
    EXPECT_TRUE(WriteRunUpload(key.privateKey, name, runs, body));
    return body;
}
