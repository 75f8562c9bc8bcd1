// DescriptionFile: the XML writer with escaping, a defensive reader, and saving and rebuilding component trees.
#include "gui/DescriptionFile.h"

#include "base/Debug.h"
#include "base/Stream.h"
#include "base/TextCoding.h"
#include "gui/Component.h"
#include "gui/Hottip.h"

#include <cctype>

namespace {
// A key is a valid attribute name only when it is non-empty, consists of characters that
// std::isalnum accepts or '_', and does not start with a digit. For example, "ID" and "_x1" pass,
// while "1x" and "a-b" fail. Each byte is passed as unsigned char so that high bytes never reach
// isalnum or isdigit as negative values.
bool ValidName(const std::string& key)
{
    if (key.empty())
        return false;
    for (unsigned char c : key)
        if (!(std::isalnum(c) || c == '_'))
            return false;
    return !std::isdigit(static_cast<unsigned char>(key[0]));
}

// Appends one element to out, indented two spaces per depth level, with attributes in the node's
// stored order and values escaped for XML. It returns false at the first invalid key anywhere in
// the subtree, leaving out partly built; Write then discards that text without writing it.
bool WriteNode(const DescriptionNode& node, int depth, std::string& out)
{
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    out += indent + "<component";
    for (const auto& [key, value] : node.Attributes()) {
        if (!ValidName(key))
            return false;
        out += ' ' + key + "=\"";
        AppendMarkupEscaped(out, value, MarkupKind::Xml);
        out += '"';
    }
    // A childless node closes itself with "/>". Otherwise its children follow one level deeper and
    // a matching end tag closes it.
    if (node.Children().empty()) {
        out += std::string("/>") + DescriptionLineEnd;
        return true;
    }
    out += std::string(">") + DescriptionLineEnd;
    for (const auto& child : node.Children())
        if (!WriteNode(*child, depth + 1, out))
            return false;
    out += indent + "</component>" + DescriptionLineEnd;
    return true;
}

// A cursor over the document with the small grammar the writer produces.
class Parser {
public:
    // Keeps a reference to text, so the text must outlive the parser. m_pos only ever moves
    // forward, and every failure goes through Fail.
    explicit Parser(const std::string& text)
        : m_text(text)
    {
    }

    // An optional "<?...?>" declaration is skipped without checking its content. Then
    // "<description>" must come, then top-level elements until "</description>", and after that
    // only white space. Nodes are pushed as they are parsed, so a failure can leave partial
    // results behind; Read therefore passes a scratch vector.
    bool Document(std::vector<std::unique_ptr<DescriptionNode>>& nodes)
    {
        SkipSpace();
        if (Peek("<?")) {
            const size_t end = m_text.find("?>", m_pos);
            if (end == std::string::npos)
                return Fail("unterminated declaration");
            m_pos = end + 2;
        }
        SkipSpace();
        if (!Take("<description>"))
            return Fail("expected <description>");
        // Each turn either finds the closing tag or must parse one element. Any other text fails
        // inside Element with "expected <component".
        for (;;) {
            SkipSpace();
            if (Take("</description>"))
                break;
            auto node = std::make_unique<DescriptionNode>();
            if (!Element(*node, 1))
                return false;
            nodes.push_back(std::move(node));
        }
        SkipSpace();
        if (m_pos != m_text.size())
            return Fail("text after </description>");
        return true;
    }

    const std::string& Error() const { return m_error; }
    // The position where parsing stopped; Read reports it as the byte offset of a failure.
    size_t Offset() const { return m_pos; }

private:
    // Depth starts at 1 for top-level elements, so 64 levels are accepted and a 65th fails before
    // any of its text is read. The check comes before the recursion, which bounds the recursion
    // depth.
    bool Element(DescriptionNode& node, int depth)
    {
        if (depth > DescriptionFile::MaxDepth)
            return Fail("nesting too deep");
        if (!Take("<component"))
            return Fail("expected <component");
        for (;;) {
            // Space is demanded only before an attribute, not before "/>" or ">". For example,
            // `<component a="1"b="2">` fails at b, and "<componentX" fails as well.
            const bool spaced = SkipSpace();
            if (Take("/>"))
                return true;
            if (Take(">"))
                break;
            if (!spaced)
                return Fail("expected white space before an attribute");
            std::string key, value;
            if (!Name(key))
                return Fail("expected an attribute name");
            SkipSpace();
            if (!Take("="))
                return Fail("expected '='");
            SkipSpace();
            if (!Value(value))
                return false;
            // A repeated key overwrites the earlier value in place rather than adding a second
            // pair.
            node.SetAttribute(key, value);
        }
        // Element content may only be nested components and white space. Any other text fails in
        // the child's Take("<component").
        for (;;) {
            SkipSpace();
            if (Take("</component>"))
                return true;
            if (!Element(*node.AddChild(), depth + 1))
                return false;
        }
    }

