#!/bin/sh
# Runs a command on a private X server of its own (Xvfb), so that window tests never
# depend on a display being there.
command -v xvfb-run >/dev/null || { echo "with_xvfb.sh: xvfb-run is missing (scripts/install-deps)"; exit 1; }
unset SDL_VIDEODRIVER
exec xvfb-run -a -s "-screen 0 1024x1400x24 -nolisten tcp" "$@"
