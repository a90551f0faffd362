#!/bin/sh
# Runs the end-to-end suite (main.py) with a Python 3 that has the AT-SPI bindings:
# Debian's python3-gi and gir1.2-atspi-2.0 serve the system's Python, which a python3 found
# earlier on the PATH (a virtual environment, pyenv) may not be. main.py's own exit code, 77 for a
# skip included, is the script's.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
export PYTHONDONTWRITEBYTECODE=1
for py in /usr/bin/python3 python3; do
  if "$py" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    exec "$py" "$here/main.py" "$@"
  fi
done
echo "No Python 3 with the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0); run scripts/deps.sh" >&2
exit 1
