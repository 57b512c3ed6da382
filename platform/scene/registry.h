// The component registry: each component type registers once, by name, with
//
//     TRIKE_COMPONENT(Racetrack);                  // at namespace scope, in the .cpp
//     TRIKE_MESSAGE(UnlockManager, LevelStarted);  // an operation runnable by name
//
// The registry creates components named in scene files and reads, writes, copies and
// prints their fields through their Fields visitor (fields.h). Executables link the game
// and engine libraries whole, so every registration in them runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/fields.h"

namespace platform {

/// A component type with a check of its fields as a whole after a scene file's read:
///     void CheckFields(FieldReadContext& ctx) const;   // ctx.Fail(...) to refuse
template <class T>
concept HasFieldCheck = requires(const T& t, FieldReadContext& ctx) {
    t.CheckFields(ctx);
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(Component&, const Json&, FieldReadContext&)> readFields;
    std::function<Json(const Component&, FieldWriteContext&)> writeFields;
    std::function<void(Component&, const Component&, FieldCopyContext&)> copyFields;
    /// One line per configuration field, "name = text", each ended by a line break.
    std::function<std::string(const Component&)> printFields;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T> bool Register(const std::string& name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.create = [] { return std::make_unique<T>(); };
        t.readFields = [](Component& c, const Json& j, FieldReadContext& ctx) {
            FieldReader r(j, ctx, kFieldNone, {"type", "enabled"});
            if constexpr (HasFields<T>) static_cast<T&>(c).Fields(r);
            r.CheckUnknown();
            // Checks that span fields (a mesh collider needs its mesh) come after the read.
            if constexpr (HasFieldCheck<T>) static_cast<const T&>(c).CheckFields(ctx);
        };
        t.writeFields = [](const Component& c, FieldWriteContext& ctx) {
            FieldWriter w(ctx);
            if constexpr (HasFields<T>) const_cast<T&>(static_cast<const T&>(c)).Fields(w);
            return w.Result();
        };
        t.copyFields = [](Component& dst, const Component& src, FieldCopyContext& ctx) {
            if constexpr (HasFields<T>) CopyFields(static_cast<T&>(dst), static_cast<const T&>(src), ctx);
        };
        t.printFields = [](const Component& c) {
            FieldPrinter p;
            if constexpr (HasFields<T>) const_cast<T&>(static_cast<const T&>(c)).Fields(p);
            return p.Text();
        };
        Add(std::move(t));
        return true;
    }
    /// Registers T::op as the handler of message for components of type T and of every
    /// type derived from T. Where several types a component is registered the same name,
    /// the most derived one's handler runs (its own type's, else its nearest base's).
    template <class T> bool RegisterMessage(const std::string& message, void (T::*op)()) {
        MessageHandler h;
        h.type = typeid(T);
        h.isA = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        // Whether one registered type derives from another, known without an instance of
        // either: a T* thrown is caught as a pointer to any of T's bases.
        h.throwPointer = [] { throw static_cast<T*>(nullptr); };  // NOLINT(misc-throw-by-value-catch-by-reference)
        h.catchesPointer = [](void (*thrower)()) {
            try {
                thrower();
            } catch (T*) {  // NOLINT(misc-throw-by-value-catch-by-reference)
                return true;
            } catch (...) {}
            return false;
        };
        h.run = [op](Component& c) { (dynamic_cast<T&>(c).*op)(); };
        AddMessage(message, std::move(h));
        return true;
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    /// The registered name of a component's type ("?" if it was never registered).
    std::string NameOf(const Component& c) const;
    /// The message handler of that name for the component's type, or nullptr.
    const std::function<void(Component&)>* FindMessage(const Component& c, const std::string& message) const;
    std::vector<std::string> Names() const;

private:
    using Handler = std::function<void(Component&)>;
    struct MessageHandler {
        std::type_index type = typeid(void);
        bool (*isA)(const Component&) = nullptr;
        void (*throwPointer)() = nullptr;              // throws a null pointer of the type
        bool (*catchesPointer)(void (*)()) = nullptr;  // catches what a thrower throws as this type
        Handler run;
        // This handler's type derives from other's (or is it).
        bool DerivesFrom(const MessageHandler& other) const { return other.catchesPointer(throwPointer); }
    };
    // Registers a type; a second type under a name already taken is a programming error
    // (std::logic_error, at start-up). The same type again is nothing.
    void Add(ComponentType t);
    void AddMessage(const std::string& message, MessageHandler handler);

    std::unordered_map<std::string, std::type_index> _byName;
    std::unordered_map<std::type_index, ComponentType> _byType;
    std::unordered_map<std::string, std::vector<MessageHandler>> _messages;  // by message, in registration order
    // The handler each dynamic type runs for a message (nullptr: none), found once.
    mutable std::unordered_map<std::type_index, std::unordered_map<std::string, const Handler*>> _messageCache;
};

/// The configuration fields of a component, one line each, "name = text" (a float as its
/// shortest text, an enumeration by name, a reference as its object's path), in the order
/// its type lists them; empty for a type without fields or one that was never registered.
std::string PrintFields(const Component& component);

}  // namespace platform

#define TRIKE_CONCAT_INNER(a, b) a##b
#define TRIKE_CONCAT(a, b) TRIKE_CONCAT_INNER(a, b)
/// Registers a component type under its written name ("Kernel::Analysis::Analytics").
/// Two types may not share a name: the second registration stops the program at start-up.
#define TRIKE_COMPONENT(Type)                                                     \
    [[maybe_unused]] static const bool TRIKE_CONCAT(trike_component_, __LINE__) = \
        ::platform::ComponentRegistry::Instance().Register<Type>(#Type)
/// Registers Type::Op() as the handler of the message "Op".
#define TRIKE_MESSAGE(Type, Op)                                                 \
    [[maybe_unused]] static const bool TRIKE_CONCAT(trike_message_, __LINE__) = \
        ::platform::ComponentRegistry::Instance().RegisterMessage<Type>(#Op, &Type::Op)
