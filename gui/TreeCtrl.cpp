// TreeCtrl: the node tree, shown rows, expand and collapse, selection by pointer and keys, and the drawing.
#include "gui/TreeCtrl.h"

#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/NavigationKey.h"
#include "gui/Scrollbar.h"

#include <algorithm>
#include <functional>

namespace {
// Deep copy of a subtree with fresh parent links.
std::unique_ptr<TreeNode> CopyTree(const TreeNode& node, TreeNode* parent)
{
    // Parent links point into the new copy, never back into the source tree.
    auto copy = std::make_unique<TreeNode>();
    copy->text = node.text;
    copy->value = node.value;
    copy->icon = node.icon;
    copy->collapsed = node.collapsed;
    copy->parent = parent;
    for (const auto& child : node.children)
        copy->children.push_back(CopyTree(*child, copy.get()));
    return copy;
}
} // namespace

// m_root is a hidden node that is always expanded; top-level nodes are its children. It survives
// Clear.
TreeCtrl::TreeCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : ItemView(x, y, width, height, id)
    , m_root(std::make_unique<TreeNode>())
{
    SetClassName("TreeCtrl");
    m_style = style;
    m_rowHeight = 16;
    // m_root must stay expanded: IsShown and the row walks treat its children as top-level rows.
    m_root->collapsed = false;
    UpdateLayout();
}

TreeCtrl::TreeCtrl(const TreeCtrl& other)
    : ItemView(other)
    , m_root(CopyTree(*other.m_root, nullptr))
    , m_visibleCount(other.m_visibleCount)
    , m_indent(other.m_indent)
    , m_iconWidth(other.m_iconWidth)
{
    // The selection is found again by pre-order index, since the old pointer belongs to the other
    // tree. No selection gives -1 and then null.
    m_selectedNode = GetNodeByIndex(other.IndexOf(other.m_selectedNode));
}

// Steps to the first child if there is one. Otherwise it takes the next sibling of the nearest
// node, itself or an ancestor, that has one. Collapsed state is ignored.
TreeNode* TreeCtrl::NextPreOrder(const TreeNode* node)
{
    if (!node->children.empty())
        return node->children.front().get();
    for (const TreeNode* n = node; n->parent; n = n->parent) {
        const auto& siblings = n->parent->children;
        for (size_t i = 0; i + 1 < siblings.size(); ++i)
            if (siblings[i].get() == n)
                return siblings[i + 1].get();
    }
    return nullptr;
}

// Follows parent links to the top. The result is true only when that top is this control's root,
// which rejects null and nodes of other trees.
bool TreeCtrl::InTree(const TreeNode* node) const
{
    if (!node)
        return false;
    while (node->parent)
        node = node->parent;
    return node == m_root.get();
}

// Top-level nodes have depth 1 and their children depth 2; the root counts 0.
int32_t TreeCtrl::Depth(const TreeNode* node) const
{
    int32_t depth = 0;
    for (const TreeNode* n = node; n && n != m_root.get(); n = n->parent)
        ++depth;
    return depth;
}

// Every ancestor below the root must be expanded. The node's own collapsed flag does not matter.
bool TreeCtrl::IsShown(const TreeNode* node) const
{
    if (!InTree(node) || node == m_root.get())
        return false;
    for (const TreeNode* n = node->parent; n && n != m_root.get(); n = n->parent)
        if (n->collapsed)
            return false;
    return true;
}

// Same walk as NextPreOrder, but it descends only into expanded nodes with children.
TreeNode* TreeCtrl::NextVisible(const TreeNode* node) const
{
    if (!node)
        return nullptr;
    // Skip the subtree of a collapsed node.
    const TreeNode* n = node;
    if (n->collapsed || n->children.empty()) {
        for (; n->parent; n = n->parent) {
            const auto& siblings = n->parent->children;
            for (size_t i = 0; i + 1 < siblings.size(); ++i)
                if (siblings[i].get() == n)
                    return siblings[i + 1].get();
        }
        return nullptr;
    }
    return n->children.front().get();
}

// A first child steps back to its parent, except at top level, where there is no earlier row.
// Otherwise it goes to the deepest last shown node under the previous sibling.
TreeNode* TreeCtrl::PrevVisible(const TreeNode* node) const
{
    if (!node || !node->parent)
        return nullptr;
    const auto& siblings = node->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() != node)
            continue;
        if (i == 0)
            return node->parent == m_root.get() ? nullptr : node->parent;
        // The last shown node of the previous sibling's subtree.
        TreeNode* n = siblings[i - 1].get();
        while (!n->collapsed && !n->children.empty())
            n = n->children.back().get();
        return n;
    }
    return nullptr;
}

