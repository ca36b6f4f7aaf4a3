#!/usr/bin/env bash
# The one row of a refused line after the refusal: the steps of that row that run after the refused
# one keep their words of no change in it, and a failure word of theirs comes with its count and its
# errors (a found process whose update and whose revision's update both meet a refused value); the
# words of their changes go with the line. The row names the object the site holds once the line is
# undone: a revision whose item id the line changed (NewItemID) before its own value, or one propagated
# to it, was refused is named by the item's id as it was.
set -euo pipefail
E2E_TAG=refused_rows_later
source "$(dirname "$0")/e2e_common.bash"

# messages_are LOG TEXT...: the error and warning lines of LOG's report hold the texts, one each,
# in order, and there are no others.
messages_are() {
    local log=$1 got n=0 t
    shift
    got=$(grep -P '^\t(ERROR|WARNING) ' "$log" || true)
    for t in "$@"; do
        n=$((n + 1))
        grep -qF -- "$t" <<<"$(sed -n "${n}p" <<<"$got")" || { cat "$log" >&2; fail "$log: message $n is not '$t': $got"; }
    done
    [ "$(grep -c . <<<"$got")" -eq $# ] || { cat "$log" >&2; fail "$log: $# messages expected, got: $got"; }
}
# updates_failed LOG NAME N: the summary's UPDATED row of NAME counts no success and N failures (a
# mode's summary may leave out a row of no counts).
updates_failed() {
    local head got
    head=$(printf '%-16s UPDATED          - ' "$2")
    got=$(grep -F -- "$head" "$1" || true)
    [ "$got" = "$(printf '%sSuccessfully: [0], \tFailed: [%s]' "$head" "$3")" ] ||
        { [ "$3" = 0 ] && [ -z "$got" ]; } || { cat "$1" >&2; fail "$1: $2 UPDATED is not 0 and $3: '$got'"; }
}
# ran NAME ARGS...: NAME.txt run with ARGS, exit code 0
ran() {
    local name=$1
    shift
    run_upload -i="$name.txt" "$@"
    expect_rc 0
}

# 1. MFG: a found process updated, then its revision (UPDATE PROCESS REVS on or off), each step
#    given a value; a refused one undoes the line. The revision's step runs whatever became of the
#    process's update: its failure word in the row is counted and its error listed; its update and
#    the process's, undone, are not claimed; "REV FOUND" joins the row. On a fresh site; the process
#    and its revision are never written.
#    Each case: NAME;REV UPDATE (ON/OFF);MEPR value;MEPRREV value;row status;Processes failed;
#    Proc.Revs failed;the errors' columns (','-joined, in order).
cat > mfg_site.json <<'JSON'
{"classes": [
  {"name": "MEProcess", "attributes": [{"name": "p_whole", "type": "int"}]},
  {"name": "MEProcessRevision", "attributes": [{"name": "pr_whole", "type": "int"}]}]}
JSON
make_site --site-file mfg_site.json
printf '!~ProcID~ProcRevID\nPM2~A\n' > mfg_prep.txt
ran mfg_prep -m=MFG -bf=parent_child
while IFS=';' read -r name revs pval rval status pfail rfail errs; do
    [ -n "$name" ] || continue
    printf 'UPDATE PROCESSES = ON\nUPDATE PROCESS REVS = %s\n' "$revs" > "m_$name.cfg"
    printf '!~ProcID~ProcRevID~MEPR:p_whole~MEPRREV:pr_whole\nPM2~A~%s~%s\n' "$pval" "$rval" > "m_$name.txt"
    ran "m_$name" -m=MFG -bf=parent_child -cfg="m_$name.cfg"
    rows_are "m_$name.log" "\(0002\)\[0001\] MEProcess +PM2 / A +$status +-  \(Errno [0-9]+\)"
    updates_failed "m_$name.log" Processes "$pfail"
    updates_failed "m_$name.log" Proc.Revs "$rfail"
    want=()
    IFS=, read -r -a cols <<<"$errs"
    for col in "${cols[@]}"; do
        want+=("Error setting property '$col' = '" "is not an integer for '$col'")
    done
    messages_are "m_$name.log" "${want[@]}"
    expect_in "m_$name.log" "Finished with [${#cols[@]}] error(s)!"
    expect_rep "m_$name.rep" "m_$name.txt"
    [ "$(attr_of MEProcess PM2 p_whole)" = null ] && [ "$(attr_of MEProcessRevision PM2 pr_whole)" = null ] ||
        { dump MEProcess; dump MEProcessRevision; fail "$name: the refused line wrote the process"; }
done <<'CASES'
both;ON;zz;yy;UPDATE FAILED, REV UPDATE FAILED;1;1;p_whole,pr_whole
process;ON;zz;5;UPDATE FAILED;1;0;p_whole
rev;ON;5;yy;PROCESS FOUND, REV UPDATE FAILED;0;1;pr_whole
found;OFF;zz;yy;UPDATE FAILED, REV FOUND;1;0;p_whole
CASES

# 2. Items, UPDATE_FULL: the line changes its item's id (NewItemID), then a value of its revision's
#    master form is refused: the row names the revision by the id the item has again once the line
#    is undone, without the id change's note, with and without -v. The line after, corrected,
#    changes the id.
export QV_DATA="$WORK/items_site"
cat > items_site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "ItemRevision", "attributes": [{"name": "v_whole", "type": "int"}]},
  {"name": "ItemRevisionMaster", "attributes": [{"name": "r_whole", "type": "int"}]}]}
