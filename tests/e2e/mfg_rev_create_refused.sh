#!/usr/bin/env bash
# A found process or operation whose new revision is made on the line, and a value refused in the
# item's update, the revision's or both: the line is undone, and its one row names every failure
# the summary counts for it (the revision's creation, undone with the line, as "REV CREATE FAILED"),
# with the errors that say why.
set -euo pipefail
E2E_TAG=mfg_rev_create_refused
source "$(dirname "$0")/e2e_common.bash"

# counts_of LOG LABEL ACTION: the successes and failures of a summary row ("0 0" when the summary
# leaves the row out).
counts_of() {
    local got
    got=$(grep -F -- "$(printf '%-16s %-16s - ' "$2" "$3")" "$1" || true)
    [ -n "$got" ] || { echo "0 0"; return; }
    sed -E 's/.*Successfully: \[([0-9]+)\].*Failed: \[([0-9]+)\].*/\1 \2/' <<<"$got"
}

cat > mfg_site.json <<'JSON'
{"classes": [
  {"name": "MEProcess", "attributes": [{"name": "p_whole", "type": "int"}]},
  {"name": "MEProcessRevision", "attributes": [{"name": "pr_whole", "type": "int"}]},
  {"name": "MEOP", "attributes": [{"name": "o_whole", "type": "int"}]},
  {"name": "MEOPRevision", "attributes": [{"name": "or_whole", "type": "int"}]}]}
JSON
make_site --site-file mfg_site.json
printf '!~ProcID~ProcRevID~OpID~OpRevID\nPM1~A~OM1~A\n' > prep.txt
run_upload -m=MFG -bf=parent_child -i=prep.txt
expect_rc 0
cat > upd.cfg <<'CFG'
UPDATE PROCESSES = ON
UPDATE PROCESS REVS = ON
CREATE PROCESS REVS = ON
UPDATE OPERATIONS = ON
UPDATE OEPRATION REVS = ON
CREATE OPERATION REVS = ON
CFG

# Each case: NAME;header;data line;row type;row status;item summary label;item UPDATED failures;
# revision summary label;revision CREATED failures;the refused columns (','-joined).
while IFS=';' read -r name header line type status ilabel ifail rlabel rfail errs; do
    [ -n "$name" ] || continue
    printf '%s\n%s\n' "$header" "$line" > "$name.txt"
    run_upload -m=MFG -bf=parent_child -i="$name.txt" -cfg=upd.cfg
    expect_rc 0
    id=${line%%~*}
    rows_are "$name.log" "\(0002\)\[0001\] $type +$id / B +$status +-  \(Errno [0-9]+\)"
    [ "$(counts_of "$name.log" "$ilabel" UPDATED)" = "0 $ifail" ] ||
        { cat "$name.log" >&2; fail "$name: $ilabel UPDATED is not 0 and $ifail"; }
    [ "$(counts_of "$name.log" "$rlabel" CREATED)" = "0 $rfail" ] ||
        { cat "$name.log" >&2; fail "$name: $rlabel CREATED is not 0 and $rfail"; }
    IFS=, read -r -a cols <<<"$errs"
    for col in "${cols[@]}"; do expect_in "$name.log" "'nan' is not an integer for '$col'"; done
    expect_in "$name.log" "Finished with [${#cols[@]}] error(s)!"
    expect_rep "$name.rep" "$name.txt"
    [ "$(dump_lines "${type}Revision" 'item_revision_id = "B"')" = 0 ] ||
        { dump "${type}Revision" >&2; fail "$name: revision B was kept"; }
done <<'CASES'
proc_both;!~ProcID~ProcRevID~MEPR:p_whole~MEPRREV:pr_whole;PM1~B~nan~nan;MEProcess;UPDATE FAILED, REV CREATE FAILED;Processes;1;Proc.Revs;1;p_whole,pr_whole
proc_rev;!~ProcID~ProcRevID~MEPR:p_whole~MEPRREV:pr_whole;PM1~B~5~nan;MEProcess;REV CREATE FAILED;Processes;0;Proc.Revs;1;pr_whole
proc_item;!~ProcID~ProcRevID~MEPR:p_whole~MEPRREV:pr_whole;PM1~B~nan~5;MEProcess;UPDATE FAILED;Processes;1;Proc.Revs;0;p_whole
op_both;!~OpID~OpRevID~MEOP:o_whole~MEOPREV:or_whole;OM1~B~nan~nan;MEOP;UPDATE FAILED, REV CREATE FAILED;MEOPs;1;MEOP Revs;1;o_whole,or_whole
op_rev;!~OpID~OpRevID~MEOP:o_whole~MEOPREV:or_whole;OM1~B~5~nan;MEOP;OP FOUND, REV CREATE FAILED;MEOPs;0;MEOP Revs;1;or_whole
CASES
echo "mfg_rev_create_refused: ok"
