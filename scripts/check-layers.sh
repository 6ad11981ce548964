#!/bin/sh
# Usage: scripts/check-layers.sh [BUILD-DIR]
#
# Fails on any #include "…" of the engine's source folders that the layer
# table of docs/ARCHITECTURE.md does not allow, naming the file, the line and
# both layers with the table cells they come from. Tests and benchmarks may
# include anything and are not read.
#
# Given a build folder, it also reads the symbols of the engine library's
# objects there (nm): an object may not reference a symbol that only objects
# of layers it may not include define. That catches what no include shows, a
# function declared by hand in a lower file and defined above.
#
# A script library's row (its "Builds on" cell says "the SDK's public
# headers") may include only the headers the SDK installs (those the globs of
# cmake/InstallPublicHeaders.cmake name and every header they include by a
# quoted path), its own folders and the rows of the script libraries it
# links, named in the same cell: games build it against the installed SDK,
# while in the tree every header is in reach.
#
# There are no exceptions: where a lower layer must reach a higher one, it
# declares a small interface that the higher one installs (the table under
# "## Interfaces between layers" in the same file).
set -eu
cd "$(dirname "$0")/.."
case "${1:-}" in
-h | --help)
  sed -n '2,/^set -eu/{/^set/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
  ;;
-*)
  echo "usage: $0 [BUILD-DIR]" >&2
  exit 2
  ;;
esac
objects=""
if [ $# -gt 0 ]; then
  objects="$1/CMakeFiles/orvel.dir"
  if [ ! -d "$objects" ]; then
    echo "$0: $objects: no engine objects (build the orvel target first)" >&2
    exit 2
  fi
fi

table=docs/ARCHITECTURE.md
public=cmake/InstallPublicHeaders.cmake
folders="Runtime Platform Classes Scripts Tools Samples"

# shellcheck disable=SC2086 # the folder list is split on purpose
files=$(git ls-files --cached --others --exclude-standard -- $folders |
  grep -E '\.(h|hpp|cpp|cc|inl)$' | sort -u)

# The engine objects' global symbols as "@sym<TAB>source<TAB>type<TAB>name",
# the source being the object's path below the objects folder without ".o".
symbols() {
  [ -n "$objects" ] || return 0
  # Only the objects of tracked sources: a moved file leaves its old object behind.
  # shellcheck disable=SC2086
  git ls-files --cached --others --exclude-standard -- $folders | grep -E '\.(cpp|cc|mm)$' |
    while read -r source; do [ -f "$objects/$source.o" ] && echo "$objects/$source.o"; done |
    xargs nm -A -g |
    awk -v prefix="$objects/" '{
      stop = index($0, ".o:")
      path = substr($0, length(prefix) + 1, stop - length(prefix) - 1)
      n = split(substr($0, stop + 3), field, " ")
      print "@sym\t" path "\t" field[n - 1] "\t" field[n]
    }'
}

# shellcheck disable=SC2086
{
  printf '%s\n' "$files" | xargs grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' /dev/null
  symbols
} |
  awk -v table="$table" -v public="$public" '
function fail(text) { print text > "/dev/stderr"; failures++ }

# Splits the backticked tokens of text into parts[1..n].
function backticked(text, parts,   n, rest, start, stop) {
  delete parts
  n = 0
  rest = text
  while ((start = index(rest, "`")) > 0) {
    rest = substr(rest, start + 1)
    stop = index(rest, "`")
    if (stop == 0) break
    parts[++n] = substr(rest, 1, stop - 1)
    rest = substr(rest, stop + 1)
  }
  return n
}

# Which table cell holds a path: a file cell names the path without its
# extension; else the longest folder cell that begins it.
function cell_of(path,   stem, best, token) {
  stem = path
  sub(/\.[^.\/]*$/, "", stem)
  if ((stem ".*") in cell) return stem ".*"
  best = ""
  for (token in cell)
    if (token ~ /\/$/ && index(path, token) == 1 && length(token) > length(best)) best = token
  return best
}

