#!/usr/bin/env bash
# Prints the skin gallery's CPU use while it sits idle with its marquee and notice bar running,
# as a share of one core over a measured span. Goal: under 5 %.
#
#   skin-idle-cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
build="${1:?usage: skin-idle-cpu.sh BUILD_DIR [SECONDS]}"
span="${2:-10}"
root="$(cd "$(dirname "$0")/.." && pwd)"
gallery="$build/tests/skin_gallery"
resources="$build/product/Bin/Resources"
[[ -x "$gallery" ]] || { echo "no gallery at $gallery" >&2; exit 1; }

xvfb_pid=""
gallery_pid=""
out="$(mktemp)"
cleanup() {
  [[ -n "$gallery_pid" ]] && kill "$gallery_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$out"
}
trap cleanup EXIT

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset 2>/dev/null)
xvfb_pid=$!
read -r -t 20 number <&3
export DISPLAY=":$number" GDK_BACKEND=x11 FONTCONFIG_FILE="$root/resources/fonts.conf"
"$gallery" "$resources" > "$out" &
gallery_pid=$!
for _ in $(seq 100); do grep -q ready "$out" && break; sleep 0.1; done
grep -q ready "$out" || { echo "the gallery did not start" >&2; exit 1; }
sleep 2  # past the first paints

ticks() { awk '{print $14 + $15}' "/proc/$gallery_pid/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)"
start="$(date +%s.%N)"
sleep "$span"
after="$(ticks)"
end="$(date +%s.%N)"
awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "gallery idle CPU: %.2f %% of one core over %.1f s (goal: under 5 %%)\n", 100 * t / hz / (e - s), e - s }'
