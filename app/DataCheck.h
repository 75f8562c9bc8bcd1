// DataCheck: the start-up check of the data files the game cannot run without.
#pragma once

#include <string>
#include <vector>

class CWADFileSystem;

// One required file that is missing or cannot be read whole, in program file-name form
// ("gfx\font1.fnh") with what is wrong ("missing", "damaged: the file ends in table 3").
struct DataProblem {
    std::string file;
    std::string what;
};

// The text tables, the three fonts, the animations and every picture the menus and the board
// are drawn from, each read with its own reader through the data file system.
const std::vector<std::string>& RequiredDataFiles();

// Checks every required file; empty when all of them read whole.
std::vector<DataProblem> CheckRequiredData(const CWADFileSystem& files);

// The report for the player: one line per problem after a first line naming the data folder.
std::string DescribeDataProblems(const std::vector<DataProblem>& problems, const std::string& folder);
