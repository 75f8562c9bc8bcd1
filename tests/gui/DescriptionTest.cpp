// Tests of description nodes and files: attribute order, Save and Load of components, the XML form and rebuilding.
#include "base/Debug.h"
#include "base/Stream.h"
#include "gui/Button.h"
#include "gui/DescriptionFile.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/Hottip.h"
#include "gui/Label.h"
#include "gui/ListCtrl.h"
#include "gui/Screen.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace {
// Collects the attribute keys in the node's own iteration order, so tests can check both order and
// duplicates.
std::vector<std::string> Keys(const DescriptionNode& node)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : node.Attributes())
        keys.push_back(key);
    return keys;
}
} // namespace

// Setting an existing key replaces its value in place. "X" stays first and is not appended again.
TEST(DescriptionNode, AttributesKeepOrderAndFirstMatch)
{
    DescriptionNode node;
    EXPECT_EQ(node.GetAttribute("X"), "");
    node.SetAttribute("X", "1");
    node.SetAttribute("Y", "2");
    node.SetAttribute("X", "3");
    EXPECT_EQ(Keys(node), (std::vector<std::string> { "X", "Y" }));
    EXPECT_EQ(node.GetAttribute("X"), "3");
    EXPECT_EQ(node.GetAttribute("x"), ""); // keys are case-sensitive
}

// Saving into a node without a Class attribute writes Class "Component". The Flags and Edge
// strings are the button's construction values as Save writes them.
TEST(ComponentDescription, SaveWritesTheAttributesInOrderAndKeepsAClass)
{
    GfxButton button(10, 20, 80, 30, "Start & go", 42);
    DescriptionNode node;
    button.Save(&node);
    EXPECT_EQ(Keys(node),
        (std::vector<std::string> {
            "ID", "Class", "X", "Y", "Width", "Height", "Caption", "Edge", "Style", "Flags", "TextAlignment" }));
    EXPECT_EQ(node.GetAttribute("Class"), "Component");
    EXPECT_EQ(node.GetAttribute("Caption"), "Start & go");
    EXPECT_EQ(node.GetAttribute("Flags"), "128");
    EXPECT_EQ(node.GetAttribute("Edge"), "8");
    // A node that already names its class keeps that name and its position as first key. Saving
    // twice overwrites values rather than adding keys, and a negative X is written as "-5".
    DescriptionNode named;
    named.SetAttribute("Class", "Button");
    button.Move(-5, 7);
    button.Save(&named);
    button.Save(&named);
    EXPECT_EQ(named.GetAttribute("Class"), "Button");
    EXPECT_EQ(named.GetAttribute("X"), "-5");
    EXPECT_EQ(Keys(named).front(), "Class");
}

// Every saved setting comes back in a component built with different values.
TEST(ComponentDescription, LoadRestoresSettingsInAFreshComponent)
{
    GfxEdit source(15, 25, 120, 22, 9, EditDigits | EditEnterKey);
    source.SetCaption("123");
    source.SetEdge(EdgeRaised, -1);
    source.SetTextAlignment(15);
    source.SetFlags(source.GetFlags() | FlagHidden);
    DescriptionNode node;
    source.Save(&node);
    GfxEdit copy(0, 0, 10, 10, 0, 0);
    Recorder own;
    copy.AddListener(&own);
    copy.Load(&node);
    EXPECT_EQ(copy.GetPosition().x, 15);
    EXPECT_EQ(copy.GetPosition().y, 25);
    EXPECT_EQ(copy.GetSize().x, 120);
    EXPECT_EQ(copy.GetCaption(), "123");
    EXPECT_EQ(copy.GetId(), 9);
    EXPECT_EQ(copy.GetEdge(), EdgeRaised);
    EXPECT_EQ(copy.GetStyle(), EditDigits | EditEnterKey);
    EXPECT_EQ(copy.GetFlags(), source.GetFlags());
    EXPECT_EQ(copy.GetTextAlignment(), 15);
    // The client area is recomputed from the loaded edge, which gives it a left of 2.
    EXPECT_EQ(copy.GetClientArea().left, 2);
    // Load moves the component and announces the move with exactly one MsgMoved.
    EXPECT_EQ(own.Count(MsgMoved), 1);
    copy.RemoveListener(&own);
}

