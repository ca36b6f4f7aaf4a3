#!/usr/bin/env bash
# An activity that the line just before named (the same name under the same operation revision) is
# not looked up again, but the line's own values are read and written as for an activity found: an
# operation shared by two processes gives its activity the second line's time in one run and in
# batches of one line alike (the lines of one activity are one batch), and a value of the second
# line that refuses undoes that line. The operation of the line before is taken the same way:
# updated, it gets the second line's values. Not updated (UPDATE ACTIVITIES off), it is the found
# activity it stands for and keeps its values, but the lines of the activity fill it together: the
# second line's dataset goes into it as the first line's does.
set -euo pipefail
E2E_TAG=mfg_same_activity
source "$(dirname "$0")/e2e_common.bash"

# Runs a file in batches until the stop file is gone: batches ARGS...
batches() {
    local round
    for round in 1 2 3 4; do
        run_upload "$@"
        expect_rc 0
        [ -e NDU_BATCH_STOP.TXT ] || return 0
    done
    fail "the batch chain did not end"
}

# Runs NAME.txt under NAME.cfg on a fresh site of its own, as one file (RUN whole) or as a chain of
# one-line batches (RUN batches): run_as RUN NAME.
run_as() {
    export QV_DATA="$WORK/site_$2_$1"
    make_site
    if [ "$1" = whole ]; then
        run_upload -m=MFG -bf=parent_child -i="$2.txt" -cfg="$2.cfg"
        expect_rc 0
    else
        batches -m=MFG -bf=parent_child -i="$2.txt" -cfg="$2.cfg" -batch_size=1
    fi
}

printf 'UPDATE ACTIVITIES = ON\nUPDATE OPERATIONS = ON\n' > two.cfg
header='!|ProcID|ProcRevID|ProcName|OpID|OpRevID|OpName|OpDesc|ActName|ActDesc|ActTime'

# 1. The second line's values stand, in one run and in batches; one Prep is made.
printf '%s\nPR-1|A|P1|OP-1|A|O1|op first|Prep|first|2.5\nPR-2|A|P2|OP-1|A|O1|op second|Prep|second|7\n' "$header" > two.txt
for run in whole batches; do
    run_as $run two
    [ $run = whole ] || [ "$(ls two_1_*.log | wc -l)" = 1 ] || fail "expected one batch: $(ls two_1_*.log)"
    [ "$(attr_of MEActivity Prep time)" = 7 ] && [ "$(attr_of MEActivity Prep object_desc)" = '"second"' ] ||
        { dump MEActivity >&2; fail "$run: Prep does not hold the second line's values"; }
    [ "$(attr_of MEOP OP-1 object_desc item_id)" = '"op second"' ] || { dump MEOP >&2; fail "$run: OP-1's description"; }
    [ "$(dump_lines MEActivity 'object_name = "Prep"')" = 1 ] || { dump MEActivity >&2; fail "$run: Prep made twice"; }
    ! ls two*.rep >/dev/null 2>&1 || fail "$run: a repeat file"
    rm -f two*.log
done
# The second line's activity row tells its update, under the operation of the line before.
run_upload -m=MFG -bf=parent_child -i=two.txt -cfg=two.cfg
expect_rc 0
expect_in two.log "Activities       UPDATED          - Successfully: [2], 	Failed: [0]"
expect_in two.log "MEOPs            UPDATED          - Successfully: [2], 	Failed: [0]"

# 2. A time that is no number on the second line refuses it: its process is not made, Prep keeps
#    the first line's values, the row is the activity's failed update and the line is repeated.
export QV_DATA="$WORK/site_refused"
make_site
printf '%s\nPR-1|A|P1|OP-1|A|O1||Prep|first|2.5\nPR-2|A|P2|OP-1|A|O1||Prep|second|zz\n' "$header" > bad.txt
run_upload -m=MFG -bf=parent_child -i=bad.txt -cfg=two.cfg
expect_rc 0
[ "$(attr_of MEActivity Prep time)" = 2.5 ] && [ "$(attr_of MEActivity Prep object_desc)" = '"first"' ] ||
    { dump MEActivity >&2; fail "the refused line wrote Prep"; }
! dump_has MEProcess '"PR-2"' || fail "the refused line's process was kept"
grep -E '^\(0003\)\[[0-9]{4}\] +MEActivity +Prep +UPDATE FAILED ' bad.log | grep_all -qF "(Errno" ||
    { cat bad.log >&2; fail "the refused line's row"; }
expect_in bad.log "Activities       UPDATED          - Successfully: [0], 	Failed: [1]"
printf '%s\nPR-2|A|P2|OP-1|A|O1||Prep|second|zz\n' "$header" > bad_expected.rep
expect_rep bad.rep bad_expected.rep
# 3. With UPDATE ACTIVITIES off the activity of the line before is the found one it stands for: it
#    keeps its values, and takes the dataset of the second line as of the first, in one run and in
#    batches of one line alike; an operation shared by two processes alike.
printf 'ACTIVITY DATASET TYPE = Text\n' > keep.cfg
printf '!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActTime|DsetName\n' > keep.txt
printf 'PR-3|A|OP-3|A|Mix|2.5|Mix notes\nPR-3|A|OP-3|A|Mix|7|Mix photos\n' >> keep.txt
printf 'PR-4|A|OP-4|A|Stir|2.5|Stir notes\nPR-5|A|OP-4|A|Stir|7|Stir photos\n' >> keep.txt
for run in whole batches; do
    run_as $run keep
    for act in Mix Stir; do
        [ "$(attr_of MEActivity $act time)" = 2.5 ] || { dump MEActivity >&2; fail "$run: $act took the second line's time"; }
        [ "$(attr_of MEActivity $act contents | joined_matches 'Dataset "[^"]*"')" = \
            "Dataset \"$act notes\",Dataset \"$act photos\"" ] || { dump MEActivity >&2; fail "$run: $act's datasets"; }
    done
    [ "$(count_class Dataset)" = 4 ] || { dump Dataset >&2; fail "$run: the datasets made"; }
    ! ls keep*.rep >/dev/null 2>&1 || fail "$run: a repeat file"
done
echo "mfg_same_activity: ok"
