#!/bin/sh
# Installs the Debian packages of scripts/packages.txt that are missing;
# does nothing when all are present. Prints one summary line; apt's own
# output goes to a log file.
set -e
here=$(dirname "$0")
log="${TMPDIR:-/tmp}/orvel-install-deps.log"
missing=""
for pkg in $(grep -v '^#' "$here/packages.txt"); do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "Missing packages:$missing; as root run: apt-get install$missing" >&2
  exit 1
fi
if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing; } \
    >"$log" 2>&1; then
  echo "Installing$missing failed; see $log" >&2
  exit 1
fi
echo "Installed$missing (apt output in $log)"
