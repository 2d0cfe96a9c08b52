#!/usr/bin/env bash
# Builds Velmora for 64-bit Windows on Debian 12, from Debian's packages and
# Debian's own source packages only, then tries it under Wine.
#
#   tools/build-windows.sh            everything: Qt too, then dist/Velmora-<version>-win64.zip
#                                     and dist/Velmora-<version>-win64-setup.exe
#   tools/build-windows.sh --sans-qt  the engine, velmora-cli and the engine tests (what CI builds)
#
# The Windows builds of the libraries go to a cache outside the repository
# (VELMORA_WINDOWS_CACHE, /var/cache/velmora-windows by default), one stamp
# per source package version: a second run rebuilds only Velmora.
# Works as root or through sudo, like tools/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
racine="$PWD"

avec_qt=1
[ "${1:-}" = "--sans-qt" ] && avec_qt=0

cache="${VELMORA_WINDOWS_CACHE:-/var/cache/velmora-windows}"
prefixe="$cache/win64"
sources="$cache/sources"
export VELMORA_WINDOWS_PREFIX="$prefixe"
export WINEPREFIX="$cache/wine"
jobs="$(nproc)"

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# Each step says when it starts, counted from the script's start.
etape() { printf '\n== [%d min %02d s] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }

# --- Packages of the build machine -------------------------------------------
paquets=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  ninja-build cmake pkg-config dpkg-dev wine wine64 zip perl
  googletest libcli11-dev nlohmann-json3-dev openssl python3 tcl make sqlite3
)
[ "$avec_qt" -eq 1 ] && paquets+=(qt6-base-dev qt6-base-dev-tools qt6-translations-l10n xvfb xauth imagemagick nsis openbox poppler-utils fonts-dejavu-core
  fonts-wine xdotool)
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
  etape "Installation de : ${manquants[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${manquants[@]}"
fi
"${sudo[@]}" mkdir -p "$cache"
"${sudo[@]}" chown "$(id -u):$(id -g)" "$cache"
mkdir -p "$prefixe" "$sources" "$cache/stamps"
source "$racine/tools/ccache.sh"

# --- Debian's source packages, through an apt setup of our own ---------------
# deb-src lines derived from the machine's deb lines, in our own list, with
# our own package lists: the machine's apt setup and lists stay untouched.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
{
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | grep -E '^deb[[:space:]]' | sed 's/^deb[[:space:]]/deb-src /' || true
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk '
      function sortir() {
        if (types ~ /(^|[[:space:]])deb($|[[:space:]])/ && uris != "") {
          n = split(uris, u, /[[:space:]]+/); m = split(suites, s, /[[:space:]]+/)
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            if (u[i] != "" && s[j] != "")
              printf "deb-src %s%s %s %s\n", (cle != "" ? "[signed-by=" cle "] " : ""), u[i], s[j], composants
        }
        types = uris = suites = composants = cle = ""
      }
      /^[[:space:]]*$/ { sortir(); next }
      /^#/ { next }
      /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
      /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
      /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
      /^Components:/ { sub(/^Components:[[:space:]]*/, ""); composants = $0 }
      /^Signed-By:/ { sub(/^Signed-By:[[:space:]]*/, ""); cle = $0 }
      END { sortir() }' "$f"
  done
} > "$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/aucune"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")

sources_a_jour=0
# Unpacks a source package once (Debian's patches applied) and prints its folder.
source_debian() {
  local paquet="$1" version dossier
  if [ "$sources_a_jour" -eq 0 ]; then
    apt-get "${apt_options[@]}" update -qq >&2
    sources_a_jour=1
  fi
  version="$(apt-cache "${apt_options[@]}" showsrc "$paquet" | awk '/^Version:/ { print $2; exit }')"
  [ -n "$version" ] || { echo "Source Debian introuvable : $paquet" >&2; exit 1; }
  dossier="$sources/$paquet-$version"
  if [ ! -d "$dossier" ]; then
    mkdir -p "$sources/tmp-$paquet"
    (cd "$sources/tmp-$paquet" && apt-get "${apt_options[@]}" source -qq "$paquet=$version" >&2)
    mv "$(find "$sources/tmp-$paquet" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dossier"
    rm -rf "$sources/tmp-$paquet"
  fi
  echo "$dossier"
}

