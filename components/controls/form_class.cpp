/*
 * Looks up a published field or handler by name, from the class's own table up through Parent
 * until a table has none, so an entry of a derived class hides one of the same name in its base.
 */
#include "components/controls/form_class.h"

#include <algorithm>

namespace components {

const TFieldBinding* TFormClass::FindField(std::string_view name) const {
    for (const TFormClass* c = this; c; c = c->Parent ? &c->Parent() : nullptr) {
        const auto it = std::ranges::find(c->Fields, name, &TFieldBinding::Name);
        if (it != c->Fields.end()) return &*it;
    }
    return nullptr;
}

const THandlerBinding* TFormClass::FindHandler(std::string_view name) const {
    for (const TFormClass* c = this; c; c = c->Parent ? &c->Parent() : nullptr) {
        const auto it = std::ranges::find(c->Handlers, name, &THandlerBinding::Name);
        if (it != c->Handlers.end()) return &*it;
    }
    return nullptr;
}

}  // namespace components
