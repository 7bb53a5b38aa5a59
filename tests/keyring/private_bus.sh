#!/usr/bin/env bash
# Runs a command inside a private D-Bus session bus of its own, optionally with gnome-keyring
# answering as the Secret Service (login keyring created and unlocked with an empty password),
# everything under a temporary HOME and XDG_RUNTIME_DIR. The bus allows no service activation,
# so nothing starts behind the test's back; every process started here is stopped by its PID.
# Usage: private_bus.sh [--with-keyring] command [args...]
set -euo pipefail

WITH_KEYRING=0
if [[ "${1:-}" == "--with-keyring" ]]; then WITH_KEYRING=1; shift; fi
(($#)) || { echo "usage: private_bus.sh [--with-keyring] command [args...]" >&2; exit 2; }
for tool in dbus-daemon dbus-send; do
  command -v "$tool" >/dev/null || { echo "private_bus: $tool is missing (package dbus)" >&2; exit 1; }
done
if ((WITH_KEYRING)) && ! command -v gnome-keyring-daemon >/dev/null; then
  echo "private_bus: gnome-keyring-daemon is missing (package gnome-keyring)" >&2
  exit 1
fi

TMP=$(mktemp -d /tmp/quill-bus.XXXXXX)
BUS_PID=
KEYRING_PID=
stop_all() {
  [[ -n "$KEYRING_PID" ]] && kill "$KEYRING_PID" 2>/dev/null && wait "$KEYRING_PID" 2>/dev/null
  [[ -n "$BUS_PID" ]] && kill "$BUS_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap stop_all EXIT

mkdir -m 0700 "$TMP/runtime"
export HOME=$TMP XDG_RUNTIME_DIR=$TMP/runtime XDG_DATA_HOME=$TMP/data XDG_CONFIG_HOME=$TMP/config
export XDG_CACHE_HOME=$TMP/cache
cat >"$TMP/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$TMP/runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r BUS_PID; } < <(
  dbus-daemon --config-file="$TMP/bus.conf" --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS

if ((WITH_KEYRING)); then
  # An empty line on stdin: the login keyring is created with an empty password and unlocked.
  printf '\n' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >"$TMP/keyring.log" 2>&1 &
  KEYRING_PID=$!
  login=""
  for _ in $(seq 100); do
    login=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.secrets \
      /org/freedesktop/secrets org.freedesktop.Secret.Service.ReadAlias string:default \
      2>/dev/null || true)
    [[ "$login" == *collection/login* ]] && break
    sleep 0.1
  done
  if [[ "$login" != *collection/login* ]]; then
    echo "private_bus: gnome-keyring did not open its login keyring" >&2
    cat "$TMP/keyring.log" >&2
    exit 1
  fi
fi

status=0
"$@" || status=$?
exit "$status"