fait() { [ -f "$cache/stamps/$1" ]; }
marquer() { touch "$cache/stamps/$1"; }

# The toolchain file points pkg-config at the Windows prefix for these
# builds only: nothing of the cross environment is exported to the rest of
# this script or to the Linux build that tools/test-windows.sh may make.
cmake_windows() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$racine/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefixe" "$@"
}

# --- PCRE2: 8-bit, UTF, JIT ---------------------------------------------------
src="$(source_debian pcre2)"; cle="$(basename "$src")"
if ! fait "$cle"; then
  etape "PCRE2 ($cle)"
  cmake_windows -S "$src" -B "$cache/build/pcre2" -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF
  cmake --build "$cache/build/pcre2" -j"$jobs"
  cmake --install "$cache/build/pcre2"
  marquer "$cle"
fi

# --- nghttp2 (HTTP/2 for curl) ------------------------------------------------
src="$(source_debian nghttp2)"; cle="$(basename "$src")"
if ! fait "$cle"; then
  etape "nghttp2 ($cle)"
  cmake_windows -S "$src" -B "$cache/build/nghttp2" -DENABLE_LIB_ONLY=ON -DENABLE_STATIC_LIB=OFF \
    -DENABLE_SHARED_LIB=ON -DENABLE_DOC=OFF -DHAVE_CLOCK_GETTIME=OFF
  cmake --build "$cache/build/nghttp2" -j"$jobs"
  cmake --install "$cache/build/nghttp2"
  marquer "$cle"
fi

# --- OpenSSL: curl's TLS, reading Windows' certificate store -------------------
# Only what TLS 1.2 and 1.3 with today's certificates need: the old ciphers
# and hashes, engines, the legacy provider, SSLv3, DTLS and compression are
# left out (a fifth less to compile). Why OpenSSL rather than Schannel:
# docs/windows.md.
src="$(source_debian openssl)"; cle="$(basename "$src")-tls-seul"
if ! fait "$cle"; then
  etape "OpenSSL ($cle)"
  rm -rf "$cache/build/openssl" && cp -a "$src" "$cache/build/openssl"
  (cd "$cache/build/openssl" &&
     ./Configure mingw64 shared no-tests no-module no-legacy no-engine no-ssl3 no-dtls no-comp no-srp \
       no-idea no-seed no-camellia no-aria no-bf no-cast no-rc2 no-rc4 no-md4 no-mdc2 no-whirlpool no-rmd160 \
       no-sm2 no-sm3 no-sm4 no-siphash no-ocb no-scrypt no-gost no-ts no-cms no-sctp no-srtp \
       --cross-compile-prefix=x86_64-w64-mingw32- \
       CC=gcc-posix --prefix="$prefixe" --libdir=lib > /dev/null &&
     make -s -j"$jobs" build_libs > /dev/null && make -s install_dev install_runtime_libs > /dev/null)
  marquer "$cle"
fi

# --- libcurl with OpenSSL and nghttp2: HTTP and HTTPS only ---------------------
src="$(source_debian curl)"; cle="$(basename "$src")-http-seul"
if ! fait "$cle"; then
  etape "curl ($cle)"
  cmake_windows -S "$src" -B "$cache/build/curl" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DHTTP_ONLY=ON \
    -DCURL_USE_OPENSSL=ON -DCURL_USE_SCHANNEL=OFF -DOPENSSL_ROOT_DIR="$prefixe" -DUSE_NGHTTP2=ON \
    -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=ON -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_USE_LIBPSL=OFF
  cmake --build "$cache/build/curl" -j"$jobs"
  cmake --install "$cache/build/curl"
  marquer "$cle"
