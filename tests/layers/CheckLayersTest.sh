#!/usr/bin/env bash
# The layer check passes on the real tree, and fails, naming the file, the include and both
# layers, on a small tree planted with an upward include and one into the windows.
set -u
ROOT=$1
CHECK="$ROOT/scripts/check-layers"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$CHECK" "$ROOT" || fail "the real tree breaks the layer order"

PLANT=$(mktemp -d)
trap 'rm -rf "$PLANT"' EXIT
mkdir -p "$PLANT/src/core/db" "$PLANT/src/core/bills" "$PLANT/src/ui/forms"
printf '#pragma once\n' >"$PLANT/src/core/bills/BillKind.h"
printf '#pragma once\n' >"$PLANT/src/ui/forms/Window.h"
printf '#pragma once\n#include "Beside.h"\n#include "db/Lower.h"\n' >"$PLANT/src/core/bills/Ok.h"
printf '#pragma once\n' >"$PLANT/src/core/bills/Beside.h"
printf '#pragma once\n' >"$PLANT/src/core/db/Lower.h"
"$CHECK" "$PLANT" || fail "downward and same-folder includes were refused"

printf '#include "db/Lower.h"\n#include "bills/BillKind.h"\n' >"$PLANT/src/core/db/Up.cpp"
out=$("$CHECK" "$PLANT" 2>&1) && fail "an upward include passed"
grep -qF 'src/core/db/Up.cpp:2: includes "bills/BillKind.h": layer db may not include layer bills' <<<"$out" \
  || fail "the message does not name the file, the include and the layers: $out"
rm "$PLANT/src/core/db/Up.cpp"

printf '#include "forms/Window.h"\n' >"$PLANT/src/core/bills/Shows.cpp"
out=$("$CHECK" "$PLANT" 2>&1) && fail "an include of the windows passed"
grep -qF 'src/core/bills/Shows.cpp:1: includes "forms/Window.h"' <<<"$out" || fail "the windows include is not named: $out"
rm "$PLANT/src/core/bills/Shows.cpp"

mkdir -p "$PLANT/src/core/newfolder"
printf '#pragma once\n' >"$PLANT/src/core/newfolder/New.h"
"$CHECK" "$PLANT" >/dev/null 2>&1 && fail "a folder outside the order passed"
echo "layer check: ok"
