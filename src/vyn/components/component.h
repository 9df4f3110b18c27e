// The small component base of the converter's database components: a name, an owner that frees
// what it owns, notifications when components come and go, and the database error that carries
// the component's name before its message.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyn {

enum class TOperation { opInsert, opRemove };

class TComponent {
public:
    // The component joins the owner's list at once. An owner frees the components it still owns
    // when it is destroyed, last first; a component destroyed earlier leaves its owner's list
    // itself, so components may also be held by value or by smart pointer.
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& GetName() const { return m_name; }
    virtual void SetName(const std::string& name) { m_name = name; }
    TComponent* GetOwner() const { return m_owner; }
    const std::vector<TComponent*>& Components() const { return m_components; }
    bool IsDestroying() const { return m_destroying; }

    // other hears (Notification with opRemove) when this component is destroyed.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

protected:
    // Called on the owner and its components when a component joins or leaves the owner, and on
    // every component that asked for a free notification when that component is destroyed.
    virtual void Notification(TComponent*, TOperation) {}
    // Derived destructors call this first, so that notifications during their teardown see a
    // component that is going.
    void BeginDestroy() { m_destroying = true; }
    // Tells the owner and its components (opInsert) that this component joined; a derived class
    // calls it at the end of its constructor, when the component can answer what it is.
    void AnnounceToOwner();

private:
    void RemoveFromOwner();

    std::string m_name;
    TComponent* m_owner = nullptr;
    std::vector<TComponent*> m_components;
    std::vector<TComponent*> m_freeNotifies;
    bool m_destroying = false;
};

// A failure of a database component; the message carries the component's name.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
};

// Raises EDatabaseError: the message, after "Name: " when the component has a name.
[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);
// The same with the message's one "%s" filled with the argument.
[[noreturn]] void DatabaseErrorFmt(const std::string& format, const std::string& argument,
                                   const TComponent* component = nullptr);

// Questions and notices of the database components to the user. The converter installs a presenter
// with its message boxes; without one a question answers no and a notice goes to standard error.
enum class TPromptKind { Confirmation, Information, Warning };
using PromptPresenter = std::function<bool(TPromptKind, const std::string&)>;
void SetPromptPresenter(PromptPresenter presenter);
// A confirmation answers whether the user said yes; notices answer true once shown.
bool ShowPrompt(TPromptKind kind, const std::string& text);

}  // namespace vyn
