/*
 * Keeps palette pages and editor registrations in insertion-ordered vectors and picks an editor by
 * scoring each matching registration. Property lookup ranks candidates with a tuple compared
 * element by element, so class nearness counts first, then a named property, then object type
 * nearness. Ties go to the later registration because >= replaces the current best. Component
 * editor lookup does the same with class distance alone. ThisCopy's static address tells apart
 * copies of this code loaded into one process, which is what ForwardServices relies on.
 */
#include "DesignRegistry.h"

#include <algorithm>
#include <tuple>

namespace dsgn {

namespace {

const void* ThisCopy() {
    // Each copy of this code linked into the process has its own static token, so its address
    // identifies the copy.
    static const char token = 0;
    return &token;
}

// Steps from Cls up to Ancestor, or -1 when Cls does not descend from it.
int Distance(const TClassInfo* Cls, const TClassInfo* Ancestor) {
    int steps = 0;
    // Walks the Parent chain from Cls. A null Cls, as with a property holding no object, returns
    // -1, so a registration naming an object type never matches an empty object property.
    for (const TClassInfo* c = Cls; c != nullptr; c = c->Parent, ++steps)
        if (c == Ancestor) return steps;
    return -1;
}

// Larger is more specific; a registration without a class or type counts as farthest.
using TSpecificity = std::tuple<int, int, int>;
// kAny lies below every negated distance, so "any" loses to a real match in the same tuple
// position; a Distance of -1 is rejected before scoring.
constexpr int kAny = -1000000;

}  // namespace

TDesignRegistry::TDesignRegistry() : FCopy(ThisCopy()) {}

void TDesignRegistry::RegisterComponents(const String& Page, const std::vector<const TClassInfo*>& Classes) {
    auto page = std::find_if(FPages.begin(), FPages.end(), [&](const auto& p) { return p.first == Page; });
    // A new page goes at the end, so GetPages keeps first-registration order. Registering to an
    // existing page appends and keeps duplicates.
    if (page == FPages.end()) page = FPages.insert(FPages.end(), {Page, {}});
    page->second.insert(page->second.end(), Classes.begin(), Classes.end());
}

void TDesignRegistry::RegisterPropertyEditor(const TPropertyType& Type, const TClassInfo* ComponentClass,
                                             const String& PropertyName, const String& EditorName,
                                             TPropertyEditorFactory Factory) {
    FPropertyEditors.push_back({Type, ComponentClass, PropertyName, EditorName, std::move(Factory)});
}

void TDesignRegistry::RegisterComponentEditor(const TClassInfo* ComponentClass, const String& EditorName,
                                              TComponentEditorFactory Factory) {
    FComponentEditors.push_back({ComponentClass, EditorName, std::move(Factory)});
}

std::vector<String> TDesignRegistry::GetPages() const {
    std::vector<String> names;
    for (const auto& page : FPages) names.push_back(page.first);
    return names;
}

std::vector<const TClassInfo*> TDesignRegistry::GetPageComponents(const String& Page) const {
    for (const auto& page : FPages)
        if (page.first == Page) return page.second;
    return {};
}

const TDesignRegistry::TPropertyRegistration* TDesignRegistry::FindPropertyRegistration(
    TComponent* Component, const TPropInfo& Prop) const {
    const TClassInfo& cls = Component->ClassInfo();
    const TClassInfo* objectClass = nullptr;
    // Only the property's current object, when there is one, decides which object-type
    // registrations can match.
    if (Prop.GetObject) {
        TObject* value = Prop.GetObject(Component);
        if (value) objectClass = &value->ClassInfo();
    }
    const TPropertyRegistration* best = nullptr;
    TSpecificity bestScore;
    for (const TPropertyRegistration& r : FPropertyEditors) {
        if (r.Type.Kind != Prop.Kind) continue;
        const int typeSteps = r.Type.ObjectClass ? Distance(objectClass, r.Type.ObjectClass) : kAny;
        const int classSteps = r.ComponentClass ? Distance(&cls, r.ComponentClass) : kAny;
        if (typeSteps == -1 || classSteps == -1) continue;
        if (!r.PropertyName.empty() && !vcl::SameText(r.PropertyName, Prop.Name)) continue;
        // Example: a registration for the component's parent class with a property name scores
        // (-1, 1, kAny) and beats one for any class with the same name, which scores (kAny, 1,
        // kAny).
        const TSpecificity score{classSteps == kAny ? kAny : -classSteps, r.PropertyName.empty() ? 0 : 1,
                                 typeSteps == kAny ? kAny : -typeSteps};
        if (!best || score >= bestScore) {
            best = &r;
            bestScore = score;
        }
    }
    return best;
}

std::unique_ptr<TPropertyEditor> TDesignRegistry::GetPropertyEditor(TComponent* Component, const TPropInfo& Prop) {
    const TPropertyRegistration* r = FindPropertyRegistration(Component, Prop);
    if (!r) return nullptr;
    std::unique_ptr<TPropertyEditor> editor = r->Factory(*this, Component, Prop);
    // As a friend, the registry stamps the registered editor name on each editor it creates.
    editor->FEditorName = r->EditorName;
    return editor;
}

std::unique_ptr<TComponentEditor> TDesignRegistry::GetComponentEditor(TComponent* Component) {
    const TComponentRegistration* best = nullptr;
    int bestSteps = 0;
    for (const TComponentRegistration& r : FComponentEditors) {
        const int steps = Distance(&Component->ClassInfo(), r.ComponentClass);
        // Using <= lets the later of two equally near registrations win; a class that does not
        // descend from the registered one gives -1 and is skipped.
        if (steps >= 0 && (!best || steps <= bestSteps)) {
            best = &r;
            bestSteps = steps;
        }
    }
    if (!best) return nullptr;
    std::unique_ptr<TComponentEditor> editor = best->Factory(*this, Component);
    editor->FEditorName = best->EditorName;
    return editor;
}

int TDesignRegistry::MessageDlg(const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) {
    return vcl::MessageDlg(Text, DlgType, Buttons);
}

String TDesignRegistry::ExecuteFileDialog(const TFileDialogRequest& Request) {
    // Without a handler the dialog counts as cancelled and yields empty text.
    return FFileDialogHandler ? FFileDialogHandler(Request) : String();
}

TFileDialogHandler TDesignRegistry::SetFileDialogHandler(TFileDialogHandler Handler) {
    // The swap hands back the previous handler so the caller can restore it.
    std::swap(FFileDialogHandler, Handler);
    return Handler;
}

void TDesignRegistry::ForwardServices(TDesignRegistry& Host) {
    // When Host was made by this same copy, its MessageDlg already uses this copy's handler and
    // nothing is redirected. Otherwise this copy's message boxes call Host's virtual MessageDlg,
    // which runs in the host's code. The lambda holds Host by reference, so Host must outlive
    // every box shown this way.
    if (Host.FCopy == ThisCopy()) return;
    vcl::SetMessageBoxHandler([&Host](const String& Text, vcl::TMsgDlgType DlgType, vcl::TMsgDlgButtons Buttons) {
        return Host.MessageDlg(Text, DlgType, Buttons);
    });
}

}  // namespace dsgn
