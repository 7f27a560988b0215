#!/usr/bin/env bash
# Runs bench_library_archive (five times each, the median kept) and prints, for each
# shape, Velmora's time against libplist's on the same bytes (the floor) and the ratio.
#   bench/library_archive.sh [build folder]      (default: build)
set -euo pipefail
build=${1:-build}
"$build/bench/bench_library_archive" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null |
  awk -F, '
    /^"[A-Za-z]+_[A-Za-z]+_median"/ {
      gsub(/"/, "", $1)
      split($1, part, "_")
      t[part[1], part[2]] = $3; unit = $5; shapes[part[1]] = 1
    }
    END {
      printf "%-16s %12s %12s  %-20s %6s\n", "shape", "Velmora", "libplist", "(what libplist does)", "ratio"
      for (s in shapes)
        for (k in t) {
          split(k, key, SUBSEP)
          if (key[1] == s && key[2] != "Velmora")
            printf "%-16s %9.1f %s %9.1f %s  %-20s %5.2fx\n", s, t[s, "Velmora"], unit,
                   t[k], unit, "(" key[2] ")", t[s, "Velmora"] / t[k]
        }
    }'
