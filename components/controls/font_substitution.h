#pragma once

namespace components {

// Maps the face names that window definitions store but that are not free
// software ("MS Sans Serif") to installed free faces whose metrics keep the
// stored layout: DejaVu Sans at 11 pixels has a line height of 13, as the
// stored font has at 96 pixels per inch. Safe to call more than once.
void SubstituteFreeFonts();

}  // namespace components
