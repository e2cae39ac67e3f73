# Shared by the build, test and run scripts: build folder, Wine prefix, display.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUELLON_BUILD:-$root/build}
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
wine_bin() { if command -v wine >/dev/null 2>&1; then echo wine; else echo /usr/lib/wine/wine64; fi; }
wineserver_bin() {
  if command -v wineserver >/dev/null 2>&1; then echo wineserver; else echo /usr/lib/wine/wineserver64; fi
}

# Creates the prefix once; later runs only start a persistent server for it.
ensure_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    echo "wine: creating prefix $WINEPREFIX"
    "$(wine_bin)" wineboot -i >/dev/null 2>&1 || true
    "$(wineserver_bin)" -w || true
  fi
}

# Starts Xvfb on a free display unless a display is given; sets XVFB_PID when started.
# Xvfb chooses the free display itself and reports its number only once it takes connections:
# two scripts starting together never share a display, and on a loaded machine nothing runs
# before the display is there.
XVFB_PID=""
start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && [ "${1:-}" != force ]; then return; fi
  local report n=""
  report=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$report" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 1200); do
    n=$(head -n1 "$report" 2>/dev/null)
    [ -n "$n" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$report"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2; XVFB_PID=""; return 1
  fi
  export DISPLAY=:$n
}

# A persistent server, and Wine's own services started now with no inherited output, so that
# a test runner never waits on a pipe that a service keeps open.
start_wine_services() {
  "$(wineserver_bin)" -p </dev/null >/dev/null 2>&1 || true
  "$(wine_bin)" wineboot </dev/null >/dev/null 2>&1 || true
}

configure_and_build() {
  "$root/scripts/bootstrap"
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}
