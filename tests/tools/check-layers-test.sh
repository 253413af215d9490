#!/usr/bin/env bash
# tools/check-layers.sh on small source trees of its own, each with the
# build's commands for it: every form of an upward include the compiler
# follows, with the flags the build gives the file, fails the check, for the
# reason it breaks; includes that point down, name headers of the system and
# of Qt, or that the compiler never makes (commented out, under #if 0, under
# a macro the build leaves undefined) pass.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
trees=0
# commandFor TREE FILE FLAGS: the build's command for src/FILE as CMake writes
# it; title is a definition with quotes and a blank, as CMake writes one.
title='-DFIXTURE_TITLE=\"\\\"two words\\\"\"'
commandFor() {
  printf '{\n  "directory": "%s",\n  "command": "c++ %s -o %s.o -c %s",\n  "file": "%s"\n}' \
    "$1/build" "$3" "${2##*/}" "$1/src/$2" "$1/src/$2"
}
# [in=FILE] expect PASS|FAIL WHY "lines of src/store/FILE" description
# FILE is Table.cpp unless given; WHY is what the check's output must say
# when it fails ("-" for a case that passes).
# The tree: store (kestrin_core: Table; kestrin_ui: Window) below models;
# src/store/linked is a link to the models folder, src/models/low one to
# the store folder. Qt is one widget header, QtWidgets/QWidget, which the
# window includes; a header of another library sits at <models/Other.h>.
# The build's commands (build/compile_commands.json, written as CMake
# writes it) define FIXTURE_BUILD, NDEBUG and a quoted text with a blank
# for both files, WINDOW_BUILD for the window's only.
# Every header has a text of its own: the compiler takes two files with
# #pragma once, the same text and the same time for one and the same.
expect() {
  local want=$1 why=$2 lines=$3 what=$4 tree="$scratch/tree$((++trees))"
  mkdir -p "$tree/src/store" "$tree/src/models" "$tree/qt/QtWidgets" "$tree/library/models"
  : >"$tree/qt/QtWidgets/QWidget"
  printf '#pragma once\n// another library\n' >"$tree/library/models/Other.h"
  printf 'target_sources(kestrin_core PRIVATE\n  Table.cpp)\ntarget_sources(kestrin_ui PRIVATE\n  Window.cpp)\n' \
    >"$tree/src/store/CMakeLists.txt"
  printf '#pragma once\n// the table\n' >"$tree/src/store/Table.h"
  printf '#pragma once\n#include "store/Table.h"\n' >"$tree/src/store/Window.h"
  printf '#include "store/Window.h"\n#include <QWidget>\n' >"$tree/src/store/Window.cpp"
  printf '#pragma once\n// the order list\n#include "store/Table.h"\n' >"$tree/src/models/OrderList.h"
  printf '#include "store/Table.h"\n' >"$tree/src/store/Table.cpp"
  ln -s ../models "$tree/src/store/linked"
  ln -s ../store "$tree/src/models/low"
  printf '%s\n' "$lines" >>"$tree/src/store/${in:-Table.cpp}"
  mkdir "$tree/build"
  local flags="-DFIXTURE_BUILD $title -I$tree/src -isystem $tree/qt -isystem $tree/qt/QtWidgets -I$tree/library"
  flags+=" -O2 -g -DNDEBUG -std=c++20"
  { echo '['; commandFor "$tree" store/Table.cpp "$flags"; echo ','
    commandFor "$tree" store/Window.cpp "-DWINDOW_BUILD $flags"; echo; echo ']'; } >"$tree/build/compile_commands.json"
  local got=PASS
  bash "$check" --root "$tree" --commands "$tree/build/compile_commands.json" >"$tree/out" 2>&1 || got=FAIL
  if [ "$got" != "$want" ] || { [ "$want" = FAIL ] && ! grep -qF -- "$why" "$tree/out"; }; then
    [ "$want" = FAIL ] && want="FAIL saying \"$why\""
    echo "check-layers-test: $what: expected $want, got $got"
    cat "$tree/out"
    failures=$((failures + 1))
  fi
}

up='runs up from store to models'
widget='is a widget header in code without widgets'
# Upward includes, as the text of the line shows them.
expect FAIL "Table.cpp:2: src/models/OrderList.h $up" '#include "models/OrderList.h"' "an upward include in quotes"
expect FAIL "$up" '#include <models/OrderList.h>' "an upward include in angle brackets"
expect FAIL "$up" '  #  include   <models/OrderList.h>' "an upward include in angle brackets, spaced"
expect FAIL "$up" '#include "store/../models/OrderList.h"' "an upward include in quotes through .."
expect FAIL "$up" '#include <store/../models/OrderList.h>' "an upward include in angle brackets through .."
expect FAIL "$up" '#include "../models/OrderList.h"' "an upward include in quotes beside the file"
expect FAIL "$up" '#include "./../models/./OrderList.h"' "an upward include in quotes through . and .."
in=Table.h expect FAIL "Table.h:3: src/models/OrderList.h $up" '#include "models/OrderList.h"' "an upward include in a header"
# Upward includes the text of a line hides and the compiler makes.
expect FAIL "$up" '/**/ #include "models/OrderList.h"' "an upward include after a comment"
expect FAIL "$up" '#/**/include "models/OrderList.h"' "an upward include with a comment after #"
expect FAIL "Table.cpp:3: src/models/OrderList.h $up" $'/* a comment\n   over two lines */ #include "models/OrderList.h"' \
  "an upward include after a comment over two lines"
