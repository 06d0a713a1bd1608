// TObject, TPersistent and TComponent.
#include "Classes.h"

#include <algorithm>
#include <cctype>

namespace vcl {

// ---- TObject / TPersistent ----------------------------------------------------------------------

const TClassInfo& TObject::StaticClassInfo() {
    // A function-local static, built on first call; with no parent info it ends the class chain.
    static const TClassInfo info = TClassBuilder<TObject>("TObject", nullptr);
    return info;
}

const TClassInfo& TObject::ClassInfo() const { return StaticClassInfo(); }

VCL_DEFINE_CLASS(TPersistent) {
    static const TClassInfo info = TClassBuilder<TPersistent>("TPersistent", &TObject::StaticClassInfo());
    return info;
}

void TPersistent::Assign(TPersistent* Source) {
    // Copying is delegated to Source's AssignTo, so a class that knows how to copy itself into
    // others overrides AssignTo.
    if (Source != nullptr)
        Source->AssignTo(this);
    else
        throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) {
    // The base knows no copy, so it raises with both class names, e.g. "Cannot assign a TComponent
    // to a TStringList".
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

// ---- TComponent ---------------------------------------------------------------------------------

VCL_DEFINE_CLASS(TComponent) {
    static const TClassInfo info = TClassBuilder<TComponent>("TComponent", &TPersistent::StaticClassInfo())
                                       .Str("Name", &TComponent::GetName, &TComponent::SetName)
                                       .StoredIf(false);  // written in the object's header line
    return info;
}

TComponent::TComponent(TComponent* AOwner) {
    // Joining the owner goes through InsertComponent, so siblings hear opInsert; the name is still
    // empty here, so the duplicate check is skipped.
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Set first, so Notification overrides reached below can see the teardown through
    // HasState(csDestroying).
    FComponentState |= csDestroying;
    // Everyone that holds a link to this component drops it now.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        // Popped before the calls, so the loop shrinks each turn, and the other side's link is
        // dropped before its Notification runs.
        FFreeNotifies.pop_back();
        other->DropFreeNotify(this);
        other->Notification(this, opRemove);
    }
    // Owned components go first, each removing itself from FComponents in its own destructor.
    DestroyComponents();
    if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const String& NewName) {
    if (NewName == FName) return;
    // An empty name, or a letter or underscore followed by letters, digits or underscores:
    // "Button1" passes, "1Button" and "my-name" fail. The unsigned char casts keep bytes above 127
    // from reaching isalpha as negative values.
    bool valid = NewName.empty() ||
                 ((std::isalpha(static_cast<unsigned char>(NewName[0])) || NewName[0] == '_') &&
                  std::all_of(NewName.begin(), NewName.end(), [](char c) {
                      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                  }));
    if (!valid) throw EComponentError("'" + NewName + "' is not a valid component name");
    if (!NewName.empty() && FOwner != nullptr) {
        // The check is case-insensitive, and finding this itself is allowed: renaming "edit1" to
        // "Edit1" passes.
        TComponent* existing = FOwner->FindComponent(NewName);
        if (existing != nullptr && existing != this)
            throw EComponentError("A component named " + NewName + " already exists");
    }
    FName = NewName;
}

TComponent* TComponent::GetComponent(int Index) const {
    // ListIndexError does not return, so the index used below is in range.
    if (Index < 0 || Index >= GetComponentCount()) ListIndexError(Index);
    return FComponents[static_cast<size_t>(Index)];
}

int TComponent::GetComponentIndex() const {
    if (FOwner == nullptr) return -1;
    auto& list = FOwner->FComponents;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
    // An empty name matches nothing, so unnamed components are never found.
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Checked before anything moves: on a clash the component stays with its old owner.
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr)
        throw EComponentError("A component named " + AComponent->FName + " already exists");
    // The old owner leaves through the private Remove, so its components hear no opRemove.
    if (AComponent->FOwner != nullptr) AComponent->FOwner->Remove(AComponent);
    Insert(AComponent);
    NotifyAll(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    // Notified while AComponent is still in the list.
    NotifyAll(AComponent, opRemove);
    Remove(AComponent);
}

// Deleting from the back lets each Remove find its entry at the end.
void TComponent::DestroyComponents() {
    // Each destructor removes its component from the list.
    while (!FComponents.empty()) delete FComponents.back();
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

// The owner and every component it owns hear of an insertion or removal among them.
void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) {
    Notification(AComponent, Operation);
    // Iterates a copy, since a Notification override may insert or remove components.
    for (TComponent* c : std::vector<TComponent*>(FComponents))
        if (c != AComponent) c->Notification(AComponent, Operation);
}

void TComponent::SetDesigning(bool Value, bool IncludeOwned) {
    if (Value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    // The recursion reaches every descendant, not only direct children.
    if (IncludeOwned)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    // A link to nothing or to itself is ignored.
    if (AComponent == nullptr || AComponent == this) return;
    AddFreeNotify(AComponent);
    // Both sides record the other, so whichever is destroyed first tells the survivor.
    AComponent->AddFreeNotify(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr) return;
    DropFreeNotify(AComponent);
    AComponent->DropFreeNotify(this);
}

void TComponent::AddFreeNotify(TComponent* AComponent) {
    // Each component is kept once, so repeated FreeNotification calls leave a single link.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
}

void TComponent::DropFreeNotify(TComponent* AComponent) {
    // Drops every occurrence; an absent one changes nothing.
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                        FFreeNotifies.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

// Only csLoading is cleared here; csReading is cleared by EndReading.
void TComponent::Loaded() { FComponentState &= ~csLoading; }

String TComponent::GetEventHandlerName(const String& PropName) const {
    for (const auto& [prop, handler] : FEventHandlerNames)
        if (SameText(prop, PropName)) return handler;
    return String();
}

void TComponent::SetEventHandlerName(const String& PropName, const String& HandlerName) {
    auto it = std::find_if(FEventHandlerNames.begin(), FEventHandlerNames.end(),
                           [&](const auto& entry) { return SameText(entry.first, PropName); });
    // Erase then append moves a rebound property to the end; an empty HandlerName just removes the
    // binding.
    if (it != FEventHandlerNames.end()) FEventHandlerNames.erase(it);
    if (!HandlerName.empty()) FEventHandlerNames.emplace_back(PropName, HandlerName);
}

}  // namespace vcl
