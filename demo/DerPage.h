// The DER page: any DER or PEM file parsed into the page's node tree, shown as a tree view whose
// items point to the nodes, and the selected node's value in the memo.
//
// Each parse replaces the tree's content. A parse that fails leaves the tree view, the memo and
// the node tree empty, so that nothing of an earlier file is shown as if it were the new one; a
// ".pem" file without a PEM body says so in the status bar. The items of a large tree are built
// detached from the view and added at once, and files above MaxFileSize are refused before they
// are read.
#pragma once

#include <cstdint>
#include <memory>

#include <QWidget>

#include "KXDER.h"

class QTreeWidgetItem;

namespace Ui {
class TabDer;
}

namespace demo {

class TForm1;

class TDerPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int64_t MaxFileSize = int64_t{64} << 20;

    explicit TDerPage(TForm1& Form);
    ~TDerPage() override;

    void btnParseDerFileClick();
    void TreeViewDerClick();

    // The tree view filled from Root, every item expanded.
    void ShowDerTree(kx::TDerNode* Root);
    // Node's item with its children's items under Parent (a top-level item for none).
    void AddDerTreeNode(kx::TDerNode* Node, QTreeWidgetItem* Parent);
    void ShowDerNodeValue();

private:
    // Empties the tree view and the memo, and the node tree when Nodes is set.
    void ClearPage(bool Nodes);

    std::unique_ptr<Ui::TabDer> ui;
    TForm1& FForm;
    std::unique_ptr<kx::TDerNode> FDerRoot;
};

}  // namespace demo
