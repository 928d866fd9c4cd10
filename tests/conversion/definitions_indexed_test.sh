#!/bin/sh
# The conversion's definitions are found by a tag indexer (universal-ctags),
# each in its namespace: a namespace that the indexer cannot read (as
# `namespace conversion::inline NAME {`) hides every definition inside it.
#   definitions_indexed_test.sh CONVERSION_DIR
set -eu
tags=$(ctags -R --languages=C++ --fields=+s -f - "$1")
status=0
for definition in 'ParseNumber	read_number.cpp	f	namespace:conversion::CONVERSION_VARIANT' \
                  'Scan	read_number.cpp	f	namespace:conversion::CONVERSION_VARIANT::detail' \
                  'StoreDouble	store_double.cpp	f	namespace:conversion::CONVERSION_VARIANT' \
                  'FormatNumber	write_number.cpp	f	namespace:conversion::CONVERSION_VARIANT' \
                  'Recalculate	recalculate.cpp	f	namespace:conversion::CONVERSION_VARIANT' \
                  'DigitsToWrite	written_digits.cpp	f	namespace:conversion::CONVERSION_VARIANT' \
                  'SoftwareExtended	software_extended.h	c	namespace:conversion::CONVERSION_VARIANT' \
                  'PortableUint128	uint128.h	c	namespace:conversion::CONVERSION_VARIANT'; do
  name=${definition%%	*}
  rest=${definition#*	}
  file=${rest%%	*}
  kind_scope=${rest#*	}
  if ! printf '%s\n' "$tags" | awk -F'\t' -v n="$name" -v f="$file" -v ks="$kind_scope" \
       '$1 == n && $2 ~ ("/" f "$") && ($4 "\t" $5) == ks { found = 1 } END { exit !found }'; then
    echo "not indexed: $name in $file ($kind_scope)" >&2
    status=1
  fi
done
exit $status
