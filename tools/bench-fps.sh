#!/usr/bin/env bash
# Frames a second of the game as a player on a small machine sees them: the benchmark mode
# (--benchmark) in a 1280×720 window under Xvfb, pinned to two cores with Mesa's software renderer
# on two threads. Each ride runs --runs times; the figures are the median with the spread (min–max).
#
#   tools/bench-fps.sh [--runs N] [--seconds S] [--quality Q] [--offscreen] [--build DIR] [--cores LIST]
#                      [--baseline OTHER_TILTLINE] [--peer REPLAY] [SCENE[#LEVEL][:INPUT_SCRIPT] ...]
#
# --cores picks the two cores to pin to (taskset's list, 0,1 by default), so that runs on a shared
# machine can keep out of each other's way.
# SCENE#LEVEL stores levelNumber LEVEL before the ride, so GamePlay#7 rides level 7.
# Without rides it rides the test track on the throttle. --baseline runs an earlier build's binary
# turn about with this one, so both see the same noise, and prints the ratio. --peer runs X-Moto's
# timed demo of REPLAY in the same window size and pinning, where X-Moto is installed already (this
# tool never installs it).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5 seconds=20 target=window build=build/release baseline="" peer="" quality="" cores=0,1
rides=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --quality) quality=$2; shift 2 ;;
    --offscreen) target=offscreen; shift ;;
    --build) build=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --peer) peer=$2; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) rides+=("$1"); shift ;;
  esac
done
[ ${#rides[@]} -gt 0 ] || rides=("TestTrack:tests/bike/scripts/full_run.txt")

need() {  # a Debian package this tool needs and the project does not
  command -v "$1" >/dev/null && return
  if [ "$(id -u)" -ne 0 ]; then echo "bench-fps: needs $2 (apt-get install $2, as root)" >&2; exit 1; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$2" >/dev/null
}
need jq jq
need Xvfb xvfb

game="$build/app/tiltline"
[ -x "$game" ] || { echo "bench-fps: no $game; build it first (cmake --build $build)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if [ "$target" = window ] || [ -n "$peer" ]; then
  for display in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$display" ] || break; done
  Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
fi
export LP_NUM_THREADS=2

# ride BINARY SCENE SCRIPT OUT [LEVEL]: one benchmark run, its JSON in OUT.
ride() {
  if [ -n "${5:-}" ]; then "$1" prefs set levelNumber "$5" --data-dir "$work/data" >/dev/null; fi
  local args=(--benchmark "$target" --scene "$2" --seconds "$seconds" --data-dir "$work/data" --log "$work/log")
  [ -n "$3" ] && args+=(--input "$3")
  [ -n "$quality" ] && args+=(--quality "$quality")
  taskset -c "$cores" "$1" "${args[@]}" >"$4" 2>>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
}

# summary FILES...: "median (min–max)" of fps mean, 1% low, processor time a frame, the GL context
# made, the first full frame shown and peak memory.
summary() {
  jq -rs '
    def med: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
    def fig(f): (map(f | select(. != null)) | if length == 0 then "–" else "\(med * 10 | round / 10) (\(min * 10 | round / 10)–\(max * 10 | round / 10))" end);
    . as $all
    | "fps \(fig(.fps.mean))  1% low \(fig(.fps.low1))  cpu ms/frame \(fig(.cpuMsPerFrame))  context ms \(fig(.startupMs.context))  first frame ms \(fig(.firstFrame.ms))  peak MiB \(fig(.peakMiB))  [\(.[0].quality), scale \(.[0].resolutionScale)]",
      "  sections ms: " + ([$all[0].sectionsMs | keys[] as $k | "\($k) \($all | fig(.sectionsMs[$k] // 0))"] | join(", "))
  ' "$@"
}
median_of() { jq -s "map($1)"' | sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end' "${@:2}"; }
median_fps() { jq -s 'map(.fps.mean) | sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end' "$@"; }

echo "tiltline benchmark: $target 1280x720, taskset -c $cores, LP_NUM_THREADS=2, $runs runs of ${seconds}s; load $(cut -d' ' -f1-3 /proc/loadavg)"
for r in "${rides[@]}"; do
  scene=${r%%:*}; script=""; [ "$scene" != "$r" ] && script=${r#*:}
  level=""; [ "${scene#*#}" != "$scene" ] && level=${scene#*#} && scene=${scene%%#*}
  for i in $(seq "$runs"); do
    ride "$game" "$scene" "$script" "$work/new-$i.json" "$level"
    [ -n "$baseline" ] && ride "$baseline" "$scene" "$script" "$work/old-$i.json" "$level"
  done
  scene="$scene${level:+ level $level}"
  echo "$scene (this build): $(summary "$work"/new-*.json)"
  if [ -n "$baseline" ]; then
    echo "$scene (baseline):   $(summary "$work"/old-*.json)"
    echo "$scene fps ratio, this build over the baseline: $(jq -n "$(median_fps "$work"/new-*.json) / $(median_fps "$work"/old-*.json) * 100 | round / 100")," \
      "processor time a frame: $(jq -n "$(median_of .cpuMsPerFrame "$work"/new-*.json) / $(median_of .cpuMsPerFrame "$work"/old-*.json) * 100 | round / 100")"
  fi
  rm -f "$work"/new-*.json "$work"/old-*.json
done

if [ -n "$peer" ]; then
  if ! command -v xmoto >/dev/null && [ ! -x /usr/games/xmoto ]; then
    echo "bench-fps: --peer needs xmoto installed; the peer was not run" >&2; exit 1
  fi
  xmoto=$(command -v xmoto || echo /usr/games/xmoto)
  for i in $(seq "$runs"); do
    echo "peer run $i: $(HOME="$work/peer" taskset -c "$cores" "$xmoto" --timedemo --benchmark --replay "$peer" \
      -res 1280x720 -win --nosound --nowww 2>&1 | grep -iE 'fps|frame' | tail -1)"
  done
fi
