// DataCheck: what the start-up says about required data files that are missing or damaged.
#pragma once

#include <string>
#include <vector>

class DataFileSystem;

// One required file that is missing or cannot be read whole, in program file-name form
// ("gfx\font1.fnh") with what is wrong ("missing", "damaged (the file ends in table 3)").
struct DataProblem {
    std::string file;
    std::string what;
};

// The text tables "data\zonderik.dat" read strictly (TextTableStore::CheckWhole); nullopt-like
// empty file name when they are whole. The pictures, fonts and animations are checked by the
// loaders that read them anyway (GameResources::Problems), so nothing is read twice.
std::vector<DataProblem> CheckTextTables(const DataFileSystem& files);

// The report for the player: a first line naming the data folder, then one line per problem
// with the file as a path of this system.
std::string DescribeDataProblems(const std::vector<DataProblem>& problems, const std::string& folder);
