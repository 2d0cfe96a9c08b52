# Sourced by the build scripts: compiles through ccache, whose cache lives
# outside the repository (VELMORA_CCACHE, /var/cache/velmora-ccache by
# default), so that a fresh clone on a machine that built Velmora before
# compiles only what changed. Paths are taken relative to the clone, so
# two clones in different folders share the cache.
if command -v ccache > /dev/null 2>&1; then
  export CCACHE_DIR="${VELMORA_CCACHE:-/var/cache/velmora-ccache}"
  if [ ! -d "$CCACHE_DIR" ]; then
    if [ "$(id -u)" -eq 0 ]; then mkdir -p "$CCACHE_DIR"; else sudo mkdir -p "$CCACHE_DIR" && sudo chown "$(id -u):$(id -g)" "$CCACHE_DIR"; fi
  fi
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=true
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
  export CMAKE_C_COMPILER_LAUNCHER=ccache
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
