#pragma once
// Builds a window from its definition, the component stream embedded under
// the name of the window's class.
//
// The window's own properties are set first; then each control is created
// from its class name, named, given its properties (an OnClick is bound to
// the window class's handler of that name, a FocusControl to the control of
// that name) and placed in the window's published field of its name. Once
// all are read, every published field is checked to hold its control, the
// layout is scaled for the screen and the controls fit themselves. When
// the window moves to a monitor of another density, the layout is scaled
// for it again by the same rule, from the definition's own values.
//
// Anything the window cannot be built from fails with EReadError: a damaged
// stream, a class, property, field or handler that does not exist, a value
// of the wrong kind. A failure while a property is set names it: "Error
// reading Image1.Picture.Data: Stream read error".

#include <span>

#include "components/loader/screen_metrics.h"

namespace components {

class TForm;

// Throws EResNotFound "Resource TForm1 not found" (the class name filled in)
// when no definition is embedded for the window's class.
void LoadFormResource(TForm& form, const TScreenMetrics& screen);

void LoadForm(TForm& form, std::span<const unsigned char> stream, const TScreenMetrics& screen);

}  // namespace components
