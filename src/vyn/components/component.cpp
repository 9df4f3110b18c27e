#include "vyn/components/component.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace vyn {

namespace {

PromptPresenter& Presenter() {
    static PromptPresenter presenter;
    return presenter;
}

}  // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    destroying_ = true;
    while (!components_.empty()) delete components_.back();
    // Each side forgets the other first, so that no notification reaches a component half gone.
    const std::vector<TComponent*> listeners = std::exchange(freeNotifies_, {});
    for (TComponent* other : listeners) {
        std::erase(other->freeNotifies_, this);
        other->Notification(this, TOperation::opRemove);
    }
    RemoveFromOwner();
}

void TComponent::RemoveFromOwner() {
    if (!owner_) return;
    TComponent* owner = std::exchange(owner_, nullptr);
    std::erase(owner->components_, this);
    owner->Notification(this, TOperation::opRemove);
    for (TComponent* sibling : owner->components_) sibling->Notification(this, TOperation::opRemove);
}

void TComponent::AnnounceToOwner() {
    if (!owner_) return;
    owner_->Notification(this, TOperation::opInsert);
    for (TComponent* sibling : owner_->components_)
        if (sibling != this) sibling->Notification(this, TOperation::opInsert);
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    std::erase(freeNotifies_, other);
    std::erase(other->freeNotifies_, this);
}

void DatabaseError(const std::string& message, const TComponent* component) {
    if (component && !component->GetName().empty()) throw EDatabaseError(component->GetName() + ": " + message);
    throw EDatabaseError(message);
}

void DatabaseErrorFmt(const std::string& format, const std::string& argument, const TComponent* component) {
    std::string message = format;
    if (const auto at = message.find("%s"); at != std::string::npos) message.replace(at, 2, argument);
    DatabaseError(message, component);
}

void SetPromptPresenter(PromptPresenter presenter) { Presenter() = std::move(presenter); }

bool ShowPrompt(TPromptKind kind, const std::string& text) {
    if (Presenter()) return Presenter()(kind, text);
    if (kind == TPromptKind::Confirmation) return false;
    std::cerr << text << '\n';
    return true;
}

}  // namespace vyn
