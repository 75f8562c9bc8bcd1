// LayerCheck: finds includes that run up the house or sideways between folders of one floor.
#pragma once

#include <string>
#include <vector>

// One offending include: the file (relative to the source root), its line and what it includes.
struct LayerViolation {
    std::string file;
    int line = 0;
    std::string include;
};

// The floor of a source folder (0 = base/, higher = further up), or -1 for folders the check
// leaves alone (tests, benchmarks, data, documentation).
int FloorOf(const std::string& folder);

// Scans every .h/.cpp under the source folders of root and returns each quoted include of a
// header in another folder that is on a higher floor, or on the same floor.
std::vector<LayerViolation> CheckLayers(const std::string& root);
