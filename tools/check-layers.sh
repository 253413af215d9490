#!/usr/bin/env bash
# Dependencies point down: every room (folder) of src has a rank, and a file
# may include headers of its own room and of rooms ranked below it only.
# The code without widgets (kestrin_core: the files the rooms' CMakeLists
# give to target_sources(kestrin_core ...), with their headers) includes no
# widget header of Qt and no header of a window (a kestrin_ui file).
# What is judged is what the compiler includes, not the text of the lines:
# every .cpp and every .h of src is preprocessed on its own, as the main
# file (COMPILER -std=c++20 -fPIC -Isrc OPTION..., with -M -H, which lists
# each header opened and how deep), and each header the file opens itself
# is judged by the file reached once symbolic links, "." and ".." are
# resolved. So an include written with a comment or a line continuation
# inside or before it, one whose name a macro makes and one through a
# folder linked to another room all count, and one the compiler skips
# (commented out, under #if 0) does not. A header of ours is a file under
# src/; a widget header of Qt is a file under an include folder named
# QtWidgets or QtPrintSupport. The line of an include that breaks a rule is
# read from the line markers of a second, plain preprocessing (-E) of its
# file.
#   tools/check-layers.sh [--root FOLDER] [--cxx COMPILER] [OPTION...]
# The sources checked are those of FOLDER (the checkout this script is in
# unless given), preprocessed by COMPILER (c++ unless given). OPTIONs go to
# the compiler as they are (-I/include/folder, -DNAME=VALUE); without any
# -I, Qt's header folders are looked for where Debian puts them. A file the
# compiler cannot preprocess breaks the check, with the compiler's words.
# Prints each include that breaks a rule and ends with 1 when there is one.
set -uo pipefail
root="$(dirname "$0")/.."
cxx=c++
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --root) root=$2; shift 2 ;;
    --cxx) cxx=$2; [[ $cxx == */* && $cxx != /* ]] && cxx=$PWD/$cxx; shift 2 ;;
    -I[!/]*) options+=("-I$PWD/${1#-I}"); shift ;;  # read from here, not from FOLDER
    -*) options+=("$1"); shift ;;
    *) echo "check-layers: \"$1\" is no option (include folders go as -I/folder)" >&2; exit 2 ;;
  esac
done
cd "$root" || exit 2
command -v "$cxx" >/dev/null || { echo "check-layers: no compiler \"$cxx\"" >&2; exit 2; }

# The rooms, lowest first (a new folder of src gets its place here).
rooms=(platform store models admin printouts expenses customers purchasing products reports ordereditor mainwindow app)
declare -A rank=()
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done

broken=0
complain() {
  echo "$1"
  broken=1
}

mapfile -t files < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
for f in "${files[@]}"; do
  room=${f#src/}
  room=${room%%/*}
  [ -n "${rank[$room]+set}" ] || complain "$f: room \"$room\" has no rank"
done

# The include folders: Debian's Qt folders when none are given; among them
# the widget folders of Qt.
includeFolders=()
for o in "${options[@]}"; do
  [[ $o == -I?* ]] && includeFolders+=("${o#-I}")
done
if [ ${#includeFolders[@]} -eq 0 ]; then
  for d in /usr/include/*/qt6 /usr/include/qt6 /usr/include/*/qt6/Qt* /usr/include/qt6/Qt*; do
    [ -d "$d" ] && includeFolders+=("$d") && options+=("-I$d")
  done
fi
widgetFolders=()
for d in "${includeFolders[@]}"; do
  [[ $d == */QtWidgets || $d == */QtPrintSupport ]] && [ -d "$d" ] && widgetFolders+=("$(realpath "$d")")
