# Sourced by the screenshot scripts: generated_month FOLDER writes a month of
# the register's daily exports into FOLDER with the export generator in
# ../shared/tools and puts their paths into the array `month`; without the
# generator `month` stays empty.
generated_month() {
  month=()
  local generator=../shared/tools/gen-exports
  [ -x "$generator" ] || return 0
  "$generator" --days 30 --receipts-per-day 20 --out "$1" >/dev/null 2>&1
  month=("$1"/*.tgz)
}
