#pragma once
// TPersistent: an object whose published properties a window definition
// sets, the window and every control. What the properties are, and which
// member function sets each, is declared in
// components/definition/published_properties.h; the loader has checked each
// path and value against the property table before it calls a setter.

#include "components/controls/object.h"

namespace components {

class TPersistent : public TObject {};

}  // namespace components
