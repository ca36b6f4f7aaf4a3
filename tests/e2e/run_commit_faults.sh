#!/usr/bin/env bash
# A commit the site refuses, at the run's end (UNIT_end) or midway (UNIT_commit), and a group of
# lines whose end fails (UNIT_group_end) end the run with exit code 1 and the reason on the screen
# and in the log. The lines since the last commit are rolled back and written to the repeat file,
# their rows dropped: each line read is either in the site or in the repeat file, never both, and
# no row reports a line the site does not have; no summary counts them. The repeat file, run
# without the fault, then makes them. One mode of each way of grouping lines: one item, one BOM
# parent, one workflow process. An error that ends the run inside a group gives its lines up alike. QV_UNIT_WINDOW_US=0 commits at every line end that may commit, so
# where each commit falls depends on the lines, not on the machine's speed.
E2E_TAG=commitfaults
source "$(dirname "$0")/e2e_common.bash"
export QV_UNIT_WINDOW_US=0

printf '{"classes": [{"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]}]}\n' > site.json
# Items: U2 is refused for its value, and each item is a group of its own.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID|Name|I:n_whole\nU1|A|U1|1\nU2|A|U2|nan\nU3|A|U3|3\nU4|A|U4|4\n' > items.txt
# BOM: BP2's second line is refused for its quantity (after its first made the view, which stands);
# a parent's lines are a group.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
cat > bom.txt <<'DATA'
!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo
BP1|A|BC1|A|1|10
BP1|A|BC2|A|1|20
BP2|A|BC4|A|1|20
BP2|A|BC3|A|abc|10
BP3|A|BC5|A|1|10
BP3|A|BC6|A|1|20
DATA
# Workflow: a process's lines are a group, and its first line waits for the second, which makes it.
printf 'CREATE WF PROCESS = ON\nUPDATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n' > wf.cfg
cat > wf.txt <<'DATA'
!|WFProcessName|ItemID|RevID|WFAttachType|WFInitiate
WK1|WI1|A|TARGET|NO
WK1|WI2|A|REFERENCE|YES
WK2|WI1|A|TARGET|NO
WK2|WI2|A|REFERENCE|YES
WK3|WI2|A|TARGET|YES
DATA
printf '!|ItemID|RevID|Name\nWI1|A|WI1\nWI2|A|WI2\n' > wf_items.txt

# What the site holds of a mode's lines, sorted and joined by ",": items by id, a BOM line by its
# child item, a workflow line by its process.
held() {
    case $1 in
    items | bom) dump Item | awk '$1 == "item_id" { gsub(/"/, "", $3); print $3 }' | grep_all -E '^(U|BC)' | sort | paste -sd, - ;;
    wf) dump Job | awk '$1 == "object_name" { gsub(/"/, "", $3); print $3 }' | sort | paste -sd, - ;;
    esac
}
# The same keys of the lines in a repeat file, in its order.
repeated() { awk -F'|' -v k="$2" 'NR > 1 { print $k }' "$1" | paste -sd, -; }
# The data lines of a file whose key is in a list: the expected repeat file.
lines_of() { awk -F'|' -v k="$2" -v keys=",$3," 'NR == 1 || index(keys, "," $k ",")' "$1"; }

# Whether the log has a row (not an error line) that names a key as a word: has_row LOG KEY.
has_row() { grep -qE "^\(.* $2( |$)" "$1"; }

