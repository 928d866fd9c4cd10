#include "components/loader/control_registry.h"

#include <algorithm>
#include <span>

#include "components/controls/button.h"
#include "components/controls/edit.h"
#include "components/controls/form.h"
#include "components/controls/image.h"
#include "components/controls/label.h"
#include "components/controls/property_value_readers.h"
#include "components/definition/property_table.h"
#include "components/definition/published_properties.h"

namespace components {
namespace {

// The setter's argument as the property's kind gives it.
template <PropertyType Kind>
decltype(auto) ArgumentOf(const PropertyArgument& a) {
    using enum PropertyType;
    if constexpr (Kind == Integer) return IntegerValue(a.Value);
    else if constexpr (Kind == Boolean) return BooleanValue(a.Value);
    else if constexpr (Kind == Text) return TextValue(a.Value);
    else if constexpr (Kind == PropertyType::Identifier) return IdentifierValue(a.Value);
    else if constexpr (Kind == Set) return SetOf(a.Value);
    else if constexpr (Kind == Binary) return BinaryOf(a.Value);
    else if constexpr (Kind == Reference) return a.Control;
    else return (a.Handler);
}

template <class Class, PropertyType Kind, auto Setter>
void Set(TPersistent& target, const PropertyArgument& argument) {
    (static_cast<Class&>(target).*Setter)(ArgumentOf<Kind>(argument));
}

struct SetterEntry {
    std::string_view Path;
    PropertySetter Set;
};

#define COMPONENTS_SETTER_ENTRY(Class, path, kind, setter) {path, &Set<Class, PropertyType::kind, &Class::setter>},
#define COMPONENTS_CLASS_SETTERS(Class) \
    constexpr SetterEntry k##Class##Setters[] = {COMPONENTS_##Class##_PROPERTIES(COMPONENTS_SETTER_ENTRY, Class)};

COMPONENTS_CLASS_SETTERS(TForm)
COMPONENTS_CLASS_SETTERS(TControl)
COMPONENTS_CONTROL_CLASSES(COMPONENTS_CLASS_SETTERS)

template <class T>
TControl* Make(QWidget* parent) {
    return new T(parent);
}

struct ControlClass {
    std::string_view Name;
    TControl* (*Create)(QWidget* parent);
    std::span<const SetterEntry> Setters;  // besides TControl's
};

#define COMPONENTS_CONTROL_CLASS(Class) {#Class, &Make<Class>, k##Class##Setters},

constexpr ControlClass kControlClasses[] = {COMPONENTS_CONTROL_CLASSES(COMPONENTS_CONTROL_CLASS)};

const ControlClass* FindControlClass(std::string_view name) {
    const auto it = std::ranges::find(kControlClasses, name, &ControlClass::Name);
    return it == std::ranges::end(kControlClasses) ? nullptr : it;
}

PropertySetter FindIn(std::span<const SetterEntry> setters, std::string_view path) {
    const auto it = std::ranges::find(setters, path, &SetterEntry::Path);
    return it == setters.end() ? nullptr : it->Set;
}

}  // namespace

TControl* CreateControl(std::string_view className, QWidget* parent) {
    const ControlClass* c = FindControlClass(className);
    return c ? c->Create(parent) : nullptr;
}

PropertySetter FindPropertySetter(std::string_view className, std::string_view path) {
    if (className == kFormClass) return FindIn(kTFormSetters, path);
    const ControlClass* c = FindControlClass(className);
    if (!c) return nullptr;
    if (PropertySetter own = FindIn(c->Setters, path)) return own;
    return FindIn(kTControlSetters, path);
}

}  // namespace components
