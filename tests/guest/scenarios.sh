#!/bin/sh
# The scenarios run inside the test guest (busybox sh), one line each on the console:
#   RESULT|scenario|ok or FAIL|what was seen
# The emulated adaptor (quenvar-usbip-adaptor) counts how each report of the adaptor's
# interface arrived; quenvar-cli's traces say how many reports it sent.
CLI=/usr/bin/quenvar-cli
EMU=/usr/bin/quenvar-usbip-adaptor
POLL=/usr/bin/quenvar-guest-poll
FLASH=/tmp/flash
DATA=/data/unusual.hsp
COUNTS=/tmp/counts
port=0
EMU_PID=

result() { echo "RESULT|$1|$2|$3"; }

# The hidraw nodes of the adaptor's ids.
adaptor_nodes() {
  grep -l 'HID_ID=0003:00000079:00001851' /sys/class/hidraw/*/device/uevent 2>/dev/null | wc -l
}

# The adaptor's USB device folder in sysfs ("3-1"), empty when it is not there.
usb_device() {
  for d in /sys/bus/usb/devices/*; do
    [ "$(cat "$d/idVendor" 2>/dev/null)" = 0079 ] && { basename "$d"; return; }
  done
}

# The driver bound to interface $1 of the adaptor, or "none".
driver_of() {
  link=$(readlink "/sys/bus/usb/devices/$(usb_device):1.$1/driver" 2>/dev/null)
  [ -n "$link" ] && basename "$link" || echo none
}

counts() { eval "$(cat $COUNTS 2>/dev/null)"; }

# Waits (up to 10 s) until $1 hidraw nodes of the adaptor are there.
wait_nodes() {
  for _ in $(seq 100); do
    [ "$(adaptor_nodes)" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

unplug() {
  if [ -n "$EMU_PID" ]; then
    kill "$EMU_PID" 2>/dev/null
    wait "$EMU_PID" 2>/dev/null
  fi
  EMU_PID=
  for _ in $(seq 100); do
    [ -z "$(usb_device)" ] && return 0
    sleep 0.1
  done
}

# Plugs in an adaptor with the emulator's switches "$@" on a fresh port; waits for its nodes.
plug() {
  unplug
  rm -f $COUNTS $FLASH
  # A fresh adaptor takes commands: the mark a cut-off write of an earlier scenario left is not
  # this one's.
  rm -f /.local/state/quenvar/backups/write-in-progress
  nodes=1
  case " $* " in *" --keyboard-first "*) nodes=2 ;; esac
  $EMU --port $port --counts $COUNTS --flash $FLASH "$@" 2>>/tmp/emulator.log &
  EMU_PID=$!
  port=$(((port + 1) % 8))
  wait_nodes $nodes || echo "GUEST the adaptor did not appear ($*)"
}

sent() { cat "$@" 2>/dev/null | grep -c ' > '; }
# From a trace: the milliseconds from the last report that went through to the last that failed.
silent_ms() { awk '!/^#/ { if (/ !/) failed = $1; else ok = $1 } END { print failed - ok }' "$1"; }
# From a trace: the milliseconds from the connection's version reply (report 2) to the end.
operation_ms() { awk '!/^#/ { n++; if (n == 2) start = $1; last = $1 } END { print last - start }' "$1"; }
fetched() { cat "$@" 2>/dev/null | grep -c ' < '; }
# From traces: the reports (USB transfers) of each operation, "read 131, write 782, ...".
transfers() {
  for trace in "$@"; do
    printf '%s %s, ' "${trace##*/t.}" "$(grep -cE '^ *[0-9]+ [<>]' "$trace")"
  done | sed 's/, $//'
}
# From a write's trace: how its time splits into the backup read (up to the erase command), the
# write itself (up to the first report after the checksum step) and the read-back.
write_split() {
  awk '!/^#/ && $2 == ">" {
         n++; if (n == 1) start = $1
         if ($5 == "E3" && erase == "") erase = $1
         if (prev == "E5" && $5 != "E5" && back == "") back = $1
         prev = $5; last = $1 }
       !/^#/ && $2 != ">" { last = $1 }
       END { printf "backup read %d ms, write %d ms, read-back %d ms", erase - start, back - erase, last - back }' "$1"
}

