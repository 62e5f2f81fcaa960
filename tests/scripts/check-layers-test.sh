#!/usr/bin/env bash
# The layer check passes on the real tree and fails on planted faults: an include from a
# lower floor to a higher one, Qt in the core, a folder missing from the floor table. An
# upward include the notes list as an exception passes.
# Usage: check-layers-test.sh <repository root>
set -u
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
check="$root/scripts/check-layers"
notes="$root/docs/architecture.md"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

expect() {  # expect <name> <exit code> <text in output> <src folder>
  local name=$1 code=$2 text=$3 tree=$4 out rc
  out=$("$check" "$tree" "$notes" 2>&1)
  rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: exit $rc (wanted $code), output:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

plant() {  # plant <tree> <file> <line>: a fresh copy of a minimal tree with one more line
  local tree=$1 file=$2 line=$3
  rm -rf "$tree"
  mkdir -p "$tree"/{base,source/json,session,db,app,ui}
  printf '#pragma once\n' >"$tree/base/Errors.h"
  printf '#include "base/Errors.h"\n' >"$tree/app/App.h"
  printf '#include "session/SourceOptions.h"\n' >"$tree/source/json/JsonSourceOptions.h"
  printf '#include <QWidget>\n#include "app/App.h"\n' >"$tree/ui/Main.cpp"
  printf '#include "ui/Main.h"\n' >"$tree/main.cpp"
  [ -n "$file" ] && mkdir -p "$(dirname "$tree/$file")" && printf '%s\n' "$line" >>"$tree/$file"
}

expect "real tree passes" 0 "floors in order" "$root/src"

plant "$scratch/t" "" ""
expect "listed exception passes" 0 "floors in order" "$scratch/t"

plant "$scratch/t" base/Log.cpp '#include "app/App.h"'
expect "base including app fails" 1 "base/Log.cpp:1: base (floor 1) includes app/App.h (floor 5)" "$scratch/t"

plant "$scratch/t" source/reader/TableStruct.h '  #  include "db/access/DBTypes.h"'
expect "source including db fails" 1 "source/reader/TableStruct.h:1: source (floor 2)" "$scratch/t"

plant "$scratch/t" source/json/JsonReader.h '#include "session/SourceOptions.h"'
expect "exception is per file" 1 "source/json/JsonReader.h:1" "$scratch/t"

plant "$scratch/t" session/Model.cpp '#include <QString>'
expect "Qt in the core fails" 1 "Qt included outside src/ui: <QString>" "$scratch/t"

plant "$scratch/t" extra/Thing.cpp '#include "base/Errors.h"'
expect "unknown folder fails" 1 "folder 'extra' is not in the floor table" "$scratch/t"

[ "$failures" -eq 0 ] || exit 1