# The globs of the public headers, listed under set(ORVEL_PUBLIC_HEADER_GLOBS in the install script, as
# patterns of whole paths ("*" matches within one folder).
function read_public_headers(   line, inside, n, i, words, glob) {
  while ((getline line < public) > 0) {
    if (line ~ /^set\(ORVEL_PUBLIC_HEADER_GLOBS/) { inside = 1; sub(/^set\(ORVEL_PUBLIC_HEADER_GLOBS/, "", line) }
    if (!inside) continue
    sub(/#.*/, "", line)
    n = split(line, words, " ")
    for (i = 1; i <= n; i++) {
      glob = words[i]
      sub(/\)$/, "", glob)
      if (glob == "") continue
      gsub(/\./, "\\.", glob)
      gsub(/\*/, "[^/]*", glob)
      publicPattern[++publicCount] = "^" glob "$"
    }
    if (line ~ /\)/) break
  }
  close(public)
  if (publicCount == 0) fail(public ": no ORVEL_PUBLIC_HEADER_GLOBS list")
}

function is_public(path,   i) {
  for (i = 1; i <= publicCount; i++)
    if (path ~ publicPattern[i]) return 1
  return 0
}

# What the SDK installs: the public headers and, followed through the include lines read, every
# header they include (installed[path] = 1).
function find_installed(   pending, n, path, count, i, next_of) {
  n = 0
  for (path in includer) if (is_public(path)) pending[++n] = path
  for (path in included) if (is_public(path)) pending[++n] = path
  while (n > 0) {
    path = pending[n--]
    if (path in installed) continue
    installed[path] = 1
    count = split(includes[path], next_of, SUBSEP)
    for (i = 2; i <= count; i++) pending[++n] = next_of[i]
  }
}

# The include lines of script libraries, judged once every include line is read.
function check_script_libraries(   i, record) {
  find_installed()
  for (i = 1; i <= libraryLineCount; i++) {
    split(libraryLine[i], record, SUBSEP)
    if (record[3] in installed) continue
    fail(record[1] ":" record[2] ": includes " record[3] ": script library `" record[4] "` (" record[5] ") may include only what the SDK installs (" public "), its own folders and the libraries it links")
  }
}

# May layer a include layer b: the same layer, or one its rows build on, directly or through them.
function allowed(a, b,   i, below) {
  if (a == b) return 1
  if ((a, b) in reach) return reach[a, b]
  reach[a, b] = 0
  for (i = 1; i <= lowerCount[rank[a]]; i++) {
    below = lower[rank[a], i]
    if (below == b || allowed(below, b)) { reach[a, b] = 1; break }
  }
  return reach[a, b]
}

BEGIN {
  FS = ":"
  # The layer table: rows "| `name` | cells | `lower`, `lower` |" after "## Layers".
  while ((getline line < table) > 0) {
    if (line ~ /^## Layers/) { inside = 1; continue }
    if (inside && line ~ /^## /) break
    if (!inside || line !~ /^\| `/) continue
    split(line, columns, "|")
    n = backticked(columns[2], parts)
    name = parts[1]
    if (name in rank) { fail(table ": layer `" name "` is in the table twice"); continue }
    rank[name] = ++layers
    layerName[layers] = name
    n = backticked(columns[3], parts)
    for (i = 1; i <= n; i++) {
      if (parts[i] !~ /\//) continue
      if (parts[i] in cell) fail(table ": `" parts[i] "` is in two rows")
      cell[parts[i]] = name
    }
    if (index(columns[4], "the SDK" "\047" "s public headers") > 0) scriptLibrary[name] = 1
    n = backticked(columns[4], parts)
    lowerCount[layers] = n
    for (i = 1; i <= n; i++) lower[layers, i] = parts[i]
  }
  close(table)
  if (layers == 0) { fail(table ": no layer table under \"## Layers\""); exit 1 }
  read_public_headers()
  for (l = 1; l <= layers; l++)
    for (i = 1; i <= lowerCount[l]; i++)
      if (layerName[l] in scriptLibrary && !(lower[l, i] in scriptLibrary))
        fail(table ": script library `" layerName[l] "` builds on `" lower[l, i] "`, which is no script library")
  for (l = 1; l <= layers; l++)
    for (i = 1; i <= lowerCount[l]; i++)
      if (!(lower[l, i] in rank)) fail(table ": layer `" layerName[l] "` builds on unknown layer `" lower[l, i] "`")
      else if (rank[lower[l, i]] >= l) fail(table ": layer `" layerName[l] "` builds on `" lower[l, i] "`, which is not above it in the table")
}

# A symbol record: who defines each symbol, who references it.
/^@sym\t/ {
  split($0, record, "\t")
  if (record[3] == "U") { referenced[record[2], record[4]] = 1; next }
  if (record[3] ~ /^[TDBRWVu]$/) definer[record[4]] = definer[record[4]] SUBSEP record[2]
  next
}

{
  file = $1
  line = $2
  if (!match($0, /#[[:space:]]*include[[:space:]]+"[^"]+"/)) next
  target = substr($0, RSTART, RLENGTH)
  sub(/^[^"]*"/, "", target)
  sub(/"$/, "", target)
  if (target !~ /^(Runtime|Platform|Classes|Scripts|Tools|Samples)\//) next

  includer[file] = 1
  included[target] = 1
  includes[file] = includes[file] SUBSEP target
  fromCell = cell_of(file)
  toCell = cell_of(target)
  if (fromCell == "") { if (!(file in unplaced)) fail(file ": in no row of the layer table (" table ")"); unplaced[file] = 1; next }
  if (toCell == "") { fail(file ":" line ": includes " target ", which is in no row of the layer table (" table ")"); next }
  from = cell[fromCell]
  to = cell[toCell]
  if (from in scriptLibrary) {
    if (!allowed(from, to)) libraryLine[++libraryLineCount] = file SUBSEP line SUBSEP target SUBSEP from SUBSEP fromCell
    next
  }
  if (allowed(from, to)) next
  fail(file ":" line ": includes " target ": layer `" from "` (" fromCell ") may not include layer `" to "` (" toCell ")")
}

# The layer of an object (its source path), or "" outside the table.
function layer_of(source,   c) {
  c = cell_of(source)
  return c == "" ? "" : cell[c]
}

function demangled(symbol,   command, name) {
  command = "c++filt \047" symbol "\047"
  name = symbol
  command | getline name
  close(command)
  return name
}

function check_symbols(   key, pair, source, symbol, from, n, others, i, ok, other) {
  for (key in referenced) {
    split(key, pair, SUBSEP)
    source = pair[1]
    symbol = pair[2]
    if (!(symbol in definer)) continue
    # The core replaces the global operators new and delete, which the C++
    # library defines too: every object may call them.
    if (symbol ~ /^_Z(nw|na|dl|da)/) continue
    from = layer_of(source)
    if (from == "") continue
    n = split(substr(definer[symbol], 2), others, SUBSEP)
    ok = 0
    for (i = 1; i <= n && !ok; i++) ok = layer_of(others[i]) == "" || allowed(from, layer_of(others[i]))
    if (ok) continue
    other = others[1]
    fail(source ": references " demangled(symbol) ", which only " other " of layer `" layer_of(other) "` (" cell_of(other) ") defines: layer `" from "` (" cell_of(source) ") may not use it")
  }
}

END {
  check_script_libraries()
  check_symbols()
  if (failures > 0) {
    print failures " layer violation(s); the order is the table under \"## Layers\" in " table > "/dev/stderr"
    exit 1
  }
}
'
