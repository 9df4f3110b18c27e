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

TComponent::TComponent(TComponent* owner) : m_owner(owner) {
    if (m_owner) m_owner->m_components.push_back(this);
}

TComponent::~TComponent() {
    m_destroying = true;
    while (!m_components.empty()) delete m_components.back();
    // Each side forgets the other first, so that no notification reaches a component half gone.
    const std::vector<TComponent*> listeners = std::exchange(m_freeNotifies, {});
    for (TComponent* other : listeners) {
        std::erase(other->m_freeNotifies, this);
        other->Notification(this, TOperation::opRemove);
    }
    RemoveFromOwner();
}

void TComponent::RemoveFromOwner() {
    if (!m_owner) return;
    TComponent* owner = std::exchange(m_owner, nullptr);
    std::erase(owner->m_components, this);
    owner->Notification(this, TOperation::opRemove);
    for (TComponent* sibling : owner->m_components) sibling->Notification(this, TOperation::opRemove);
}

void TComponent::AnnounceToOwner() {
    if (!m_owner) return;
    m_owner->Notification(this, TOperation::opInsert);
    for (TComponent* sibling : m_owner->m_components)
        if (sibling != this) sibling->Notification(this, TOperation::opInsert);
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), other) == m_freeNotifies.end())
        m_freeNotifies.push_back(other);
    if (std::find(other->m_freeNotifies.begin(), other->m_freeNotifies.end(), this) == other->m_freeNotifies.end())
        other->m_freeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other) return;
    std::erase(m_freeNotifies, other);
    std::erase(other->m_freeNotifies, this);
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