# The five operations on the plugged-in adaptor and a restore of the reset's backup, every
# output report counted on both sides.
# $1: the configuration's name; $2: the words the probe must use for its transfer; $3: the
# adaptor's interface number.
five_operations() {
  name=$1
  words=$2
  iface=$3
  counts
  set0=$set_report get0=$get_report int0=$interrupt_out
  rm -f /tmp/t.*
  failed=
  $CLI device probe --trace /tmp/t.probe >/tmp/probe.txt 2>&1 || failed="$failed probe"
  grep -q "transfer: .*$words" /tmp/probe.txt || failed="$failed probe-words"
  grep -q "version reply: .*(right" /tmp/probe.txt || failed="$failed probe-version"
  [ "$(driver_of "$iface")" = usbhid ] || failed="$failed probe-rebind"
  $CLI device read /tmp/read.hsp --trace /tmp/t.read >/dev/null 2>/tmp/err || failed="$failed read"
  [ "$(driver_of "$iface")" = usbhid ] || failed="$failed read-rebind"
  $CLI device write $DATA --mode 1 --tab 2 --trace /tmp/t.write >/dev/null 2>/tmp/err ||
    failed="$failed write"
  cp $DATA /tmp/back.hsp
  # The other modes of back.hsp come from the file; mode 1 must come back as written.
  $CLI device read /tmp/back.hsp --mode 1 --trace /tmp/t.back >/dev/null 2>/tmp/err ||
    failed="$failed read-back"
  cmp -s /tmp/back.hsp $DATA || failed="$failed read-back-differs"
  $CLI device reset --mode 1 --trace /tmp/t.reset >/dev/null 2>/tmp/err || failed="$failed reset"
  [ "$(driver_of "$iface")" = usbhid ] || failed="$failed reset-rebind"
  # The reset's backup holds the written mode 1: the restore finds that one mode to put back.
  $CLI device restore latest --all --trace /tmp/t.restore >/dev/null 2>/tmp/err ||
    failed="$failed restore"
  cp $DATA /tmp/restored.hsp
  $CLI device read /tmp/restored.hsp --mode 1 --trace /tmp/t.restored >/dev/null 2>>/tmp/err &&
    cmp -s /tmp/restored.hsp $DATA || failed="$failed restore-differs"
  counts
  out=$(sent /tmp/t.*)
  in=$(fetched /tmp/t.*)
  setr=$((set_report - set0))
  getr=$((get_report - get0))
  intr=$((interrupt_out - int0))
  [ "$setr" -eq "$out" ] && [ "$intr" -eq 0 ] || failed="$failed counts"
  [ "$getr" -ge "$in" ] || failed="$failed fetches"
  detail="SET_REPORT $setr of $out output reports, interrupt OUT $intr, GET_REPORT $getr for $in fetches; transfers: $(transfers /tmp/t.read /tmp/t.write /tmp/t.back /tmp/t.reset /tmp/t.restore); write: $(write_split /tmp/t.write); $(grep 'output reports by' /tmp/t.write | head -1 | sed 's/^# [^:]*: //')"
  if [ -z "$failed" ]; then result "$name" ok "$detail"; else result "$name" FAIL "$failed; $detail; $(cat /tmp/err)"; fi
}

# Mode $2's block (1024 bytes at $2 x 1024) of the profile set or flash image $1.
block() { dd if="$1" bs=1024 skip="$2" count=1 2>/dev/null; }

