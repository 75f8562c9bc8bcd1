// Fuzzes DescriptionFile::Read; whatever it accepts must write back and read again to the same nodes.
#include "base/Stream.h"
#include "gui/DescriptionFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
// Compares two trees by their attributes and child counts, then recurses pairwise into the
// children; no other node data is compared.
bool Same(const DescriptionNode& a, const DescriptionNode& b)
{
    if (a.Attributes() != b.Attributes() || a.Children().size() != b.Children().size())
        return false;
    for (size_t i = 0; i < a.Children().size(); ++i)
        if (!Same(*a.Children()[i], *b.Children()[i]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream in(data, size);
    std::vector<std::unique_ptr<DescriptionNode>> nodes;
    // Input that the reader refuses is skipped; only accepted input has to survive the round trip.
    if (!DescriptionFile::Read(in, nodes))
        return 0;
    std::vector<const DescriptionNode*> roots;
    for (const auto& node : nodes)
        roots.push_back(node.get());
    MemoryStream out;
    // Write takes raw pointers, so roots borrows from nodes, which must outlive it; a failed write
    // of nodes that were just read aborts.
    if (!DescriptionFile::Write(out, roots))
        std::abort();
    MemoryStream again(out.Bytes());
    std::vector<std::unique_ptr<DescriptionNode>> reread;
    // The second reading must succeed and give the same number of top-level nodes before the trees
    // are compared one by one.
    if (!DescriptionFile::Read(again, reread) || reread.size() != nodes.size())
        std::abort();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (!Same(*nodes[i], *reread[i]))
            std::abort();
    return 0;
}
