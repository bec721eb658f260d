#!/usr/bin/env bash
# The saves service under load (a measurement, never a test): 200 clients on loopback at once, each making
# an account and doing 50 read/write rounds, first against dogbed-cloud on SQLite, then against two
# dogbed-cloud processes sharing one PostgreSQL (a throw-away cluster, scripts/pg-cluster.sh). Prints the
# requests per second, the errors and the latencies of each, with the machine's load beside them.
#
#   scripts/cloud-load.sh [--clients N] [--rounds N] [--port-base P] [--sqlite-only]
#
# Ports: P (SQLite service), P+1 and P+2 (the PostgreSQL services); default 18720. Builds the release
# preset's dogbed-cloud and dogbed-cloud-load when missing or out of date.
set -euo pipefail
cd "$(dirname "$0")/.."

clients=200
rounds=50
base=18720
sqlite_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --clients) clients="$2"; shift ;;
    --rounds) rounds="$2"; shift ;;
    --port-base) base="$2"; shift ;;
    --sqlite-only) sqlite_only=1 ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

source scripts/cloud-run-common.sh

work="$(mktemp -d /tmp/dogbed-cloud-load.XXXXXX)"
pg_dir="/tmp/dogbed-cloud-load-pg-$$"  # not inside $work, which only its owner may enter
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  scripts/pg-cluster.sh stop "$pg_dir" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== SQLite, one service ($clients clients x $rounds rounds)"
machine
start_service "$base" "$work/cloud.sqlite"
pids+=("$started_pid")
"$load" run --url "http://127.0.0.1:$base" --clients "$clients" --rounds "$rounds"
machine

[ "$sqlite_only" -eq 1 ] && exit 0
echo "== PostgreSQL, two services sharing it ($clients clients x $rounds rounds)"
url="$(scripts/pg-cluster.sh start "$pg_dir")"
start_service "$((base + 1))" "$url"
pids+=("$started_pid")
start_service "$((base + 2))" "$url"
pids+=("$started_pid")
machine
"$load" run --url "http://127.0.0.1:$((base + 1))" --url "http://127.0.0.1:$((base + 2))" \
  --clients "$clients" --rounds "$rounds"
machine
