#!/usr/bin/env bash
# Builds a small source tree (three folders: low/a <- low/b <- high/c, and app), breaks it one
# way per case, and expects scripts/check-includes to refuse it naming the file and the include.
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_tree() {
  local t="$1"
  rm -rf "$t"
  mkdir -p "$t/src/low/a" "$t/src/low/b" "$t/src/high/c" "$t/src/app"
  printf 'low/a\nlow/b\nhigh/c\napp\n' >"$t/layers.txt"
  echo 'pk_module(low_a DEPS simdjson::simdjson)' >"$t/src/low/a/CMakeLists.txt"
  echo 'pk_module(low_b DEPS pk_low_a)' >"$t/src/low/b/CMakeLists.txt"
  echo 'pk_module(high_c DEPS pk_low_b PRIVATE_DEPS PkgConfig::STB)' >"$t/src/high/c/CMakeLists.txt"
  printf '#pragma once\n#include <vector>\n' >"$t/src/low/a/A.hpp"
  printf '#include "low/b/B.hpp"\n#include "low/a/A.hpp"\n#include "Local.hpp"\n' >"$t/src/low/b/B.cpp"
  printf '#pragma once\n#include "low/a/A.hpp"\n' >"$t/src/low/b/B.hpp"
  # high/c reaches low/a through low/b's DEPS.
  printf '#include "low/a/A.hpp"\n#include "low/b/B.hpp"\n#include "simdjson.h"\n' >"$t/src/high/c/C.cpp"
  printf '#include "high/c/C.hpp"\n#include "low/a/A.hpp"\n' >"$t/src/app/main.cpp"
}

failures=0
# name | how the tree is broken | text the report must contain ("" = the tree must pass)
cases=(
  'clean tree passes|:|'
  'include of a higher folder|printf "#include \"high/c/C.hpp\"\n" >>src/low/b/B.hpp|src/low/b/B.hpp:3: includes "high/c/C.hpp" against the order (high/c is not below low/b)'
  'include of the app from a library|printf "#include \"app/AppMode.hpp\"\n" >>src/high/c/C.cpp|src/high/c/C.cpp:4: includes "app/AppMode.hpp" against the order (app is not below high/c)'
  'include of a peer-or-lower folder missing from DEPS|echo "pk_module(high_c)" >src/high/c/CMakeLists.txt|src/high/c/C.cpp:1: includes "low/a/A.hpp" but low/a is not among the DEPS of high/c'
  'DEPS naming a higher folder|echo "pk_module(low_a DEPS pk_high_c)" >src/low/a/CMakeLists.txt|src/low/a/CMakeLists.txt: pk_high_c goes against the order (high/c is not below low/a)'
  'two folders on one line are peers|printf "low/a\nlow/b high/c\napp\n" >layers.txt|src/high/c/CMakeLists.txt: pk_low_b goes against the order (low/b is not below high/c)'
  'a folder left out of the order|mkdir -p src/high/d; echo "pk_module(high_d)" >src/high/d/CMakeLists.txt|src/high/d: folder missing from layers.txt'
  'an indented include is still read|printf "  #  include \"high/c/C.hpp\"\n" >>src/low/a/A.hpp|src/low/a/A.hpp:3: includes "high/c/C.hpp" against the order'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name breakage expect <<<"$c"
  t="$work/tree"
  make_tree "$t"
  (cd "$t" && eval "$breakage")
  out="$("$check" "$t/src" "$t/layers.txt" 2>&1)"
  rc=$?
  if [[ -z "$expect" ]]; then
    if ((rc != 0)); then echo "FAIL [$name]: refused a clean tree:"; echo "$out"; failures=$((failures + 1)); fi
  elif ((rc == 0)); then
    echo "FAIL [$name]: accepted a broken tree"; failures=$((failures + 1))
  elif [[ "$out" != *"$expect"* ]]; then
    echo "FAIL [$name]: report lacks: $expect"; echo "$out"; failures=$((failures + 1))
  fi
done
# A missing layer file is an error of the check itself, not a pass.
make_tree "$work/tree"
if "$check" "$work/tree/src" "$work/tree/missing.txt" >/dev/null 2>&1; then
  echo "FAIL [missing layer file]: passed"; failures=$((failures + 1))
fi
((failures == 0)) && echo "every broken tree was refused"
exit $((failures > 0))