// The row is counted back one shown node at a time. With A expanded over A1 and A2, then B, B is
// reached via A2, A1, A: 3 steps, so row 3.
int32_t TreeCtrl::RowOf(const TreeNode* node) const
{
    if (!IsShown(node))
        return -1;
    int32_t row = 0;
    for (const TreeNode* n = PrevVisible(node); n; n = PrevVisible(n))
        ++row;
    return row;
}

TreeNode* TreeCtrl::NodeAtRow(int32_t row) const
{
    // Row 0 is the first top-level node; a row past the last shown node gives null.
    if (row < 0 || m_root->children.empty())
        return nullptr;
    TreeNode* n = m_root->children.front().get();
    for (int32_t i = 0; n && i < row; ++i)
        n = NextVisible(n);
    return n;
}

// This is a pre-order position that counts hidden nodes too. With A collapsed over two children, B
// is row 1 but index 3.
int32_t TreeCtrl::IndexOf(const TreeNode* node) const
{
    if (!node || m_root->children.empty())
        return -1;
    int32_t index = 0;
    for (TreeNode* n = m_root->children.front().get(); n; n = NextPreOrder(n), ++index)
        if (n == node)
            return index;
    return -1;
}

void TreeCtrl::GetListArea(GuiRect& rect) const
{
    GuiRect client;
    GetClientRect(client);
    // Client coordinates starting at 0,0, narrowed by the scroll bar's width.
    rect = { 0, 0, client.right - ScrollBarWidth(), client.bottom };
}

void TreeCtrl::UpdateLayout()
{
    m_visibleCount = 0;
    if (!m_root->children.empty())
        for (TreeNode* n = m_root->children.front().get(); n; n = NextVisible(n))
            ++m_visibleCount;
    GuiRect area;
    GetListArea(area);
    // A list area 100 high with 16-pixel rows fits 6 rows. With 10 shown nodes, m_visibleRows is
    // 6, and an auto-hide bar stays because not all of them fit.
    const int32_t fit = m_rowHeight > 0 ? area.Height() / m_rowHeight : 0;
    m_visibleRows = std::min(fit, m_visibleCount);
    PlaceScrollBar((m_style & TreeAutoHideScroll) && m_visibleCount <= fit);
    ApplyScrollRange(m_visibleCount, GetSelectedRow());
}

TreeNode* TreeCtrl::FindByText(const std::string& text) const
{
    if (m_root->children.empty())
        return nullptr;
    for (TreeNode* n = m_root->children.front().get(); n; n = NextPreOrder(n))
        if (n->text == text)
            return n;
    return nullptr;
}

void TreeCtrl::SelectRow(int32_t row)
{
    // Row -1 clears the selection and notifies with row -1 and value 0. A row past the end changes
    // nothing.
    if (row == -1) {
        m_selectedNode = nullptr;
        SendNotify(MsgTreeSelChanged, -1, 0);
        return;
    }
    if (TreeNode* node = NodeAtRow(row))
        SelectNode(node);
}

void TreeCtrl::SelectNode(TreeNode* node)
{
    // Reselecting the current node sends no second notification.
    if (!InTree(node) || node == m_root.get() || node == m_selectedNode)
        return;
    m_selectedNode = node;
    // A node under a collapsed ancestor has row -1 here.
    const int32_t row = RowOf(node);
    ApplyScrollRange(m_visibleCount, row);
    SendNotify(MsgTreeSelChanged, row, node->value);
}

void TreeCtrl::Expand(TreeNode* node)
{
    if (!InTree(node) || node == m_root.get())
        return;
    node->collapsed = false;
    // Expand and Collapse report the pre-order index, not the row. They notify even when the state
    // does not change.
    SendNotify(MsgTreeExpanded, IndexOf(node), node->value);
    UpdateLayout();
}

void TreeCtrl::Collapse(TreeNode* node)
{
    if (!InTree(node) || node == m_root.get())
        return;
    node->collapsed = true;
    SendNotify(MsgTreeCollapsed, IndexOf(node), node->value);
    // The layout is updated before the check, so row counts already reflect the fold.
    UpdateLayout();
    SelectCollapsedOverHidden(node);
}

void TreeCtrl::SelectCollapsedOverHidden(TreeNode* collapsed)
{
    // A selection folded out of sight would stay what the owner acts on while no row shows
    // it: the folded node takes it over.
    if (m_selectedNode && collapsed->collapsed && IsShown(collapsed) && !IsShown(m_selectedNode))
        SelectNode(collapsed);
}

