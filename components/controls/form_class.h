#pragma once
// What the loader knows of a window class: its published fields, each a
// pointer to a control that the loader fills by the control's name, and its
// published methods, the handlers a definition's events name. A class's
// table lists what it adds; the tables of its base classes follow through
// Parent, as a derived class adds fields and handlers to its base's.
//
// The form compiler writes the table of a window class from its definition
// (the controls' fields and the handlers their events name), so that the
// window's controls are written once, in the definition; see
// build_tools/form_compiler.cpp. The binding is the layer's own: it takes
// C++ member pointers, no toolkit's meta-object.

#include <span>
#include <string_view>

#include "components/controls/notify_event.h"

namespace components {

class TControl;
class TForm;

struct TFieldBinding {
    std::string_view Name;
    // The class the field points to, as definitions name it ("TLabel").
    std::string_view ClassName;
    // Whether control is of the field's class.
    bool (*Accepts)(TControl& control);
    // Stores control, of the field's class, into the field of form.
    void (*Assign)(TForm& form, TControl& control);
};

struct THandlerBinding {
    std::string_view Name;
    // The handler as an event of form; nullptr for a published method that
    // is not an event handler `void NAME(TObject* Sender)`.
    TNotifyEvent (*Bind)(TForm& form);
};

struct TFormClass {
    std::span<const TFieldBinding> Fields;
    std::span<const THandlerBinding> Handlers;
    // The table of the base class; nullptr at TForm, which has none.
    const TFormClass& (*Parent)() = nullptr;

    // The field or handler of that name in this class or a base class, or nullptr.
    const TFieldBinding* FindField(std::string_view name) const;
    const THandlerBinding* FindHandler(std::string_view name) const;
};

// A table entry for the field `Member` (a Field* of Owner).
template <class Owner, class Field, Field* Owner::*Member>
constexpr TFieldBinding FieldOf(std::string_view name, std::string_view className) {
    return {name, className, [](TControl& control) { return dynamic_cast<Field*>(&control) != nullptr; },
            [](TForm& form, TControl& control) {
                static_cast<Owner&>(form).*Member = &dynamic_cast<Field&>(control);
            }};
}

// A table entry for the handler `Method` of Form.
template <class Form, void (Form::*Method)(TObject*)>
constexpr THandlerBinding HandlerOf(std::string_view name) {
    return {name, [](TForm& form) -> TNotifyEvent {
                Form* target = &static_cast<Form&>(form);
                return [target](TObject* sender) { (target->*Method)(sender); };
            }};
}

// A table entry for a published method of another signature.
constexpr THandlerBinding OtherMethod(std::string_view name) { return {name, nullptr}; }

}  // namespace components