done
[ ${#widgetFolders[@]} -gt 0 ] ||
  complain "Qt's widget headers not found (give their folders as -I/.../QtWidgets -I/.../QtPrintSupport)"

# Every file preprocessed on its own, as many at once as there are cores:
# the compiler names each header it opens, after one dot for each level of
# include (-H), and writes nothing else (-M -MF /dev/null); a file it
# refused gets a mark.
flags=(-std=c++20 -fPIC -Isrc "${options[@]}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for f in "${files[@]}"; do echo "$scratch/${f%/*}"; done | sort -u | xargs -r mkdir -p
# Run by xargs: preprocess WAY SCRATCH COMPILER PROGRAM FLAG... -- FILE...
# WAY "opens": SCRATCH/FILE.opens gets what the compiler opened. WAY
# "lines": SCRATCH/FILE.lines gets what the awk PROGRAM makes of the line
# markers of the preprocessed FILE.
preprocess='
  way=$1 scratch=$2 cxx=$3 program=$4
  shift 4
  flags=()
  while [ "$1" != -- ]; do flags+=("$1"); shift; done
  shift
  for f; do
    if [ "$way" = opens ]; then
      "$cxx" -M -MF /dev/null -H "${flags[@]}" "$f" 2>"$scratch/$f.opens" || : >"$scratch/$f.failed"
    else
      "$cxx" -E "${flags[@]}" "$f" 2>/dev/null | LC_ALL=C grep -an "^# [0-9]" |
        awk -v main="$f" "$program" >"$scratch/$f.lines"
    fi
  done'
jobs=$(nproc 2>/dev/null || echo 2)
preprocessAll() {  # WAY PROGRAM FILE...
  local way=$1 program=$2
  shift 2
  printf '%s\0' "$@" |
    xargs -0 -r -P "$jobs" -n "$((($# + 8 * jobs - 1) / (8 * jobs)))" \
      bash -c "$preprocess" preprocess "$way" "$scratch" "$cxx" "$program" "${flags[@]}" --
}
preprocessAll opens '' "${files[@]}"
opened=()
for f in "${files[@]}"; do
  if [ -e "$scratch/$f.failed" ] || [ ! -e "$scratch/$f.opens" ]; then
    complain "$f: the compiler ($cxx) could not preprocess it:"
    grep -v -e '^\.' -e 'pragma once in main file' -e '^ *[0-9]* |' -e '^ *|' "$scratch/$f.opens" |
      head -n 5 | sed 's/^/  /'
  else
    opened+=("$scratch/$f.opens")
  fi
done

# The headers each file opens itself, as "file<TAB>header", the header as
# the compiler names it.
mapfile -t edges < <(((${#opened[@]} > 0)) && awk -v scratch="$scratch/" '
  FNR == 1 { main = substr(FILENAME, length(scratch) + 1); sub(/\.opens$/, "", main) }
  /^\. / && !seen[main, $0]++ { print main "\t" substr($0, 3) }' "${opened[@]}")

# Each header as the file reached (symbolic links, "." and ".." resolved).
declare -A real=()
named=()
[ ${#edges[@]} -eq 0 ] || mapfile -t named < <(printf '%s\n' "${edges[@]}" | cut -f2 | sort -u)
if [ ${#named[@]} -gt 0 ]; then
  mapfile -t reached < <(realpath -m -- "${named[@]}")
  for i in "${!named[@]}"; do real[${named[$i]}]=${reached[$i]}; done
fi
srcReal=$(realpath src)

# The rooms' rule on every include of ours; what the code without widgets
# must not include is judged once its files are known. An include that
# breaks a rule is kept in wrong as "file<TAB>header<TAB>what is wrong",
# the header as the compiler names it.
declare -A ownOf=()  # file -> the headers of ours it includes (src/...)
kept=()              # the includes the rule for code without widgets reads
wrong=()
arrows=0
for entry in "${edges[@]}"; do
  IFS=$'\t' read -r f name <<<"$entry"
  to=${real[$name]}
  seen=$to
  [[ $seen == "$srcReal"/* ]] && seen=src/${seen#"$srcReal"/}
  [ "$seen" = "${name#./}" ] || seen="$seen (as $name)"
  if [[ $to == "$srcReal"/* ]]; then
    header=${to#"$srcReal"/}
    ownOf[$f]+=" src/$header"
    kept+=("$f"$'\t'"$name"$'\t'"src/$header"$'\t'"$seen")
    room=${f#src/}
    room=${room%%/*}
    toRoom=${header%%/*}
    if [[ $header != */* ]]; then
      wrong+=("$f"$'\t'"$name"$'\t'"$seen is in no room")
    elif [ -z "${rank[$toRoom]+set}" ]; then
      wrong+=("$f"$'\t'"$name"$'\t'"$seen: room \"$toRoom\" has no rank")
    elif [ -n "${rank[$room]+set}" ] && [ "${rank[$toRoom]}" -gt "${rank[$room]}" ]; then
      wrong+=("$f"$'\t'"$name"$'\t'"$seen runs up from $room to $toRoom")
    elif [ "$toRoom" != "$room" ]; then
      arrows=$((arrows + 1))
    fi
  else
    for d in "${widgetFolders[@]}"; do
      if [[ $to == "$d"/* ]]; then
        kept+=("$f"$'\t'"$name"$'\t'widget$'\t'"$seen")
        break
      fi
    done
  fi
done

# The files of each library as the rooms' CMakeLists list them.
declare -A core=() ui=()
for cm in src/*/CMakeLists.txt; do
  dir=${cm%/CMakeLists.txt}
  while read -r lib file; do
    case $lib in
      kestrin_core) core[$dir/$file]=1 ;;
      kestrin_ui) ui[$dir/${file%.cpp}.h]=1 ;;
    esac
  done < <(awk '
    /target_sources\(/ { lib = $0; sub(/.*target_sources\([[:space:]]*/, "", lib); sub(/[[:space:]].*/, "", lib)
                         inside = 1; $0 = substr($0, index($0, "(") + 1) }
    inside { text = $0; sub(/#.*/, "", text); last = sub(/\).*/, "", text)
             n = split(text, word, /[[:space:]]+/)
             for (i = 1; i <= n; i++) if (word[i] ~ /\.cpp$/) print lib, word[i]
             if (last) inside = 0 }' "$cm")
done
# A core file's header is core too, and so is every header without a file
# of its own that core code includes.
for f in "${!core[@]}"; do
  [ -f "${f%.cpp}.h" ] && core[${f%.cpp}.h]=1
done
added=1
while [ $added = 1 ]; do
  added=0
  for f in "${!core[@]}"; do
    for h in ${ownOf[$f]:-}; do
      if [ -f "$h" ] && [ ! -f "${h%.h}.cpp" ] && [ -z "${core[$h]+set}" ]; then
        core[$h]=1
        added=1
      fi
    done
  done
done

for entry in "${kept[@]}"; do
  IFS=$'\t' read -r f name header seen <<<"$entry"
  [ -n "${core[$f]+set}" ] || continue
  if [ "$header" = widget ]; then
    wrong+=("$f"$'\t'"$name"$'\t'"$seen is a widget header in code without widgets")
  elif [ -n "${ui[$header]+set}" ]; then
    wrong+=("$f"$'\t'"$name"$'\t'"$seen is a window's header (kestrin_ui) in code without widgets")
  fi
done

# The line of each include that breaks a rule, from the line markers of the
# preprocessed file ("N:# LINE \"FILE\" FLAGS", N the line of the output):
# flag 1 enters a file, 2 returns to one, and an entry made while the file
# itself is read (and no other file is open) is an include of its own, on
# the line of the file's last marker plus the lines output since.
if [ ${#wrong[@]} -gt 0 ]; then
  declare -A wrongIn=() lineOf=()
  for entry in "${wrong[@]}"; do wrongIn[${entry%%$'\t'*}]=1; done
  preprocessAll lines '
    function unquote(s,   out, c, i) {
      out = ""
      for (i = 2; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\"") break
        if (c == "\\") {
          c = substr(s, ++i, 1)
          if (c ~ /[0-7]/) {
            c = sprintf("%c", c * 64 + substr(s, i + 1, 1) * 8 + substr(s, i + 2, 1))
            i += 2
          }
        }
        out = out c
      }
      flags = substr(s, i + 1)
      return out
    }
    {
      colon = index($0, ":")
      at = substr($0, 1, colon - 1) + 0
      marker = substr($0, colon + 3)
      space = index(marker, " ")
      name = unquote(substr(marker, space + 1))
      if (flags ~ /^ 1( |$)/) {
        if (open == 0 && current == main) print name "\t" (markedLine + at - markedAt - 1)
        open++
      } else if (flags ~ /^ 2( |$)/) {
        open--
      }
      current = name
      markedLine = substr(marker, 1, space - 1) + 0
      markedAt = at
    }' "${!wrongIn[@]}"
  for f in "${!wrongIn[@]}"; do
    while IFS=$'\t' read -r name line; do
      [ -n "${lineOf[$f$'\t'$name]+set}" ] || lineOf[$f$'\t'$name]=$line
    done <"$scratch/$f.lines"
  done
  for entry in "${wrong[@]}"; do
    IFS=$'\t' read -r f name what <<<"$entry"
    complain "$f${lineOf[$f$'\t'$name]+:${lineOf[$f$'\t'$name]}}: $what"
  done
fi

if [ $broken = 1 ]; then
  echo "check-layers: the includes above break the rules (rooms from the bottom: ${rooms[*]})"
  exit 1
fi
echo "check-layers: ${#files[@]} files, $arrows includes between rooms, all pointing down; ${#core[@]} files without widgets"
