// DataCheck: the strict check of the text tables and the wording of the start-up report.
#include "app/DataCheck.h"

#include "base/Stream.h"
#include "files/DataFileSystem.h"
#include "files/TextTable.h"

#include <algorithm>

std::vector<DataProblem> CheckTextTables(const DataFileSystem& files)
{
    const std::string name = "data\\zonderik.dat";
    FileStream stream = files.OpenFile(name);
    if (!stream.IsOpen())
        return { { name, "missing" } };
    // The text tables are a few kilobytes; a bigger file is damage of its own.
    constexpr int64_t kMaxTexts = 16 * 1024 * 1024;
    const int64_t size = stream.Size();
    if (size > kMaxTexts)
        return { { name, "damaged (the file is larger than text tables can be)" } };
    std::string bytes(static_cast<size_t>(size < 0 ? 0 : size), '\0');
    if (!bytes.empty())
        bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    std::string why;
    if (!TextTableStore::CheckWhole(bytes, &why))
        return { { name, "damaged (" + why + ")" } };
    return {};
}

std::string DescribeDataProblems(const std::vector<DataProblem>& problems, const std::string& folder)
{
    std::string text = "the game's data in " + folder + " is incomplete; reinstall the game:";
    for (const DataProblem& problem : problems) {
        // Shown as a path of this system, not in the program's backslash form.
        std::string file = problem.file;
        std::replace(file.begin(), file.end(), '\\', '/');
        text += "\n  " + file + ": " + problem.what;
    }
    return text;
}