fi

# --- SQLite with FTS5: the tracking file --------------------------------------
# Debian's source has no ready amalgamation: sqlite3.c is generated on the
# build machine (configure + make need tclsh), then compiled as C for Windows
# into a static library, with the options of Debian's own build that matter.
src="$(source_debian sqlite3)"; cle="$(basename "$src")"
if ! fait "$cle"; then
  etape "SQLite ($cle)"
  sq="$cache/build/sqlite3"
  rm -rf "$sq" && mkdir -p "$sq"
  (cd "$sq" && "$src/configure" --disable-tcl --enable-fts5 > /dev/null && make -s sqlite3.c > /dev/null)
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_MATH_FUNCTIONS \
    -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_LIKE_DOESNT_MATCH_BLOBS \
    -DSQLITE_SECURE_DELETE -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -c "$sq/sqlite3.c" -o "$sq/sqlite3.o"
  mkdir -p "$prefixe/lib/pkgconfig" "$prefixe/include"
  rm -f "$prefixe/lib/libsqlite3.a" "$prefixe/lib/libsqlite3.dll.a"
  x86_64-w64-mingw32-ar rcs "$prefixe/lib/libsqlite3.a" "$sq/sqlite3.o"
  cp "$sq/sqlite3.h" "$prefixe/include/"
  version_sqlite="$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$sq/sqlite3.h")"
  cat > "$prefixe/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefixe
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (static, FTS5)
Version: $version_sqlite
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
  marquer "$cle"
fi

# --- GoogleTest from Debian's googletest sources ------------------------------
cle="googletest-$(dpkg-query -W -f='${Version}' googletest)"
if ! fait "$cle"; then
  etape "GoogleTest ($cle)"
  cmake_windows -S /usr/src/googletest -B "$cache/build/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  cmake --build "$cache/build/googletest" -j"$jobs"
  cmake --install "$cache/build/googletest"
  marquer "$cle"
fi

# --- Header-only libraries: Debian's headers and CMake files, relocatable ------
mkdir -p "$prefixe/include" "$prefixe/share/cmake"
cp -a /usr/include/nlohmann /usr/include/CLI "$prefixe/include/"
cp -a /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefixe/share/cmake/"

# --- Qt 6: Core, Gui, Widgets, Concurrent, Test ------------------------------
if [ "$avec_qt" -eq 1 ]; then
  src="$(source_debian qt6-base)"; cle="$(basename "$src")"
  if ! fait "$cle"; then
    etape "Qt ($cle) : environ 20 minutes sur 2 cœurs"
    cmake_windows -S "$src" -B "$cache/build/qtbase" -DBUILD_SHARED_LIBS=ON \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
      -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF \
      -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF \
      -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
      -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
      -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
    cmake --build "$cache/build/qtbase" -j"$jobs"
    cmake --install "$cache/build/qtbase"
    marquer "$cle"
  fi
fi

