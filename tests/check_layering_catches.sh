#!/usr/bin/env bash
# The layering check must fail on a planted OS header or platform implementation, however the logic
# reaches it, and on the logic reaching the read-ahead: each plant goes into a scratch copy of the
# sources, which must then be refused.
set -euo pipefail
compiler=${1:?compiler}
src=${2:?source folder}
check=$(dirname "$0")/check_layering.py
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

plant() {  # file line
  rm -rf "$scratch/src"
  cp -r "$src" "$scratch/src"
  printf '%s\n' "$2" >> "$scratch/src/$1"
  if python3 "$check" "$compiler" "$scratch/src" "$1" >/dev/null; then
    echo "not caught: '$2' in $1"
    exit 1
  fi
}

plant app/Main.cpp '#include <poll.h>'
plant app/Main.cpp '#include <linux/fs.h>'
plant netscape/clsFindFile.h '#include <unistd.h>'
plant ie/RegAPI.cpp '#include "platform/linux/UniqueFd.h"'
plant platform/common/NameRules.h '#include <sys/stat.h>'
# The read-ahead is not the logic's, and holds to the logic's rule itself.
plant netscape/ProfileSearch.cpp '#include "platform/common/readahead/ReadAhead.h"'
plant platform/common/NameList.cpp '#include "platform/common/readahead/Tuning.h"'
plant platform/common/readahead/Readers.h '#include <dirent.h>'
plant platform/common/readahead/Tuning.h '#include "platform/linux/UniqueFd.h"'
# Reached through a header of the logic that only wraps it.
printf '#pragma once\n#include <fcntl.h>\n' > "$scratch/wrap.h"
rm -rf "$scratch/src"; cp -r "$src" "$scratch/src"
cp "$scratch/wrap.h" "$scratch/src/app/Helpers.h"
printf '#include "app/Helpers.h"\n' >> "$scratch/src/app/Global.cpp"
if python3 "$check" "$compiler" "$scratch/src" app/Global.cpp >/dev/null; then
  echo "not caught: <fcntl.h> through app/Helpers.h"
  exit 1
fi
echo "every plant caught"
