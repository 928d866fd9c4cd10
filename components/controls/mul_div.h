#pragma once

namespace components {

// number × numerator / denominator, computed without intermediate overflow
// and rounded to the nearest integer, halves away from zero. A zero
// denominator or a result beyond int gives −1, as the Windows call does.
int MulDiv(int number, int numerator, int denominator);

}  // namespace components