# Two programs on the adaptor at once. $1: the configuration's name; $2: writes beside the poll.
# Every write and reset of mode 1 either goes through or fails before it has sent a report; the
# flash then holds, in mode 1, one of the two blocks written (the file's or the factory's), and
# every other mode as it was; a run that fails says that another program is using the adaptor
# (through libusb, where the other program's claim takes the hidraw node away, the interface is
# found as that program holds it).
concurrent_programs() {
  name=$1
  writes=$2
  messages=
  # Mode 1 at the factory's block, as every reset leaves it.
  $CLI device reset --mode 1 >/dev/null 2>&1
  block $FLASH 1 >/tmp/factory1
  for m in 0 2 3; do block $FLASH $m >/tmp/before$m; done
  block $DATA 1 >/tmp/file1
  failed=
  seen=
  # One run, as `run NAME COMMAND...`: its exit status and whether it failed cleanly.
  runs=0 okruns=0 clean=0
  check_run() {
    runs=$((runs + 1))
    if [ "$1" -eq 0 ]; then
      okruns=$((okruns + 1))
    elif [ "$(sent "$3")" -eq 0 ] && grep -q '他のプログラムが使用中' "$2"; then
      clean=$((clean + 1))
      messages="$messages
$(head -1 "$2" | cut -c1-70)"
    else
      failed="$failed $(basename "$3"):exit$1:$(head -1 "$2" | cut -c1-60)"
    fi
  }
  check_flash() {
    block $FLASH 1 >/tmp/now1
    cmp -s /tmp/now1 /tmp/file1 || cmp -s /tmp/now1 /tmp/factory1 || failed="$failed flash-mode1($1)"
    for m in 0 2 3; do
      block $FLASH $m | cmp -s - /tmp/before$m || failed="$failed flash-mode$m($1)"
    done
  }

  # a) An editor left open beside writes: its keep-alive every 900 ms.
  $POLL >/tmp/poll.out 2>&1 &
  poller=$!
  sleep 2
  i=0
  while [ $i -lt "$writes" ]; do
    if [ $((i % 2)) -eq 0 ]; then
      $CLI device write $DATA --mode 1 --trace /tmp/c.w$i >/dev/null 2>/tmp/c.e$i
    else
      $CLI device reset --mode 1 --trace /tmp/c.w$i >/dev/null 2>/tmp/c.e$i
    fi
    check_run $? /tmp/c.e$i /tmp/c.w$i
    check_flash "poll, run $i"
    i=$((i + 1))
  done
  kill -TERM $poller
  wait $poller
  grep -q 'connection: Quenvar' /tmp/poll.out || failed="$failed poll-never-connected"
  seen="beside the poll: $okruns of $runs went through, $clean failed cleanly"

  # b) Two writes at the same moment, three times.
  runs=0 okruns=0 clean=0
  for round in 1 2 3; do
    $CLI device write $DATA --mode 1 --trace /tmp/c.a$round >/dev/null 2>/tmp/c.ea$round &
    a=$!
    $CLI device reset --mode 1 --trace /tmp/c.b$round >/dev/null 2>/tmp/c.eb$round &
    b=$!
    wait $a
    sa=$?
    wait $b
    sb=$?
    check_run $sa /tmp/c.ea$round /tmp/c.a$round
    check_run $sb /tmp/c.eb$round /tmp/c.b$round
    check_flash "together, round $round"
  done
  seen="$seen; two at once: $okruns of $runs went through, $clean failed cleanly"

  # c) A probe loop beside writes.
  runs=0 okruns=0 clean=0
  rm -f /tmp/stop-probe
  (while [ ! -e /tmp/stop-probe ]; do $CLI device probe >/dev/null 2>&1; done) &
  prober=$!
  for i in 1 2 3 4; do
    $CLI device write $DATA --mode 1 --trace /tmp/c.p$i >/dev/null 2>/tmp/c.ep$i
    check_run $? /tmp/c.ep$i /tmp/c.p$i
    check_flash "probe, run $i"
  done
  touch /tmp/stop-probe
  wait $prober
  wait_nodes 1
  seen="$seen; beside a probe loop: $okruns of $runs went through, $clean failed cleanly"
  [ "$(driver_of 0)" = usbhid ] || failed="$failed not-rebound"
  if [ -n "$messages" ]; then
    seen="$seen; failures said: $(echo "$messages" | sed '/^$/d' | sort | uniq -c | sed 's/^ *//' | tr '\n' ';')"
  fi
  if [ -z "$failed" ]; then result "$name" ok "$seen"; else result "$name" FAIL "$failed; $seen"; fi
}

