#!/usr/bin/env bash
# A line refused for a value among the lines of a process still to be made: the line is undone and
# the process is carried on as if the line had not been there. The objects the earlier lines stored
# for it stay stored, and a later line of the name makes the process with them; when no line makes
# it, the earlier lines go to the repeat file ahead of the refused line, in the data file's order, so
# that the corrected repeat file makes the process with the objects of them all.
# Each case is run twice on a fresh copy of one site, with and without its refused line, and the
# two runs compared: the processes and their attachments, the items' values, the rows of every other
# line (line numbers and message numbers masked), the summary and the warnings are the same; the
# run with the refused line has its one row more, one error more, one failure more (on the summary
# row the case names) and the refused line in its repeat file, in the data file's place.
set -euo pipefail
E2E_TAG=relwf_workflow_refused
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "Job", "attributes": [{"name": "j_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nV1|A\nV2|A\nV3|A\nV4|A\nV5|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
cp -a site site.start
printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nUPDATE ITEMS = ON\n' > wf.cfg

# The processes with their attachments and the items' values, uids left out.
site_text() {
    dump Job | awk '$1 == "object_name" {n = $3} $1 == "j_whole" {print n, "j_whole", $3} $1 == "attachment" {print n, $2, $4, $5}' | sort
    dump Item | awk '$1 == "item_id" {n = $3} $1 == "n_whole" {print n, "n_whole", $3}' | sort
}
# The rows and messages of a log without those of one data line (0: none), line, row and message
# numbers masked, and the rows' indent (a row after the last line's rows stands at that line's indent).
rows_but() {
    awk -v skip="$2" '/^====/ && !seen {f = seen = 1; next} /^\[[0-9]+\] total lines read/ {f = 0} !f {next}
        /^\([0-9]+\)\[[0-9]+\]/ {n = substr($0, 2, index($0, ")") - 2) + 0; s = n == skip}
        /^ +\[[0-9]+\]/ {s = 0}
        s || !NF || /^\t-+$/ {next}
        {sub(/^(\([0-9]+\)| +)\[[0-9]+\]/, "[n]"); gsub(/(ERROR|WARNING) \([0-9]+\)/, "MSG"); gsub(/\(Errno [0-9]+\)/, "(Errno n)"); gsub(/  +/, " ")
            gsub(/\[[0-9]+(, [0-9]+)?\]/, "[n]"); print}' "$1"
}
# The rows of a log, "N<TAB>row": N the data line whose first row the row is or follows, the row's
# line and row numbers left out.
line_rows() {
    awk '/^====/ && !seen {f = seen = 1; next} /^\[[0-9]+\] total lines read/ {f = 0} !f {next}
        /^\([0-9]+\)\[[0-9]+\]/ {l = substr($0, 2, index($0, ")") - 2) + 0}
        /^(\([0-9]+\)| +)\[[0-9]+\]/ {sub(/^(\([0-9]+\)| +)\[[0-9]+\] */, ""); print l "\t" $0}' "$1"
}
# The rows of a data line: row_of LOG LINE CLEAN_LOG. They are its first row and the rows after it
# up to the next line's first row; after the last line's rows stand those that close the run (a
# process no line made), and those that the run without the line (CLEAN_LOG) closes with too are
# not the line's (compared with their numbers masked).
row_of() {
    { line_rows "$3"; echo; line_rows "$1"; } | awk -F'\t' -v n="$2" '
        function mask(t) {gsub(/\((Errno|Warning) [0-9]+\)/, "(n)", t); gsub(/\[[0-9]+(, [0-9]+)?\]/, "[n]", t); gsub(/  +/, " ", t); return t}
        !NF {full = 1; next}
        !full {closing[++c] = $2; next}
        {last = $1} $1 == n {r[++k] = $2}
        END {if (last == n) while (k > 1 && c > 0 && mask(r[k]) == mask(closing[c])) {k--; c--}
            for (i = 1; i <= k; i++) print r[i]}'
}
# The summary rows, without the count of lines written to the repeat file.
summary_of() { sed -n '/^Summary Report$/,/^Log file for user/p' "$1" | grep -E ' - ' || true; }
finished() {
    local n
    n=$(grep -oE "^Finished with \[[0-9]+\] $2" "$1" | grep -oE '[0-9]+' || true)
    echo "${n:-0}"
}

# case NAME ARGS BAD ROW SUMMARY LINE...: the data lines (after the header HEAD), the BAD-th of them
# refused; ROW a pattern of its one row, SUMMARY the summary row (its object and action) that counts
# its failure and that row's counts in the run with it (a tab written \t).
HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole|WFPROC:j_whole'
case_() {
    local name=$1 args=$2 bad=$3 row=$4 sumrow=$5 sumtext=$6 i=0 line
    shift 6
    printf '%s\n' "$HEAD" > "$name.txt"
    printf '%s\n' "$HEAD" > "${name}_clean.txt"
    for line in "$@"; do
        i=$((i + 1))
        echo "$line" >> "$name.txt"
        [ "$i" -eq "$bad" ] || echo "$line" >> "${name}_clean.txt"
    done
    rm -rf site && cp -a site.start site
    # shellcheck disable=SC2086
    run_upload -i="${name}_clean.txt" -cfg=wf.cfg $args
    expect_rc 0
    site_text > "${name}_clean.site"
    rm -rf site && cp -a site.start site
    # shellcheck disable=SC2086
    run_upload -i="$name.txt" -cfg=wf.cfg $args
    expect_rc 0
    site_text > "$name.site"
    diff -u "${name}_clean.site" "$name.site" >&2 || { cat "$name.log"; fail "$name: the site differs from the run without the refused line"; }
    # the refused line's one row, and every other row as in the run without it
    local refused=$((bad + 1))
    [ "$(row_of "$name.log" "$refused" "${name}_clean.log" | grep -c .)" = 1 ] &&
        row_of "$name.log" "$refused" "${name}_clean.log" | grep_all -qE "$row" ||
        { cat "$name.log"; fail "$name: the refused line's row is not '$row'"; }
    rows_but "${name}_clean.log" 0 > "${name}_clean.rows"
    rows_but "$name.log" "$refused" > "$name.rows"
    diff -u "${name}_clean.rows" "$name.rows" >&2 || { cat "$name.log"; fail "$name: the other rows differ from the run without the refused line"; }
    # the summary: that of the run without it but for the refused line's failure
    summary_of "${name}_clean.log" | grep -vE "^$sumrow +- " > "${name}_clean.summary" || true
    summary_of "$name.log" | grep -vE "^$sumrow +- " > "$name.summary" || true
    # grep -v finds nothing in a summary of the one row only; a run with no summary at all is a failure
    [ -n "$(summary_of "${name}_clean.log")" ] || { cat "${name}_clean.log"; fail "$name: the run without the refused line has no summary"; }
    diff -u "${name}_clean.summary" "$name.summary" >&2 || { cat "$name.log"; fail "$name: the summary differs"; }
    [ "$(summary_of "$name.log" | grep -E "^$sumrow +- " | sed 's/.* - //')" = "$(printf "$sumtext")" ] ||
        { cat "$name.log"; fail "$name: the summary row $sumrow"; }
    [ "$(finished "$name.log" error)" = $(($(finished "${name}_clean.log" error) + 1)) ] &&
        [ "$(finished "$name.log" warnings)" = "$(finished "${name}_clean.log" warnings)" ] ||
        { cat "$name.log"; fail "$name: the errors and warnings counted"; }
    # the repeat file: the lines of the run without it, and the refused line in its place
    { echo "$HEAD"; i=0
        for line in "$@"; do
            i=$((i + 1))
            if [ "$i" -eq "$bad" ] || { [ -f "${name}_clean.rep" ] && grep -qxF -- "$line" "${name}_clean.rep"; }; then echo "$line"; fi
        done; } > "$name.expected.rep"
    expect_rep "$name.rep" "$name.expected.rep"
}

# A process's "NO" line stores its object, a line of the process refused for the item's value
# follows (a "YES" line, the one that was to make it, and a "NO" line), then the "YES" line that
# makes it: the process holds the objects of both good lines, the "NO" line is done.
case_ yes_between -m=WORKFLOW 2 'V3 +ITEM FOUND, ITEM UPDATE Failed' 'Items +UPDATED' \
    'Successfully: [3], \tFailed: [1]' \
    'JOB1|V1|A|NO|1|' 'JOB1|V3|A|YES|nan|' 'JOB1|V2|A|YES|2|' 'JOB2|V4|A|YES|4|'
case_ no_between -m=WORKFLOW 2 'V3 +ITEM FOUND, ITEM UPDATE Failed' 'Items +UPDATED' \
    'Successfully: [3], \tFailed: [1]' \
    'JOB1|V1|A|NO|1|' 'JOB1|V3|A|NO|nan|' 'JOB1|V2|A|YES|2|' 'JOB2|V4|A|YES|4|'
# The new process's own value refused on the line that was to make it: the process is not made; no
# later line makes it, so the earlier lines go to the repeat file ahead of the refused one, at the
# end of the run and before another process's line alike.
case_ proc_last -m=WORKFLOW 3 'ApprovalRelease +JOB1 +WF PROCESS CREATE FAILED' 'WFProcess +CREATED' \
    'Successfully: [0], \tFailed: [1], Errors: [0]' \
    'JOB1|V1|A|NO|1|' 'JOB1|V2|A|NO|2|' 'JOB1|V3|A|YES|3|nan'
case_ proc_next -m=WORKFLOW 2 'ApprovalRelease +JOB1 +WF PROCESS CREATE FAILED' 'WFProcess +CREATED' \
    'Successfully: [1], \tFailed: [1], Errors: [0]' \
    'JOB1|V1|A|NO|1|' 'JOB1|V3|A|YES|3|nan' 'JOB2|V4|A|YES|4|'
# ... and a later line that makes it makes it with the objects of the earlier lines.
case_ proc_between -m=WORKFLOW 2 'ApprovalRelease +JOB1 +WF PROCESS CREATE FAILED' 'WFProcess +CREATED' \
    'Successfully: [1], \tFailed: [1], Errors: [0]' \
    'JOB1|V1|A|NO|1|' 'JOB1|V3|A|YES|3|nan' 'JOB1|V2|A|YES|2|5'
# The item lines of the item mode that name a process, refused for the item's value.
HEAD='!|ItemID|RevID|WFProcessName|WFInitiate|I:n_whole'
case_ items_between '' 2 'V3 +ITEM FOUND, ITEM UPDATE Failed' 'Items +UPDATED' \
    'Successfully: [2], \tFailed: [1]' \
    'V1|A|JOB1|NO|1' 'V3|A|JOB1|YES|nan' 'V2|A|JOB1|YES|2'
case_ items_last '' 2 'V3 +ITEM FOUND, ITEM UPDATE Failed' 'Items +UPDATED' \
    'Successfully: [1], \tFailed: [1]' \
    'V1|A|JOB1|NO|1' 'V3|A|JOB1|YES|nan'

# The corrected repeat file of a process given up makes it with the objects of every line.
rm -rf site && cp -a site.start site
HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole|WFPROC:j_whole'
printf '%s\n' "$HEAD" 'JOB1|V1|A|NO|1|' 'JOB1|V2|A|NO|2|' 'JOB1|V3|A|YES|3|nan' > redo.txt
run_upload -m=WORKFLOW -i=redo.txt -cfg=wf.cfg
expect_rc 0
expect_rep redo.rep redo.txt
sed 's/|nan$/|7/' redo.rep > redo_fixed.txt
run_upload -m=WORKFLOW -i=redo_fixed.txt -cfg=wf.cfg
expect_rc 0
expect_in redo_fixed.log "Finished Successfully."
[ "$(block_of Job JOB1 | grep -c 'attachment TARGET')" = 3 ] && [ "$(attr_of Job JOB1 j_whole)" = 7 ] ||
    { dump Job; fail "the corrected repeat file did not make JOB1 with the objects of its three lines"; }

# The repeat-file line a refused line's errors name is the one it takes there: alone behind the
# lines before it when a later line makes the process without it, behind a line that failed
# meanwhile and the lines given up when none makes it. Log and CSV copy alike.
{ cat wf.cfg; echo 'LOG FILE FORMATS = CSV'; } > wf_csv.cfg
# fresh_run NAME CFG ARGS LINE...: on a fresh copy of the site, NAME.txt (the header HEAD and the
# lines) is run with CFG and ARGS, and ends well
fresh_run() {
    local name=$1 cfg=$2 args=$3
    shift 3
    rm -rf site && cp -a site.start site
    printf '%s\n' "$HEAD" "$@" > "$name.txt"
    # shellcheck disable=SC2086
    run_upload -i="$name.txt" -cfg="$cfg" $args
    expect_rc 0
}
# its place in the repeat file (the header is line 1)
rep_place() { grep -nxF -- "$2" "$1" | cut -d: -f1; }
# repnum NAME ARGS BAD LINE...: the BAD-th data line is refused
repnum() {
    local name=$1 args=$2 bad=$3 file place got
    shift 3
    local line=${@:$bad:1}
    file=$((bad + 1))
    fresh_run "$name" wf_csv.cfg "$args" "$@"
    place=$(rep_place "$name.rep" "$line")
    [ -n "$place" ] || { cat "$name.log"; fail "$name: the refused line is not in the repeat file"; }
    got=$(grep -oE "^	ERROR \([0-9]+\)(\[HDK [0-9]+\])?: \[$file, [0-9]+\]" "$name.log" | sed -E 's/.*, ([0-9]+)\]$/\1/' | sort -u)
    [ "$got" = "$place" ] || { cat "$name.log" "$name.rep"; fail "$name: the log names repeat-file line '$got' for line $place"; }
    got=$(grep -oE "\"$file;[0-9]+\"" "${name}_out.csv" | sed -E 's/.*;([0-9]+)"$/\1/' | sort -u)
    [ "$got" = "$place" ] || { cat "${name}_out.csv" "$name.rep"; fail "$name: the CSV names repeat-file line '$got' for line $place"; }
}
HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole'
repnum num_made -m=WORKFLOW 2 'JOB1|V1|A|NO|1' 'JOB1|V2|A|NO|nan' 'JOB1|V3|A|YES|3'
repnum num_given_up -m=WORKFLOW 2 'JOB1|V1|A|NO|1' 'JOB1|V2|A|NO|nan' 'JOB1|V9|A|NO|9'
HEAD='!|ItemID|RevID|WFProcessName|WFInitiate|I:n_whole'
repnum num_items_made '' 2 'V1|A|JOB1|NO|1' 'V2|A|JOB1|NO|nan' 'V3|A|JOB1|YES|3'

# The corrected repeat file of a line refused among the lines of a process that the run then made
# without it, run with the same options: the process is found and, UPDATE WF PROCESS being off, not
# updated, so the line's object is not attached: the line is not done, says so and stays in the
# repeat file. With UPDATE WF PROCESS on it goes in. The same with the item lines of the item mode.
{ cat wf.cfg; echo 'UPDATE WF PROCESS = ON'; } > wf_update.cfg
# redo_made NAME ARGS HEAD LINE...: the second data line is refused
redo_made() {
    local name=$1 args=$2
    HEAD=$3
    shift 3
    fresh_run "$name" wf.cfg "$args" "$@"
    printf '%s\n' "$HEAD" "$2" > "$name.want"
    expect_rep "$name.rep" "$name.want"
    sed 's/|nan/|2/' "$name.rep" > "${name}_fixed.txt"
    # shellcheck disable=SC2086
    run_upload -i="${name}_fixed.txt" -cfg=wf.cfg $args
    expect_rc 0
    expect_in "${name}_fixed.log" "WF process 'JOB1' exists and UPDATE WF PROCESS is OFF: the objects of this line are not attached!"
    expect_in "${name}_fixed.log" "WFProcess        ATTACHMENTS      - Successfully: [0], 	Failed: [1]"
    expect_rep "${name}_fixed.rep" "${name}_fixed.txt"
    [ "$(dump Job | grep -c 'attachment TARGET')" = 2 ] || { dump Job; fail "$name: the process changed without UPDATE WF PROCESS"; }
    cp "${name}_fixed.rep" "${name}_update.txt"
    # shellcheck disable=SC2086
    run_upload -i="${name}_update.txt" -cfg=wf_update.cfg $args
    expect_rc 0
    expect_in "${name}_update.log" "Finished Successfully."
    block_of Job JOB1 | grep_all -qE 'attachment TARGET .* "V2"' && [ "$(attr_of Item V2 n_whole item_id)" = 2 ] ||
        { dump Job; dump Item; fail "$name: the corrected line did not go in with UPDATE WF PROCESS"; }
}
redo_made redo_made -m=WORKFLOW '!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole' \
    'JOB1|V1|A|NO|1' 'JOB1|V2|A|NO|nan' 'JOB1|V3|A|YES|3'
redo_made redo_made_items '' '!|ItemID|RevID|WFProcessName|WFInitiate|I:n_whole' \
    'V1|A|JOB1|NO|1' 'V2|A|JOB1|NO|nan' 'V3|A|JOB1|YES|3'
# Two lines of a process found so: neither is done, the second with a row of its own.
printf '%s\n' '!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole' 'JOB1|V4|A|NO|4' 'JOB1|V5|A|NO|5' > found_two.txt
run_upload -m=WORKFLOW -i=found_two.txt -cfg=wf.cfg
expect_rc 0
expect_rep found_two.rep found_two.txt
[ "$(grep -c '^	ERROR .* exists and UPDATE WF PROCESS is OFF' found_two.log)" = 2 ] &&
    [ "$(grep -cE '^\([0-9]+\)\[[0-9]+\] +ApprovalRelease +JOB1 .*NOT ATTACHED' found_two.log)" = 2 ] ||
    { cat found_two.log; fail "the lines of a found process not to be updated are not each reported"; }

# A file that went in, run again with the same options: each line finds its objects in the process
# its first run made (targets, references, a reference that is also a target, an item by
# WFAttachObject), so nothing is left undone: no error, no repeat file, the process unchanged, and
# the first line's row that of a process found and not updated.
# rerun NAME ARGS HEAD ROW LINE...
rerun() {
    local name=$1 args=$2 row=$4
    HEAD=$3
    shift 4
    fresh_run "$name" wf.cfg "$args" "$@"
    [ ! -f "$name.rep" ] || { cat "$name.log"; fail "$name: the first run left a repeat file"; }
    site_text > "$name.first.site"
    # shellcheck disable=SC2086
    run_upload -i="$name.txt" -cfg=wf.cfg $args
    expect_rc 0
    [ ! -f "$name.rep" ] && ! grep -qE '^	ERROR|NOT ATTACHED' "$name.log" && grep -qF "Finished Successfully." "$name.log" ||
        { cat "$name.log"; fail "$name: the rerun of a file that went in left lines undone"; }
    row_of "$name.log" 2 /dev/null | grep_all -qE "$row" || { cat "$name.log"; fail "$name: the rerun's first row is not '$row'"; }
    grep -qE 'JOB1 +(REV EXISTS, )?WF PROCESS FOUND +- (\(Current SeqID 1\), )?UPDATE WF PROCESS is OFF$' "$name.log" ||
        { cat "$name.log"; fail "$name: the rerun's process row"; }
    site_text | diff -u "$name.first.site" - >&2 || fail "$name: the rerun changed the process"
}
rerun rerun_lines -m=WORKFLOW '!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole|WFAttachType|WFAttachObject' \
    'ApprovalRelease +JOB1 +WF PROCESS FOUND +- UPDATE WF PROCESS is OFF$' \
    'JOB1|V1|A|NO|1||' 'JOB1|V2|A|NO|2|REFERENCE|' 'JOB1|V1|A|NO|1|REFERENCE|' 'JOB1|V3|A|YES|3||ITEM' \
    'JOB2|V4|A|YES|4|REFERENCE|'
rerun rerun_items '' '!|ItemID|RevID|WFProcessName|WFInitiate|I:n_whole' 'V1 +ITEM FOUND, ITEM UPDATED +- $' \
    'V1|A|JOB1|NO|1' 'V2|A|JOB1|YES|2' 'V3|A|JOB2|YES|3'
# A line whose object the found process lacks, or holds in the other kind, is still not done; the
# lines whose objects it holds are (a reference that it holds as a target).
rm -rf site && cp -a site.start site
HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|WFAttachType'
printf '%s\n' "$HEAD" 'JOB1|V1|A|NO|REFERENCE' 'JOB1|V2|A|YES|' > partly_first.txt
run_upload -m=WORKFLOW -i=partly_first.txt -cfg=wf.cfg
expect_rc 0
printf '%s\n' "$HEAD" 'JOB1|V2|A|NO|REFERENCE' 'JOB1|V3|A|NO|' 'JOB1|V1|A|NO|TARGET' 'JOB1|V1|A|NO|REFERENCE' > partly.txt
printf '%s\n' "$HEAD" 'JOB1|V3|A|NO|' 'JOB1|V1|A|NO|TARGET' > partly.want
run_upload -m=WORKFLOW -i=partly.txt -cfg=wf.cfg
expect_rc 0
expect_rep partly.rep partly.want
[ "$(grep -c '^	ERROR .* exists and UPDATE WF PROCESS is OFF' partly.log)" = 2 ] ||
    { cat partly.log; fail "the lines of objects the found process lacks are not each reported"; }
echo "workflow refused-line scenarios passed"