    // Consumes the longest run of name characters and then validates it. An empty run or a leading
    // digit fails, and m_pos stays past the run.
    bool Name(std::string& name)
    {
        const size_t start = m_pos;
        while (
            m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        name = m_text.substr(start, m_pos - start);
        return ValidName(name);
    }

    // Either quote may open a value, and only the same quote closes it, so the value 'say "hi"'
    // keeps its double quotes. A raw '<' fails, while line breaks and other bytes are kept as they
    // are. A '&' needs a ';' within 8 characters; the name between them must be one of the five
    // named entities or a numeric one.
    bool Value(std::string& value)
    {
        if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\''))
            return Fail("expected a quoted value");
        const char quote = m_text[m_pos++];
        for (;;) {
            if (m_pos >= m_text.size())
                return Fail("unterminated value");
            const char c = m_text[m_pos++];
            if (c == quote)
                return true;
            if (c == '<')
                return Fail("'<' inside a value");
            if (c != '&') {
                value += c;
                continue;
            }
            const size_t end = m_text.find(';', m_pos);
            // For example, "&#65;" gives the name "#65" of length 3, while a '&' with no ';' at
            // all, or a ';' more than 8 bytes away, fails.
            if (end == std::string::npos || end - m_pos > 8)
                return Fail("bad entity");
            const std::string name = m_text.substr(m_pos, end - m_pos);
            m_pos = end + 1;
            if (name == "amp")
                value += '&';
            else if (name == "lt")
                value += '<';
            else if (name == "gt")
                value += '>';
            else if (name == "quot")
                value += '"';
            else if (name == "apos")
                value += '\'';
            else if (!NumericEntity(name, value))
                return Fail("bad entity");
        }
    }

    // Accepts "#" followed by decimal digits, or "#x"/"#X" followed by hex digits. A lone "#" or
    // "#x", or any other character, fails. The value is checked after each digit, so it can never
    // overflow: "#256" fails at its last digit, while "#x0FF" gives byte 255. Leading zeros are
    // allowed, and "#0" appends a zero byte.
    static bool NumericEntity(const std::string& name, std::string& value)
    {
        if (name.size() < 2 || name[0] != '#')
            return false;
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const size_t start = hex ? 2 : 1;
        if (start >= name.size())
            return false;
        unsigned code = 0;
        for (size_t i = start; i < name.size(); ++i) {
            const int c = static_cast<unsigned char>(name[i]);
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            code = code * (hex ? 16 : 10) + static_cast<unsigned>(digit);
            if (code > 255) // the file is ISO-8859-1: one byte per character
                return false;
        }
        value += static_cast<char>(code);
        return true;
    }

