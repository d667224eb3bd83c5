#!/usr/bin/env bash
# Prints a page through a real CUPS service: a private cupsd with a cups-pdf queue as
# the default destination, the PDF that the queue writes, and then, with no default
# destination left, a page that is dropped quietly.
#   bash tests/cups_print_test.sh TINTARIUM_BIN SCRIPT_BIN BUILD_DIR
set -uo pipefail

build_dir=${3:?build folder}
tests_bin="$build_dir/tintarium_tests"
filter='DevicesCupsPrinter.*'

skip() { echo "cups_print_test: skipped: $*"; echo "0 passed, 0 failed, 1 skipped"; exit 0; }
[ "$(id -u)" = 0 ] || skip "the cups-pdf backend and a private cupsd need root"
for tool in cupsd lpadmin lpstat; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "printer-driver-cups-pdf is not installed"
ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
[ -n "$ppd" ] || skip "the cups-pdf PPD is missing"

work=$(mktemp -d /tmp/tintarium-cups.XXXXXX)
source "$(dirname "$0")/lib/private_cupsd.sh" "$work"
out_dir=
out_dir_made=no

cleanup() {
  stop_private_cupsd
  # Remove the PDFs this test made, and the output folder if the test made it.
  if [ -n "$out_dir" ] && [ -d "$out_dir" ]; then
    find "$out_dir" -maxdepth 1 -name '*.pdf' -newer "$work/start" -print0 2>/dev/null | xargs -0 -r rm -f
    [ "$out_dir_made" = yes ] && rmdir "$out_dir" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

out_dir=$(cups_pdf_folder)
[ -d "$out_dir" ] || out_dir_made=yes
touch "$work/start"
sleep 1

start_private_cupsd || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

lpadmin -p tintarium-pdf -E -v cups-pdf:/ -P "$ppd" 2>/dev/null || fail "lpadmin could not add the queue"
lpadmin -d tintarium-pdf || fail "lpadmin could not make the queue the default"
lpstat -d | grep -q tintarium-pdf || fail "the queue is not the default"

# 1. With a default destination the page is sent as one job and comes out as a PDF.
TINTARIUM_CUPS_EXPECT=sent "$tests_bin" --gtest_filter="$filter" || fail "the page was not sent"
for _ in $(seq 1 60); do [ -z "$(lpstat -o 2>/dev/null)" ] && break; sleep 1; done
jobs=$(lpstat -W completed -o 2>/dev/null | grep -c '^tintarium-pdf-')
[ "$jobs" = 1 ] || fail "expected one completed job, found $jobs"
pdf=
for _ in $(seq 1 30); do
  pdf=$(find "$out_dir" -maxdepth 1 -name '*.pdf' -newer "$work/start" 2>/dev/null | head -n 1)
  [ -n "$pdf" ] && break
  sleep 1
done
if [ -z "$pdf" ]; then
  fail "no PDF appeared in $out_dir"
  grep -E '^E ' "$work/log/error_log" 2>/dev/null
else
  head -c 5 "$pdf" | grep -q '%PDF-' || fail "$pdf is not a PDF"
  echo "cups-pdf wrote $pdf ($(stat -c %s "$pdf") bytes)"
  if command -v pdftoppm >/dev/null; then
    # The page holds black text: some pixels of the picture are dark.
    pdftoppm -r 60 -gray "$pdf" "$work/page" &&
      [ "$(od -An -tu1 -v "$work"/page*.pgm | tr -s ' ' '\n' | awk '$1 != "" && $1 < 128' | wc -l)" -gt 200 ] ||
      fail "the printed page shows no text"
  fi
fi

# 2. Without a default destination the page is dropped quietly: no job, no PDF.
lpadmin -x tintarium-pdf || fail "lpadmin could not remove the queue"
pdfs_before=$(find "$out_dir" -maxdepth 1 -name '*.pdf' -newer "$work/start" 2>/dev/null | wc -l)
TINTARIUM_CUPS_EXPECT=dropped "$tests_bin" --gtest_filter="$filter" || fail "the page was not dropped quietly"
sleep 2
[ "$(lpstat -W all -o 2>/dev/null | wc -l)" = 0 ] || fail "a job was made without a default destination"
pdfs_after=$(find "$out_dir" -maxdepth 1 -name '*.pdf' -newer "$work/start" 2>/dev/null | wc -l)
[ "$pdfs_after" = "$pdfs_before" ] || fail "a PDF was written without a default destination"

if [ "$failures" = 0 ]; then
  echo "2 passed, 0 failed"
  exit 0
fi
echo "$((2 - (failures > 2 ? 2 : failures))) passed, $failures failed"
exit 1