# 1. No interrupt OUT endpoint: the kernel sends hidraw writes as SET_REPORT.
plug --no-out-endpoint
five_operations "no OUT endpoint: probe, read, write, read-back, reset, restore" "hidraw; interface 0 has no interrupt OUT" 0
concurrent_programs "no OUT endpoint (hidraw): an editor's poll, two writes at once, a probe loop beside writes" 6

# 3. An interrupt OUT endpoint, no quirk: libusb.
plug
five_operations "OUT endpoint, no quirk: probe, read, write, read-back, reset, restore" "libusb; the kernel driver is detached from interface 0" 0
concurrent_programs "OUT endpoint (libusb): an editor's poll, two writes at once, a probe loop beside writes" 2
# A fresh adaptor of the same kind: the last probe left its version reply in the adaptor's buffer.
plug

# What the hidraw write does there (the way before libusb): interrupt OUT, which a strict
# firmware ignores.
counts
set0=$set_report int0=$interrupt_out
$CLI device status --transfer interrupt >/tmp/out 2>/tmp/err
status=$?
counts
detail="exit $status, $(head -1 /tmp/err); SET_REPORT $((set_report - set0)), interrupt OUT $((interrupt_out - int0))"
if [ $status -eq 4 ] && grep -q "Unknow Device !" /tmp/err && [ $((set_report - set0)) -eq 0 ] &&
  [ $((interrupt_out - int0)) -ge 1 ]; then
  result "OUT endpoint, no quirk, --transfer interrupt (the hidraw write)" ok "$detail"
else
  result "OUT endpoint, no quirk, --transfer interrupt (the hidraw write)" FAIL "$detail"
fi