    // Returns whether anything was consumed; Element relies on this to require space before an
    // attribute.
    bool SkipSpace()
    {
        const size_t start = m_pos;
        while (m_pos < m_text.size()
            && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            ++m_pos;
        return m_pos != start;
    }
    // std::string::compare stops at the end of the text, so a token that would run past the end
    // compares unequal instead of matching a prefix.
    bool Peek(const char* token) const
    {
        return m_text.compare(m_pos, std::char_traits<char>::length(token), token) == 0;
    }
    bool Take(const char* token)
    {
        if (!Peek(token))
            return false;
        m_pos += std::char_traits<char>::length(token);
        return true;
    }
    // Only the first message is kept, and false is always returned, so callers can write return
    // Fail(...).
    bool Fail(const char* what)
    {
        if (m_error.empty())
            m_error = what;
        return false;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    std::string m_error;
};
} // namespace

// The whole document is built in memory first and its size checked against MaxBytes before
// anything reaches the stream. An invalid key or an oversized result therefore writes nothing.
// Null entries in nodes are skipped. Success needs one Write call that accepts every byte.
bool DescriptionFile::Write(Stream& stream, const std::vector<const DescriptionNode*>& nodes)
{
    std::string out = std::string(DescriptionDeclaration) + DescriptionLineEnd + "<description>" + DescriptionLineEnd;
    for (const DescriptionNode* node : nodes)
        if (node && !WriteNode(*node, 1, out))
            return false;
    out += std::string("</description>") + DescriptionLineEnd;
    if (out.size() > MaxBytes)
        return false;
    return stream.Write(out.data(), static_cast<uint32_t>(out.size())) == out.size();
}

// The && skips Flush after a failed Write. Close runs in either case, and the result is true only
// when both steps succeed.
bool DescriptionFile::Write(const std::string& path, const std::vector<const DescriptionNode*>& nodes)
{
    FileStream stream;
    if (!stream.Open(path, SM_WRITE))
        return false;
    const bool ok = Write(stream, nodes) && stream.Flush();
    stream.Close();
    return ok;
}

// The size is checked before allocating: a negative size or one above 16 MiB fails at once. The
// text is then read in a single call, and a short read fails. Parsing goes into a local vector and
// is appended to nodes only on success, so existing entries are kept and only extended.
bool DescriptionFile::Read(Stream& stream, std::vector<std::unique_ptr<DescriptionNode>>& nodes)
{
    if (!stream.IsOpen())
        return false;
    const int64_t size = stream.Size();
    if (size < 0 || static_cast<uint64_t>(size) > MaxBytes) {
        DebugPrint("DescriptionFile::Read file too large (%lld bytes).", static_cast<long long>(size));
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && stream.Read(text.data(), static_cast<uint32_t>(size)) != static_cast<uint32_t>(size)) {
        DebugPrint("DescriptionFile::Read short read.");
        return false;
    }
    std::vector<std::unique_ptr<DescriptionNode>> parsed;
    Parser parser(text);
    if (!parser.Document(parsed)) {
        DebugPrint("DescriptionFile::Read %s at byte %zu.", parser.Error().c_str(), parser.Offset());
        return false;
    }
    for (auto& node : parsed)
        nodes.push_back(std::move(node));
    return true;
}

// An open failure is logged with the path; otherwise this delegates to the stream overload and
// closes the file.
bool DescriptionFile::Read(const std::string& path, std::vector<std::unique_ptr<DescriptionNode>>& nodes)
{
    FileStream stream;
    if (!stream.Open(path, SM_READ)) {
        DebugPrint("DescriptionFile::Read cannot open %s.", path.c_str());
        return false;
    }
    const bool ok = Read(stream, nodes);
    stream.Close();
    return ok;
}

// Class is set before Save, so it is written as the first attribute. A Save that sets Class again
// replaces the value in its original position.
void DescriptionFile::SaveTree(const Component& component, DescriptionNode& node)
{
    node.SetAttribute("Class", component.ClassName());
    component.Save(&node);
    // A tip's Save leaves its attachment out; the file keeps it so a rebuilt tip finds its component.
    if (const auto* tip = dynamic_cast<const Hottip*>(&component))
        node.SetAttribute("AttachTo", std::to_string(tip->GetAttachedId()));
    // Parts a widget creates itself (a scroll bar's arrows, a list's scroll bar) come back with it.
    if (component.OwnsParts())
        return;
    // Closed children stay in the list until the paint pass deletes them, so they are filtered out
    // here rather than saved.
    for (size_t i = 0; i < component.ChildCount(); ++i) {
        const Component* child = component.ChildAt(i);
        if (!child->IsClosed())
            SaveTree(*child, *node.AddChild());
    }
}

// The first matching prototype in list order wins, and null prototypes are skipped. The clone is
// loaded before its children are built and added. A child node whose Class matches nothing returns
// null and is dropped together with its whole subtree, while its siblings are still built.
std::unique_ptr<Component> DescriptionFile::Build(
    const DescriptionNode& node, const std::vector<const Component*>& prototypes)
{
    const std::string className = node.GetAttribute("Class");
    for (const Component* prototype : prototypes) {
        if (!prototype || prototype->ClassName() != className)
            continue;
        std::unique_ptr<Component> component = prototype->Clone();
        component->Load(&node);
        for (const auto& childNode : node.Children())
            if (std::unique_ptr<Component> child = Build(*childNode, prototypes))
                component->AddChild(std::move(child));
        return component;
    }
    return nullptr;
}
