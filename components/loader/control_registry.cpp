/*
 * Expands the published property lists into constant tables that the loader searches by class name
 * and then by property path. Each row pairs a path and kind with an instance of Set, which reads
 * the argument for that kind and calls the class's member function. The tables have static
 * storage, so the pointers and references handed out stay valid while the program runs.
 */
#include "components/loader/control_registry.h"

#include <algorithm>
#include <span>

#include "components/controls/button.h"
#include "components/controls/edit.h"
#include "components/controls/form.h"
#include "components/controls/image.h"
#include "components/controls/label.h"
#include "components/controls/property_value_readers.h"
#include "components/definition/published_properties.h"

namespace components {
namespace {

// The setter's argument as the property's kind gives it.
template <PropertyType Kind>
decltype(auto) ArgumentOf(const PropertyArgument& a) {
    using enum PropertyType;
    // The branch is chosen at compile time, and decltype(auto) keeps each reader's own return
    // type, so texts, sets and bytes reach the setter by reference. The parentheses round
    // a.Handler in the last branch make that a reference too.
    if constexpr (Kind == Integer) return IntegerValue(a.Value);
    else if constexpr (Kind == Boolean) return BooleanValue(a.Value);
    else if constexpr (Kind == Text) return TextValue(a.Value);
    else if constexpr (Kind == PropertyType::Identifier) return IdentifierValue(a.Value);
    else if constexpr (Kind == Set) return SetOf(a.Value);
    else if constexpr (Kind == Binary) return BinaryOf(a.Value);
    else if constexpr (Kind == Reference) return a.Control;
    else return (a.Handler);
}

// The downcast is not checked at run time: target must be an object of Class, which holds when the
// row came from the table of the target's own class.
template <class Class, PropertyType Kind, auto Setter>
void Set(TPersistent& target, const PropertyArgument& argument) {
    (static_cast<Class&>(target).*Setter)(ArgumentOf<Kind>(argument));
}

// For TLabel's "Caption" this gives {"Caption", PropertyType::Text, &Set<TLabel,
// PropertyType::Text, &TLabel::SetCaption>}. Rows inherited from TControl name TControl as the
// class instead.
#define COMPONENTS_PROPERTY(Class, path, kind, setter) \
    {path, PropertyType::kind, &Set<Class, PropertyType::kind, &Class::setter>},
#define COMPONENTS_CONTROL_CLASS_PROPERTIES(Class) \
    constexpr PublishedProperty k##Class##Properties[] = {COMPONENTS_CONTROL_PROPERTIES(COMPONENTS_PROPERTY, Class)};

constexpr PublishedProperty kTFormProperties[] = {COMPONENTS_TForm_PROPERTIES(COMPONENTS_PROPERTY, TForm)};
// Defines one table per control class, such as kTLabelProperties; kControlClasses refers to them
// by these names, so they must come first.
COMPONENTS_CONTROL_CLASSES(COMPONENTS_CONTROL_CLASS_PROPERTIES)

template <class T>
std::unique_ptr<TControl> Make(TForm& form) {
    return std::make_unique<T>(&form);
}

constexpr RegisteredClass kFormClassEntry{kFormClass, nullptr, kTFormProperties};

#define COMPONENTS_CONTROL_CLASS(Class) {#Class, &Make<Class>, k##Class##Properties},

constexpr RegisteredClass kControlClasses[] = {COMPONENTS_CONTROL_CLASSES(COMPONENTS_CONTROL_CLASS)};

}  // namespace

// The comparison is exact, case included, and the first match wins, so a class's own property
// would hide one of TControl with the same path.
const PublishedProperty* RegisteredClass::FindProperty(std::string_view path) const {
    const auto it = std::ranges::find(Properties, path, &PublishedProperty::Path);
    return it == Properties.end() ? nullptr : &*it;
}

const RegisteredClass& FormClass() { return kFormClassEntry; }

// The window's class is not in this list, so a child component of class "TForm" finds nothing.
const RegisteredClass* FindControlClass(std::string_view name) {
    const auto it = std::ranges::find(kControlClasses, name, &RegisteredClass::Name);
    return it == std::ranges::end(kControlClasses) ? nullptr : it;
}

}  // namespace components
