// The designer's main window: the palette of the registered pages and classes, the data module's
// surface with the components placed on it, and the inspector of the selected one; File New, Open,
// Save and Save As of the module as a text form file.
//
// Everything it shows comes from the registry and the class tables: it names no component class
// and no editor. Message boxes go through vcl::MessageDlg, file dialogs through the registry's
// ExecuteFileDialog, so the program shows real dialogs and a test answers them.
//
// Controls by object name: the palette pages are "Palette" (a tab per page, each a list named after
// its page), the surface "Module", the inspector "Inspector".
#pragma once

#include <QMainWindow>

#include <memory>

#include "DesignModule.h"

class QListWidget;
class QListWidgetItem;
class QTabWidget;

namespace designer {

class TInspector;

class TDesignerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TDesignerWindow(dsgn::TDesignRegistry& Registry, QWidget* Parent = nullptr);
    ~TDesignerWindow() override;

    vcl::TComponent& Module() const { return *FModule; }
    // The selected component, or null.
    vcl::TComponent* Selected() const;
    void Select(vcl::TComponent* Component);
    TInspector& Inspector() const { return *FInspector; }
    const vcl::String& FileName() const { return FFileName; }

    // Places a new component of Class on the module, selected.
    vcl::TComponent* Place(const vcl::TClassInfo& Class);
    // Frees the selected component.
    void DeleteSelected();
    // Runs the selected component's component editor.
    void EditSelected();

    // File commands; each one that would drop unsaved changes asks first. False when it was
    // cancelled or failed (the error box has said why; the module is as it was).
    bool NewModule();
    bool OpenModule();
    bool OpenFile(const vcl::String& Name);
    bool SaveModule();
    bool SaveModuleAs();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildPalette();
    void BuildMenus();
    void SetModule(std::unique_ptr<dsgn::TDesignRoot> Module, const vcl::String& Name);
    void SyncSurface();
    void SetModified(bool Modified);
    void UpdateTitle();
    // Asks whether unsaved changes may go: Yes saves them first. False: keep them.
    bool ConfirmDiscard();
    bool SaveTo(const vcl::String& Name);
    vcl::String ChooseFile(bool Save);

    dsgn::TDesignRegistry& FRegistry;
    std::unique_ptr<dsgn::TDesignRoot> FModule;
    vcl::String FFileName;
    bool FModified = false;
    QTabWidget* FPalette;
    QListWidget* FSurface;
    TInspector* FInspector;
};

}  // namespace designer
