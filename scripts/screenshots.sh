#!/usr/bin/env bash
# Builds, renders every window offscreen on a demo journal and copies the README's pictures into
# docs/screenshots/. Every rendered window stays in a temporary folder (its path is printed last)
# for a look at the ones the README leaves out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
out=$(mktemp -d "${TMPDIR:-/tmp}/brindlemark-shots.XXXXXX")
QT_QPA_PLATFORM=offscreen build/bin/brindlemark-shots "$out"

dest=docs/screenshots
mkdir -p "$dest"
# The windows the README shows, in its order.
shown=(
  TFormMain-DayNotes
  TFormMain-TradesAndCharts
  TFormMain-MonthCalendar
  TFormMain-YearCalendar
  TFormMain-Statistics
  TFormMain-Statistics-Breakdown
  TfrImport
  TFrSettings-Settings
)
files=()
for name in "${shown[@]}"; do
  cp "$out/$name.png" "$dest/$name.png"
  files+=("$dest/$name.png")
done
du -ch "${files[@]}" | tail -1
echo "every rendered window: $out"
