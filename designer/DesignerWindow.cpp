/*
 * The main window holds one design module, shows its components as icon items on the surface list,
 * and hands the current item's component to the inspector. Each surface item stores its
 * component's address in Qt::UserRole. SyncSurface rebuilds all items from the module after a
 * placement, a deletion, an inspector change or a new module, and keeps the selection. Changes set
 * the modified flag, which shows as "*" in the title. File commands pass through ConfirmDiscard
 * before dropping the module, and through Guarded, so an error leaves the module as it was. The
 * inspector is cleared before any component it shows is freed or the module is replaced.
 */
#include "DesignerWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cctype>
#include <functional>

#include "Dialogs.h"
#include "FormFiles.h"
#include "Guarded.h"
#include "PropertyGrid.h"
#include "KXQtText.h"

namespace designer {

using kxqt::ToQ;
using vcl::String;

namespace {

// Description and pattern pairs separated by '|', passed with kFormExt to the registry's file
// dialog.
constexpr char kFormFilter[] = "Form files (*.dfm)|*.dfm|All files (*.*)|*.*";
constexpr char kFormExt[] = "dfm";
// The tile size on the surface; palette lists use three quarters of it, 24 pixels.
constexpr int kIconSize = 32;

// A class's icon: its initials (the capitals after the prefix and the T) on a tile, so that each
// class is told apart without an image of its own.
QIcon ClassIcon(const String& ClassName) {
    // Initials start after the first underscore, or else after the leading character.
    // "TKX_RSACryptography" starts at index 4 and gives "RSA"; for "TTimer", only the "T" of
    // "Timer" is taken.
    const size_t start = ClassName.find('_') != String::npos ? ClassName.find('_') + 1 : 1;
    QString initials;
    for (size_t i = start; i < ClassName.size() && initials.size() < 3; ++i)
        if (std::isupper(static_cast<unsigned char>(ClassName[i])) || std::isdigit(static_cast<unsigned char>(ClassName[i])))
            initials += QChar::fromLatin1(ClassName[i]);
    QPixmap tile(kIconSize, kIconSize);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2f, 0x5d, 0x8a));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(tile.rect().adjusted(1, 1, -1, -1), 5, 5);
    QFont font = painter.font();
    font.setBold(true);
    // Three initials get the smaller 10-pixel font so they fit on the 32-pixel tile.
    font.setPixelSize(initials.size() > 2 ? 10 : 13);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tile.rect(), Qt::AlignCenter, initials);
    return QIcon(tile);
}

