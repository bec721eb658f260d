#!/usr/bin/env bash
# A throw-away PostgreSQL cluster on a loopback port, for the saves service's tests and load runs:
#
#   scripts/pg-cluster.sh start DIR [PORT]   makes DIR, starts a cluster in it (first free port of
#                                            18750-18759 unless PORT is given), prints its URL
#   scripts/pg-cluster.sh restart DIR        restarts it (fast shutdown: open connections are cut)
#   scripts/pg-cluster.sh stop DIR           stops it and removes DIR
#
# It listens on 127.0.0.1 only, and its one user has a random password made at start (kept in DIR, in the
# URL). PostgreSQL refuses to run as root: run as root, the cluster belongs to the "postgres" user that
# Debian's package makes. Uses the newest /usr/lib/postgresql/*/bin.
set -euo pipefail

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; }
[ $# -ge 2 ] || { usage >&2; exit 2; }
command="$1"
dir="$2"
pg_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$pg_bin/pg_ctl" ] || { echo "no PostgreSQL server in /usr/lib/postgresql (apt-get install postgresql)" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "$command" in
start)
    ports="${3:-$(seq 18750 18759)}"
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    chmod 700 "$dir"
    as_owner test -w "$dir" || { echo "$dir: the postgres user cannot reach it (choose one below /tmp)" >&2; exit 1; }
    password="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
    as_owner sh -c "umask 077 && printf '%s\n' '$password' > '$dir/password'"
    as_owner "$pg_bin/initdb" -D "$dir/data" -U dogbed --pwfile="$dir/password" -A scram-sha-256 -E UTF8 \
        --no-instructions >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    # A port seen free can be taken before the server binds it (two test runs starting at once): then the
    # next free one is tried.
    port=""
    for candidate in $ports; do
        port_free "$candidate" || continue
        echo "$candidate" | as_owner tee "$dir/port" >/dev/null
        if as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $candidate -k $dir -c max_connections=200" start >/dev/null; then
            port="$candidate"
            break
        fi
        grep -q 'could not bind' "$dir/server.log" || { cat "$dir/server.log" >&2; exit 1; }
    done
    [ -n "$port" ] || { echo "no free port among: $ports" >&2; cat "$dir/server.log" >&2 2>/dev/null; exit 1; }
    echo "postgresql://dogbed:$password@127.0.0.1:$port/postgres"
    ;;
restart)
    port="$(cat "$dir/port")"
    as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -m fast \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c max_connections=200" restart >/dev/null
    ;;
stop)
    if [ -d "$dir/data" ]; then
        as_owner "$pg_bin/pg_ctl" -D "$dir/data" -w -t 60 -m fast stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*) usage >&2; exit 2 ;;
esac
