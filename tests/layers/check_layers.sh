#!/usr/bin/env bash
# Every include points down: a folder includes only itself and the layers below it that it names
# here, as the libraries' link dependencies do. Prints each include that runs up and fails.
set -euo pipefail
cd "$1"

declare -A may_include=(
  [platform]=""
  [bus]=""
  [cpu]="bus"
  [disassembler]="cpu"
  [rom]="bus platform"
  [sound]="bus rom platform"
  [video]="bus rom platform"
  [board]="bus cpu rom sound video platform"
  [settings]="bus platform"
  [input]="settings bus platform"
  [emulator]="board bus cpu rom sound video settings input platform"
  [app]="emulator board bus cpu rom sound video settings input platform"
)

found=0
for folder in "${!may_include[@]}"; do
  while IFS= read -r line; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    if [ "$target" != "$folder" ] && ! grep -qw -- "$target" <<<"${may_include[$folder]}"; then
      echo "include runs up: $line"
      found=1
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' '#include "[^/"]*/' "$folder" || true)
done
exit $found
