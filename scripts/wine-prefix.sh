# Sourced by the scripts that run Windows programs under wine: cross-builds
# with tests into $build (set by the caller) and prepares a wine prefix
# inside it that never waits for the Mono or Gecko installers, with Carlito
# standing in for Calibri.
scripts/bootstrap.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine wine64 xvfb xauth \
  fonts-crosextra-carlito cmake ninja-build
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DKOMBIVA_WITH_WINDOW=OFF -DKOMBIVA_WITH_TESTS=ON >/dev/null

export WINEPREFIX="$PWD/$build/wineprefix" WINEDLLOVERRIDES="mscoree=;mshtml=" WINEDEBUG=-all LANG=C.UTF-8
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Calibri /t REG_SZ /d Carlito /f >/dev/null 2>&1
