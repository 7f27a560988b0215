#!/usr/bin/env bash
# Runs bench_library_archive and prints, for each shape, Velmora's time against
# libplist's on the same bytes (the floor) and their ratio.
#   bench/library_archive.sh [build folder]      (default: build)
set -euo pipefail
build=${1:-build}
"$build/bench/bench_library_archive" --benchmark_format=csv 2>/dev/null |
  awk -F, '
    /^"/ {
      gsub(/"/, "", $1)
      split($1, part, "_")
      t[part[1], part[2]] = $3; unit = $5; shapes[part[1]] = 1
    }
    END {
      printf "%-20s %14s %14s %8s\n", "shape", "Velmora", "libplist", "ratio"
      for (s in shapes)
        for (k in t) {
          split(k, key, SUBSEP)
          if (key[1] == s && key[2] != "Velmora")
            printf "%-20s %11.1f %s %11.1f %s %7.2fx\n", s, t[s, "Velmora"], unit, t[k], unit,
                   t[s, "Velmora"] / t[k]
        }
    }'
