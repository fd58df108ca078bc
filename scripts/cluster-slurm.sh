#!/usr/bin/env bash
# Proves the Slurm recipe of docs/cluster.md on this machine: starts a
# one-node Slurm cluster (munged, slurmctld and slurmd from Debian's
# packages, installed when missing) with a generated slurm.conf and all state
# under a temporary folder, makes a corpus of legacy pages, splits its
# NUL-separated list into one shard per task, converts it in place with an
# array job whose tasks each run `ombrix-strip -i --files0-from=SHARD`, and
# checks that every page equals what a single ombrix-strip run makes of it
# and every backup holds the original. Prints the cluster's time against the
# single run's. The daemons are stopped and the folder removed at the end,
# also when a step fails; every wait has a time limit.
#   scripts/cluster-slurm.sh [PAGES] [TASKS]
if [[ $(id -u) != 0 ]]; then
  # slurmd starts each task as the user who submitted it: only root can.
  exec sudo -E "$0" "$@"
fi
source "$(dirname "$0")/setup-env.sh"
pages=${1:-20000}
tasks=${2:-4}
# Generous limits for a slow CI machine; a run on two cores takes seconds.
start_limit=60 job_limit=600 stop_limit=20

fail() {
  echo "cluster-slurm: FAIL: $*" >&2
  exit 1
}

missing=()
for p in slurm-wlm munge; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The test command's build is used as it is configured; only a fresh tree
# is configured here.
[[ -f $BUILD/CMakeCache.txt ]] || configure "$BUILD"
cmake --build "$BUILD" --target ombrix-strip -j "$JOBS" >/dev/null
tool="$BUILD/ombrix-strip"
setup="$ROOT/examples/legacy.tag"
# Read whole: a grep -q that stops early would leave the tool writing into a
# closed pipe, and pipefail would take that for a missing option.
[[ $("$tool" --help) == *--files0-from* ]] || fail "$tool has no --files0-from"

# The pages live in memory unless TMPDIR says otherwise: on a disk mounted
# with online discard, deleting 100,000 pages at the end takes minutes.
parent=${TMPDIR:-/dev/shm}
[[ -d $parent && -w $parent ]] || parent=/tmp
work=$(mktemp -d "$parent/ombrix-cluster.XXXXXX")
# munged wants its socket's folders open to all, its key's closed to others.
chmod 711 "$work"
mkdir -m 755 "$work/run"
mkdir -m 700 "$work/munge"
mkdir "$work/ctld" "$work/spool" "$work/logs" "$work/status" "$work/shards"

