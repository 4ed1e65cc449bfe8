# Sourced: starts a private PostgreSQL cluster on 127.0.0.1 for this shell, removed again
# when the shell exits, and exports KORVELTA_TEST_PG naming it. PGDATA holds its data
# directory. Extra server settings may be given as arguments ("-c fsync=off" ...).
start_private_pg() {
  PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  PGROOT=$(mktemp -d /tmp/korvelta-pg.XXXXXX)
  PGDATA=$PGROOT/data
  PGUSER_NAME=$( [[ $(id -u) -eq 0 ]] && echo postgres || id -un )
  trap stop_private_pg EXIT INT TERM
  if [[ $(id -u) -eq 0 ]]; then chown postgres "$PGROOT"; fi
  as_pg "$PGBIN/initdb" -D "$PGDATA" -U "$PGUSER_NAME" --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null

  local port="" p
  for _ in $(seq 1 50); do
    p=$((20000 + RANDOM % 30000))
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then port=$p; break; fi
  done
  [[ -n $port ]] || { echo "no free port for PostgreSQL" >&2; exit 1; }

  as_pg "$PGBIN/pg_ctl" -D "$PGDATA" -w -t 60 -l "$PGROOT/server.log" \
    -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$PGROOT $* -c max_connections=100" \
    start >/dev/null || { cat "$PGROOT/server.log" >&2; exit 1; }
  export KORVELTA_TEST_PG="host=127.0.0.1 port=$port user=$PGUSER_NAME"
}

as_pg() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_private_pg() {
  as_pg "$PGBIN/pg_ctl" -D "$PGDATA" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PGROOT"
}
