#!/usr/bin/env bash
# The saves service's fault runs (measurements, never tests):
#   1. SQLite: clients write without pause while dogbed-cloud is killed with SIGKILL at random moments
#      (KILLS times, default 100) and started again; then every write it answered 200 must be there (or a
#      later one of the same client), every stored copy whole (its fields of one write), and the file must
#      pass SQLite's integrity check.
#   2. PostgreSQL: two dogbed-cloud processes share a throw-away cluster that is restarted three times
#      under load; the clients send again what found the service gone, and nothing acknowledged is lost.
#
#   scripts/cloud-faults.sh [--kills N] [--port-base P] [--sqlite-only]
#
# Ports: P (SQLite service), P+1, P+2 (PostgreSQL services); default 18730.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=100
base=18730
sqlite_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills="$2"; shift ;;
    --port-base) base="$2"; shift ;;
    --sqlite-only) sqlite_only=1 ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

source scripts/cloud-run-common.sh

work="$(mktemp -d /tmp/dogbed-cloud-faults.XXXXXX)"
pg_dir="/tmp/dogbed-cloud-faults-pg-$$"
service_pids=()
cleanup() {
  for pid in "${service_pids[@]}" ${client_pid:-}; do kill -9 "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  scripts/pg-cluster.sh stop "$pg_dir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== SQLite: $kills kills with SIGKILL during writes"
machine
db="$work/cloud.sqlite"
start_service "$base" "$db"
pid=$started_pid
"$load" run --retry --url "http://127.0.0.1:$base" --clients 16 --rounds 100000000 \
  --journal "$work/sqlite.journal" >"$work/sqlite-load.log" 2>&1 &
client_pid=$!
sleep 0.5
for i in $(seq "$kills"); do
  # A moment anywhere in 10-300 ms after the service came back.
  sleep "0.$(printf '%03d' $((RANDOM % 290 + 10)))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  start_service "$base" "$db"
  pid=$started_pid
done
service_pids=("$pid")
kill -TERM "$client_pid"
wait "$client_pid" || true
client_pid=""
cat "$work/sqlite-load.log"
"$load" check --url "http://127.0.0.1:$base" --journal "$work/sqlite.journal"
kill "$pid"
wait "$pid" 2>/dev/null || true
service_pids=()
integrity="$(sqlite3 "$db" 'PRAGMA integrity_check')"
echo "SQLite integrity check: $integrity"
[ "$integrity" = ok ]
machine

[ "$sqlite_only" -eq 1 ] && exit 0
echo "== PostgreSQL restarted three times under load, two services sharing it"
url="$(scripts/pg-cluster.sh start "$pg_dir")"
start_service "$((base + 1))" "$url"
service_pids+=("$started_pid")
start_service "$((base + 2))" "$url"
service_pids+=("$started_pid")
machine
"$load" run --retry --url "http://127.0.0.1:$((base + 1))" --url "http://127.0.0.1:$((base + 2))" \
  --clients 50 --rounds 100000000 --journal "$work/pg.journal" >"$work/pg-load.log" 2>&1 &
client_pid=$!
for _ in 1 2 3; do
  sleep 1.5
  scripts/pg-cluster.sh restart "$pg_dir"
  echo "PostgreSQL restarted"
done
sleep 1.5
kill -TERM "$client_pid"
wait "$client_pid" || true
client_pid=""
cat "$work/pg-load.log"
"$load" check --url "http://127.0.0.1:$((base + 1))" --journal "$work/pg.journal"
for port in $((base + 1)) $((base + 2)); do
  echo "service on port $port: $(grep -c ' /v1/' "$work/service-$port.log" || true) requests answered 503 while PostgreSQL was away"
done
machine