# The same adaptor for a user who may open its hidraw node but not its USB device node: nothing
# goes out on the interrupt endpoint instead, and the message says how to grant the node or how
# to set usbhid's quirk.
chmod 0666 /dev/hidraw*
chmod 0600 /dev/bus/usb/*/*
counts
set0=$set_report int0=$interrupt_out
su -s /bin/sh nobody -c "$CLI device status" >/tmp/out 2>/tmp/err
status=$?
su -s /bin/sh nobody -c "$CLI device probe" >/tmp/probe.txt 2>&1
sed 's/^/PROBE /' /tmp/probe.txt
counts
detail="exit $status, SET_REPORT $((set_report - set0)), interrupt OUT $((interrupt_out - int0)); $(head -1 /tmp/err | cut -c1-120)..."
if [ $status -eq 4 ] && grep -q 'LIBUSB_ERROR_ACCESS' /tmp/err &&
  grep -qF 'SUBSYSTEM=="usb", ATTR{idVendor}=="0079", ATTR{idProduct}=="1851", TAG+="uaccess"' /tmp/err &&
  grep -qF 'options usbhid quirks=0x0079:0x1851:0x40000' /tmp/err &&
  grep -q 'opens: *no: .*LIBUSB_ERROR_ACCESS' /tmp/probe.txt &&
  [ $((set_report - set0)) -eq 0 ] && [ $((interrupt_out - int0)) -eq 0 ]; then
  result "OUT endpoint, no quirk, USB node not ours: no fallback, the message says what to do" ok "$detail"
else
  result "OUT endpoint, no quirk, USB node not ours: no fallback, the message says what to do" FAIL "$detail $(cat /tmp/err)"
fi

# SIGTERM in the middle of a read through libusb: the interface goes back to usbhid.
plug --slow-ms 20
$CLI device read /tmp/term.hsp >/dev/null 2>/tmp/err &
cli=$!
sleep 1
kill -TERM $cli
wait $cli
status=$?
driver=$(driver_of 0)
detail="exit $status (143: ended by SIGTERM), interface 0 bound to $driver; $(tr '\n' ' ' </tmp/err)"
if [ $status -eq 143 ] && [ "$driver" = usbhid ] && [ ! -e /tmp/term.hsp ]; then
  result "SIGTERM during a read (libusb)" ok "$detail"
else
  result "SIGTERM during a read (libusb)" FAIL "$detail"
fi

# Unplugged during a read and during a write, plugged in again: the message, then the next
# operation works.
unplug_case() {
  name=$1
  after=$2
  message=$3
  shift 3
  plug --unplug-after "$after" --replug-ms 1000
  "$@" >/dev/null 2>/tmp/err
  status=$?
  seen="exit $status, $(tr '\n' ' ' </tmp/err)"
  ok=yes
  [ $status -eq 4 ] && grep -q "$message" /tmp/err || ok=
  for _ in $(seq 100); do
    counts
    [ "${plugs:-0}" -ge 2 ] && [ "$(adaptor_nodes)" -ge 1 ] && break
    sleep 0.1
  done
  wait_nodes 1
  cp $DATA /tmp/again.hsp
  if $CLI device write $DATA --mode 1 >/dev/null 2>>/tmp/err &&
    $CLI device read /tmp/again.hsp --mode 1 >/dev/null 2>>/tmp/err && cmp -s /tmp/again.hsp $DATA; then
    seen="$seen; after re-plugging: write and read-back ok"
  else
    ok=
    seen="$seen; after re-plugging: failed: $(tail -2 /tmp/err | tr '\n' ' ')"
  fi
  if [ -n "$ok" ]; then result "$name" ok "$seen"; else result "$name" FAIL "$seen"; fi
}
unplug_case "unplugged during a read (libusb)" 20 "Read Profile error!" $CLI device read /tmp/unplugged.hsp
# A write reads its backup first (517 reports after the version check); the faults come 57
# reports into the write itself, in its data.
write_fault_at=577
unplug_case "unplugged during a write (libusb)" $write_fault_at "Device Rom Update error!" $CLI device write $DATA

# A device that stops answering in the middle of a write.
hang_case() {
  name=$1
  bound=$2
  shift 2
  plug --stop-after $write_fault_at "$@"
  $CLI device write $DATA --trace /tmp/t.hang >/dev/null 2>/tmp/err
  status=$?
  took=$(silent_ms /tmp/t.hang)
  seen="exit $status $took ms after the last answer, $(tr '\n' ' ' </tmp/err)"
  if [ $status -eq 4 ] && grep -q "Device Rom Update error!" /tmp/err && [ $took -le "$bound" ]; then
    result "$name" ok "$seen"
  else
    result "$name" FAIL "$seen"
  fi
}
hang_case "hang during a write (libusb: 2 s after the last answer)" 2000
hang_case "hang during a write (hidraw, no OUT endpoint: the kernel's 5 s)" 6000 --no-out-endpoint

# A half-hung adaptor: every answer comes 250 ms late, so a read would take 32 s. It ends within
# its 30 s bound with the read's message.
plug --slow-ms 250
$CLI device read /tmp/slow.hsp --trace /tmp/t.slow >/dev/null 2>/tmp/err
status=$?
took=$(operation_ms /tmp/t.slow)
seen="exit $status, the read ended $took ms after it started, $(tr '\n' ' ' </tmp/err)"
if [ $status -eq 4 ] && grep -q "Read Profile error!" /tmp/err && [ $took -le 30000 ] && [ ! -e /tmp/slow.hsp ]; then
  result "half-hung adaptor, each answer 250 ms late: a read (libusb)" ok "$seen"
else
  result "half-hung adaptor, each answer 250 ms late: a read (libusb)" FAIL "$seen"
fi

# SIGTERM among a write's data reports: the write goes on to its write command, then the signal
# ends the run; the adaptor holds the new block and takes commands.
plug --slow-ms 5
cp $DATA /tmp/sig.hsp
$CLI device write $DATA --mode 1 --trace /tmp/t.sig >/dev/null 2>/tmp/err &
cli=$!
for _ in $(seq 1000); do
  grep -q '^ *[0-9]* > 00 A5 E3 ' /tmp/t.sig 2>/dev/null && break
  sleep 0.01
done
kill -TERM $cli
wait $cli
status=$?
# After the erase in the trace: the reports up to the write command, and whether it came.
after=$(awk '!/^#/ && $2 == ">" { command = $4 == "A5" && $6 == "5A"
               if (erased && !written) n++
               if (command && $5 == "E3") erased = 1
               if (erased && n == 129 && command && $5 == "E4") written = 1 }
             END { printf "%d reports after the erase up to the write command, write command %s", n, written ? "sent" : "not sent" }' /tmp/t.sig)
sigread=0
$CLI device read /tmp/sig.hsp --mode 1 >/dev/null 2>/tmp/err2 || sigread=$?
detail="exit $status (143: ended by SIGTERM); $after; then read: exit $sigread, interface 0 bound to $(driver_of 0); $(tr '\n' ' ' </tmp/err)"
if [ $status -eq 143 ] && echo "$after" | grep -q '^129 reports after the erase .*, write command sent' &&
  [ $sigread -eq 0 ] && cmp -s /tmp/sig.hsp $DATA && ! grep -q '前回の書き込み' /tmp/err2 &&
  [ "$(driver_of 0)" = usbhid ]; then
  result "SIGTERM among a write's data reports (libusb): the data phase goes to its write command" ok "$detail"
else
  result "SIGTERM among a write's data reports (libusb): the data phase goes to its write command" FAIL "$detail $(cat /tmp/err2)"
fi

# The 30 s bound among a write's data reports (each report from the 10th data report on is
# answered 300 ms late): the write fails and leaves its mark. The next run ends the data phase
# first, names the backup, reads the flash as it is (erased, not the replies the adaptor gave
# before), and the backup puts all four modes back.
plug --slow-ms 300 --slow-from 530 --slow-until 700
cp $FLASH /tmp/flash.before
$CLI device write $DATA --mode 1 >/dev/null 2>/tmp/err
status=$?
newest=$($CLI device backups --json | grep '"path"' | head -1 | sed 's/.*"path": "\(.*\)".*/\1/')
cp $DATA /tmp/cut.hsp
cutread=0
$CLI device read /tmp/cut.hsp --mode 0 >/dev/null 2>/tmp/err2 || cutread=$?
dd if=/dev/zero bs=1024 count=1 2>/dev/null | tr '\000' '\377' >/tmp/erased
restored=0
$CLI device restore "$newest" --all >/dev/null 2>/tmp/err3 || restored=$?
detail="write: exit $status, $(head -1 /tmp/err); next read: exit $cutread, $(grep -q '前回の書き込みが途中で止まっていた' /tmp/err2 && echo 'said the earlier write was cut off')$(grep -qF "$newest" /tmp/err2 && echo ', named the backup'); mode 0 read $(block /tmp/cut.hsp 0 | cmp -s - /tmp/erased && echo erased || echo 'not erased'); restore: exit $restored"
if [ $status -eq 4 ] && grep -q 'Device Rom Update error!' /tmp/err && grep -q '30 s bound' /tmp/err &&
  [ $cutread -eq 0 ] && grep -q '前回の書き込みが途中で止まっていた' /tmp/err2 && grep -qF "$newest" /tmp/err2 &&
  block /tmp/cut.hsp 0 | cmp -s - /tmp/erased && [ $restored -eq 0 ] && cmp -s $FLASH /tmp/flash.before; then
  result "the 30 s bound among a write's data reports (libusb): the next run ends the data phase and names the backup" ok "$detail"
