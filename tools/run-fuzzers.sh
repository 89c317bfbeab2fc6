#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) in
# build/fuzz and runs each for a bounded time on its corpus in tests/fuzz/corpus/<target>/.
#
#   tools/run-fuzzers.sh                   # every target, FUZZ_SECONDS (default 35) each
#   tools/run-fuzzers.sh containers        # one target
#   tools/run-fuzzers.sh --update-corpus   # afterwards merge what was found into the corpora
#
# Inputs found during the run go to build/fuzz/found/<target>/, crashes to
# build/fuzz/crashes/<target>/; a crash makes the script fail. Turn each into a regression case:
# copy it into the target's corpus (the ordinary test builds replay every corpus file) and add a
# test of the fault beside the code that had it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-35}"
update_corpus=false
targets=()
for argument in "$@"; do
    case "$argument" in
        --update-corpus) update_corpus=true ;;
        settings | containers | source_list | manager) targets+=("$argument") ;;
        *) echo "run-fuzzers: unknown argument $argument" >&2; exit 2 ;;
    esac
done
[ "${#targets[@]}" -gt 0 ] || targets=(settings containers source_list manager)

# clang and its libFuzzer runtime, installed when missing and run as root.
has_libfuzzer() {
    command -v clang++ >/dev/null &&
        echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null
}
if ! has_libfuzzer; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "run-fuzzers: clang with libFuzzer is missing; install clang and libclang-rt-dev" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends clang >/dev/null
    major="$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)"
    apt-get install -y -qq --no-install-recommends "libclang-rt-${major}-dev" >/dev/null
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
flags+=" -fno-omit-frame-pointer -O1 -g"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DQUORVEL_FUZZ=ON -DQUORVEL_BENCHMARKS=OFF >/dev/null
for target in "${targets[@]}"; do
    cmake --build build/fuzz -j2 --target "${target}_fuzzer" >build/fuzz/build.log 2>&1 ||
        { tail -n 40 build/fuzz/build.log; exit 1; }
done

passed=0
failed=0
for target in "${targets[@]}"; do
    found="build/fuzz/found/${target}"
    crashes="build/fuzz/crashes/${target}"
    mkdir -p "$found" "$crashes"
    echo "=== fuzzing ${target} for ${seconds} s"
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "build/fuzz/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="${crashes}/" "$found" "tests/fuzz/corpus/${target}" \
        >"build/fuzz/${target}.log" 2>&1; then
        passed=$((passed + 1))
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "build/fuzz/${target}.log" || true
    else
        failed=$((failed + 1))
        tail -n 40 "build/fuzz/${target}.log"
        echo "run-fuzzers: ${target} failed; its input is in ${crashes}/" >&2
    fi
    if $update_corpus; then
        "build/fuzz/tests/fuzz/${target}_fuzzer" -merge=1 "tests/fuzz/corpus/${target}" "$found" \
            >>"build/fuzz/${target}.log" 2>&1
    fi
done
echo "fuzzing: ${passed} passed, ${failed} failed"
[ "$failed" -eq 0 ]
