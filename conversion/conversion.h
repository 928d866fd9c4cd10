#pragma once
// The conversion core: reading and writing number text, storing into
// doubles, and the recalculation of one press of "Пересчет".
// Plain C++, no window system.
//
// For code outside the conversion: its parts, each declared in a header of
// its own.
//   exceptions.h                 the failure kinds: EConvertError, EOverflow, ...
//   extended.h                   Extended, the 80-bit extended format
//   floating_point_environment.h SetFloatingPointEnvironment
//   read_number.h                ParseNumber
//   store_double.h               StoreDouble
//   write_number.h               FormatNumber
//   decimal_separator.h          SetDecimalSeparator, DecimalSeparator
//   recalculate.h                Rate, Price, Total, Recalculate

#include "conversion/decimal_separator.h"
#include "conversion/exceptions.h"
#include "conversion/extended.h"
#include "conversion/floating_point_environment.h"
#include "conversion/read_number.h"
#include "conversion/recalculate.h"
#include "conversion/store_double.h"
#include "conversion/write_number.h"
