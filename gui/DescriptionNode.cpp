// DescriptionNode: ordered attribute pairs and nested nodes.
#include "gui/DescriptionNode.h"

const char* const DescriptionDeclaration = "<?xml version='1.0' encoding='ISO-8859-1'?>";
const char* const DescriptionLineEnd = "\r\n";

// A linear search. A missing key and a key with an empty value both return "", so callers cannot
// tell the two apart.
std::string DescriptionNode::GetAttribute(const std::string& key) const
{
    for (const auto& pair : m_attributes)
        if (pair.first == key)
            return pair.second;
    return std::string();
}

// Pairs keep their insertion order, which the writer follows. Setting an existing key keeps that
// key's original position.
void DescriptionNode::SetAttribute(const std::string& key, const std::string& value)
{
    for (auto& pair : m_attributes)
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    m_attributes.emplace_back(key, value);
}

// Children are heap-allocated, so the returned pointer stays valid as more children are added, for
// as long as this node lives.
DescriptionNode* DescriptionNode::AddChild()
{
    m_children.push_back(std::make_unique<DescriptionNode>());
    return m_children.back().get();
}