else
  result "the 30 s bound among a write's data reports (libusb): the next run ends the data phase and names the backup" FAIL "$detail; $(cat /tmp/err3)"
fi

# SIGKILL through libusb in the middle of a read and among a write's data reports: usbhid is
# left without the interface and the hidraw node is gone. The next run, without a re-plug, finds
# the interface through libusb, reads (after the write, it first ends the data phase and names
# the backup), and gives the interface to usbhid.
kill_case() {
  name=$1
  shift
  plug --slow-ms 20
  "$@" --trace /tmp/t.kill >/dev/null 2>&1 &
  cli=$!
  if [ "$1 $2 $3" = "$CLI device write" ]; then
    for _ in $(seq 2000); do
      grep -q '^ *[0-9]* > 00 A5 E3 ' /tmp/t.kill 2>/dev/null && break
      sleep 0.01
    done
    sleep 0.5
  else
    sleep 1
  fi
  kill -KILL $cli
  wait $cli 2>/dev/null
  sleep 0.2
  killed="driver after the kill: $(driver_of 0), hidraw nodes $(adaptor_nodes)"
  cp $DATA /tmp/afterkill.hsp
  $CLI device read /tmp/afterkill.hsp --mode 1 >/dev/null 2>/tmp/err
  status=$?
  wait_nodes 1
  detail="$killed; then read: exit $status, interface 0 bound to $(driver_of 0), hidraw nodes $(adaptor_nodes); $(grep -q '前回の書き込みが途中で止まっていた' /tmp/err && echo 'it said the earlier write was cut off')"
  ok=yes
  case "$killed" in *"driver after the kill: none, hidraw nodes 0"*) ;; *) ok= ;; esac
  [ $status -eq 0 ] && [ "$(driver_of 0)" = usbhid ] && [ "$(adaptor_nodes)" -ge 1 ] || ok=
  if [ "$1 $2 $3" = "$CLI device write" ]; then
    grep -q '前回の書き込みが途中で止まっていた' /tmp/err || ok=
  fi
  if [ -n "$ok" ]; then result "$name" ok "$detail"; else result "$name" FAIL "$detail $(cat /tmp/err)"; fi
}
kill_case "SIGKILL during a read (libusb), then a read without re-plugging" $CLI device read /tmp/killed.hsp
kill_case "SIGKILL among a write's data reports (libusb), then a read without re-plugging" $CLI device write $DATA --mode 1

