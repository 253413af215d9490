#!/usr/bin/env bash
# Dependencies point down: every room (folder) of src has a rank, and a file
# may include headers of its own room and of rooms ranked below it only.
# The code without widgets (kestrin_core: the files the rooms' CMakeLists
# give to target_sources(kestrin_core ...), with their headers) includes no
# widget header of Qt and no header of a window (a kestrin_ui file).
# What is judged is what the build's compiler includes, not the text of the
# lines. Every .cpp and every .h of src is preprocessed on its own, as the
# main file, by the compiler and with the flags of the build's own command
# for it (compile_commands.json: -std, -D, -I, -isystem, -O... as they are,
# so NDEBUG in a release build), less what names an output. A file the
# build has no command for (every header, a .cpp no target compiles) takes
# the command of the .cpp of its own name; without one, that of a window's
# .cpp (kestrin_ui) of its room, else of any .cpp of its room, else of the
# first window's .cpp: a window's command sees every include folder the
# code without widgets sees, and Qt's widget folders besides. Each file is
# preprocessed once (-M -H: every directive is handled as in the build, but
# no text is written; the compiler lists each header it opens and how
# deep). Every include a file of src makes is judged wherever the compiler
# read the file: as the main file, and inside every other file it
# preprocessed (so a header is judged also with the definitions of each
# command that compiles a file including it); each header by the file
# reached once symbolic links, "." and ".." are resolved. So an include
# written with a comment or a line continuation inside or before it, one
# whose name a macro makes, one under a macro the build defines and one
# through a folder linked to another room all count, and one the compiler
# skips (commented out, under #if 0, under a macro the build leaves
# undefined) does not. A header of ours is a file under src/; a widget
# header of Qt is a file under an include folder (of any command) named
# QtWidgets or QtPrintSupport. Only a file whose preprocessing showed an
# include that breaks a rule is preprocessed once more (-E), to read the
# include's line from the line markers.
#   tools/check-layers.sh [--root FOLDER] [--commands FILE]
# The sources checked are those of FOLDER (the checkout this script is in
# unless given); FILE is the build's compile_commands.json (CMake writes it
# at configure time; FOLDER/build/compile_commands.json unless given). A
# file the compiler cannot preprocess breaks the check, with the compiler's
# words. Prints each include that breaks a rule and ends with 1 when there
# is one.
set -uo pipefail
root="$(dirname "$0")/.."
commands=
while [ $# -gt 0 ]; do
  case $1 in
    --root) root=$2; shift 2 ;;
    --commands) commands=$2; [[ $commands != /* ]] && commands=$PWD/$commands; shift 2 ;;
    *) echo "check-layers: \"$1\" is no option (tools/check-layers.sh [--root FOLDER] [--commands FILE])" >&2; exit 2 ;;
  esac
done
cd "$root" || exit 2
[ -n "$commands" ] || commands=$PWD/build/compile_commands.json
[ -f "$commands" ] || {
  echo "check-layers: no $commands (the build writes it when configured: cmake -S . -B build)" >&2
  exit 2
}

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

# The files of each library as the rooms' CMakeLists list them.
declare -A core=() ui=() windowSources=()
for cm in src/*/CMakeLists.txt; do
  dir=${cm%/CMakeLists.txt}
  while read -r lib file; do
    case $lib in
      kestrin_core) core[$dir/$file]=1 ;;
      kestrin_ui) ui[$dir/${file%.cpp}.h]=1 windowSources[$dir/$file]=1 ;;
    esac
  done < <(awk '
    /target_sources\(/ { lib = $0; sub(/.*target_sources\([[:space:]]*/, "", lib); sub(/[[:space:]].*/, "", lib)
                         inside = 1; $0 = substr($0, index($0, "(") + 1) }
    inside { text = $0; sub(/#.*/, "", text); last = sub(/\).*/, "", text)
             n = split(text, word, /[[:space:]]+/)
             for (i = 1; i <= n; i++) if (word[i] ~ /\.cpp$/) print lib, word[i]
             if (last) inside = 0 }' "$cm")
done

# The build's commands: SCRATCH/commands/N holds the folder command N runs
# in, then the compiler and its flags, one a line, without the source file
# and what names an output (-o, -c, -MD, -MF...). Printed: "C<TAB>N<TAB>the
# source file" for each command and "W<TAB>folder" once for each include
# folder named QtWidgets or QtPrintSupport.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/commands"
mapfile -t compiled < <(awk -v out="$scratch/commands/" -v q="'" '
  function unjson(s,   out, i, c, code, k) {  # s without its quotes
    out = ""
    while ((i = index(s, "\\")) > 0) {
      out = out substr(s, 1, i - 1)
      c = substr(s, i + 1, 1)
      s = substr(s, i + 2)
      if (c == "n") c = "\n"
      else if (c == "t") c = "\t"
      else if (c == "r") c = "\r"
      else if (c == "b") c = "\b"
      else if (c == "f") c = "\f"
      else if (c == "u") {
        code = 0
        for (k = 1; k <= 4; k++) code = code * 16 + index("0123456789abcdef", tolower(substr(s, k, 1))) - 1
        s = substr(s, 5)
        if (code < 128) c = sprintf("%c", code)
        else if (code < 2048) c = sprintf("%c%c", 192 + int(code / 64), 128 + code % 64)
        else c = sprintf("%c%c%c", 224 + int(code / 4096), 128 + int(code / 64) % 64, 128 + code % 64)
      }
      out = out c
    }
    return out s
  }
  # The words of a command as the shell splits them.
  function shellWords(s, words,   n, i, c, w, inWord, quote) {
    n = 0; w = ""; inWord = 0; quote = ""
    for (i = 1; i <= length(s); i++) {
      c = substr(s, i, 1)
      if (quote == q) {
        if (c == q) quote = ""; else w = w c
      } else if (quote == "\"") {
        if (c == "\"") quote = ""
        else if (c == "\\" && index("\"\\$`\n", substr(s, i + 1, 1))) w = w substr(s, ++i, 1)
        else w = w c
      } else if (c == " " || c == "\t" || c == "\n") {
        if (inWord) words[++n] = w
        w = ""; inWord = 0
      } else if (c == "\\" && substr(s, i + 1, 1) == "\n") {
        i++
      } else {
        inWord = 1
        if (c == q || c == "\"") quote = c
        else if (c == "\\") w = w substr(s, ++i, 1)
        else w = w c
      }
    }
    if (inWord) words[++n] = w
    return n
  }
  function absolute(path) { return path ~ /^\// ? path : directory "/" path }
  function folderOption(w) {  # the folder an include option joined to it names, or ""
    if (w ~ /^-I./) return substr(w, 3)
    if (w ~ /^-isystem./) return substr(w, 9)
    if (w ~ /^-iquote./) return substr(w, 8)
    if (w ~ /^-idirafter./) return substr(w, 11)
    return ""
  }
  function finish(   n, i, w, folder, name) {
    if (file == "" || (command == "" && arguments == 0)) return
    if (arguments > 0) for (i = 1; i <= arguments; i++) words[i] = argument[i]
    else arguments = shellWords(command, words)
    n = arguments
    name = out (++commands)
    print directory > name
    print words[1] > name
    for (i = 2; i <= n; i++) {
      w = words[i]
      folder = folderOption(w)
      if (w ~ /^-(I|isystem|iquote|idirafter)$/) folder = words[i + 1]
      if (folder ~ /\/Qt(Widgets|PrintSupport)\/*$/ && !widgets[absolute(folder)]++) print "W\t" absolute(folder)
      if (w == "-o" || w == "-MF" || w == "-MT" || w == "-MQ") i++
      else if (w != "-c" && w != "-MD" && w != "-MMD" && w != "-MP" && w != file && w !~ /^-(o|MF|MT|MQ)./) print w > name
    }
    close(name)
    print "C\t" commands "\t" absolute(file)
  }
  {
    line = $0
    while (match(line, /"([^"\\]|\\.)*"|[{}\[\]:,]/)) {
      token = substr(line, RSTART, RLENGTH)
      line = substr(line, RSTART + RLENGTH)
      if (token == "{") { directory = file = command = key = ""; arguments = 0; value = list = 0 }
      else if (token == "}") finish()
      else if (token == ":") value = 1
      else if (token == ",") value = list
      else if (token == "[") list = key == "arguments"
      else if (token == "]") list = 0
      else if (list) argument[++arguments] = unjson(substr(token, 2, length(token) - 2))
      else if (!value) key = unjson(substr(token, 2, length(token) - 2))
      else {
        token = unjson(substr(token, 2, length(token) - 2))
        if (key == "directory") directory = token
        else if (key == "file") file = token
        else if (key == "command") command = token
        value = 0
      }
    }
  }' "$commands")

# Each file of src with the numbers of the commands that compile it.
declare -A commandsOf=()
srcReal=$(realpath src)
sources=() numbers=()
while IFS=$'\t' read -r kind number path; do
  [ "$kind" = C ] && numbers+=("$number") && sources+=("$path")
done < <(((${#compiled[@]} > 0)) && printf '%s\n' "${compiled[@]}")
if [ ${#sources[@]} -gt 0 ]; then
  mapfile -t reached < <(realpath -m -- "${sources[@]}")
  for i in "${!sources[@]}"; do
    [[ ${reached[$i]} == "$srcReal"/* ]] && commandsOf[src/${reached[$i]#"$srcReal"/}]+="${numbers[$i]} "
  done
fi
[ ${#commandsOf[@]} -gt 0 ] || {
  echo "check-layers: $commands has no command for a file of $PWD/src" >&2
  exit 2
}
# The widget folders of Qt the commands name.
widgetFolders=()
for entry in "${compiled[@]}"; do
  [[ $entry == W$'\t'* ]] && [ -d "${entry#W$'\t'}" ] && widgetFolders+=("${entry#W$'\t'}")
done
[ ${#widgetFolders[@]} -eq 0 ] || mapfile -t widgetFolders < <(realpath -- "${widgetFolders[@]}" | sort -u)
[ ${#widgetFolders[@]} -gt 0 ] ||
  complain "Qt's widget headers not found: no command of the build names a QtWidgets or QtPrintSupport folder"

# The command each file is preprocessed with, as "N<TAB>file": its own (each
# of them, when the build compiles it more than once), or that of the file
# chosen for it (above).
declare -A roomWindow=() roomAny=()
firstWindow=
while read -r c; do
  [ -n "$c" ] || continue
  room=${c#src/}
  room=${room%%/*}
  if [ -n "${windowSources[$c]+set}" ]; then
    [ -n "${roomWindow[$room]:-}" ] || roomWindow[$room]=$c
    [ -n "$firstWindow" ] || firstWindow=$c
  fi
  [ -n "${roomAny[$room]:-}" ] || roomAny[$room]=$c
done < <(printf '%s\n' "${!commandsOf[@]}" | sort)
jobList=()
declare -A borrowed=()
for f in "${files[@]}"; do
  mine=${commandsOf[$f]:-}
  if [ -z "$mine" ]; then
    room=${f#src/}
    room=${room%%/*}
    from=
    [[ $f == *.h ]] && [ -n "${commandsOf[${f%.h}.cpp]:-}" ] && from=${f%.h}.cpp
    [ -n "$from" ] || from=${roomWindow[$room]:-}
    [ -n "$from" ] || from=${roomAny[$room]:-}
    [ -n "$from" ] || from=$firstWindow
    if [ -z "$from" ]; then
      complain "$f: no command of the build ($commands) to preprocess it with"
      continue
    fi
    mine=${commandsOf[$from]%% *}
    borrowed[$f]=" (with the command of $from)"
  fi
  for n in $mine; do jobList+=("$n"$'\t'"$f"); done
done
for f in "${files[@]}"; do echo "$scratch/${f%/*}"; done | sort -u | xargs -r mkdir -p

# The line of each include, from the line markers of the preprocessed file
# ("N:# LINE \"FILE\" FLAGS", N the line of the output): flag 1 enters a
# file, and the include that entered it is on the line of the including
# file's last marker plus the lines output since. Printed as "includer<TAB>
# header<TAB>line".
linesProgram='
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
    if (flags ~ /^ 1( |$)/) print current "\t" name "\t" (markedLine + at - markedAt - 1)
    current = name
    markedLine = substr(marker, 1, space - 1) + 0
    markedAt = at
  }'
# preprocess WAY "N<TAB>FILE"..., run by xargs: FILE preprocessed in the
# folder command N runs in, by its compiler with its flags.
# WAY "opens" (-M -H): SCRATCH/FILE.N.opens gets what the compiler says,
# each header it opens among it; a file it refused gets SCRATCH/FILE.N.failed.
# WAY "lines" (-E): SCRATCH/FILE.N.lines gets the line of each include.
preprocess() {
  local way=$1 job n f command
  shift
  for job; do
    n=${job%%$'\t'*} f=${job#*$'\t'}
    mapfile -t command <"$scratch/commands/$n"
    cd "$top" && cd "${command[0]}" || { : >"$scratch/$f.$n.failed"; continue; }
    if [ "$way" = opens ]; then
      "${command[@]:1}" -M -MF /dev/null -H "$top/$f" 2>"$scratch/$f.$n.opens" || : >"$scratch/$f.$n.failed"
    else
      "${command[@]:1}" -E "$top/$f" 2>/dev/null | LC_ALL=C grep -an "^# [0-9]" |
        awk "$linesProgram" >"$scratch/$f.$n.lines"
    fi
  done
}
top=$PWD
topReal=$(pwd -P)
export -f preprocess
export scratch top linesProgram
jobs=$(nproc 2>/dev/null || echo 2)
preprocessAll() {  # WAY "N<TAB>FILE"...
  local way=$1
  shift
  printf '%s\0' "$@" |
    xargs -0 -r -P "$jobs" -n "$((($# + 8 * jobs - 1) / (8 * jobs)))" bash -c 'preprocess "$@"' preprocess "$way"
}
[ ${#jobList[@]} -eq 0 ] || preprocessAll opens "${jobList[@]}"

# What the compiler opened, for each file it did not refuse:
# SCRATCH/opened lists "SCRATCH/FILE.N.opens<TAB>N<TAB>FILE".
: >"$scratch/opened"
for job in "${jobList[@]}"; do
  n=${job%%$'\t'*} f=${job#*$'\t'}
  if [ -e "$scratch/$f.$n.failed" ] || [ ! -e "$scratch/$f.$n.opens" ]; then
    complain "$f${borrowed[$f]:-}: the compiler ($(sed -n 2p "$scratch/commands/$n")) could not preprocess it:"
    [ -e "$scratch/$f.$n.opens" ] &&
      grep -v -e '^\.' -e 'pragma once in main file' -e '^ *[0-9]* |' -e '^ *|' "$scratch/$f.$n.opens" |
      head -n 5 | sed 's/^/  /'
  else
    printf '%s\t%s\t%s\n' "$scratch/$f.$n.opens" "$n" "$f" >>"$scratch/opened"
  fi
done
# Each include the compiler made, from its list of the headers it opened
# (-H: "..... NAME", one dot for each level of include): "N<TAB>main file
# <TAB>includer<TAB>its name made absolute<TAB>header<TAB>its name made
# absolute", the includer and the header as the compiler names them (the
# main file as given it), absolute from the folder of command N.
awk -F '\t' -v top="$top/" -v scratch="$scratch/" '
  function absolute(name, folder) { return name ~ /^\// ? name : folder "/" name }
  {
    path = $1; n = $2; f = $3
    if (!(n in folder)) { getline folder[n] <(scratch "commands/" n); close(scratch "commands/" n) }
    opened[0] = top f
    while ((getline line <path) > 0) {
      if (line !~ /^\.+ /) continue
      depth = index(line, " ") - 1
      opened[depth] = substr(line, depth + 2)
      if (seen[path, opened[depth - 1], opened[depth]]++) continue
      print n "\t" f "\t" opened[depth - 1] "\t" absolute(opened[depth - 1], folder[n]) "\t" \
            opened[depth] "\t" absolute(opened[depth], folder[n])
    }
    close(path)
  }' "$scratch/opened" >"$scratch/made"
# Each name as the file reached (symbolic links, "." and ".." resolved).
cut -f4,6 "$scratch/made" | tr '\t' '\n' | sort -u >"$scratch/names"
xargs -r -d '\n' realpath -m -- <"$scratch/names" | paste "$scratch/names" - >"$scratch/reached"
# Every include made by a file of src, wherever the compiler read the file:
# as the main file or inside another the build compiles. Kept as "file<TAB>
# includer<TAB>header<TAB>the file reached<TAB>N<TAB>main file", once for
# each file and header: as the file's own preprocessing saw it when it did.
mapfile -t includes < <(awk -F '\t' -v src="$srcReal/" '
  FILENAME == ARGV[1] { reached[$1] = $2; next }
  index(reached[$4], src) == 1 {
    file = "src/" substr(reached[$4], length(src) + 1)
    entry = file "\t" $3 "\t" $5 "\t" reached[$6] "\t" $1 "\t" $2
    if (file == $2) { if (!seen[file, $5]++) print entry }
    else inside[++insides] = entry
  }
  END {
    for (i = 1; i <= insides; i++) {
      split(inside[i], field, "\t")
      if (!seen[field[1], field[3]]++) print inside[i]
    }
  }' "$scratch/reached" "$scratch/made")

# The rooms' rule on every include of ours; what the code without widgets
# must not include is judged once its files are known. An include that
# breaks a rule is kept in wrong as "file<TAB>N<TAB>main file<TAB>includer
# <TAB>header<TAB>what is wrong": where it was seen, and what is wrong.
declare -A ownOf=()  # file -> the headers of ours it includes (src/...)
kept=()              # the includes the rule for code without widgets reads
wrong=()
arrows=0
while IFS=$'\t' read -r f includer name to n main; do
  shown=$name
  [[ $shown == "$top"/* ]] && shown=${shown#"$top"/}
  [[ $shown == "$topReal"/* ]] && shown=${shown#"$topReal"/}
  seen=$to
  [[ $seen == "$srcReal"/* ]] && seen=src/${seen#"$srcReal"/}
  [ "$seen" = "${shown#./}" ] || seen="$seen (as $shown)"
  where=$f$'\t'$n$'\t'$main$'\t'$includer$'\t'$name
  if [[ $to == "$srcReal"/* ]]; then
    header=${to#"$srcReal"/}
    ownOf[$f]+=" src/$header"
    kept+=("$where"$'\t'"src/$header"$'\t'"$seen")
    room=${f#src/}
    room=${room%%/*}
    toRoom=${header%%/*}
    if [[ $header != */* ]]; then
      wrong+=("$where"$'\t'"$seen is in no room")
    elif [ -z "${rank[$toRoom]+set}" ]; then
      wrong+=("$where"$'\t'"$seen: room \"$toRoom\" has no rank")
    elif [ -n "${rank[$room]+set}" ] && [ "${rank[$toRoom]}" -gt "${rank[$room]}" ]; then
      wrong+=("$where"$'\t'"$seen runs up from $room to $toRoom")
    elif [ "$toRoom" != "$room" ]; then
      arrows=$((arrows + 1))
    fi
  else
    for d in "${widgetFolders[@]}"; do
      if [[ $to == "$d"/* ]]; then
        kept+=("$where"$'\t'widget$'\t'"$seen")
        break
      fi
    done
  fi
done < <(((${#includes[@]} > 0)) && printf '%s\n' "${includes[@]}")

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

while IFS=$'\t' read -r f n main includer name header seen; do
  [ -n "${core[$f]+set}" ] || continue
  where=$f$'\t'$n$'\t'$main$'\t'$includer$'\t'$name
  if [ "$header" = widget ]; then
    wrong+=("$where"$'\t'"$seen is a widget header in code without widgets")
  elif [ -n "${ui[$header]+set}" ]; then
    wrong+=("$where"$'\t'"$seen is a window's header (kestrin_ui) in code without widgets")
  fi
done < <(((${#kept[@]} > 0)) && printf '%s\n' "${kept[@]}")

# Each include that breaks a rule, with its line: the preprocessing that
# saw it is made once more, keeping the line markers.
if [ ${#wrong[@]} -gt 0 ]; then
  declare -A again=() lineOf=()
  for entry in "${wrong[@]}"; do
    IFS=$'\t' read -r f n main _ <<<"$entry"
    again[$n$'\t'$main]=1
  done
  preprocessAll lines "${!again[@]}"
  for job in "${!again[@]}"; do
    n=${job%%$'\t'*} main=${job#*$'\t'}
    [ -e "$scratch/$main.$n.lines" ] || continue
    while IFS=$'\t' read -r includer name line; do
      [ -n "${lineOf[$n$'\t'$includer$'\t'$name]+set}" ] || lineOf[$n$'\t'$includer$'\t'$name]=$line
    done <"$scratch/$main.$n.lines"
  done
  for entry in "${wrong[@]}"; do
    IFS=$'\t' read -r f n main includer name what <<<"$entry"
    key=$n$'\t'$includer$'\t'$name
    inside=
    [ "$main" = "$f" ] || inside=" (inside $main)"
    complain "$f${lineOf[$key]+:${lineOf[$key]}}$inside: $what"
  done
fi

if [ $broken = 1 ]; then
  echo "check-layers: the includes above break the rules (rooms from the bottom: ${rooms[*]})"
  exit 1
fi
echo "check-layers: ${#files[@]} files, $arrows includes between rooms, all pointing down; ${#core[@]} files without widgets"
