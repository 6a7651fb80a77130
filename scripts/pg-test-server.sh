# Private PostgreSQL servers for the tests: 127.0.0.1 only, free non-default ports, data in temporary folders.
# Source this file, then call pg_test_start [COUNT] and pg_test_stop.
#
# The first server is QVL_TEST_PG_PORT. With several, server i is also QVL_TEST_PG_PORT_<i>: each test process
# holds one of them by its lock file in QVL_TEST_PG_LOCKS for as long as it runs (tests/support/testfixture),
# so tests that meet in the database "qvl" run side by side.

pg_test_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    [ -n "$dir" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
    echo "$dir"
}

pg_test_free_port() {
    local port
    for port in $(seq "${1:-55432}" 55632); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

# Runs a command as the server's owner: the postgres user when we are root, ourselves otherwise.
pg_test_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && runuser -u postgres -- "$@")
    else
        "$@"
    fi
}

# Starts one server in a new temporary folder on a free port from $1 up; prints "folder port".
pg_test_start_one() {
    local bin dir port
    bin=$(pg_test_bin) || return 1
    dir=$(mktemp -d /tmp/qvl-pg.XXXXXX)
    chmod 0755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"; fi
    port=$(pg_test_free_port "$1") || return 1
    pg_test_as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 \
        --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
    pg_test_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null \
        || { cat "$dir/server.log" >&2; return 1; }
    echo "$dir $port"
}

pg_test_start() {
    local count=${1:-1} i dir port next=55432
    PG_TEST_DIRS=()
    for ((i = 0; i < count; i++)); do
        read -r dir port < <(pg_test_start_one "$next") || return 1
        [ -n "$port" ] || return 1
        PG_TEST_DIRS+=("$dir")
        export "QVL_TEST_PG_PORT_$i=$port"
        next=$((port + 1))
        [ "$i" -eq 0 ] && PG_TEST_DIR=$dir PG_TEST_PORT=$port
    done
    QVL_TEST_PG_LOCKS=$PG_TEST_DIR
    export QVL_TEST_PG_HOST=127.0.0.1 QVL_TEST_PG_PORT=$PG_TEST_PORT QVL_TEST_PG_USER=postgres
    export QVL_TEST_PG_SERVERS=$count QVL_TEST_PG_LOCKS PG_TEST_DIR PG_TEST_PORT
    echo "Test PostgreSQL: $count server(s) on 127.0.0.1 from port $PG_TEST_PORT"
}

pg_test_stop() {
    local dir
    for dir in "${PG_TEST_DIRS[@]}"; do
        pg_test_as_owner "$(pg_test_bin)/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
        rm -rf "$dir"
    done
    PG_TEST_DIRS=()
    PG_TEST_DIR=
}
