#!/usr/bin/env bash
# A Firebird server on 127.0.0.1:3050 for the server-mode tests: install | start | stop.
set -uo pipefail
PIDFILE=/tmp/pbb-fbguard.pid
case "${1:-}" in
  install)
    if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q 'install ok installed'; then
      echo "firebird3.0-server shared/firebird/enabled boolean true" | debconf-set-selections
      echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" | debconf-set-selections
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends firebird3.0-server >/dev/null
    fi
    ;;
  start)
    [ -x /usr/sbin/fbguard ] || { echo "no Firebird server installed" >&2; exit 1; }
    if [ -f "$PIDFILE" ] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null; then exit 0; fi
    /usr/sbin/fbguard -daemon -forever -pidfile "$PIDFILE"
    for _ in $(seq 1 50); do
      (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && exit 0
      sleep 0.2
    done
    echo "Firebird server did not start" >&2; exit 1
    ;;
  stop)
    if [ -f "$PIDFILE" ]; then
      guard=$(cat "$PIDFILE")
      kids=$(pgrep -P "$guard" 2>/dev/null || true)
      kill "$guard" 2>/dev/null || true
      [ -n "$kids" ] && kill $kids 2>/dev/null || true
      rm -f "$PIDFILE"
    fi
    ;;
esac
