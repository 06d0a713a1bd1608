/*
 * Lists the inspected component's properties on two tables, events apart from the rest, one row
 * per property with a widget in the value column. A row uses the property editor the registry
 * returns; otherwise its widget depends on the property's kind. Each row's Load closure refreshes
 * its widget from the component, and Reload runs them all. Every change goes through Apply, which
 * runs it under Guarded, reloads every row and emits Modified when the component's form text
 * differs. Connections use FCells as their context, so replacing FCells in Inspect disconnects
 * them all at once.
 */
#include "PropertyGrid.h"

#include <limits>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "DesignModule.h"
#include "FormFiles.h"
#include "Guarded.h"
#include "KXQtText.h"
#include "StringListDialog.h"

namespace designer {

using kxqt::FromQ;
using kxqt::ToQ;

// One property as shown: its editor (null: the type rules serve it) and how its cell shows the
// component's value.
struct TInspector::TRow {
    const vcl::TPropInfo& Prop;
    // Owned by the row and freed when FRows is cleared in Inspect.
    std::unique_ptr<dsgn::TPropertyEditor> Editor;
    // Each cell builder sets Load, and Reload calls it on every row without a check.
    std::function<void()> Load;
};

namespace {

QTableWidget* NewTable(QWidget* Parent) {
    auto* table = new QTableWidget(0, 2, Parent);
    table->setHorizontalHeaderLabels({QObject::tr("Property"), QObject::tr("Value")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 12);  // a drop-down's height
    // Cells are changed only through their own widgets, never by editing table items.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

// The form text of one component: what the designer would save of it, so any change shows. None
// when a getter refuses the value it holds (a file may give a certificate a key that is no hex).
std::optional<String> Snapshot(vcl::TComponent* Component) {
    try {
        // No component gives an empty text, so two empty snapshots compare equal.
        return Component ? vcl::WriteComponentText(Component) : String();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

TInspector::TInspector(dsgn::TDesignRegistry& Registry, QWidget* Parent)
    : QWidget(Parent), FRegistry(Registry), FPages(new QTabWidget(this)), FProperties(NewTable(this)),
      FEvents(NewTable(this)) {
    FProperties->setObjectName(QStringLiteral("Properties"));
    FEvents->setObjectName(QStringLiteral("Events"));
    FPages->addTab(FProperties, tr("Properties"));
    FPages->addTab(FEvents, tr("Events"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPages);
}

TInspector::~TInspector() = default;

void TInspector::Inspect(vcl::TComponent* Component) {
    // The old cells go at once and hear nothing more: their rows' editors are freed below, and a
    // view would only schedule their deletion.
    delete FCells;
    // New cells connect to this fresh context object; deleting the old one above has already cut
    // the old cells' connections.
    FCells = new QObject(this);
    for (QTableWidget* table : {FProperties, FEvents}) {
        for (int r = 0; r < table->rowCount(); ++r) delete table->cellWidget(r, 1);
        table->setRowCount(0);
    }
    FRows.clear();
    // Set before the rows are built, because AddRow and the cell builders read and capture
    // FComponent.
    FComponent = Component;
    if (!Component) return;
    for (const vcl::TPropInfo* prop : Component->ClassInfo().AllProperties()) AddRow(*prop);
    FProperties->resizeColumnToContents(0);
    FEvents->resizeColumnToContents(0);
    // The first fill runs once every row and its Load exist.
    Reload();
}

void TInspector::Reload() {
    for (const auto& row : FRows) row->Load();
}

void TInspector::Apply(const std::function<void()>& Change) {
    const std::optional<String> before = Snapshot(FComponent);
    // The change runs even when the first snapshot failed. The reload afterwards shows whatever
    // part of it took effect, even after an error.
    Guarded(Change);
    Reload();
    // A form that cannot be written cannot be compared: count the edit as a change.
    const std::optional<String> after = Snapshot(FComponent);
    // Equal texts emit nothing, so a change that failed without effect, or re-entered the same
    // value, does not mark the module modified.
    if (!before || !after || *after != *before) emit Modified();
}

String TInspector::ShownText(const TRow& Row) const {
    try {
        // An error becomes the cell's text, so one failing getter shows its message instead of
        // breaking the whole inspector.
        return Row.Editor ? Row.Editor->GetValue() : dsgn::PropertyText(FComponent, Row.Prop);
    } catch (const std::exception& e) {  // the kit's errors carry their message in what()
        return e.what();
    }
}

void TInspector::AddRow(const vcl::TPropInfo& Prop) {
    QTableWidget* table = Prop.Kind == vcl::pkEvent ? FEvents : FProperties;
    // Rows are held by unique_ptr so each TRow keeps its address as FRows grows; the Load closures
    // and cells keep references to it.
    auto& row = *FRows.emplace_back(
        std::make_unique<TRow>(TRow{Prop, FRegistry.GetPropertyEditor(FComponent, Prop), {}}));
    const int r = table->rowCount();
    table->insertRow(r);
    table->setItem(r, 0, new QTableWidgetItem(ToQ(Prop.Name)));
    table->setCellWidget(r, 1, row.Editor ? EditorCell(row) : TypeCell(row));
}

QWidget* TInspector::EditorCell(TRow& Row) {
    dsgn::TPropertyEditor& editor = *Row.Editor;
    const dsgn::TPropertyAttributes attributes = editor.GetAttributes();
    // Either attribute makes the text read-only; paDialog alone decides whether a "..." button
    // appears.
    const bool readOnly = (attributes & (dsgn::paReadOnly | dsgn::paNotEditableAsText)) != 0;
    std::function<void()> dialog;
    // The closures refer to the row's editor, which lives exactly as long as the connections on
    // FCells.
    if (attributes & dsgn::paDialog) dialog = [&editor] { editor.Edit(); };
    return TextCell(Row, readOnly, editor.GetEditLimit(), [&editor](const String& Text) { editor.SetValue(Text); },
                    dialog);
}

QWidget* TInspector::TypeCell(TRow& Row) {
    const vcl::TPropInfo& prop = Row.Prop;
    vcl::TComponent* component = FComponent;
    auto set = [component, &prop](const String& Text) { dsgn::SetPropertyText(component, prop, Text); };
    switch (prop.Kind) {
        case vcl::pkBoolean: {
            auto* check = new QCheckBox(this);
            // The box is enabled only when the property has an ordinal setter.
            check->setEnabled(static_cast<bool>(prop.SetOrd));
            connect(check, &QCheckBox::clicked, FCells,
                    [this, set](bool On) { Apply([&] { set(On ? "True" : "False"); }); });
            Row.Load = [this, check, &Row] {
                const QSignalBlocker quiet(check);
                check->setChecked(ShownText(Row) == "True");
            };
            check->setObjectName(ToQ(prop.Name));
            return check;
        }
        case vcl::pkEnumeration:
        case vcl::pkComponent:
            return ChoiceCell(Row);
        case vcl::pkStrings:
            // The line is read-only; "..." opens the string list dialog on the component's own
            // list. Apply around it compares form texts to decide whether anything changed.
            return TextCell(Row, true, dsgn::kUnlimitedEditLimit, nullptr, [this, component, &prop] {
                auto* list = dynamic_cast<vcl::TStrings*>(prop.GetObject(component));
                if (!list) return;
                TStringListDialog dialog(component->GetName() + "." + prop.Name, *list, this);
                dialog.Execute();
            });
        case vcl::pkInteger:
        case vcl::pkCardinal:
            // Without a setter the value is read-only; the same holds for strings below.
            return TextCell(Row, !prop.SetOrd, dsgn::kDefaultEditLimit, set, nullptr);
        case vcl::pkString:
            return TextCell(Row, !prop.SetStr, dsgn::kDefaultEditLimit, set, nullptr);
        // Sub-objects and events fall through to a read-only text cell.
        case vcl::pkSubObject:
        case vcl::pkEvent:
            break;
    }
    return TextCell(Row, true, dsgn::kDefaultEditLimit, nullptr, nullptr);
}

QWidget* TInspector::TextCell(TRow& Row, bool ReadOnly, int Limit, std::function<void(const String&)> Set,
                              std::function<void()> Dialog) {
    auto* cell = new QWidget(this);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* line = new QLineEdit(cell);
    line->setObjectName(ToQ(Row.Prop.Name));
    // A missing Set also makes the line read-only, which also keeps the editing connection below
    // from being made.
    line->setReadOnly(ReadOnly || !Set);
    // Keys and certificates run past Qt's default limit.
    line->setMaxLength(Limit == dsgn::kUnlimitedEditLimit ? std::numeric_limits<int>::max() : Limit);
    line->setFrame(false);
    layout->addWidget(line);
    // editingFinished fires on Enter and on focus loss; isModified stops a focus change without
    // typing from writing the value again.
    if (Set && !line->isReadOnly())
        connect(line, &QLineEdit::editingFinished, FCells, [this, line, Set] {
            if (line->isModified()) Apply([&] { Set(FromQ(line->text())); });
        });
    if (Dialog) {
        auto* button = new QToolButton(cell);
        button->setObjectName(ToQ(Row.Prop.Name + "Dialog"));
        button->setText(QStringLiteral("..."));
        layout->addWidget(button);
        // The dialog runs inside Apply, so its effects reload every row and mark the module
        // modified only when the form text changed.
        connect(button, &QToolButton::clicked, FCells, [this, Dialog] { Apply(Dialog); });
    }
    TRow* row = &Row;
    Row.Load = [this, line, row] {
        const QSignalBlocker quiet(line);
        line->setText(ToQ(ShownText(*row)));
        // The refresh is not counted as typing, so the next editingFinished writes nothing unless
        // the user edits.
        line->setModified(false);
        line->setCursorPosition(0);
    };
    return cell;
}

QWidget* TInspector::ChoiceCell(TRow& Row) {
    const vcl::TPropInfo& prop = Row.Prop;
    vcl::TComponent* component = FComponent;
    auto* combo = new QComboBox(this);
    combo->setObjectName(ToQ(prop.Name));
    // An enumeration needs an ordinal setter, a component reference an object setter.
    combo->setEnabled(prop.Kind == vcl::pkEnumeration ? static_cast<bool>(prop.SetOrd) : static_cast<bool>(prop.SetObject));
    // activated fires only on a user's choice, not when Load rebuilds the list and sets its text.
    connect(combo, &QComboBox::activated, FCells, [this, combo, component, &prop] {
        Apply([&] { dsgn::SetPropertyText(component, prop, FromQ(combo->currentText())); });
    });
    // References list the module's components of the right class as it is now, "" first for none.
    Row.Load = [this, combo, component, &prop, &Row] {
        const QSignalBlocker quiet(combo);
        combo->clear();
        if (prop.Kind == vcl::pkEnumeration) {
            for (const String& name : prop.EnumNames) combo->addItem(ToQ(name));
        } else {
            combo->addItem(QString());
            for (vcl::TComponent* c : dsgn::ReferenceCandidates(component, prop)) combo->addItem(ToQ(c->GetName()));
        }
        combo->setCurrentText(ToQ(ShownText(Row)));
    };
    return combo;
}

}  // namespace designer