# --- zlib, libjpeg and qpdf: the PDFs joined to a dossier, placed page by page -
# (velmora-pdf and the window; the command line without Qt writes no PDF)
if [ "$avec_qt" -eq 1 ]; then
  # zlib: Debian's source has no Windows build files; compiled as C into a static library, as SQLite.
  src="$(source_debian zlib)"; cle="$(basename "$src")"
  if ! fait "$cle"; then
    etape "zlib ($cle)"
    zb="$cache/build/zlib"
    rm -rf "$zb" && mkdir -p "$zb" "$prefixe/lib/pkgconfig" "$prefixe/include"
    cp "$src/zconf.h.in" "$zb/zconf.h"  # the header as it is before any configure step
    for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
      x86_64-w64-mingw32-gcc-posix -O2 -I"$zb" -c "$src/$c.c" -o "$zb/$c.o"
    done
    rm -f "$prefixe/lib/libz.a" && x86_64-w64-mingw32-ar rcs "$prefixe/lib/libz.a" "$zb"/*.o
    cp "$src/zlib.h" "$zb/zconf.h" "$prefixe/include/"
    cat > "$prefixe/lib/pkgconfig/zlib.pc" <<PC
prefix=$prefixe
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: zlib
Description: zlib compression library (static)
Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
PC
    marquer "$cle"
  fi
  src="$(source_debian libjpeg-turbo)"; cle="$(basename "$src")"
  if ! fait "$cle"; then
    etape "libjpeg ($cle)"
    cmake_windows -S "$src" -B "$cache/build/libjpeg" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cmake --build "$cache/build/libjpeg" -j"$jobs"
    cmake --install "$cache/build/libjpeg"
    marquer "$cle"
  fi
  src="$(source_debian qpdf)"; cle="$(basename "$src")"
  if ! fait "$cle"; then
    etape "qpdf ($cle)"
    rm -rf "$cache/build/qpdf"
    # qpdf names Windows' advapi32 as "Advapi32", which MinGW's library folder on Linux (case-sensitive) lacks.
    mkdir -p "$cache/build/qpdf-casse"
    ln -sf /usr/x86_64-w64-mingw32/lib/libadvapi32.a "$cache/build/qpdf-casse/libAdvapi32.a"
    cmake_windows -S "$src" -B "$cache/build/qpdf" -DCMAKE_EXE_LINKER_FLAGS="-L$cache/build/qpdf-casse" \
      -DCMAKE_SHARED_LINKER_FLAGS="-L$cache/build/qpdf-casse" -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF \
      -DREQUIRE_CRYPTO_NATIVE=ON -DUSE_IMPLICIT_CRYPTO=OFF -DBUILD_DOC=OFF -DINSTALL_EXAMPLES=OFF -DINSTALL_MANUAL=OFF \
      -DZLIB_ROOT="$prefixe" -DJPEG_ROOT="$prefixe" -DCMAKE_PREFIX_PATH="$prefixe"
    cmake --build "$cache/build/qpdf" -j"$jobs" --target libqpdf
    # The library and its headers only (qpdf's own program and the DLLs it would carry are not ours).
    cmake --install "$cache/build/qpdf/libqpdf"
    cmake --install "$cache/build/qpdf/include"
    marquer "$cle"
  fi
fi

# --- Velmora -----------------------------------------------------------------
# A Wine prefix made once, before anything runs under Wine (its first start takes a while).
[ -f "$WINEPREFIX/system.reg" ] || WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i > /dev/null 2>&1 || true
etape "Velmora pour Windows"
build="$racine/build-windows"
fenetre=OFF; [ "$avec_qt" -eq 1 ] && fenetre=ON
cmake_windows -S "$racine" -B "$build" -DVELMORA_WINDOW="$fenetre" -DVELMORA_BENCH=OFF -DVELMORA_TESTS=ON \
  -DCMAKE_PREFIX_PATH="$prefixe"
cmake --build "$build" -j"$jobs"

# --- The zip -------------------------------------------------------------------
if [ "$avec_qt" -eq 1 ]; then
  etape "Archive"
  version="$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
  paquet="$racine/dist/Velmora-$version-win64"
  rm -rf "$paquet" "$paquet.zip"
  mkdir -p "$paquet/platforms" "$paquet/styles" "$paquet/translations" "$paquet/imageformats" "$paquet/fonts"
  gcc_dll="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
  cp "$build/window/velmora.exe" "$build/cli/velmora-cli.exe" "$build/cli/velmora-pdf.exe" "$paquet/"
  cp "$prefixe/plugins/platforms/qwindows.dll" "$paquet/platforms/"
  cp "$prefixe/plugins/styles/qwindowsvistastyle.dll" "$paquet/styles/"
  # A JPEG piece (a phone's photo, a scan) is read through Qt's plugin: without it the dossier said
  # "Cette image n'a pas pu être lue". PNG is read by Qt itself.
  cp "$prefixe/plugins/imageformats/qjpeg.dll" "$paquet/imageformats/"
  # The documents' font, which Windows does not have: the dossier looks as on Linux (loaded at start).
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$paquet/fonts/"
  cp /usr/share/qt6/translations/qtbase_fr.qm "$paquet/translations/"
  # The guide F1 opens (made from the README by the build, with its image).
  cp -r "$build/guide" "$paquet/guide"
  # The zip is portable: its settings in this folder, never in the registry (window/main.cpp).
  # The installer leaves it out: the installed program keeps its settings as Windows programs do.
  mkdir -p "$paquet/parametres"
  printf 'Les réglages de Velmora (tailles de la fenêtre, derniers dossiers, suivi à rouvrir) sont gardés dans ce dossier,\r\nà côté du programme : rien n'"'"'est écrit dans le registre de Windows. Effacer ce dossier efface les réglages, pas vos suivis.\r\n' \
    > "$paquet/parametres/LISEZMOI.txt"
  # Exactly the DLLs these programs and plugins import, followed transitively;
  # Windows' own DLLs are not in these folders and are left out.
  a_voir=("$paquet"/*.exe "$paquet"/platforms/*.dll "$paquet"/styles/*.dll "$paquet"/imageformats/*.dll)
  while [ ${#a_voir[@]} -gt 0 ]; do
    fichier="${a_voir[0]}"; a_voir=("${a_voir[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$fichier" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
      [ -e "$paquet/$dll" ] && continue
      for dossier in "$prefixe/bin" "$gcc_dll" /usr/x86_64-w64-mingw32/lib; do
        if [ -f "$dossier/$dll" ]; then cp "$dossier/$dll" "$paquet/"; a_voir+=("$paquet/$dll"); break; fi
      done
    done
  done
  find "$paquet" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded
  (cd "$racine/dist" && zip -q -r -9 "$(basename "$paquet").zip" "$(basename "$paquet")")
  echo "Archive : dist/$(basename "$paquet").zip ($(du -h "$paquet.zip" | cut -f1))"

  etape "Installateur"
  # The lists of what the installer writes and the uninstaller removes: the zip's folder, file by file.
  installer="$build/fichiers-installer.nsh"
  desinstaller="$build/fichiers-desinstaller.nsh"
  : > "$installer"
  : > "$desinstaller"
  (cd "$paquet" && find . -type d -not -path './parametres*' | sed 's|^\./\?||' | sort) | while read -r dossier; do
    windows="${dossier//\//\\}"
    echo "SetOutPath \"\$INSTDIR${windows:+\\$windows}\"" >> "$installer"
    find "$paquet/$dossier" -maxdepth 1 -type f | sort | while read -r fichier; do
      echo "File \"$fichier\"" >> "$installer"
      echo "Delete \"\$INSTDIR${windows:+\\$windows}\\$(basename "$fichier")\"" >> "$desinstaller"
    done
  done
  (cd "$paquet" && find . -mindepth 1 -type d -not -path './parametres*' | sed 's|^\./||' | sort -r) | while read -r dossier; do
    echo "RMDir \"\$INSTDIR\\${dossier//\//\\}\"" >> "$desinstaller"
  done
  installateur="$racine/dist/Velmora-$version-win64-setup.exe"
  makensis -V2 -DVERSION="$version" -DSORTIE="$installateur" -DICONE="$racine/window/resources/velmora.ico" \
    -DINSTALLER="$installer" -DDESINSTALLER="$desinstaller" "$racine/packaging/velmora.nsi"
  echo "Installateur : dist/$(basename "$installateur") ($(du -h "$installateur" | cut -f1))"
fi

etape "Essais sous Wine"
VELMORA_WINDOWS_BUILD="$build" VELMORA_WINDOWS_ZIP="${paquet:-}" VELMORA_WINDOWS_INSTALLATEUR="${installateur:-}" \
  "$racine/tools/test-windows.sh"