# mode | fault | key column | arguments | the site's lines after the run | the lines given up (in
# the repeat file) | the reason | keys with a row | keys without one | the refused line's key, when
# its failure row stays (it was reported before the last commit)
while IFS='|' read -r mode fault key args site lost reason rows norows refused; do
    name="${mode}_${fault%%=*}"
    export QV_DATA="$WORK/site_$name"
    read -r -a argv <<<"$args"
    if [ "$mode" = wf ]; then
        make_site
        run_upload -i=wf_items.txt -cfg=items.cfg
        expect_rc 0
    else
        make_site --site-file site.json
    fi
    QV_FAULT_INJECT="$fault" run_upload "${argv[@]}" -i="$mode.txt" -cfg="$mode.cfg" -o="$name.log" -r="$name.rep"
    expect_rc 1
    for out in out.txt "$name.log"; do
        expect_in "$out" "** ERROR: $reason (error 515193: "
        expect_in "$out" "(injected failure of ${fault%%=*})) - exiting **"
    done
    [ "$(held "$mode")" = "$site" ] || fail "$name: the site holds [$(held "$mode")], expected [$site]"
    [ "$(repeated "$name.rep" "$key")" = "$lost" ] ||
        { cat "$name.rep" >&2; fail "$name: the repeat file holds [$(repeated "$name.rep" "$key")], expected [$lost]"; }
    expect_rep <(lines_of "$mode.txt" "$key" "$lost") "$name.rep"
    expect_in "$name.log" "data lines since the last commit were rolled back and written to repeat file [$name.rep]"
    for k in ${rows//,/ }; do has_row "$name.log" "$k" || { cat "$name.log" >&2; fail "$name: no row for $k"; }; done
    for k in ${norows//,/ }; do ! has_row "$name.log" "$k" || { cat "$name.log" >&2; fail "$name: a row for $k"; }; done
    if [ -n "$refused" ]; then
        grep -qE "^\(.* $refused .*(FAILED|Failed)" "$name.log" || { cat "$name.log" >&2; fail "$name: no failed row for $refused"; }
    fi
    expect_not_in "$name.log" "Successfully: ["

    # The repeat file, run without the fault, makes the lines given up (the refused one fails again).
    cp "$name.rep" "$name.again.txt"
    run_upload "${argv[@]}" -i="$name.again.txt" -cfg="$mode.cfg"
    expect_rc 0
    after="$(printf '%s\n' ${site//,/ } ${lost//,/ } | awk '$0 != "U2" && $0 != "BC3"' | sort -u | paste -sd, -)"
    [ "$(held "$mode")" = "$after" ] || fail "$name: after the repeat file the site holds [$(held "$mode")], expected [$after]"
done <<'EOF'
items|UNIT_end=515193|1||U1,U3|U2,U4|The last data lines could not be committed|U1,U3|U4|U2
items|UNIT_commit=515193@2|1||U1|U2,U3|Data lines could not be committed|U1|U2,U3,U4|
items|UNIT_group_end=515193@1|1||U1,U3|U2,U4|The last group of data lines could not be completed|U1,U3|U4|U2
bom|UNIT_end=515193|3|-m=BOM -bf=parent_child|BC1,BC2,BC4|BC3,BC5,BC6|The last data lines could not be committed|BP1,BC2,BP2|BP3,BC6|BC3
bom|UNIT_commit=515193@2|3|-m=BOM -bf=parent_child|BC1,BC2|BC4,BC3,BC5|Data lines could not be committed|BP1,BC2|BP2,BC3,BP3|
bom|UNIT_group_end=515193@1|3|-m=BOM -bf=parent_child|BC1,BC2,BC4|BC3,BC5,BC6|The last group of data lines could not be completed|BP1,BC2,BP2|BP3,BC6|BC3
wf|UNIT_end=515193|1|-m=WORKFLOW|WK1,WK2|WK3|The last data lines could not be committed|WK1,WK2|WK3|
wf|UNIT_commit=515193@2|1|-m=WORKFLOW|WK1|WK2,WK2,WK3|Data lines could not be committed|WK1|WK2,WK3|
wf|UNIT_group_end=515193@1|1|-m=WORKFLOW|WK1,WK2|WK3|The last group of data lines could not be completed|WK1,WK2|WK3|
EOF
# An error that stops the run inside a group (a .LANG column and no language): the group's lines
# are rolled back and written to the repeat file the same way, after the reason the line gave.
export QV_DATA="$WORK/site_fatal"
make_site
printf '!|ItemID|RevID|Name|I:object_desc.LANG\nL1|A|L1|\nL2|A|L2|\nL3|A|L3|x\nL4|A|L4|\n' > fatal.txt
run_upload -i=fatal.txt -cfg=items.cfg
expect_rc 1
expect_in fatal.log "is a .LANG field, but no language is defined!"
expect_in fatal.log "[1] data lines since the last commit were rolled back and written to repeat file [fatal.rep]"
expect_rep <(sed -n '1p;4p' fatal.txt) fatal.rep
items="$(dump Item | awk '$1 == "item_id" { print $3 }' | paste -sd, -)"
[ "$items" = '"L1","L2"' ] || fail "fatal: the site holds [$items]"
! has_row fatal.log L3 || fail "fatal: a row for L3"
echo "ok: a failed commit or group end ended the run; the site and the repeat file shared no line"
