#!/bin/sh
# Runs the fuzz targets built in BUILD_DIR (see fuzz/CMakeLists.txt).
#   run_fuzzers.sh BUILD_DIR check      every target: its reproducers once each, then RUNS runs from its seeds
#   run_fuzzers.sh BUILD_DIR long SECS  every target at once for SECS seconds, keeping what it finds
# The seeds of a target are its files under fuzz/corpus/, the project's own files
# of its kind and, for the services, the embedded defaults. A check starts from
# the seeds alone each time (BUILD_DIR/seeds/), so that it takes the same time
# on every run; a long run grows BUILD_DIR/corpus/. A crash stops the run and
# leaves its input in BUILD_DIR/crashes/.
set -eu
build=$1
mode=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=${RUNS:-10000}
targets="scene_file item_records build_list settings_store input_script services_config remote_server save_file"

# The project's own files each target starts from.
seeds() {
  case $1 in
    scene_file) ls "$root"/scenes/*.json "$root"/scenes/pieces/*.json | grep -v '/build.json$' ;;
    build_list) echo "$root/scenes/build.json" ;;
    input_script) ls "$root"/scenes/scripts/*.json ;;
    *) ;;
  esac
}

# A whole scene takes far longer per run than the small readers.
runs_of() {
  case $1 in
    scene_file) echo $((runs / 20)) ;;
    save_file) echo $((runs / 5)) ;;
    *) echo "$runs" ;;
  esac
}

# Puts the seeds of target $1 into folder $2.
prepare() {
  corpus=$2
  mkdir -p "$corpus" "$build/crashes/$1"
  [ -d "$here/corpus/$1" ] && cp "$here/corpus/$1"/* "$corpus/"
  for file in $(seeds "$1"); do cp "$file" "$corpus/seed_$(basename "$file")"; done
  case $1 in services_config|remote_server) "$build/fuzz/fuzz_$1" --write-seed="$corpus" ;; esac
}

# What a failed run reports, without the whole stack.
summary() {
  grep -aE "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|Running:|artifact_prefix|Test unit written)" "$1" | head -n 12
}

flags() {
  echo "-dict=$here/dict/$1.dict -artifact_prefix=$build/crashes/$1/ -print_final_stats=1"
}

check() {
  target=$1
  rm -rf "$build/seeds/$target"
  prepare "$target" "$build/seeds/$target"
  reproducers=$(ls "$here/regressions/$target"/* 2>/dev/null || true)
  log=$build/fuzz-check-$target.log
  if [ -n "$reproducers" ]; then
    # shellcheck disable=SC2086
    if ! "$build/fuzz/fuzz_$target" $(flags "$target") $reproducers >"$log" 2>&1; then
      echo "fuzz_$target: a reproducer under fuzz/regressions/$target fails again (log: $log):"; summary "$log"; return 1
    fi
  fi
  # shellcheck disable=SC2086
  if ! "$build/fuzz/fuzz_$target" $(flags "$target") -seed=1 -runs="$(runs_of "$target")" "$build/seeds/$target" >"$log" 2>&1; then
    echo "fuzz_$target: crashed; the input is in $build/crashes/$target/ (log: $log)"; summary "$log"; return 1
  fi
  echo "fuzz_$target: $(grep -aE '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs, nothing found"
}

long() {
  target=$1
  prepare "$target" "$build/corpus/$target"
  log=$build/fuzz-long-$target.log
  # shellcheck disable=SC2086
  if "$build/fuzz/fuzz_$target" $(flags "$target") -max_total_time="$2" -timeout=30 -rss_limit_mb=4096 \
       "$build/corpus/$target" >"$log" 2>&1; then
    echo "fuzz_$target: $(grep -aE '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs in $2 s, nothing found"
  else
    echo "fuzz_$target: crashed; the input is in $build/crashes/$target/ (log: $log)"; summary "$log"; return 1
  fi
}

case $mode in
  check)
    status=0
    for target in $targets; do check "$target" || status=1; done
    exit $status ;;
  long)
    seconds=${3:-60}
    status=0
    pids=""
    for target in $targets; do long "$target" "$seconds" & pids="$pids $!"; done
    for pid in $pids; do wait "$pid" || status=1; done
    exit $status ;;
  *)
    echo "usage: $0 BUILD_DIR check|long [SECONDS]" >&2; exit 2 ;;
esac
