// GameClientModel: how the game's online screen reads an answer body and merges it into its table.
#pragma once

#include "game/ScoreTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct GameReading {
    std::vector<std::pair<std::string, int32_t>> entries;
    bool hasVersion = false;
    std::string version; // the text after "Version "
};

// Lines end at "<BR>" in any case, text after the last marker is ignored. A line starting
// "Version " is the version; a line with '+' and no "Error" is NAME+SCORE with every '%'
// and two hexadecimal digits in NAME turned into that byte.
inline GameReading ReadLikeGame(const std::string& body)
{
    GameReading reading;
    size_t start = 0;
    for (;;) {
        size_t end = std::string::npos;
        for (size_t i = start; i + 4 <= body.size(); ++i) {
            if (body[i] == '<' && (body[i + 1] == 'B' || body[i + 1] == 'b')
                && (body[i + 2] == 'R' || body[i + 2] == 'r') && body[i + 3] == '>') {
                end = i;
                break;
            }
        }
        if (end == std::string::npos)
            return reading;
        const std::string line = body.substr(start, end - start);
        start = end + 4;
        if (line.rfind("Version ", 0) == 0) {
            reading.hasVersion = true;
            reading.version = line.substr(8);
            continue;
        }
        const size_t plus = line.find('+');
        if (line.find("Error") != std::string::npos || plus == std::string::npos)
            continue;
        std::string name;
        for (size_t i = 0; i < plus; ++i) {
            if (line[i] == '%' && i + 2 < plus && std::isxdigit(static_cast<unsigned char>(line[i + 1]))
                && std::isxdigit(static_cast<unsigned char>(line[i + 2]))) {
                name.push_back(static_cast<char>(std::strtol(line.substr(i + 1, 2).c_str(), nullptr, 16)));
                i += 2;
            } else {
                name.push_back(line[i]);
            }
        }
        reading.entries.emplace_back(name, static_cast<int32_t>(std::atol(line.c_str() + plus + 1)));
    }
}

// Entries already in the table with the same name and score are skipped; others go in
// through Insert, as the online screen does.
inline void MergeLikeGame(ScoreTable& table, const GameReading& reading)
{
    for (const auto& [name, score] : reading.entries) {
        bool present = false;
        for (uint32_t place = 1; place <= table.Capacity(); ++place)
            present = present || (table.ScoreAt(place) == score && table.NameAt(place) == name);
        if (!present)
            table.Insert(score, name);
    }
}