JSON
make_site --site-file items_site.json
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > it_prep.cfg
printf '!|ItemID|RevID\nW1|A\n' > it_prep.txt
ran it_prep -cfg=it_prep.cfg
printf '!|ItemID|RevID|NewItemID|NewRevID|I:n_whole|RM:r_whole\nW1|A|W1X|||zz\n' > it_id.txt
item_ids() { dump Item | awk '$1 == "item_id" {print $3}' | paste -sd, -; }
for verbose in "" -v; do
    # shellcheck disable=SC2086 # no option or one
    ran it_id -m=UPDATE_FULL $verbose
    if [ -z "$verbose" ]; then failed='REV UPDATE Failed'; else failed='REV UPDATE FAILED'; fi
    rows_are it_id.log "\(0002\)\[0001\] ItemRevision +W1 / A +REV FOUND, $failed +- \(Current SeqID 1\) \(Errno 3\)"
    updates_failed it_id.log Revs 1
    updates_failed it_id.log Items 0
    messages_are it_id.log "Error setting property 'r_whole' = 'zz'" "is not an integer for 'r_whole'" \
        "Failed to write [zz] to master field [r_whole]" "Error setting Rev Master Fields!"
    expect_rep it_id.rep it_id.txt
    [ "$(item_ids)" = '"W1"' ] || { dump Item; fail "the refused line $verbose left items $(item_ids)"; }
done
printf '!|ItemID|RevID|NewItemID|NewRevID|I:n_whole|RM:r_whole\nW1|A|W1X|||zz\nW1|A|W1X|||5\n' > it_next.txt
ran it_next -m=UPDATE_FULL
[ "$(item_ids)" = '"W1X"' ] || { dump Item; fail "the line after the refused one left items $(item_ids)"; }

# 3. The same change of id, then a value propagated to the item's revisions refused: the
#    propagation's row names the revision by the id the item has again.
printf '!|ItemID|RevID\nW2|A\n' > it_prep2.txt
ran it_prep2 -cfg=it_prep.cfg
printf 'PROPAGATION PATH = Item.Revisions:REV_RULE=ALL.ItemRevision\n' > it_prpg.cfg
printf '!|ItemID|RevID|NewItemID|ItemRevision:v_whole.PROPAGATE\nW2|A|W2X|zz\n' > it_prpg.txt
ran it_prpg -m=UPDATE_FULL -cfg=it_prpg.cfg
rows_are it_prpg.log \
    "\(0002\)\[0001\] ItemRevision +W2 / A +PRPG UPDATE FAILED +- Revisions:REV_RULE=ALL.ItemRevision \(Errno 1\)"
expect_not_in it_prpg.log W2X
updates_failed it_prpg.log 'Propagation Objs' 1
expect_rep it_prpg.rep it_prpg.txt
[ "$(item_ids)" = '"W1X","W2"' ] || { dump Item; fail "the refused propagation left items $(item_ids)"; }
echo PASS