void TreeCtrl::Toggle(TreeNode* node)
{
    if (!InTree(node) || node == m_root.get())
        return;
    node->collapsed = !node->collapsed;
    SendNotify(node->collapsed ? MsgTreeCollapsed : MsgTreeExpanded, IndexOf(node), node->value);
    UpdateLayout();
    SelectCollapsedOverHidden(node);
}

int32_t TreeCtrl::GetNodeCount() const
{
    int32_t count = 0;
    if (!m_root->children.empty())
        for (TreeNode* n = m_root->children.front().get(); n; n = NextPreOrder(n))
            ++count;
    return count;
}

TreeNode* TreeCtrl::InsertNode(TreeNode* parent, const std::string& text, int32_t value)
{
    // A null parent means top level. The new node is appended last, and a parent from another tree
    // gives null with nothing added.
    if (!parent)
        parent = m_root.get();
    if (!InTree(parent))
        return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->text = text;
    node->value = value;
    node->parent = parent;
    TreeNode* raw = node.get();
    parent->children.push_back(std::move(node));
    // Every insert recounts the shown rows, so each one walks the whole shown tree.
    UpdateLayout();
    return raw;
}

TreeNode* TreeCtrl::AddNode(const std::string& text, int32_t value)
{
    return InsertNode(nullptr, text, value);
}

void TreeCtrl::Clear()
{
    // Freeing the nodes leaves m_selectedNode and m_hotNode pointing at nothing, so both are
    // cleared.
    m_root->children.clear();
    m_selectedNode = nullptr;
    m_hotNode = nullptr;
    UpdateLayout();
}

std::string TreeCtrl::GetText(const TreeNode* node) const
{
    // Nodes outside this tree give an empty string; GetValue gives 0.
    return InTree(node) ? node->text : std::string();
}

TreeNode* TreeCtrl::GetNodeByIndex(int32_t n) const
{
    if (n < 0 || m_root->children.empty())
        return nullptr;
    TreeNode* node = m_root->children.front().get();
    for (int32_t i = 0; node && i < n; ++i)
        node = NextPreOrder(node);
    return node;
}

void TreeCtrl::SetTextByIndex(int32_t n, const std::string& text)
{
    if (TreeNode* node = GetNodeByIndex(n))
        node->text = text;
}

void TreeCtrl::SetValue(TreeNode* node, int32_t value)
{
    if (InTree(node))
        node->value = value;
}

void TreeCtrl::SetValueByIndex(int32_t n, int32_t value)
{
    if (TreeNode* node = GetNodeByIndex(n))
        node->value = value;
}

int32_t TreeCtrl::GetValue(const TreeNode* node) const
{
    return InTree(node) ? node->value : 0;
}

TreeNode* TreeCtrl::GetParent(const TreeNode* node) const
{
    // Top-level nodes report no parent, as the hidden root is never exposed.
    return InTree(node) && node->parent != m_root.get() ? node->parent : nullptr;
}

bool TreeCtrl::HasChildren(const TreeNode* node) const
{
    return InTree(node) && !node->children.empty();
}

bool TreeCtrl::IsCollapsed(const TreeNode* node) const
{
    return InTree(node) && node->collapsed;
}

bool TreeCtrl::GetRowRect(const TreeNode* node, GuiRect& rect) const
{
    const int32_t row = RowOf(node);
    if (row < 0)
        return false;
    GuiRect area;
    GetListArea(area);
    // Rows are placed relative to the top row m_topIndex. Row 5 with top 3 and 16-pixel rows gives
    // y 32; rows above the top get negative y.
    const int32_t y = (row - m_topIndex) * m_rowHeight;
    rect = { 0, y, area.right, y + m_rowHeight };
    return true;
}

bool TreeCtrl::GetButtonRect(const TreeNode* node, GuiRect& rect) const
{
    GuiRect row;
    if (!(m_style & TreeShowButtons) || !GetRowRect(node, row))
        return false;
    // The button is a row-height square indented by depth. At depth 2 with indent 12 and 16-pixel
    // rows, it spans x 12 to 28.
    const int32_t x = (Depth(node) - 1) * m_indent;
    rect = { x, row.top, x + m_rowHeight, row.top + m_rowHeight };
    return true;
}

bool TreeCtrl::GetIconRect(const TreeNode* node, GuiRect& rect) const
{
    GuiRect row;
    const int32_t width = m_iconWidth + ((m_style & TreeShowIcons) ? m_rowHeight : 0);
    if (width == 0 || !GetRowRect(node, row))
        return false;
    // The icon column starts one row height in, plus the depth indent. It is m_iconWidth wide,
    // plus a row height when icons are shown.
    const int32_t x = m_rowHeight + (Depth(node) - 1) * m_indent;
    rect = { x, row.top, x + width, row.bottom };
    return true;
}