daemons=()  # "name pid", in the order started
job=""
stop_cluster() {
  local status=$? entry name pid deadline
  set +e
  if [[ -n $job ]]; then
    scancel "$job" 2>/dev/null
    deadline=$((SECONDS + stop_limit))
    while [[ -n $(squeue -h -j "$job" 2>/dev/null) ]] && ((SECONDS < deadline)); do sleep 0.2; done
  fi
  for ((i = ${#daemons[@]} - 1; i >= 0; i--)); do
    read -r name pid <<<"${daemons[i]}"
    kill -TERM "$pid" 2>/dev/null
    deadline=$((SECONDS + stop_limit))
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
    if kill -0 "$pid" 2>/dev/null; then
      echo "cluster-slurm: $name did not stop in ${stop_limit} s; killed" >&2
      kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
  done
  if ((status != 0)); then
    for log in "$work"/logs/*; do
      [[ -s $log ]] && printf '== %s (last lines)\n%s\n' "${log##*/}" "$(tail -n 15 "$log")" >&2
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Two free ports, so that a Slurm the machine already runs is left alone.
free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 20000))
    (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null || {
      echo "$port"
      return
    }
  done
  fail "no free port found"
}
ctld_port=$(free_port)
slurmd_port=$(free_port)
[[ $slurmd_port != "$ctld_port" ]] || slurmd_port=$((ctld_port + 1))
node=$(hostname -s)

echo "== one-node Slurm cluster in $work"
start=$(date +%s%N)
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
munged --foreground --key-file="$work/munge/munge.key" --socket="$work/run/munge.sock" \
  --pid-file="$work/run/munged.pid" --seed-file="$work/munge/seed" \
  >>"$work/logs/munged.log" 2>&1 &
daemons+=("munged $!")
deadline=$((SECONDS + start_limit))
until munge -n -S "$work/run/munge.sock" 2>/dev/null | unmunge -S "$work/run/munge.sock" >/dev/null 2>&1; do
  ((SECONDS < deadline)) || fail "munged did not answer in ${start_limit} s"
  sleep 0.2
done

export SLURM_CONF="$work/slurm.conf"
cat >"$SLURM_CONF" <<EOF
ClusterName=ombrix
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
AuthInfo=socket=$work/run/munge.sock
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$work/ctld
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/run/slurmctld.pid
SlurmdPidFile=$work/run/slurmd.pid
MailProg=/bin/true
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=ombrix Nodes=ALL Default=YES MaxTime=30 State=UP
EOF
slurmctld -D -f "$SLURM_CONF" >>"$work/logs/slurmctld.out" 2>&1 &
daemons+=("slurmctld $!")
slurmd -D -f "$SLURM_CONF" >>"$work/logs/slurmd.out" 2>&1 &
daemons+=("slurmd $!")
deadline=$((SECONDS + start_limit))
until [[ $(sinfo -h -n "$node" -o %T 2>/dev/null) == idle ]]; do
  ((SECONDS < deadline)) || fail "the node did not become idle in ${start_limit} s"
  for entry in "${daemons[@]}"; do
    kill -0 "${entry#* }" 2>/dev/null || fail "${entry% *} ended at start"
  done
  sleep 0.2
done
echo "up in $((($(date +%s%N) - start) / 1000000)) ms: $(sinfo -h -o '%P %D node(s), %c CPUs, %T')"

echo "== $pages legacy pages"
# The example page, each copy a little different, 200 to a folder; the
# names hold a space, as names on real sites do.
perl -e '
  my ($source, $dir, $pages) = @ARGV;
  open my $in, "<", $source or die "$source: $!";
  my $page = do { local $/; <$in> };
  mkdir $dir or die "$dir: $!";
  for my $i (0 .. $pages - 1) {
    my $folder = sprintf "%s/site %03d", $dir, int($i / 200);
    -d $folder or mkdir $folder or die "$folder: $!";
    (my $text = $page) =~ s/Weekly Specials/Weekly Specials $i/g;
    open my $out, ">", "$folder/page $i.html" or die "$folder/page $i.html: $!";
    print $out $text;
    close $out or die "$folder/page $i.html: $!";
  }' "$ROOT/examples/legacy.html" "$work/originals" "$pages"
cp -a "$work/originals" "$work/cluster"
cp -a "$work/originals" "$work/single"
find "$work/cluster" -type f -name '*.html' -print0 | sort -z >"$work/cluster.list"
find "$work/single" -type f -name '*.html' -print0 | sort -z >"$work/single.list"
for ((k = 1; k <= tasks; k++)); do
  split -t '\0' -n "l/$k/$tasks" "$work/cluster.list" >"$work/shards/$k"
done

echo "== array job of $tasks tasks"
{
  echo '#!/bin/bash'
  echo '# One task of the array: its shard of the list, converted in place.'
  printf '%q ' "$tool" -s "$setup" -i -q
  printf -- '--files0-from=%q/$SLURM_ARRAY_TASK_ID\n' "$work/shards"
  printf 'echo $? >%q/$SLURM_ARRAY_TASK_ID\n' "$work/status"
} >"$work/job.sh"
start=$(date +%s%N)
job=$(sbatch --parsable --array="1-$tasks" --time=10 --job-name=ombrix-strip --chdir="$work" \
  --output="$work/logs/task-%a.out" "$work/job.sh") || fail "sbatch refused the job"
deadline=$((SECONDS + job_limit))
while [[ -n $(squeue -h -j "$job" 2>/dev/null) ]]; do
  ((SECONDS < deadline)) || fail "the job did not end in ${job_limit} s"
  sleep 0.1
done
cluster_ns=$(($(date +%s%N) - start))
job=""
for ((k = 1; k <= tasks; k++)); do
  [[ -f $work/status/$k ]] || fail "task $k did not run"
  [[ $(<"$work/status/$k") == 0 ]] || fail "task $k exited with status $(<"$work/status/$k"): $(cat "$work/logs/task-$k.out")"
done

echo "== one ombrix-strip -i -j2 over the same pages"
start=$(date +%s%N)
"$tool" -s "$setup" -i -q -j2 --files0-from="$work/single.list" || fail "the single run failed"
single_ns=$(($(date +%s%N) - start))

echo "== checks"
backups=$(find "$work/single" -name '*.~tml' | wc -l)
((backups == pages)) || fail "the single run made $backups backups for $pages pages: every page should change"
# Each page and each backup as the single run left them, and nothing more.
diff -rq "$work/single" "$work/cluster" >"$work/differences" ||
  fail "the cluster's pages differ from the single run's: $(head -n 5 "$work/differences")"
# The originals under their classic backup names: each backup holds its page.
mv "$work/originals" "$work/expected"
find "$work/expected" -name '*.html' -print0 |
  perl -0ne 'chomp; (my $b = $_) =~ s{\.[^./]([^./]*)$}{.~$1}; rename $_, $b or die "$_: $!"'
diff -rq -x '*.html' "$work/expected" "$work/cluster" >"$work/differences" ||
  fail "backups differ from the originals: $(head -n 5 "$work/differences")"
echo "every page equals the single run's, every backup its original"

awk -v c="$cluster_ns" -v s="$single_ns" -v n="$pages" -v t="$tasks" 'BEGIN {
  printf "%d pages: Slurm array job of %d tasks %.2f s (submit to last task done), one ombrix-strip -i -j2 %.2f s: %.2fx\n",
    n, t, c / 1e9, s / 1e9, c / s }'
