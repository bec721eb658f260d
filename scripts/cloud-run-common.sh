# Shared by the saves service's measurement runs (scripts/cloud-load.sh, scripts/cloud-faults.sh); sourced,
# never run. The caller sets $work (a folder for the services' logs) before calling start_service.

# Builds the release preset's dogbed-cloud and dogbed-cloud-load when missing or out of date.
cmake --preset release >/dev/null
cmake --build --preset release --target dogbed-cloud dogbed-cloud-load -j 4 >/dev/null
service=build/release/apps/dogbed-cloud
load=build/release/apps/dogbed-cloud-load

# start_service PORT DATABASE: starts one in the background, sets $started_pid, waits for its health.
start_service() {
  local port="$1" database="$2"
  "$service" --listen "127.0.0.1:$port" --database "$database" >>"$work/service-$port.log" 2>&1 &
  started_pid=$!
  for _ in $(seq 200); do
    curl -sf "http://127.0.0.1:$port/v1/health" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "the service on port $port did not start:" >&2
  tail -n 20 "$work/service-$port.log" >&2
  kill "$started_pid" 2>/dev/null || true  # not yet in the caller's list for its clean-up
  exit 1
}

machine() { echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"; }
