#include "DerPage.h"

#include <filesystem>
#include <system_error>

#include <QTreeWidget>

#include "DemoText.h"
#include "fmain.h"
#include "ui_DerPage.h"

namespace demo {

namespace {

const TFileDialogSettings kDerFileSettings{"DER files (*.der)|*.der|PEM files (*.pem)|*.pem", ""};

constexpr int32_t kTagTeletexString = 20;

// What the tree and the memo show of a node, by its class and universal tag: the label, and the
// value as one line of text or as hex octets.
struct TDerView {
    String Label;
    String Value;
    bool Hex;
};

TDerView Word(const String& Text) { return {Text, Text, false}; }

TDerView ViewOf(const kx::TDerNode* Node) {
    if (Node->GetTagClass() != kx::DerClassUniversal) return {"Unknown Class", Node->GetOctVal(), true};
    switch (Node->GetTag()) {
    case kx::DerTagBoolean: return Word(Node->GetBoolVal() != 0 ? "TRUE" : "FALSE");
    case kx::DerTagInteger: return {"INTEGER", Node->GetIntVal(), true};
    case kx::DerTagBitString: return {"BIT STRING", Node->GetBitVal(), true};
    case kx::DerTagOctetString: return {"OCTET STRING", Node->GetOctVal(), true};
    case kx::DerTagNull: return Word("NULL");
    case kx::DerTagObjectIdentifier: return Word(Node->GetOIDVal());
    case kx::DerTagSequence: return Word("SEQUENCE");
    case kx::DerTagSet: return Word("SET");
    case kx::DerTagPrintableString:
    case kTagTeletexString:
    case kx::DerTagIA5String: return Word(Node->GetStrVal());
    case kx::DerTagUTCTime: return Word(Node->GetTimeVal());
    default: return {"Unknown Tag", Node->GetOctVal(), true};
    }
}

// Expands the items that have children. The view's own expandAll lays out every item, leaves
// included, which takes seconds for tens of thousands of them.
void ExpandConstructed(QTreeWidget* Tree, QTreeWidgetItem* Item) {
    if (Item->childCount() == 0) return;
    Tree->expandItem(Item);
    for (int i = 0; i < Item->childCount(); ++i) ExpandConstructed(Tree, Item->child(i));
}

kx::TDerNode* ItemNode(const QTreeWidgetItem* Item) {
    return static_cast<kx::TDerNode*>(Item->data(0, Qt::UserRole).value<void*>());
}

}  // namespace

TDerPage::TDerPage(TForm1& Form)
    : ui(std::make_unique<Ui::TabDer>()), FForm(Form), FDerRoot(std::make_unique<kx::TDerNode>()) {
    ui->setupUi(this);
    UseFixedPitch(ui->MemoDerHex);
    ui->SplitterDer->setStretchFactor(0, 2);
    ui->SplitterDer->setStretchFactor(1, 1);
    // Large trees: items of one height let the view skip measuring each of them.
    ui->TreeViewDer->setUniformRowHeights(true);
    FForm.OnClick(ui->btnParseDerFile, this, &TDerPage::btnParseDerFileClick);
    connect(ui->TreeViewDer, &QTreeWidget::itemSelectionChanged, this, [this] { TreeViewDerClick(); });
}

TDerPage::~TDerPage() {
    // The items point into the node tree: they go first.
    ui->TreeViewDer->clear();
}

void TDerPage::ClearPage(bool Nodes) {
    ui->TreeViewDer->clear();
    ui->MemoDerHex->clear();
    if (Nodes) FDerRoot->Clear();
}

void TDerPage::btnParseDerFileClick() {
    const String file = FForm.Dialogs().OpenFile(kDerFileSettings);
    if (file.empty()) return;
    const String ext = vcl::UpperCase(vcl::ExtractFileExt(file));
    if (ext != ".DER" && ext != ".PEM") return;
    ClearPage(false);
    try {
        std::error_code error;
        const auto size = static_cast<int64_t>(std::filesystem::file_size(file, error));
        if (!error && size > MaxFileSize)
            throw vcl::Exception(vcl::Format("%s is too large to show: %d MB, at most %d MB",
                                             {file, size >> 20, MaxFileSize >> 20}));
        if (ext == ".DER") {
            FDerRoot->LoadFromFile(file);
        } else if (!FDerRoot->LoadFromPEMFile(file)) {
            ClearPage(true);
            FForm.ShowStatus(0, "Not a PEM file (no BEGIN and END lines of one title): " + file);
            return;
        }
    } catch (...) {
        // A parse that stops keeps what it had read; none of it belongs to the tree shown.
        ClearPage(true);
        throw;
    }
    ShowDerTree(FDerRoot.get());
}

void TDerPage::ShowDerTree(kx::TDerNode* Root) {
    ClearPage(false);
    AddDerTreeNode(Root, nullptr);
    for (int i = 0; i < ui->TreeViewDer->topLevelItemCount(); ++i)
        ExpandConstructed(ui->TreeViewDer, ui->TreeViewDer->topLevelItem(i));
}

void TDerPage::AddDerTreeNode(kx::TDerNode* Node, QTreeWidgetItem* Parent) {
    auto* item = new QTreeWidgetItem(QStringList{ToQ(ViewOf(Node).Label)});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(Node)));
    // Children are built under the item before it joins the view, so the view sees one insertion.
    for (int32_t i = 0; i < Node->GetChildCount(); ++i) AddDerTreeNode(Node->GetChild(i), item);
    if (Parent != nullptr)
        Parent->addChild(item);
    else
        ui->TreeViewDer->addTopLevelItem(item);
}

void TDerPage::TreeViewDerClick() { ShowDerNodeValue(); }

void TDerPage::ShowDerNodeValue() {
    ui->MemoDerHex->clear();
    const QTreeWidgetItem* item = ui->TreeViewDer->currentItem();
    if (item == nullptr || !item->isSelected()) return;
    const kx::TDerNode* node = ItemNode(item);
    if (node == nullptr) return;
    const TDerView view = ViewOf(node);
    if (view.Hex)
        SetMemoHexLines(ui->MemoDerHex, view.Value);
    else
        ui->MemoDerHex->setPlainText(ToQ(view.Value));
}

}  // namespace demo
