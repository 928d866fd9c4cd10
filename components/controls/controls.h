#pragma once
// The control classes a window definition can name, gathered for code that
// takes them all (the fields of a window class generated from its
// definition).

#include "components/controls/button.h"
#include "components/controls/edit.h"
#include "components/controls/image.h"
#include "components/controls/label.h"