bool TreeCtrl::GetTextRect(const TreeNode* node, GuiRect& rect) const
{
    GuiRect row;
    if (!GetRowRect(node, row))
        return false;
    // The text starts after the indent and the optional button and icon columns. At depth 1 with
    // both shown, 16-pixel rows and m_iconWidth 0, that is x 32.
    const int32_t x = m_iconWidth + (Depth(node) - 1) * m_indent + ((m_style & TreeShowButtons) ? m_rowHeight : 0)
        + ((m_style & TreeShowIcons) ? m_rowHeight : 0);
    rect = { x, row.top, row.right, row.bottom };
    return true;
}

TreeNode* TreeCtrl::NodeAtPoint(int32_t x, int32_t y) const
{
    TreeNode* n = NodeAtRow(m_topIndex);
    // Only the rows currently on view, from m_topIndex, are tested.
    for (int32_t i = 0; n && i < m_visibleRows; ++i, n = NextVisible(n)) {
        GuiRect r;
        if (GetRowRect(n, r) && r.Contains(x, y))
            return n;
    }
    return nullptr;
}

bool TreeCtrl::HandleMessage(Message* message)
{
    int32_t position;
    // A scroll from the control's own bar moves the top row.
    if (IsOwnScroll(message, position))
        m_topIndex = position;
    return false;
}

bool TreeCtrl::HandleKey(GuiEvent* event)
{
    const int32_t row = GetSelectedRow();
    const int32_t shown = m_visibleCount;
    switch (NavigationKeyOf(event->key)) {
    case NavigationKey::Up:
        if (row < 1)
            return false;
        SelectRow(row - 1);
        return true;
    case NavigationKey::Down:
        if (row >= shown)
            return false;
        SelectRow(row + 1);
        return true;
    case NavigationKey::PageUp:
        // Paging moves by the rows on view, clamped to the list. Row 2 with 6 rows on view and 20
        // shown pages down to 8.
        SelectRow(std::max(0, row - m_visibleRows));
        return true;
    case NavigationKey::PageDown:
        SelectRow(std::min(row + m_visibleRows, shown - 1));
        return true;
    case NavigationKey::Home:
        if (row < 1)
            return false;
        SelectRow(0);
        return true;
    case NavigationKey::End:
        if (row == shown - 1)
            return false;
        SelectRow(shown - 1);
        return true;
    case NavigationKey::Right:
        // Right only opens a collapsed selected node.
        if (!m_selectedNode || !m_selectedNode->collapsed)
            return false;
        Expand(m_selectedNode);
        return true;
    case NavigationKey::Left:
        if (!m_selectedNode)
            return false;
        // Left first folds an open node with children, then climbs to the parent. A top-level node
        // leaves the key alone.
        if (!m_selectedNode->children.empty() && !m_selectedNode->collapsed) {
            Collapse(m_selectedNode);
            return true;
        }
        if (m_selectedNode->parent && m_selectedNode->parent != m_root.get()) {
            SelectNode(m_selectedNode->parent);
            return true;
        }
        return false;
    case NavigationKey::Confirm:
        // Under keyboard navigation Enter (a controller's south button) acts on the selected
        // node as a double click does; without it the tree leaves Enter alone.
        if (!m_selectedNode || !GetRoot()->TreeNavigation())
            return false;
        Toggle(m_selectedNode);
        SendNotify(MsgTreeDoubleClick, GetSelectedRow());
        return true;
    default:
        return false;
    }
}