expect FAIL "$up" $'#include \\\n"models/OrderList.h"' "an upward include continued on the next line"
expect FAIL "$up" $'#inc\\\nlude "models/OrderList.h"' "an upward include with a line break inside the word"
expect FAIL "Table.cpp:3: src/models/OrderList.h $up" $'#define HEADER "models/OrderList.h"\n#include HEADER' "an upward include through a macro"
expect FAIL "$up" $'#define ROOM(name) <models/name>\n#include ROOM(OrderList.h)' \
  "an upward include through a macro with an argument"
expect FAIL "$up" $'#ifdef FIXTURE_BUILD\n#include "models/OrderList.h"\n#endif' "an upward include under a macro the build defines"
expect FAIL "src/models/OrderList.h (as src/store/linked/OrderList.h) $up" '#include "store/linked/OrderList.h"' "an upward include through a linked folder"
expect FAIL "$up" '#include "linked/OrderList.h"' "an upward include through a linked folder beside the file"
# Each file as the build compiles it: with its own command's flags (NDEBUG
# of a release build among them), a header with the command of its .cpp and
# as every file the build compiles reads it, a file the build has no
# command for with one of its room's.
expect FAIL "Table.cpp:3: src/models/OrderList.h $up" $'#ifdef NDEBUG\n#include "models/OrderList.h"\n#endif' \
  "an upward include under NDEBUG, which the build defines"
in=Table.h expect FAIL "Table.h:4: src/models/OrderList.h $up" $'#ifdef NDEBUG\n#include "models/OrderList.h"\n#endif' \
  "an upward include in a header under NDEBUG"
expect PASS - $'#ifdef WINDOW_BUILD\n#include "models/OrderList.h"\n#endif' \
  "an upward include under a macro only another file's command defines"
in=Table.h expect FAIL "Table.h:4 (inside src/store/Window.cpp): src/models/OrderList.h $up" \
  $'#ifdef WINDOW_BUILD\n#include "models/OrderList.h"\n#endif' \
  "an upward include in a header under a macro only the command of a file including it defines"
in=Loose.cpp expect FAIL "Loose.cpp:1: src/models/OrderList.h $up" '#include "models/OrderList.h"' \
  "an upward include in a .cpp the build has no command for"
# Headers code without widgets must not include, in any form.
expect FAIL "$widget" '#include <QWidget>' "a widget header in code without widgets"
expect FAIL "$widget" '#include <QtWidgets/QWidget>' "a widget header by its folder"
expect FAIL "$widget" $'#define WIDGET <QWidget>\n#include WIDGET' "a widget header through a macro"
expect FAIL "is a window's header (kestrin_ui)" '#include "store/Window.h"' "a window's header in code without widgets"
# What the compiler cannot read breaks the check.
expect FAIL 'could not preprocess' '#include "models/Gone.h"' "an include of a header that is not there"
in=Table.h expect FAIL 'could not preprocess' '#error broken' "a header the compiler stops on"
# Includes that point down or stay in the room, and headers of others.
expect PASS - '#include <store/Table.h>' "an include of its own room in angle brackets"
expect PASS - '#include "models/../store/Table.h"' "an include of its own room through .."
expect PASS - '#include "../store/Table.h"' "an include of its own room beside the file"
expect PASS - '#include "models/low/Table.h"' "a name in models that reaches store through a link"
expect PASS - '#include <vector>' "a header of the system"
expect PASS - '#include <models/Other.h>' "an angle-bracket name that is no file of ours"
# Includes the compiler does not make.
expect PASS - '// #include "models/OrderList.h"' "an upward include commented out"
expect PASS - $'/*\n#include "models/OrderList.h"\n*/' "an upward include inside a comment"
expect PASS - $'#if 0\n#include "models/OrderList.h"\n#endif' "an upward include under #if 0"
expect PASS - $'const char* text = R"(\n#include "models/OrderList.h"\n)";' "an upward include inside a raw string"
expect PASS - $'#ifndef FIXTURE_BUILD\n#include "models/OrderList.h"\n#endif' "an upward include where the build leaves a macro undefined"

# Without the build's commands there is nothing to judge by.
none="$scratch/build/compile_commands.json"
if bash "$check" --root "$scratch/tree1" --commands "$none" >"$scratch/out" 2>&1 || ! grep -qF "no $none" "$scratch/out"; then
  echo "check-layers-test: without the build's commands: expected FAIL saying \"no $none\""
  cat "$scratch/out"
  failures=$((failures + 1))
fi

[ $failures = 0 ] && echo "check-layers-test: all cases as expected"
exit $((failures > 0))
