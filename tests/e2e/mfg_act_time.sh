#!/usr/bin/env bash
# Activity times after the manufacturing example: an ActTime value is read as the number it begins
# with, so that such an activity is made and later lines can name it as predecessor; a value with
# no number is the row's error and the line's repeat.
set -euo pipefail
E2E_TAG=mfg_act_time
source "$(dirname "$0")/e2e_common.bash"
plant_example_site
run_upload -m=MFG -i=mfg.txt -cfg=mfg.cfg
expect_rc 0

# ActTime values: value|time stored ("-" when the activity must not be made).
cat > times.txt <<'DATA'
!|ProcID|ProcRevID|OpID|OpRevID|ActName|ActTime|ActPreds
PR-100|A|OP-120|A|Hours|2.5h|
PR-100|A|OP-120|A|Minutes|12.5 min|Hours
PR-100|A|OP-120|A|Garbage|abc|
PR-100|A|OP-120|A|After|1|Minutes,Hours
DATA
DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/times_trace.txt" DEBUG_FILE_REPLACE=1 run_upload -m=MFG -i=times.txt -cfg=mfg.cfg
expect_rc 0
for line in "Activity Time from input file \[2\.5h\] = \[2\.500000\]" "Predecessor Activity \[1\] = \[Minutes\]"; do
    grep -Eq "^ +$line\$" times_trace.txt || fail "trace line '$line'"
done
while IFS='|' read -r act time; do
    if [ "$time" = - ]; then
        attr_of MEActivity OP-120/A contents | grep -F -- "MEActivity \"$act\"" >/dev/null && fail "$act was made"
    else
        [ "$(attr_of MEActivity "$act" time)" = "$time" ] || fail "$act: time '$(attr_of MEActivity "$act" time)'"
    fi
done <<'CASES'
Hours|2.5
Minutes|12.5
Garbage|-
After|1
CASES
grep -F "Garbage" times.log | sed -n 1p | grep -F "(Errno" >/dev/null || fail "the Garbage row carries no error"
grep -F "'abc'" times.log | grep -F "ActTime" >/dev/null || fail "no error naming the ActTime column"
[ "$(grep -vc '^!' times.rep)" = 1 ] && grep -q '|Garbage|' times.rep || { cat times.rep >&2; fail "repeat file"; }
attr_of MEActivity Minutes predecessors | grep -F -- 'MEActivity "Hours"' >/dev/null || fail "flow of Minutes"
[ "$(attr_of MEActivity After predecessors | grep -o MEActivity | wc -l)" = 2 ] || fail "flow of After"
echo "mfg_act_time: ok"
