#!/usr/bin/env bash
# The lines of a workflow process that is never made (no line of its name initiates it, or its making
# fails) only could not join it: each keeps its own work (the values it set, the items it made) and
# goes to the repeat file for the join, with its error and one ATTACHMENTS failure, whether the
# process is given up at another process's line or at the end of the file, in the WORKFLOW mode and
# in the item mode (where an item line without a process name between them is run as usual); the
# line whose making of the process fails is undone. The processes equal those of a run of the file
# without the given up lines; the corrected repeat file then makes the process with the values of
# every line.
set -euo pipefail
E2E_TAG=relwf_given_up_undone
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [
  {"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]},
  {"name": "Job", "attributes": [{"name": "j_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nV1|A\nV2|A\nV3|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
cp -a site site.start
printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nUPDATE ITEMS = ON\n' > wf.cfg
printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\nCREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\n' > itm.cfg

# The items with their values and the processes with their attachments, uids left out.
site_text() {
    dump Item | awk '$1 == "item_id" {n = $3} $1 == "n_whole" {print n, "n_whole", $3}' | sort
    dump Job | awk '$1 == "object_name" {n = $3} $1 == "attachment" {print n, $2, $4, $5}' | sort
}
# The values the given up lines set: "ITEM n_whole VALUE" of data line N of FILE.
line_value() {
    awk -F'|' -v n="$(($2 + 1))" 'NR == 1 {for (i = 2; i <= NF; i++) c[$i] = i - 1}
        NR == n {print "\"" $(c["ItemID"]) "\" n_whole " $(c["I:n_whole"])}' "$1"
}
# case NAME ARGS CFG GIVEN LINE...: the data lines (after the header HEAD); GIVEN the numbers of the
# data lines given up (space separated). The processes are those of the run of the file without
# them, the items hold that run's values and those of the given up lines, the repeat file holds them
# (with the lines that fail on their own), each given up line has its error and its rows keep its
# change.
case_() {
    local name=$1 args=$2 cfg=$3 given=" $4 " i=0 line
    shift 4
    printf '%s\n' "$HEAD" > "$name.txt"
    printf '%s\n' "$HEAD" > "${name}_clean.txt"
    for line in "$@"; do
        i=$((i + 1))
        echo "$line" >> "$name.txt"
        case "$given" in *" $i "*) ;; *) echo "$line" >> "${name}_clean.txt" ;; esac
    done
    rm -rf site && cp -a site.start site
    # shellcheck disable=SC2086
    run_upload -i="${name}_clean.txt" -cfg="$cfg" $args
    expect_rc 0
    for i in $given; do line_value "$name.txt" "$i"; done > "${name}_given.values"
    { site_text | grep -vF -f <(cut -d' ' -f1-2 "${name}_given.values") || true
        cat "${name}_given.values"; } | sort > "${name}_clean.site"
    rm -rf site && cp -a site.start site
    # shellcheck disable=SC2086
    run_upload -i="$name.txt" -cfg="$cfg" $args
    expect_rc 0
    site_text | sort > "$name.site"
    diff -u "${name}_clean.site" "$name.site" >&2 || { cat "$name.log"; fail "$name: the given up lines did not keep their own work alone"; }
    { echo "$HEAD"; i=0
        for line in "$@"; do
            i=$((i + 1))
            case "$given" in
            *" $i "*) echo "$line" ;;
            *) if [ -f "${name}_clean.rep" ] && grep -qxF -- "$line" "${name}_clean.rep"; then echo "$line"; fi ;;
            esac
        done; } | sort > "$name.expected.rep"
    # a line failing on its own goes there at once, ahead of the waiting lines given up later
    sort "$name.rep" | expect_rep - "$name.expected.rep"
    expect_in "$name.log" "$(printf 'WFProcess        ATTACHMENTS      - Successfully: [%d], \tFailed: [%d]' \
        "$(grep -c 'attachment' <<< "$(dump Job)" || true)" "$(wc -w <<< "$given")")"
    for i in $given; do
        local file=$((i + 1)) rows
        rows=$(awk -v l="$(printf '(%04d)' "$file")" 'index($0, l) == 1 {f = 1} /^\([0-9]+\)/ && index($0, l) != 1 {f = 0} f' "$name.log")
        # the error, under the line's own number, stands with the row of the line that gave it up
        grep -q "ERROR ([0-9]*): \[$file, [0-9]*\] WF process '[^']*' was not created" "$name.log" ||
            { cat "$name.log"; fail "$name: line $file has no error of its own"; }
        grep -qE 'ITEM (UPDATED|CREATED)' <<< "$rows" || { cat "$name.log"; fail "$name: line $file does not tell the change it kept"; }
    done
}

HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole'
# Given up at another process's line, and at the end of the file.
case_ next -m=WORKFLOW wf.cfg '1 2' 'JOB1|V1|A|NO|1' 'JOB1|V2|A|NO|2' 'JOB2|V3|A|YES|3'
case_ last -m=WORKFLOW wf.cfg '2 3' 'JOB2|V3|A|YES|3' 'JOB1|V1|A|NO|1' 'JOB1|V2|A|NO|2'
# A line of the process that fails on its own stays in its place among them.
case_ failing -m=WORKFLOW wf.cfg '1 3' 'JOB1|V1|A|NO|1' 'JOB1|V9|A|NO|9' 'JOB1|V2|A|NO|2' 'JOB2|V3|A|YES|3'
# The line that was to make it fails (no such template): every line of the name goes.
HEAD='!|WFProcessName|WFProcessTpl|ItemID|RevID|WFInitiate|I:n_whole'
case_ no_template -m=WORKFLOW wf.cfg '1 2' 'JOB1|NoSuchTemplate|V1|A|NO|1' 'JOB1|NoSuchTemplate|V2|A|NO|2' \
    'JOB1|NoSuchTemplate|V3|A|YES|3'
# The item mode: the items the given up lines made stay on the site; an item line without a
# process name between them is done as in the run without them.
HEAD='!|ItemID|RevID|WFProcessName|WFInitiate|I:n_whole'
case_ items '' itm.cfg '1 3' 'N1|A|JOB1|NO|1' 'N2|A|||2' 'N3|A|JOB1|NO|3' 'N4|A|JOB2|YES|4'

# The corrected repeat file makes the process with the values of every line.
rm -rf site && cp -a site.start site
HEAD='!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole'
printf '%s\n' "$HEAD" 'JOB1|V1|A|NO|1' 'JOB1|V2|A|NO|2' > redo.txt
run_upload -m=WORKFLOW -i=redo.txt -cfg=wf.cfg
expect_rc 0
expect_rep redo.rep redo.txt
sed 's/|NO|2$/|YES|2/' redo.rep > redo_fixed.txt
run_upload -m=WORKFLOW -i=redo_fixed.txt -cfg=wf.cfg
expect_rc 0
expect_in redo_fixed.log "Finished Successfully."
[ "$(block_of Job JOB1 | grep -c 'attachment TARGET')" = 2 ] && [ "$(attr_of Item V1 n_whole item_id)" = 1 ] &&
    [ "$(attr_of Item V2 n_whole item_id)" = 2 ] || { dump Job; dump Item; fail "the corrected repeat file did not make JOB1 whole"; }

# With generated item ids: a given up line keeps its item, and its id: its rows name it, and the new
# ids log lists it.
rm -rf site && cp -a site.start site
printf 'AUTO GENERATE ITEM ID = ON\n' | cat itm.cfg - > auto.cfg
printf '%s\n' '!|ItemID|RevID|WFProcessName|WFInitiate' '|A|JOB1|NO' '|A|JOB1|NO' '|A|JOB2|YES' > auto.txt
run_upload -i=auto.txt -cfg=auto.cfg
expect_rc 0
expect_rep auto.rep <(head -3 auto.txt)
[ "$(grep -c 'AUTO: / A' auto.log)" = 0 ] && [ "$(grep -c 'AUTO: [0-9]' auto.log)" = 3 ] ||
    { cat auto.log; fail "a given up line's rows do not name the id it kept"; }
[ "$(grep -c . auto_new_ids.log)" = 3 ] || { cat auto_new_ids.log; fail "the new ids log does not list an item kept"; }