# The editor itself, on Qt's offscreen platform: it finds the adaptor through libusb (the
# interface shows usbfs while it holds it), gets SIGTERM, ends within 2 s as the signal ends a
# process, and usbhid has the interface again.
plug
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp /usr/bin/quenvar-editor >/tmp/editor.log 2>&1 &
editor=$!
held=none
for _ in $(seq 600); do
  held=$(driver_of 0)
  [ "$held" = usbfs ] && break
  sleep 0.1
done
sleep 0.5
before=$(cut -d' ' -f1 /proc/uptime)
kill -TERM $editor
wait $editor
status=$?
after=$(cut -d' ' -f1 /proc/uptime)
took=$(awk -v a="$before" -v b="$after" 'BEGIN { printf "%d", (b - a) * 1000 }')
wait_nodes 1
detail="held through $held; exit $status $took ms after SIGTERM (143: ended by it); interface 0 bound to $(driver_of 0)"
if [ "$held" = usbfs ] && [ $status -eq 143 ] && [ "$took" -le 2000 ] && [ "$(driver_of 0)" = usbhid ]; then
  result "the editor holding the adaptor through libusb gets SIGTERM" ok "$detail"
else
  result "the editor holding the adaptor through libusb gets SIGTERM" FAIL "$detail; $(tail -5 /tmp/editor.log | tr '\n' ' ')"
fi

# A composite device whose first interface is a boot keyboard.
plug --keyboard-first
$CLI device status >/tmp/out 2>/tmp/err
status=$?
$CLI device probe >/tmp/probe.txt 2>&1
interfaces=$(grep -c '^Interface ' /tmp/probe.txt)
seen="status: exit $status, $(cat /tmp/out /tmp/err | tr '\n' ' ')probe lists $interfaces interfaces; interface 0 bound to $(driver_of 0), 1 to $(driver_of 1)"
if [ $status -eq 0 ] && grep -q '^Quenvar$' /tmp/out && [ "$interfaces" -eq 2 ] &&
  [ "$(driver_of 0)" = usbhid ] && [ "$(driver_of 1)" = usbhid ]; then
  result "a keyboard interface first (libusb on interface 1)" ok "$seen"
else
  result "a keyboard interface first (libusb on interface 1)" FAIL "$seen"
fi

# 2. An interrupt OUT endpoint with usbhid's quirk: hidraw again, as SET_REPORT.
unplug
rmmod usbhid
insmod /lib/modules/usbhid.ko quirks=0x0079:0x1851:0x40000
plug
five_operations "OUT endpoint + usbhid quirk: probe, read, write, read-back, reset, restore" "hidraw; usbhid's quirk 0x40000" 0
unplug
