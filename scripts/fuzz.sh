#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs every one of them for SECONDS
# (default 60) on its kept corpus fuzz/corpus/<target>/. New inputs a run finds go to
# build-fuzz/corpus/<target>/, crashes to build-fuzz/findings/<target>/; add a finding that shows
# a fault to fuzz/corpus/<target>/ as a regression input once it is fixed.
# The RTF reader also gets the shared collection of real documents (../shared/rtf-corpus, or
# $BM_RTF_CORPUS) as extra seeds when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
JOBS=${JOBS:-2}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_FUZZ=ON \
  -DBM_TESTS=OFF "${launcher[@]}" >/dev/null

# Every target of the build whose name ends in _fuzz.
mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^\([A-Za-z0-9_]*_fuzz\): phony$/\1/p' |
  grep -v '^cmake_' | sort -u)
[ "${#targets[@]}" -gt 0 ] || { echo "no *_fuzz targets in build-fuzz" >&2; exit 1; }
ninja -C build-fuzz -j "$JOBS" "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
status=0
for t in "${targets[@]}"; do
  exe=build-fuzz/bin/$t
  [ -x "$exe" ] || exe=$(find build-fuzz -type f -name "$t" -perm -u+x | head -1)
  [ -n "$exe" ] || { echo "!! $t: no executable" >&2; status=1; continue; }
  kept=fuzz/corpus/$t
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$kept" "$work" "$findings"
  seeds=("$kept")
  rtf_corpus=${BM_RTF_CORPUS:-../shared/rtf-corpus}
  if [ "$t" = rtf_reader_fuzz ] && [ -d "$rtf_corpus" ]; then seeds+=("$rtf_corpus"); fi
  echo "== $t: ${SECONDS_EACH}s, seeds: ${seeds[*]}"
  # The first directory collects what the run finds; the kept corpus is only read.
  # Inputs are cut to MAX_LEN bytes (the start of a large seed still reads as a document): a
  # real document of a few MB takes seconds under the sanitizers and would leave few runs.
  if ! "$exe" -max_total_time="$SECONDS_EACH" -max_len="${MAX_LEN:-65536}" -timeout=30 -rss_limit_mb=4096 \
       -print_final_stats=1 \
       -artifact_prefix="$findings/" "$work" "${seeds[@]}"; then
    echo "!! $t stopped on a finding; see $findings/" >&2
    status=1
  fi
done
exit $status
