# A virtual screen of our own, for the scripts that need a display. Source
# it, then call start_xvfb; the caller stops $server when it is done.

# start_xvfb SCREEN DIR: an Xvfb with SCREEN (WIDTHxHEIGHTxDEPTH) on a free
# display number, which it reports on descriptor 5; sets $server and exports
# DISPLAY. Its own messages go to DIR/xvfb.log. Returns 1, saying why on
# standard error, when it does not start.
# -noreset: a server that resets whenever its last client leaves (each
# xdotool call is one) refuses connections for a moment, and a program that
# starts in that moment finds no display.
start_xvfb() {
  Xvfb -displayfd 5 -screen 0 "$1" -nolisten tcp -noreset 5>"$2/display" 2>"$2/xvfb.log" &
  server=$!
  for _ in $(seq 100); do [ -s "$2/display" ] && break; sleep 0.1; done
  if [ ! -s "$2/display" ]; then
    echo "Xvfb did not start: $(cat "$2/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$2/display")"
}

# start_xorg CONFIG DIR: a real X server (Xorg with the configuration file
# CONFIG, e.g. the dummy video driver with RandR modes) on a free display
# number; sets $server and exports DISPLAY like start_xvfb. Its log goes to
# DIR/xorg.log. Xorg takes a configuration and log file of our choosing only
# when started as root. A library preloaded for the program under test (the
# sanitized runs preload the GL driver) is not the server's business.
start_xorg() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "Xorg with a configuration file of its own must be started as root" >&2
    return 1
  fi
  env -u LD_PRELOAD Xorg -displayfd 5 -config "$1" -logfile "$2/xorg.log" -noreset -nolisten tcp \
    5>"$2/display" >"$2/xorg.out" 2>&1 &
  server=$!
  for _ in $(seq 100); do [ -s "$2/display" ] && break; sleep 0.1; done
  if [ ! -s "$2/display" ]; then
    echo "Xorg did not start: $(tail -n 20 "$2/xorg.out")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$2/display")"
}
