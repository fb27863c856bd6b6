#!/usr/bin/env bash
# The committed music module must be exactly what the score renders to, byte for
# byte, and must pass the generator's walk over every size and range field.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
python="${PYTHON:-python3}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# run from elsewhere: the generator must find the score on its own
(cd "$tmp" && "$python" "$root/tools/gen_music.py" --out "$tmp/148.xm")
"$python" "$root/tools/gen_music.py" --check "$root/res/music/148.xm"
if ! cmp "$tmp/148.xm" "$root/res/music/148.xm"; then
    echo "res/music/148.xm differs from what res/music/score.txt renders to;" \
         "rerun tools/gen_music.py" >&2
    exit 1
fi
echo "music module: reproducible and well-formed"