// This reverses the setData in SyncSurface; no current item gives null.
vcl::TComponent* ComponentOf(const QListWidgetItem* Item) {
    return Item ? reinterpret_cast<vcl::TComponent*>(Item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

}  // namespace

TDesignerWindow::TDesignerWindow(dsgn::TDesignRegistry& Registry, QWidget* Parent)
    : QMainWindow(Parent), FRegistry(Registry), FPalette(new QTabWidget(this)), FSurface(new QListWidget(this)),
      FInspector(new TInspector(Registry, this)) {
    FPalette->setObjectName(QStringLiteral("Palette"));
    FSurface->setObjectName(QStringLiteral("Module"));
    FInspector->setObjectName(QStringLiteral("Inspector"));
    FSurface->setViewMode(QListView::IconMode);
    FSurface->setIconSize(QSize(kIconSize, kIconSize));
    FSurface->setGridSize(QSize(150, 64));
    FSurface->setResizeMode(QListView::Adjust);
    FSurface->setMovement(QListView::Static);
    FSurface->setWordWrap(true);

    auto* split = new QSplitter(this);
    split->addWidget(FPalette);
    split->addWidget(FSurface);
    split->addWidget(FInspector);
    // Only the surface grows when the window is resized.
    split->setStretchFactor(1, 1);
    split->setSizes({230, 420, 470});
    setCentralWidget(split);
    resize(1120, 720);

    // SyncSurface blocks this signal while it rebuilds, so the inspector is re-pointed only by a
    // real change of selection.
    connect(FSurface, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* Item) { FInspector->Inspect(ComponentOf(Item)); });
    connect(FSurface, &QListWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(FInspector, &TInspector::Modified, this, [this] {
        SyncSurface();  // a rename shows on the surface
        SetModified(true);
    });
    BuildPalette();
    BuildMenus();
    SetModule(dsgn::NewDesignModule(), String());
}

// FModule is freed after this body, while the inspector, a child widget, is destroyed later by
// QMainWindow. Clearing the inspector first frees its rows' editors and drops its pointer before
// the components go away.
TDesignerWindow::~TDesignerWindow() { FInspector->Inspect(nullptr); }

void TDesignerWindow::BuildPalette() {
    for (const String& page : FRegistry.GetPages()) {
        auto* list = new QListWidget(FPalette);
        list->setObjectName(ToQ(page));
        list->setIconSize(QSize(kIconSize * 3 / 4, kIconSize * 3 / 4));
        const std::vector<const vcl::TClassInfo*> classes = FRegistry.GetPageComponents(page);
        // Items are added in the order of classes, and the lambda captures that vector by value,
        // so an item's row indexes its class.
        for (const vcl::TClassInfo* cls : classes) new QListWidgetItem(ClassIcon(cls->Name), ToQ(cls->Name), list);
        connect(list, &QListWidget::itemActivated, this,
                [this, list, classes](QListWidgetItem* Item) { Place(*classes[size_t(list->row(Item))]); });
        FPalette->addTab(list, ToQ(page));
    }
}

void TDesignerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, [this] { NewModule(); });
    file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] { OpenModule(); });
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { SaveModule(); });
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, [this] { SaveModuleAs(); });
    file->addSeparator();
    file->addAction(tr("E&xit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    // With this shortcut context and the action on FSurface, the Delete key acts only while the
    // surface has focus, not while typing in an inspector cell; the menu item still works.
    QAction* remove = edit->addAction(tr("&Delete"), QKeySequence::Delete, this, [this] { DeleteSelected(); });
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FSurface->addAction(remove);
    edit->addAction(tr("&Component Editor"), this, [this] { EditSelected(); });
}

vcl::TComponent* TDesignerWindow::Selected() const { return ComponentOf(FSurface->currentItem()); }

void TDesignerWindow::Select(vcl::TComponent* Component) {
    for (int i = 0; i < FSurface->count(); ++i)
        if (ComponentOf(FSurface->item(i)) == Component) FSurface->setCurrentRow(i);
}

vcl::TComponent* TDesignerWindow::Place(const vcl::TClassInfo& Class) {
    vcl::TComponent* placed = nullptr;
    // If PlaceComponent throws, the error box shows and the surface, selection and modified flag
    // stay as they were.
    if (!Guarded([&] { placed = dsgn::PlaceComponent(*FModule, Class); })) return nullptr;
    SyncSurface();
    Select(placed);
    SetModified(true);
    return placed;
}

void TDesignerWindow::DeleteSelected() {
    vcl::TComponent* doomed = Selected();
    if (!doomed) return;
    // The inspector is cleared before the delete, so none of its rows refer to the freed
    // component.
    FInspector->Inspect(nullptr);
    delete doomed;  // free notification clears the references other components hold to it
    SyncSurface();
    SetModified(true);
}

void TDesignerWindow::EditSelected() {
    vcl::TComponent* component = Selected();
    if (!component) return;
    std::unique_ptr<dsgn::TComponentEditor> editor = FRegistry.GetComponentEditor(component);
    // Run inside Apply, the module is marked modified only when the editor changed the component's
    // form text.
    if (editor) FInspector->Apply([&] { editor->Edit(); });
}

void TDesignerWindow::SyncSurface() {
    vcl::TComponent* selected = Selected();
    // Without the blocker, clear and setCurrentItem would re-point the inspector during every
    // rebuild.
    const QSignalBlocker quiet(FSurface);
    FSurface->clear();
    for (int i = 0; i < FModule->GetComponentCount(); ++i) {
        vcl::TComponent* c = FModule->GetComponent(i);
        auto* item = new QListWidgetItem(ClassIcon(c->ClassName()), ToQ(c->GetName()), FSurface);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(c)));
        item->setToolTip(ToQ(c->ClassName()));
        // A selected component that is no longer in the module leaves no current item.
        if (c == selected) FSurface->setCurrentItem(item);
    }
}

