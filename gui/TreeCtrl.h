// TreeCtrl: an expandable hierarchy of text nodes with expand buttons and icons.
#pragma once

#include "gui/ItemView.h"

#include <memory>
#include <string>
#include <vector>

// Style bits of a tree control.
enum TreeCtrlStyleBits : int32_t {
    TreeMouseSelects = 1,
    TreeShowButtons = 2,
    TreeShowIcons = 4,
    TreeAutoHideScroll = 8,
};

struct TreeNode {
    std::string text;
    int32_t value = 0;
    int32_t icon = -1; // index into the icon list, -1 none
    bool collapsed = true;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children; // insertion order
};

// Behaviour; GfxTreeCtrl draws it. Nodes hang under an invisible root; rows are the shown
// nodes (all ancestors expanded) in pre-order.
class TreeCtrl : public ItemView {
public:
    TreeCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);

    virtual void UpdateLayout();
    virtual TreeNode* FindByText(const std::string& text) const;
    // -1 clears the selection; rows past the shown ones do nothing.
    virtual void SelectRow(int32_t row);
    virtual void SelectNode(TreeNode* node);
    virtual void Expand(TreeNode* node);
    virtual void Collapse(TreeNode* node);
    virtual void Toggle(TreeNode* node);
    virtual TreeNode* GetSelected() const { return m_selectedNode; }
    virtual int32_t GetNodeCount() const;
    // Under the root when parent is null.
    virtual TreeNode* InsertNode(TreeNode* parent, const std::string& text, int32_t value);
    virtual TreeNode* AddNode(const std::string& text, int32_t value);
    virtual void Clear();
    virtual std::string GetText(const TreeNode* node) const;
    // Pre-order, root excluded; null past the end.
    virtual TreeNode* GetNodeByIndex(int32_t n) const;
    virtual void SetTextByIndex(int32_t n, const std::string& text);
    virtual void SetValue(TreeNode* node, int32_t value);
    virtual void SetValueByIndex(int32_t n, int32_t value);
    virtual int32_t GetValue(const TreeNode* node) const;
    virtual TreeNode* NextVisible(const TreeNode* node) const;
    virtual bool IsShown(const TreeNode* node) const;
    virtual TreeNode* PrevVisible(const TreeNode* node) const;
    virtual bool GetRowRect(const TreeNode* node, GuiRect& rect) const;
    virtual bool GetButtonRect(const TreeNode* node, GuiRect& rect) const;
    virtual bool GetIconRect(const TreeNode* node, GuiRect& rect) const;
    virtual void GetListArea(GuiRect& rect) const;
    virtual TreeNode* GetParent(const TreeNode* node) const;
    virtual bool HasChildren(const TreeNode* node) const;
    virtual bool IsCollapsed(const TreeNode* node) const;

    bool HandleEvent(GuiEvent* event) override;
    void FocusedByKey() override;

    // Row of a shown node, -1 otherwise; the node shown at a row, or null.
    int32_t RowOf(const TreeNode* node) const;
    TreeNode* NodeAtRow(int32_t row) const;
    int32_t GetSelectedRow() const { return RowOf(m_selectedNode); }
    TreeNode* GetHotNode() const { return m_hotNode; }
    TreeNode* GetFirstVisible() const { return NodeAtRow(m_topIndex); }
    int32_t GetVisibleCount() const { return m_visibleCount; }
    // Pre-order index of a node (its handle in messages), -1 when not in the tree.
    int32_t IndexOf(const TreeNode* node) const;
    bool GetTextRect(const TreeNode* node, GuiRect& rect) const;

protected:
    TreeCtrl(const TreeCtrl& other);
    // Hears its own scroll bar: the first shown row follows the position.
    bool HandleMessage(Message* message) override;
    bool HandleKey(GuiEvent* event);
    bool InTree(const TreeNode* node) const;
    int32_t Depth(const TreeNode* node) const;
    TreeNode* NodeAtPoint(int32_t x, int32_t y) const;
    static TreeNode* NextPreOrder(const TreeNode* node);
    // After a node folded: a selected descendant now hidden hands the selection to it.
    void SelectCollapsedOverHidden(TreeNode* collapsed);

    std::unique_ptr<TreeNode> m_root;
    TreeNode* m_selectedNode = nullptr;
    TreeNode* m_hotNode = nullptr;
    int32_t m_visibleCount = 0;
    int32_t m_indent = 12;
    int32_t m_iconWidth = 0;
};

class GfxTreeCtrl : public TreeCtrl {
public:
    GfxTreeCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);

    // Images are not owned.
    int32_t AddIcon(CImage* image);
    TreeNode* AddNodeWithIcon(const std::string& text, int32_t icon, int32_t value);
    TreeNode* InsertNodeWithIcon(TreeNode* parent, const std::string& text, int32_t icon, int32_t value);
    void SetIcon(TreeNode* node, int32_t icon);
    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxTreeCtrl(const GfxTreeCtrl& other) = default;

private:
    std::vector<CImage*> m_icons;
};
