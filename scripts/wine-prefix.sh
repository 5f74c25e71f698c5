# Sourced by the scripts that run a Windows build's programs under wine: the
# build's one wine prefix, $build/wine-prefix ($build is set by the caller,
# relative or absolute), and the settings every run there relies on: UTF-8
# for the host side, no wine debug chatter, and never a wait for the Mono or
# Gecko installers.
WINEPREFIX=$(realpath -m "$build/wine-prefix")
export WINEPREFIX LANG=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="

# prepare_wine_prefix DRIVER: makes the prefix on first use, with Carlito
# standing in for Calibri, and sets wine's display driver: x11 for a (virtual)
# X server, null where no window may need one.
prepare_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
  fi
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Calibri /t REG_SZ /d Carlito /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$1" /f </dev/null >/dev/null 2>&1
}