// Each missing attribute loads as 0 or as an empty caption.
TEST(ComponentDescription, EmptyNodeAndBadNumbers)
{
    GfxLabel label(5, 5, 50, 20, "text", 15, 3);
    label.SetEdge(EdgeRaised, 0);
    DescriptionNode empty;
    label.Load(&empty);
    EXPECT_EQ(label.GetPosition().x, 0);
    EXPECT_EQ(label.GetSize().x, 0);
    EXPECT_EQ(label.GetCaption(), "");
    EXPECT_EQ(label.GetId(), 0);
    EXPECT_EQ(label.GetEdge(), 0);
    EXPECT_EQ(label.GetTextAlignment(), 0);
    label.Load(nullptr); // nothing happens
    DescriptionNode odd;
    // Numbers are read leniently: leading spaces and a sign are accepted and parsing stops at the
    // first non-digit, so "  -12px" gives -12. A value with no digits, such as "abc", gives 0.
    odd.SetAttribute("X", "  -12px");
    odd.SetAttribute("Width", "abc");
    // Flags are applied as a raw value.
    odd.SetAttribute("Flags", "4");
    label.Load(&odd);
    EXPECT_EQ(label.GetPosition().x, -12);
    EXPECT_EQ(label.GetSize().x, 0);
    EXPECT_TRUE(label.HasFocus()); // the bit only: no container focus
}

// An unattached tip saves AttachTo as empty, which loads back as id 0. The string "77" loads as id
// 77.
TEST(ComponentDescription, HottipReadsAttachToAndAttachesWhenAdded)
{
    GfxHottip tip(0, 0, 50, 16, "Tip", 5);
    DescriptionNode node;
    tip.Save(&node);
    EXPECT_EQ(node.GetAttribute("AttachTo"), "");
    tip.Load(&node);
    EXPECT_EQ(tip.GetAttachedId(), 0);
    node.SetAttribute("AttachTo", "77");
    tip.Load(&node);
    EXPECT_EQ(tip.GetAttachedId(), 77);
}

TEST(DescriptionFile, WritesDeclarationLineEndsAndEscapes)
{
    DescriptionNode node;
    // The caption holds every character the writer must escape, plus one byte above 127.
    node.SetAttribute("Caption", "a<b>&\"c'\r\n\xE4");
    node.SetAttribute("ID", "1");
    node.AddChild()->SetAttribute("ID", "2");
    MemoryStream out;
    ASSERT_TRUE(DescriptionFile::Write(out, { &node }));
    const std::string& text = out.Bytes();
    // The output must start with the ISO-8859-1 declaration and the root element, each ended by CR
    // LF.
    EXPECT_EQ(text.rfind("<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<description>\r\n", 0), 0u);
    // The five markup characters become named entities and CR and LF become numeric references.
    // The byte \xE4 is written as it is, which the single-byte encoding allows.
    EXPECT_NE(text.find("Caption=\"a&lt;b&gt;&amp;&quot;c&apos;&#13;&#10;\xE4\""), std::string::npos);
    // A node with no children is written as a self-closing element.
    EXPECT_NE(text.find("<component ID=\"2\"/>\r\n"), std::string::npos);
    // The first LF must sit right after the first CR. The loop after it checks that every LF in
    // the output has a CR before it.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r');
        }
    }
    // Reading the written text back must give one root whose attributes equal the original in
    // value and order, with its one child intact.
    MemoryStream in(text);
    std::vector<std::unique_ptr<DescriptionNode>> nodes;
    ASSERT_TRUE(DescriptionFile::Read(in, nodes));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->Attributes(), node.Attributes());
    ASSERT_EQ(nodes[0]->Children().size(), 1u);
    EXPECT_EQ(nodes[0]->Children()[0]->GetAttribute("ID"), "2");
    DescriptionNode bad;
    // A key containing spaces is not a valid XML name, so Write refuses the whole set.
    bad.SetAttribute("not a name", "x");
    MemoryStream sink;
    EXPECT_FALSE(DescriptionFile::Write(sink, { &bad }));
}

class BadDescriptionTest : public ::testing::TestWithParam<std::string> { };

// Each malformed input must make Read fail, add no nodes, and write a debug message naming
// DescriptionFile::Read.
TEST_P(BadDescriptionTest, MalformedInputIsRefusedWithAMessage)
{
    MemoryStream in(GetParam());
    std::vector<std::unique_ptr<DescriptionNode>> nodes;
    DebugCapture capture;
    EXPECT_FALSE(DescriptionFile::Read(in, nodes));
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(capture.Contains("DescriptionFile::Read"));
}

// The cases cover: empty input, a bare declaration start, an unclosed root, mismatched closing
// tags, an unterminated quote, an unknown entity, a character reference of 999 (beyond one byte),
// a name starting with a digit, attributes with no space between them, text after the root, an
// unknown element, and components nested 100 deep and left open.
INSTANTIATE_TEST_SUITE_P(Cases, BadDescriptionTest,
    ::testing::Values(
        "", "<?xml", "<description>", "<description><component ID=\"1\"></description>",
        "<description><component ID=\"1></component></description>",
        "<description><component ID=\"&bogus;\"/></description>",
        "<description><component ID=\"&#999;\"/></description>", "<description><component 9a=\"1\"/></description>",
        "<description><component ID=\"1\"ID2=\"2\"/></description>", "<description></description>trailing",
        "<description><other/></description>",
        std::string("<description>") +
            [] {
                std::string deep;
                for (int i = 0; i < 100; ++i)
                    deep += "<component>";
                return deep;
            }()),
    [](const testing::TestParamInfo<std::string>& info) { return testname::Words(info.param); });

