#!/usr/bin/env bash
# Checks the Debian package of a finished build as a user would meet it:
# builds quillnest_<version>_<arch>.deb with CPack, installs it with apt-get,
# starts the installed /usr/bin/quillnest --startup-report under a virtual X
# server, removes the package and verifies that none of its files is left.
#
# It installs and removes a system package, so it only runs where CI is set;
# elsewhere it reports a skip (exit status 77).
#
# Usage: packaging/check-deb.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
if [ -z "${CI:-}" ]; then
  echo "skipped: this check installs and removes the quillnest package; it runs only when CI is set"
  exit 77
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
installed() { dpkg-query -W -f='${Status}' quillnest 2>/dev/null | grep -q 'install ok installed'; }
fail() { echo "FAILED: $*" >&2; exit 1; }

if installed; then
  fail "quillnest is already installed here; remove it first (this check would replace and remove it)"
fi

work=$(mktemp -d)
# apt reads the package as its own unprivileged user.
chmod 755 "$work"
cleanup() {
  if installed; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quillnest >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# 1. The package, with its Depends computed by dpkg-shlibdeps.
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
fi
debs=("$work"/quillnest_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "cpack made no quillnest_*.deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"), $(($(stat -c %s "$deb") / 1024)) KiB, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
echo "Depends: $depends"
for library in libc6 libqt6widgets6 libsqlite3-0 qt6-qpa-plugins; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends does not name $library"
done

# Every file the package ships (directories are shared with other packages).
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|')
for expected in /usr/bin/quillnest /usr/share/applications/com.quillnest.app.desktop \
  /usr/share/metainfo/com.quillnest.app.metainfo.xml /usr/share/icons/hicolor/scalable/apps/com.quillnest.app.svg \
  /usr/share/icons/hicolor/512x512/apps/com.quillnest.app.png; do
  printf '%s\n' "${files[@]}" | grep -qx "$expected" || fail "the package lacks $expected"
done

# 2. Install.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get could not install the package"; }
installed || fail "the package is not installed after apt-get install"
for file in "${files[@]}"; do
  [ -e "$file" ] || fail "$file is missing after the install"
done

# 3. Start the installed program on fresh per-user folders.
home="$work/home"
mkdir -p "$home/run"
chmod 700 "$home/run"
report=$(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" \
  timeout 120 xvfb-run -a /usr/bin/quillnest --startup-report 2>"$work/quillnest.err") ||
  { cat "$work/quillnest.err" >&2; fail "/usr/bin/quillnest --startup-report did not finish cleanly"; }
echo "$report"
grep -q '^startup: first screen after' <<<"$report" || fail "the installed program printed no start-up report"

# 4. Remove; nothing of the package may stay.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq quillnest >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get could not remove the package"; }
if installed; then
  fail "the package is still installed after apt-get remove"
fi
left=()
for file in "${files[@]}"; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    left+=("$file")
  fi
done
((${#left[@]} == 0)) || fail "files left after the removal: ${left[*]}"
echo "installed, started and removed cleanly (${#files[@]} files)"