void TDesignerWindow::SetModule(std::unique_ptr<dsgn::TDesignRoot> Module, const String& Name) {
    FInspector->Inspect(nullptr);
    FModule = std::move(Module);
    FFileName = Name;
    SyncSurface();
    SetModified(false);
}

void TDesignerWindow::SetModified(bool Modified) {
    FModified = Modified;
    UpdateTitle();
}

void TDesignerWindow::UpdateTitle() {
    // A modified "work/keys.dfm" gives "keys.dfm* - " followed by the module's name and " -
    // kxdesigner"; with no file name the title starts with "Untitled".
    const QString file = FFileName.empty() ? tr("Untitled") : QFileInfo(ToQ(FFileName)).fileName();
    setWindowTitle(QStringLiteral("%1%2 - %3 - kxdesigner")
                       .arg(file, FModified ? QStringLiteral("*") : QString(), ToQ(FModule->GetName())));
}

bool TDesignerWindow::ConfirmDiscard() {
    if (!FModified) return true;
    const int answer = vcl::MessageDlg("Save changes to " + FModule->GetName() + "?", vcl::mtConfirmation,
                                       vcl::mbYes | vcl::mbNo | vcl::mbCancel);
    // If the save is cancelled or fails, this returns false, so the unsaved module is kept; Cancel
    // also keeps it.
    if (answer == vcl::mrYes) return SaveModule();
    return answer == vcl::mrNo;
}

bool TDesignerWindow::NewModule() {
    if (!ConfirmDiscard()) return false;
    SetModule(dsgn::NewDesignModule(), String());
    return true;
}

bool TDesignerWindow::OpenModule() {
    if (!ConfirmDiscard()) return false;
    const String name = ChooseFile(false);
    // An empty name from a cancelled file dialog gives false and leaves the module in place.
    return !name.empty() && OpenFile(name);
}

bool TDesignerWindow::OpenFile(const String& Name) {
    std::unique_ptr<dsgn::TDesignRoot> module;
    // The current module is replaced only after the read succeeded.
    if (!Guarded([&] { module = dsgn::ReadDesignModuleFile(Name); })) return false;
    SetModule(std::move(module), Name);
    return true;
}

// A module with no file name goes through Save As.
bool TDesignerWindow::SaveModule() { return FFileName.empty() ? SaveModuleAs() : SaveTo(FFileName); }

bool TDesignerWindow::SaveModuleAs() {
    const String name = ChooseFile(true);
    return !name.empty() && SaveTo(name);
}

bool TDesignerWindow::SaveTo(const String& Name) {
    // The file name and modified flag change only after the write succeeded.
    if (!Guarded([&] { vcl::WriteComponentFile(Name, FModule.get()); })) return false;
    FFileName = Name;
    SetModified(false);
    return true;
}

String TDesignerWindow::ChooseFile(bool Save) { return FRegistry.ExecuteFileDialog({Save, kFormFilter, kFormExt, FFileName}); }

void TDesignerWindow::closeEvent(QCloseEvent* Event) {
    // Ignoring the event keeps the window open with its unsaved changes.
    if (ConfirmDiscard())
        Event->accept();
    else
        Event->ignore();
}

}  // namespace designer