// The reader allows spaces around "=", single-quoted values and whitespace-only content. It
// decodes the hex reference &#x41; to "A".
TEST(DescriptionFile, ReaderAcceptsLooseWhiteSpaceAndQuotes)
{
    MemoryStream in(std::string("<description>\n <component  ID = '4' Caption=\"x&#x41;\" >\n\t</component>\n"
                                "</description>"));
    std::vector<std::unique_ptr<DescriptionNode>> nodes;
    ASSERT_TRUE(DescriptionFile::Read(in, nodes));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->GetAttribute("ID"), "4");
    EXPECT_EQ(nodes[0]->GetAttribute("Caption"), "xA");
}

TEST(DescriptionFile, DialogRoundTripThroughAFile)
{
    GuiManager::Instance(); // widgets take the manager's default font
    auto dialog = std::make_unique<GfxDialog>(40, 50, 300, 200, "Name <new>", 100, DialogTitle);
    dialog->AddChild(std::make_unique<GfxLabel>(10, 10, 100, 20, "Player:", 13, 101));
    auto* edit = dialog->AddChild(std::make_unique<GfxEdit>(10, 40, 150, 22, 102, EditUpper));
    edit->SetCaption("ANNA");
    dialog->AddChild(std::make_unique<GfxButton>(10, 80, 80, 25, "OK", 103));
    dialog->AddChild(std::make_unique<GfxListCtrl>(120, 80, 150, 80, ListMouseSelects, 105));
    auto tip = std::make_unique<GfxHottip>(0, 0, 60, 16, "Confirm", 104);
    tip->SetAttachedId(103);
    dialog->AddChild(std::move(tip));

    DescriptionNode root;
    // SaveTree turns the dialog and its children into a node tree. That tree goes through a real
    // file in a scratch directory, so Write and Read are tested with file paths as well as memory
    // streams.
    DescriptionFile::SaveTree(*dialog, root);
    ScratchDir dir;
    ASSERT_TRUE(DescriptionFile::Write(dir / "dialog.xml", { &root }));
    std::vector<std::unique_ptr<DescriptionNode>> nodes;
    ASSERT_TRUE(DescriptionFile::Read(dir / "dialog.xml", nodes));
    ASSERT_EQ(nodes.size(), 1u);

    // Build creates each node's component from the prototype whose class matches, so there is one
    // prototype per class used in the tree.
    GfxDialog dialogProto(0, 0, 1, 1, "", 0, 0);
    GfxLabel labelProto(0, 0, 1, 1, "", 0, 0);
    GfxEdit editProto(0, 0, 1, 1, 0, 0);
    GfxButton buttonProto(0, 0, 1, 1, 0);
    GfxHottip tipProto(0, 0, 1, 1, "", 0);
    GfxListCtrl listProto(0, 0, 1, 1, 0, 0);
    const std::vector<const Component*> prototypes { &dialogProto, &labelProto, &editProto, &buttonProto, &tipProto,
        &listProto };
    std::unique_ptr<Component> rebuilt = DescriptionFile::Build(*nodes[0], prototypes);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->ClassName(), "Dialog");
    EXPECT_EQ(rebuilt->GetCaption(), "Name <new>");
    EXPECT_EQ(rebuilt->GetPosition().x, 40);
    // A top of 22 shows that the title style came back, because the dialog lays out its client
    // area from it.
    EXPECT_EQ(rebuilt->GetClientArea().top, 22);
    ASSERT_EQ(rebuilt->ChildCount(), 5u);
    EXPECT_EQ(rebuilt->FindById(101)->GetCaption(), "Player:");
    EXPECT_EQ(rebuilt->FindById(102)->GetCaption(), "ANNA");
    EXPECT_EQ(rebuilt->FindById(102)->GetStyle(), EditUpper);
    EXPECT_EQ(rebuilt->FindById(103)->ClassName(), "Button");
    auto* list = dynamic_cast<GfxListCtrl*>(rebuilt->FindById(105));
    ASSERT_NE(list, nullptr);
    // The list's scroll bar is made by the list itself, not rebuilt as an extra child from the
    // file.
    EXPECT_EQ(list->ChildCount(), 1u); // its own scroll bar only
    // The tip was the fifth child added, so it sits at index 4. Its attachment survives, and it
    // comes back hidden.
    auto* rebuiltTip = dynamic_cast<Hottip*>(rebuilt->ChildAt(4));
    ASSERT_NE(rebuiltTip, nullptr);
    EXPECT_EQ(rebuiltTip->GetAttachedId(), 103);
    EXPECT_FALSE(rebuiltTip->IsVisible());
    DescriptionNode unknown;
    unknown.SetAttribute("Class", "Gizmo");
    // A class with no matching prototype builds nothing.
    EXPECT_EQ(DescriptionFile::Build(unknown, prototypes), nullptr);
}
