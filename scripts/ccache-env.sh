# Sourced by the scripts that compile. Where ccache is installed, every compile goes through it,
# with a cache that outlives the clone: a fresh clone, another folder or another preset built from
# the same sources is then mostly cache hits.
#   CCACHE_BASEDIR    the clone's root, so the absolute paths in a compile line do not count
#   CCACHE_NOHASHDIR  the build folder's path does not count either (it only reaches debug info)
#   CCACHE_DIR        ${XDG_CACHE_HOME:-~/.cache}/quenvar-ccache, unless you chose a cache already
#                     (CCACHE_DIR set, or a ccache.conf of your own, whose settings then stay in force)
# Sets the array `compiler_launcher` to the CMake options that put ccache in front of the
# compilers (empty without ccache); pass it to every `cmake --preset`.
compiler_launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  own_config=
  for conf in "${CCACHE_CONFIGPATH:-}" "${XDG_CONFIG_HOME:-$HOME/.config}/ccache/ccache.conf" \
    "$HOME/.ccache/ccache.conf"; do
    if [ -n "$conf" ] && [ -f "$conf" ]; then own_config=1; fi
  done
  if [ -z "${CCACHE_DIR:-}" ] && [ -z "$own_config" ]; then
    export CCACHE_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/quenvar-ccache"
  fi
  unset own_config conf
  compiler_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
