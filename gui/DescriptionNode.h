// DescriptionNode: a component's settings as ordered text attributes, with nested child nodes for whole dialogs.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The first line and the line end of a description file.
extern const char* const DescriptionDeclaration; // "<?xml version='1.0' encoding='ISO-8859-1'?>"
extern const char* const DescriptionLineEnd; // "\r\n"

class DescriptionNode {
public:
    // Value of the first pair with this key (compared exactly), or "".
    std::string GetAttribute(const std::string& key) const;
    // Replaces the first pair's value or appends a new pair.
    void SetAttribute(const std::string& key, const std::string& value);

    const std::vector<std::pair<std::string, std::string>>& Attributes() const { return m_attributes; }
    // Nested nodes: the components placed inside this one.
    DescriptionNode* AddChild();
    const std::vector<std::unique_ptr<DescriptionNode>>& Children() const { return m_children; }

private:
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<std::unique_ptr<DescriptionNode>> m_children;
};
