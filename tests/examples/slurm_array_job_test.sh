#!/usr/bin/env bash
# Renders three frames of the sample scene as a Slurm array job on a single-node Slurm started here (munged,
# slurmctld and slurmd with a configuration generated into a temporary folder, on free ports), then checks the
# three images. Exits 77 (skipped) with a line saying why when Slurm is not installed or does not start.
#   slurm_array_job_test.sh PROGRAM SCENE
set -uo pipefail
program=$1 scene=$2
here=$(cd "$(dirname "$0")" && pwd)
cluster="$here/../../examples/cluster"
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done; exit 1; }

for tool in munged slurmctld slurmd sbatch squeue sacct scontrol; do
  command -v "$tool" > /dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || skip "Slurm is not installed ($tool is missing; Debian: slurmctld slurmd slurm-client munge)"
done
[ "$(id -u)" -eq 0 ] || skip "a private single-node Slurm is started here only as root"
PATH="$PATH:/usr/sbin"

work=$(mktemp -d)
# The program keeps its preferences at quit: this run's go to its own folder, never the user's.
export XDG_CONFIG_HOME="$work/config"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
  sleep 1
  for pid in "${pids[@]}"; do kill -9 "$pid" 2> /dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
host=$(hostname -s)
mkdir -p "$work/state" "$work/spool" "$work/munge" "$work/out"
chmod 700 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge/munge.key"
munged --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" --pid-file="$work/munge/pid" \
  --seed-file="$work/munge/seed" --log-file="$work/munge.log" --foreground > /dev/null 2>&1 &
pids+=($!)

cpus=$(nproc)
cat > "$work/slurm.conf" << CONF
ClusterName=veltratest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MpiDefault=none
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP OverSubscribe=YES
CONF
export SLURM_CONF="$work/slurm.conf"
for i in $(seq 50); do [ -S "$work/munge/socket" ] && break; sleep 0.1; done
[ -S "$work/munge/socket" ] || skip "munged did not start: $(tail -2 "$work/munge.log" 2> /dev/null)"
slurmctld -D -f "$SLURM_CONF" -L "$work/slurmctld.log" > /dev/null 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -L "$work/slurmd.log" > /dev/null 2>&1 &
pids+=($!)
ready=0
for i in $(seq 100); do
  if [ "$(sinfo -h -o %t 2> /dev/null)" = idle ]; then ready=1; break; fi
  sleep 0.2
done
[ "$ready" -eq 1 ] || skip "the single-node Slurm did not come up: $(tail -2 "$work/slurmctld.log" "$work/slurmd.log" 2> /dev/null | tr '\n' ' ')"

started=$(date +%s)
export VELTRA="$program" RENDER_OPTIONS="-s 2 --film-width 32 --film-height 24"
job=$("$cluster/submit_frames.sh" "$scene" cornell "$work/out" 1-3 1) || fail "sbatch refused the job"
# The array's tasks leave the queue when they end.
for i in $(seq 600); do
  [ -z "$(squeue -h -j "$job" 2> /dev/null)" ] && break
  sleep 0.5
done
[ -z "$(squeue -h -j "$job" 2> /dev/null)" ] || fail "the array job $job did not end in 300 s"

for frame in 1 2 3; do
  image=$(printf '%s/out/frame_%04d.png' "$work" "$frame")
  [ -s "$image" ] || fail "frame $frame was not written; task output: $(cat "$work"/out/slurm-*.out 2> /dev/null)"
  pngcheck -q "$image" > /dev/null || fail "frame $frame is no valid PNG"
done
[ -z "$(ls "$work/out/failed" 2> /dev/null)" ] || fail "frames were reported failed: $(ls "$work/out/failed")"
cmp -s "$work/out/frame_0001.png" "$work/out/frame_0003.png" && fail "frames 1 and 3 are the same image: the camera did not move"
# Nothing failed, so there is nothing to submit again.
[ -z "$("$cluster/resubmit_failed.sh" "$scene" cornell "$work/out")" ] || fail "resubmit_failed.sh submitted frames of a clean run"
echo "three frames rendered through Slurm job $job in $(( $(date +%s) - started )) s"
