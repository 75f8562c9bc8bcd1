// DescriptionFile: reads and writes description nodes as a small XML document, and saves or rebuilds component trees.
#pragma once

#include "gui/DescriptionNode.h"

#include <memory>
#include <string>
#include <vector>

class Component;
class Stream;

// File form (ISO-8859-1, lines ending in "\r\n"):
//
//   <?xml version='1.0' encoding='ISO-8859-1'?>
//   <description>
//     <component ID="1" Class="Dialog" X="10" ... >
//       <component ID="2" Class="Button" ... />
//     </component>
//   </description>
//
// One element per node, attributes in the node's order, children nested inside their
// parent's element. Values escape & < > " ' as entities and bytes below 32 as &#N;.
// Attribute names are letters, digits and '_'. The reader accepts any white space
// between tokens, both quote characters and the declaration's absence; it refuses files
// over 16 MiB, nesting deeper than 64 levels and anything malformed.
class DescriptionFile {
public:
    static constexpr size_t MaxBytes = 16u << 20;
    static constexpr int MaxDepth = 64;

    // False when a key is not a valid name or the stream takes fewer bytes than written.
    [[nodiscard]] static bool Write(Stream& stream, const std::vector<const DescriptionNode*>& nodes);
    // Writes through a temporary name, so a failed write keeps the old file.
    [[nodiscard]] static bool Write(const std::string& path, const std::vector<const DescriptionNode*>& nodes);
    // Appends the top-level nodes; false (nodes unchanged) on malformed input, with one
    // debug line naming the problem and its byte offset.
    [[nodiscard]] static bool Read(Stream& stream, std::vector<std::unique_ptr<DescriptionNode>>& nodes);
    [[nodiscard]] static bool Read(const std::string& path, std::vector<std::unique_ptr<DescriptionNode>>& nodes);

    // Saves component into node with Class = its ClassName (a tip also with AttachTo), and
    // each child that is not closed into a child node, recursively; the parts a widget
    // creates itself are not saved.
    static void SaveTree(const Component& component, DescriptionNode& node);
    // Rebuilds a component from a node: clones the prototype whose ClassName equals the
    // node's Class, loads the node into it and adds the rebuilt child nodes to it. Null
    // when no prototype matches (its children are then skipped too).
    static std::unique_ptr<Component> Build(
        const DescriptionNode& node, const std::vector<const Component*>& prototypes);
};
