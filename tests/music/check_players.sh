#!/usr/bin/env bash
# The module loads in the two players a user is likely to try, without a single warning.
set -euo pipefail
module=$(cd "$(dirname "$0")/../.." && pwd)/res/music/148.xm
for player in "openmpt123 --info" "xmp --load-only -vvv"; do
  out=$($player "$module" 2>&1) || { echo "$player failed:"; echo "$out"; exit 1; }
  if grep -qi "warn" <<<"$out"; then
    echo "$player warns:"; echo "$out"; exit 1
  fi
done
info=$(openmpt123 --info "$module" 2>&1)
grep -q "Type.......: xm" <<<"$info" || { echo "openmpt123 does not see an XM module"; exit 1; }
echo "module accepted by openmpt123 and xmp"
