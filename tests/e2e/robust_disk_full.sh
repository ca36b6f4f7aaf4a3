#!/usr/bin/env bash
# Output files on a disk that fills up: the run ends with exit code 1 and the file's name and the
# system's reason on the screen; the site holds exactly the lines whose output was written (log and
# site agree, the repeat file holds every failed line the log reports), and a rerun completes the
# file. A batch whose stop file cannot be written fails too. Needs root for a small tmpfs.
E2E_TAG=diskfull
source "$(dirname "$0")/e2e_common.bash"
if [ "$(id -u)" != 0 ]; then
    echo "skip: a small tmpfs needs root"
    exit 0
fi
mkdir small
if ! mount -t tmpfs -o size=48k tmpfs small 2>/dev/null; then
    echo "skip: cannot mount a tmpfs here"
    exit 0
fi
trap 'umount "$WORK/small" 2>/dev/null; e2e_cleanup' EXIT
make_site

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
# 2000 lines: the odd ones make an item, the even ones fail (an unknown item type).
make_data() { awk -v p="$1" 'BEGIN { print "!|ItemID|RevID|Name|ItemType"
    for (i = 1; i <= 2000; i++)
        if (i % 2) printf "%s%05d|A|Item %d|Item\n", p, i, i
        else printf "%s%05d|A|Line %d of a name long enough to fill the repeat file soon|NoSuchType\n", p, i, i }'; }
site_ids() { dump Item | awk -v p="$1" '$1 == "item_id" { gsub(/"/, "", $3); if (index($3, p) == 1) print $3 }' | sort; }
logged_created() { awk -v p="$2" '/ITEM CREATED/ && index($3, p) == 1 { print $3 }' "$1" | sort -u; }
# The file lines of the failed lines the log reports, and those of the repeat file's lines.
logged_failed() { sed -n 's/^\tERROR ([0-9]*): \[\([0-9]*\), .*/\1/p' "$1" | sort -u | wc -l; }
repeated() { grep -vc '^!' "$1" || true; }

# Every line is committed at its end (no window of time): the output a commit holds is one line's,
# far less than the disk, so the disk fills part-way through on any machine, however fast.
while IFS='|' read -r label prefix full log rep; do
    rm -f small/*
    make_data "$prefix" > "$prefix.txt"
    QV_UNIT_WINDOW_US=0 run_upload -i="$prefix.txt" -cfg=items.cfg -o="$log" -r="$rep"
    [ "$RC" -eq 1 ] || { tail -5 out.txt; fail "$label: exit code $RC, expected 1"; }
    expect_in out.txt "Could not write to file '$full' (No space left on device)"
    created="$(logged_created "$log" "$prefix")"
    [ -n "$created" ] || fail "$label: nothing was logged before the disk filled"
    [ "$created" = "$(site_ids "$prefix")" ] ||
        fail "$label: site and log disagree: $(site_ids "$prefix" | wc -l) items, $(echo "$created" | wc -l) logged"
    [ "$(logged_failed "$log")" -eq "$(repeated "$rep")" ] ||
        fail "$label: $(logged_failed "$log") failed lines logged, $(repeated "$rep") in the repeat file"
done <<CASES
log on the full disk|LA|small/LA.log|small/LA.log|LA.rep
repeat file on the full disk|RE|small/RE.rep|RE.log|small/RE.rep
CASES

# Room again: the rerun makes the items the full disk cost, each once.
rm -f small/*
run_upload -i=LA.txt -cfg=items.cfg -o=LA2.log -r=LA2.rep
expect_rc 0
[ "$(site_ids LA | wc -l)" -eq 1000 ] || fail "rerun: $(site_ids LA | wc -l) items, expected 1000"
[ "$(repeated LA2.rep)" -eq 1000 ] || fail "rerun: $(repeated LA2.rep) lines repeated, expected 1000"

# A batch whose stop file cannot be written: exit code 1, not a run that looks done (a driver
# looping while the stop file exists would start the file again).
printf '!|ItemID|RevID|Name\nST1|A|one\nST2|A|two\nST3|A|three\n' > stop.txt
rm -f small/*
dd if=/dev/zero of=small/fill bs=4k 2>/dev/null || true
(cd small && "$UPLOAD" -i="$WORK/stop.txt" -cfg="$WORK/items.cfg" -o="$WORK/stop.log" -r="$WORK/stop.rep" \
    -batch_size=2 >"$WORK/out.txt" 2>"$WORK/err.txt") && RC=0 || RC=$?
[ "$RC" -eq 1 ] || { cat out.txt; fail "stop file on a full disk: exit code $RC, expected 1"; }
expect_in out.txt "Could not write to file 'NDU_BATCH_STOP.TXT' (No space left on device)"
echo "ok: full disks ended the runs with exit code 1, site and outputs agreeing"
