// The property inspector: every published property of one component, from its class's table in
// declaration order, on a Properties page, and its events with their handler names on an Events
// page. A property with a registered editor is shown and changed through it (its text, its "..."
// dialog, its read-only and text-limit attributes); any other through the platform's type rules.
// A change the component refuses shows the error box and the row shows the value kept. A value
// its getter refuses to give (a file may hold one) shows as the error's message.
//
// Each value cell's control is named after its property; the "..." button is "<property>Dialog".
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "DesignRegistry.h"

class QTableWidget;
class QTabWidget;

namespace designer {

using vcl::String;

class TInspector : public QWidget {
    Q_OBJECT
public:
    TInspector(dsgn::TDesignRegistry& Registry, QWidget* Parent = nullptr);
    ~TInspector() override;

    // Shows Component's properties (none for null). The component must outlive the inspection.
    void Inspect(vcl::TComponent* Component);
    vcl::TComponent* Inspected() const { return FComponent; }
    // Shows the values again, as the component has them now.
    void Reload();

    // Runs Change on the inspected component: a kit error it raises goes to the error box. Emits
    // Modified when the component's stored form differs afterwards. The rows show the values then.
    void Apply(const std::function<void()>& Change);

signals:
    void Modified();

private:
    struct TRow;
    void AddRow(const vcl::TPropInfo& Prop);
    QWidget* EditorCell(TRow& Row);
    QWidget* TypeCell(TRow& Row);
    QWidget* TextCell(TRow& Row, bool ReadOnly, int Limit, std::function<void(const String&)> Set,
                      std::function<void()> Dialog);
    QWidget* ChoiceCell(TRow& Row);
    // The row's value as the inspector shows it: its editor's text, else the type rules' text.
    String ShownText(const TRow& Row) const;

    dsgn::TDesignRegistry& FRegistry;
    vcl::TComponent* FComponent = nullptr;
    QObject* FCells = nullptr;  // context of the current cells' connections
    QTabWidget* FPages;
    QTableWidget* FProperties;
    QTableWidget* FEvents;
    std::vector<std::unique_ptr<TRow>> FRows;
};

}  // namespace designer
