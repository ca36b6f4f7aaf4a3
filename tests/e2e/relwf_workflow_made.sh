#!/usr/bin/env bash
# Lines of a process that the run itself made, under CREATE WF PROCESS without UPDATE WF PROCESS:
# the process takes the objects of the lines up to the one that makes it; a later line of the name
# whose object it lacks is not done, as it is when the process is found: its "NOT ATTACHED" row,
# its error, its failed attachment and its place in the repeat file. A later line whose object the
# process holds is done. So the file reads the same on its first run, which makes the process, and
# on the next, which finds it: the same rows for those lines, errors, counts, repeat file and
# process. The WORKFLOW mode's lines and the item lines of the item mode that name a process alike.
set -euo pipefail
E2E_TAG=relwf_workflow_made
source "$(dirname "$0")/e2e_common.bash"
make_site
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nV1|A\nV2|A\nV3|A\nV4|A\nV5|A\nV6|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
cp -a site site.start
printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nUPDATE ITEMS = ON\n' > wf.cfg
{ cat wf.cfg; echo 'UPDATE WF PROCESS = ON'; } > wf_update.cfg

# The processes with their attachments, uids left out.
jobs_text() {
    dump Job | awk '$1 == "object_name" {n = $3} $1 == "attachment" {print n, $2, $4, $5}' | sort
}
# The rows of one data line of a log: its first row and the rows after it up to the next line's
# first row or the end of the rows, row numbers and message numbers masked.
rows_of() {
    awk -v n="$2" '/^====/ && !seen {f = seen = 1; next} /^\[[0-9]+\] total lines read/ {f = 0} !f {next}
        /^\([0-9]+\)\[[0-9]+\]/ {l = substr($0, 2, index($0, ")") - 2) + 0}
        l != n || !NF || /^\t-+$/ {next}
        {sub(/^(\([0-9]+\)| +)\[[0-9]+\]/, "[n]"); gsub(/(ERROR|WARNING) \([0-9]+\)/, "MSG"); gsub(/\(Errno [0-9]+\)/, "(Errno n)")
            gsub(/\[[0-9]+, [0-9]+\]/, "[n]"); print}' "$1"
}
# The file lines that an error "exists and UPDATE WF PROCESS is OFF" names, in order, joined by " ".
not_attached_lines() {
    { grep -oE "^	ERROR \([0-9]+\): \[[0-9]+, [0-9]+\] WF process '[^']+' exists and UPDATE WF PROCESS is OFF: the objects of this line are not attached!$" "$1" ||
        [ $? -eq 1 ]; } | sed -E 's/^[^[]*\[([0-9]+),.*/\1/' | paste -sd' ' -
}

# made NAME ARGS ROW JOBS HEAD LINE...: the data lines (after the header HEAD) run twice on one
# fresh site with wf.cfg; a line marked with a leading '-' is to be left undone (the mark is not
# part of the line). ROW: a pattern of the first row of each such line's process. JOBS: the
# processes and their attachments after both runs.
made() {
    local name=$1 args=$2 row=$3 jobs=$4 head=$5 line i=1 undone="" run
    shift 5
    rm -rf site && cp -a site.start site
    printf '%s\n' "$head" > "$name.txt"
    printf '%s\n' "$head" > "$name.want"
    for line in "$@"; do
        i=$((i + 1))
        if [ "${line:0:1}" = - ]; then
            line=${line:1}
            undone="${undone:+$undone }$i"
            echo "$line" >> "$name.want"
        fi
        echo "$line" >> "$name.txt"
    done
    local count
    count=$(wc -w <<<"$undone")
    for run in 1 2; do
        # shellcheck disable=SC2086
        run_upload -i="$name.txt" -cfg=wf.cfg $args
        expect_rc 0
        cp "$name.log" "$name.$run.log"
        [ -f "$name.rep" ] || { cat "$name.log"; fail "$name: run $run left its undone lines out of the repeat file"; }
        expect_rep "$name.rep" "$name.want"
        [ "$(not_attached_lines "$name.log")" = "$undone" ] ||
            { cat "$name.log"; fail "$name: run $run reports lines '$(not_attached_lines "$name.log")' not attached, not '$undone'"; }
        for i in $undone; do
            rows_of "$name.log" "$i" | grep_all -qE "$row" || { cat "$name.log"; fail "$name: run $run, line $i has no row '$row'"; }
        done
        expect_in "$name.log" "Finished with [$count] error(s)!"
        grep -qE "^WFProcess +ATTACHMENTS +- Successfully: \[[0-9]+\], 	Failed: \[$count\]$" "$name.log" ||
            { cat "$name.log"; fail "$name: run $run does not count $count failed attachments"; }
        jobs_text > "$name.$run.jobs"
        printf '%s\n' "$jobs" | diff -u - "$name.$run.jobs" >&2 || fail "$name: the processes after run $run"
    done
    # each undone line reads alike on both runs
    for i in $undone; do
        diff -u <(rows_of "$name.1.log" "$i") <(rows_of "$name.2.log" "$i") >&2 ||
            fail "$name: line $i reads otherwise on the run that found its process"
    done
    # the repeat file, with UPDATE WF PROCESS, puts the objects in
    cp "$name.rep" "${name}_update.txt"
    # shellcheck disable=SC2086
    run_upload -i="${name}_update.txt" -cfg=wf_update.cfg $args
    expect_rc 0
    expect_in "${name}_update.log" "Finished Successfully."
}

# JOB1 is made on its first line with V1; V2 (a "YES" line) and V3 (a "NO" line) are not attached;
# V1 again is held, so done; JOB3 is made on its own line.
made lines -m=WORKFLOW '^\[n\] +ApprovalRelease +JOB1 +NOT ATTACHED +- ' \
    "$(printf '%s\n' '"JOB1" TARGET ItemRevision "V1"' '"JOB3" TARGET ItemRevision "V4"')" \
    '!|WFProcessName|ItemID|RevID|WFInitiate' \
    'JOB1|V1|A|YES' '-JOB1|V2|A|YES' '-JOB1|V3|A|NO' 'JOB1|V1|A|NO' 'JOB3|V4|A|YES'
[ "$(jobs_text | grep -c '^"JOB1" ')" = 3 ] || { dump Job; fail "lines: the repeat file did not put V2 and V3 into JOB1"; }
# The item lines that name a process: JOB2 is made with V5; V6 is not attached; V5 again is held.
made items '' '^\[n\] +ApprovalRelease +JOB2 +REV EXISTS, SAME WF PROCESS, NOT ATTACHED +- ' \
    '"JOB2" TARGET ItemRevision "V5"' \
    '!|ItemID|RevID|WFProcessName|WFInitiate' \
    'V5|A|JOB2|YES' '-V6|A|JOB2|YES' 'V5|A|JOB2|NO'
[ "$(jobs_text | grep -c '^"JOB2" ')" = 2 ] || { dump Job; fail "items: the repeat file did not put V6 into JOB2"; }
echo "workflow lines of a process made by the run passed"
