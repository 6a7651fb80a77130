# A private PostgreSQL for the tests: 127.0.0.1 only, a free non-default port, data in a temporary folder.
# Source this file, then call pg_test_start and pg_test_stop.

pg_test_bin() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
    [ -n "$dir" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
    echo "$dir"
}

pg_test_free_port() {
    local port
    for port in $(seq 55432 55532); do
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

pg_test_start() {
    local bin
    bin=$(pg_test_bin)
    PG_TEST_DIR=$(mktemp -d /tmp/qvl-pg.XXXXXX)
    chmod 0755 "$PG_TEST_DIR"
    if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$PG_TEST_DIR"; fi
    PG_TEST_PORT=$(pg_test_free_port)
    pg_test_as_owner "$bin/initdb" -D "$PG_TEST_DIR/data" -U postgres --auth=trust -E UTF8 \
        --locale=C.UTF-8 >"$PG_TEST_DIR/initdb.log" 2>&1 || { cat "$PG_TEST_DIR/initdb.log" >&2; return 1; }
    pg_test_as_owner "$bin/pg_ctl" -D "$PG_TEST_DIR/data" -l "$PG_TEST_DIR/server.log" -w -t 60 \
        -o "-p $PG_TEST_PORT -k $PG_TEST_DIR -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null \
        || { cat "$PG_TEST_DIR/server.log" >&2; return 1; }
    export QVL_TEST_PG_HOST=127.0.0.1 QVL_TEST_PG_PORT=$PG_TEST_PORT QVL_TEST_PG_USER=postgres
    export PG_TEST_DIR PG_TEST_PORT
    echo "Test PostgreSQL on 127.0.0.1:$PG_TEST_PORT"
}

pg_test_stop() {
    [ -n "${PG_TEST_DIR:-}" ] || return 0
    pg_test_as_owner "$(pg_test_bin)/pg_ctl" -D "$PG_TEST_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$PG_TEST_DIR"
    PG_TEST_DIR=
}
