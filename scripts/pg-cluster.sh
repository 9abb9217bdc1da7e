#!/usr/bin/env bash
# A throw-away database server for the tests: pg-cluster.sh start | stop.
#
# start makes a new cluster in a temporary folder (initdb, a superuser role "intake", trust on the
# local socket only, no TCP: listen_addresses=''), its Unix socket in that folder, and starts it.
# It prints the lines to evaluate, which name the folder and the maintenance database's URI:
#     eval "$(scripts/pg-cluster.sh start)"
#     # INTAKE_PG_DIR=/tmp/intake-pg.XXXXXX
#     # INTAKE_TEST_PG_URI=postgresql://intake@/postgres?host=/tmp/intake-pg.XXXXXX
# stop ends the server of $INTAKE_PG_DIR (or of the folder given after it) and removes the folder.
#
# The server refuses to run as root: as root, it runs as the system user intake-pg, made when
# missing. The distribution's own clusters (Debian's "main") are neither used nor touched.
set -euo pipefail

pg_user=intake-pg

bin_dir() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$dir" ] || [ ! -x "$dir/initdb" ]; then
        echo "pg-cluster.sh: no server found under /usr/lib/postgresql (install postgresql)" >&2
        exit 1
    fi
    echo "$dir"
}

# Runs a command as the cluster's owner.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$pg_user" -- "$@"
    else
        "$@"
    fi
}

start() {
    local bin dir
    bin=$(bin_dir)
    if [ "$(id -u)" -eq 0 ] && ! id -u "$pg_user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$pg_user"
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/intake-pg.XXXXXX")
    chmod 700 "$dir"
    if [ "$(id -u)" -eq 0 ]; then
        chown "$pg_user:" "$dir"
    fi
    if ! as_owner "$bin/initdb" -D "$dir/data" -U intake --auth-local=trust --auth-host=reject \
        --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        rm -rf "$dir"
        exit 1
    fi
    # A cluster for tests: no durability needed, no TCP, the socket in its own folder.
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null; then
        cat "$dir/server.log" >&2 || true
        rm -rf "$dir"
        exit 1
    fi
    echo "export INTAKE_PG_DIR=$dir"
    echo "export INTAKE_TEST_PG_URI=postgresql://intake@/postgres?host=$dir"
}

stop() {
    local dir=${1:-${INTAKE_PG_DIR:-}}
    if [ -z "$dir" ] || [ ! -d "$dir" ]; then
        return 0
    fi
    case "$(basename "$dir")" in
    intake-pg.*) ;;
    *)
        echo "pg-cluster.sh: $dir is not a folder this script made" >&2
        exit 1
        ;;
    esac
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$(bin_dir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
start) start ;;
stop) stop "${2:-}" ;;
*)
    echo "usage: pg-cluster.sh start | stop [DIR]" >&2
    exit 2
    ;;
esac