bool TreeCtrl::HandleEvent(GuiEvent* event)
{
    if ((m_flags & FlagHidden) && (m_flags & FlagDisabled))
        return true;
    switch (event->type) {
    case EvMouseMove: {
        // A move with the left button up arms the control. The first held-left move then acts as
        // one press and disarms it, so holding the button triggers once.
        const bool left = (event->buttons & GuiButtonLeft) != 0;
        if (!left)
            m_armed = true;
        GuiRect area;
        GetListArea(area);
        if (!area.Contains(event->x, event->y))
            break;
        TreeNode* node = NodeAtPoint(event->x, event->y);
        if (!node)
            ForgetClick();
        m_hotNode = node;
        m_hot = RowOf(node);
        GuiRect button;
        // A press on a node's button toggles it without changing the selection.
        if (node && left && m_armed && GetButtonRect(node, button) && button.Contains(event->x, event->y)) {
            m_armed = false;
            Toggle(node);
            return true;
        }
        if ((m_style & TreeMouseSelects) && left && m_armed && node) {
            m_armed = false;
            const uint32_t now = GetGuiHost().TickCount();
            // It is a double click only when the pressed node was already selected and the
            // previous noted click is recent enough. That check runs before SelectNode.
            const bool twice = node == m_selectedNode && WithinDoubleClick(now);
            SelectNode(node);
            NoteClick(now);
            if (twice) {
                Toggle(node);
                SendNotify(MsgTreeDoubleClick, GetSelectedRow());
            }
            return true;
        }
        break;
    }
    case EvMouseLeave:
        m_hot = -1;
        m_hotNode = nullptr;
        return true;
    case EvWheel:
        return HandleWheel(event);
    case EvKeyDown:
        // Keys act only when some row is shown. A handled key also forgets a pending double click.
        if (m_visibleCount > 0 && HandleKey(event)) {
            ForgetClick();
            return true;
        }
        break;
    case EvResize:
        // The base handles the resize first, so the layout is recomputed with the new size.
        Component::HandleEvent(event);
        UpdateLayout();
        return true;
    default:
        break;
    }
    return Component::HandleEvent(event);
}

GfxTreeCtrl::GfxTreeCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : TreeCtrl(x, y, width, height, style, id)
{
    m_indent = 12;
    m_backColorIndex = COLOR_WINDOW;
}

int32_t GfxTreeCtrl::AddIcon(CImage* image)
{
    m_icons.push_back(image);
    // The returned index is what nodes store in icon; the first icon gets 0.
    return static_cast<int32_t>(m_icons.size()) - 1;
}

TreeNode* GfxTreeCtrl::AddNodeWithIcon(const std::string& text, int32_t icon, int32_t value)
{
    return InsertNodeWithIcon(nullptr, text, icon, value);
}

TreeNode* GfxTreeCtrl::InsertNodeWithIcon(TreeNode* parent, const std::string& text, int32_t icon, int32_t value)
{
    TreeNode* node = InsertNode(parent, text, value);
    if (node)
        node->icon = icon;
    return node;
}

void GfxTreeCtrl::SetIcon(TreeNode* node, int32_t icon)
{
    if (InTree(node))
        node->icon = icon;
}

void GfxTreeCtrl::DrawContent(CGfxPage* page)
{
    if (!page)
        return;
    CContextDescriptor context(page, nullptr);
    const uint32_t green = page->ToNative(0xFF00FF00u);
    // This is the client height. Rows starting at or below it are not drawn.
    const int32_t clientBottom = m_clientBottom - m_clientTop;
    TreeNode* n = GetFirstVisible();
    for (int32_t i = 0; n && i < m_visibleRows; ++i, n = NextVisible(n)) {
        GuiRect row;
        if (!GetRowRect(n, row) || row.top >= clientBottom)
            break;
        GuiRect b;
        // Only nodes with children get a box inset 4 pixels, with a bar inset 6. A collapsed node
        // gets a second, upright bar, making a plus; an open node shows a minus.
        if (!n->children.empty() && GetButtonRect(n, b)) {
            page->Rect(b.left + 4, b.top + 4, b.right - 4, b.bottom - 4, green);
            const int32_t mid = b.top + (b.bottom - b.top) / 2;
            page->Line(b.left + 6, mid, b.right - 6, mid, green);
            if (n->collapsed) {
                const int32_t centre = b.left + (b.right - b.left) / 2;
                page->Line(centre, b.top + 6, centre, b.bottom - 6, green);
            }
        }
        GuiRect icon;
        // The icon is drawn only for an index inside m_icons whose image is set; other nodes leave
        // the column empty.
        if (n->icon >= 0 && n->icon < static_cast<int32_t>(m_icons.size()) && m_icons[static_cast<size_t>(n->icon)]
            && GetIconRect(n, icon))
            m_icons[static_cast<size_t>(n->icon)]->PutImage(page, icon.left, icon.top, GuiImageFlags);
        GuiRect text;
        GetTextRect(n, text);
        // The bar goes under the text, so the selected name stays as bright as the others.
        if (n == m_selectedNode)
            context.FillAreaAlpha(text.left, text.top, text.Width(), text.Height(), kSelectionColour, kSelectionAlpha);
        DrawText(page, n->text, text, 13);
    }
}

std::unique_ptr<Component> GfxTreeCtrl::Clone() const
{
    return std::unique_ptr<Component>(new GfxTreeCtrl(*this));
}

void TreeCtrl::FocusedByKey()
{
    // Focus from the keyboard selects the first row, so arrow keys have a starting point; an
    // existing selection is kept.
    if (!GetSelected() && GetNodeCount() > 0)
        SelectRow(0);
}
