#!/usr/bin/env bash
# A line whose own work succeeded and that fails only because it cannot join a workflow process that
# another line makes, or failed to make, keeps its own work (the values it set, the item it made) and
# goes to the repeat file for the join, with its error and one "WFProcess ATTACHMENTS" failure; the
# line whose making of the process fails is undone. One row per join shape: the good file runs once
# on a fresh site; the file spoiled by one value runs on another, and then its repeat file, corrected,
# on the site it left: the two sites are the same (nothing made twice, no line's value lost).
#   never_made      no line of the process initiates it (WORKFLOW mode)
#   making_failed   the first line names a template that is not there: the line that makes the process
#                   fails, is undone, and stands in the repeat file behind the first line
#   defaults        a defaults line among the waiting lines of a process gives none of them up
#   item_never      item mode: the items of lines waiting for a process never made stay made
#   item_failed     item mode: the line whose making fails is undone, its item with it; the line before
#                   keeps its item
#   item_made       item mode: a process made by an earlier line and not to be updated (UPDATE WF
#                   PROCESS off): the line keeps its new item ("SAME WF PROCESS, NOT ATTACHED"); the
#                   repeat file goes in with UPDATE WF PROCESS on
# Then chains of batches: while a process waits for the line that makes it, its lines and the lines
# between them (naming no process, or refused) are one batch group, so that a chain of one-line and of
# two-line batches gives what one run gives; lines of no waiting process still split at the size asked.
# TABLE_ROWS narrows a run down to some rows.
set -euo pipefail
E2E_TAG=relwf_join_repeat_table
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [{"name": "Item", "attributes": [{"name": "n_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nV1|A\nV2|A\nV3|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
mv "$QV_DATA" "$WORK/base_site"
fresh() { rm -rf "$QV_DATA"; cp -a "$WORK/base_site" "$QV_DATA"; }

# The items with their values and revisions, the processes with their attachments and templates; uids
# and times masked, sorted.
site_text() {
    local c
    for c in Item ItemRevision Job; do dump "$c"; done |
        sed -E 's/\<[A-Za-z0-9]{8}[0-9]{4}[A-Za-z0-9]{2}\>/<uid>/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9:.]+/<time>/g' |
        grep -E '^[A-Za-z]|item_id =|n_whole|object_name|attachment|template' | grep -v ' = null$' | sort
}

# Row fields (separated by #): name, mode arguments, option lines (separated by ;), the option lines
# the corrected repeat file adds, header and data lines (;), the sed script that spoils the file and
# the one that corrects its repeat file, the data lines (numbers) the spoiled run's repeat file holds,
# a text its log holds, what the good site holds ("N TEXT": N of its lines hold TEXT) and what the
# spoiled run's site holds (the values of the lines kept: "N n_whole").
WF='CREATE WF PROCESS = ON;WORKFLOW TEMPLATE = Review;UPDATE ITEMS = ON'
IT='CREATE WF PROCESS = ON;WORKFLOW TEMPLATE = Review;CREATE ITEMS = ON;CREATE REVS = ON;UPDATE ITEMS = ON'
while IFS='#' read -r name args cfg fixcfg data spoil fix rep text want kept; do
    [ -n "$name" ] || continue
    case " ${TABLE_ROWS:-$name} " in *" $name "*) ;; *) continue ;; esac
    read -r -a modeargs <<<"$args"
    printf '%s\n' "${cfg//;/$'\n'}" > "$name.cfg"
    printf '%s\n' "${cfg//;/$'\n'}" "${fixcfg//;/$'\n'}" > "${name}_fix.cfg"
    printf '%s\n' "${data//;/$'\n'}" > "$name.txt"
    sed -e "2,\$ { $spoil }" "$name.txt" > "${name}_bad.txt"
    cmp -s "$name.txt" "${name}_bad.txt" && fail "$name: the spoiling changed nothing"
    # the good file, once
    export QV_DATA="$WORK/$name-good"
    fresh
    run_upload "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg"
    expect_rc 0
    [ ! -e "$name.rep" ] || { cat "$name.log" >&2; fail "$name: the good file left a repeat file"; }
    site_text > "$name-good.site"
    [ "$(grep -cF -- "${want#* }" "$name-good.site")" = "${want%% *}" ] ||
        { cat "$name-good.site" >&2; fail "$name: the good file does not leave $want"; }
    # the spoiled file, then its repeat file corrected
    export QV_DATA="$WORK/$name-bad"
    fresh
    run_upload "${modeargs[@]}" -i="${name}_bad.txt" -cfg="$name.cfg"
    expect_rc 0
    expect_in "${name}_bad.log" "$text"
    site_text > "$name-bad.site"
    [ "$(grep -cF -- "${kept#* }" "$name-bad.site")" = "${kept%% *}" ] ||
        { cat "${name}_bad.log" "$name-bad.site" >&2; fail "$name: the spoiled run does not leave $kept"; }
    { head -1 "${name}_bad.txt"; for i in $rep; do sed -n "$((i + 1))p" "${name}_bad.txt"; done; } > "$name.want.rep"
    [ -f "${name}_bad.rep" ] || { cat "${name}_bad.log" >&2; fail "$name: no repeat file"; }
    diff -u "$name.want.rep" "${name}_bad.rep" >&2 || { cat "${name}_bad.log" >&2; fail "$name: the repeat file is not as expected"; }
    sed -e "2,\$ { $fix }" "${name}_bad.rep" > "${name}_redo.txt"
    run_upload "${modeargs[@]}" -i="${name}_redo.txt" -cfg="${name}_fix.cfg"
    expect_rc 0
    [ ! -e "${name}_redo.rep" ] || { cat "${name}_redo.log" >&2; fail "$name: the corrected repeat file failed"; }
    site_text > "$name-redo.site"
    diff -u "$name-good.site" "$name-redo.site" >&2 || { cat "${name}_bad.log" "${name}_redo.log" >&2; fail "$name: the corrected repeat file left another site than the good file"; }
done <<ROWS
never_made#-m=WORKFLOW#$WF##!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole;JOB1|V1|A|NO|1;JOB1|V2|A|YES|2;JOB2|V3|A|YES|3#s/|YES|2\$/|NO|2/#s/|NO|2\$/|YES|2/#1 2#WF process 'JOB1' was not created: the objects of this line are not attached!#3 attachment TARGET <uid> ItemRevision "V#3 n_whole
making_failed#-m=WORKFLOW#$WF##!~WFProcessName~WFProcessTpl~ItemID~RevID~WFAttachType~WFInitiate~I:n_whole;J3~Review~V1~A~TARGET~NO~1;J3~~V2~A~TARGET~YES~2#s/~Review~/~Missing~/#s/~Missing~/~Review~/#1 2#Could not find Workflow Process Template 'Missing'!#2 attachment TARGET <uid> ItemRevision "V#1 n_whole
defaults#-m=WORKFLOW#$WF##!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole;JOB1|V1|A|NO|1;^|WFAttachType;;JOB1|V2|A|YES|2#s/|YES|2\$/|NO|2/#s/|NO|2\$/|YES|2/#1 4#WF process 'JOB1' was not created: the objects of this line are not attached!#2 attachment TARGET <uid> ItemRevision "V#2 n_whole
item_never##$IT##!|ItemID|RevID|WFProcessName|WFInitiate|I:n_whole;N1|A|JOB1|NO|1;N2|A|||2;N3|A|JOB1|YES|3#s/|YES|3\$/|NO|3/#s/|NO|3\$/|YES|3/#1 3#WF process 'JOB1' was not created: the objects of this line are not attached!#2 attachment TARGET <uid> ItemRevision "N#3 n_whole
item_failed##$IT##!|ItemID|RevID|WFProcessName|WFProcessTpl|WFInitiate|I:n_whole;M1|A|JOB1|Review|NO|1;M2|A|JOB1||YES|2#s/|Review|/|Missing|/#s/|Missing|/|Review|/#1 2#Could not find Workflow Process Template 'Missing'!#2 attachment TARGET <uid> ItemRevision "M#1 n_whole
item_made##$IT#UPDATE WF PROCESS = ON#!~ItemID~RevID~Name~WFProcessName~WFProcessTpl~WFInitiate~I:n_whole;I1~A~I1~IJOB~Review~NO~1;I2~A~I2~IJOB~Review~YES~2#s/~NO~1\$/~YES~1/#s/~YES~2\$/~YES~2/#2#SAME WF PROCESS, NOT ATTACHED#2 attachment TARGET <uid> ItemRevision "I#2 n_whole
ROWS

# a process name longer than a name takes: the line fails before it names its process
LONG=$(printf 'L%.0s' $(seq 1 140))
# The chains of batches: one run, chains of one-line and two-line batches; the sites and the repeat
# files the same, and as many batches as ROUNDS says (b1 b2).
chain() {
    local round
    for round in $(seq 1 30); do
        run_upload "$@"
        expect_rc 0
        [ -e NDU_BATCH_STOP.TXT ] || { ROUNDS="$ROUNDS $round"; return 0; }
    done
    fail "the batch chain did not end: $*"
}
while IFS='#' read -r name args cfg data rounds want; do
    [ -n "$name" ] || continue
    case " ${TABLE_ROWS:-$name} " in *" $name "*) ;; *) continue ;; esac
    read -r -a modeargs <<<"$args"
    printf '%s\n' "${cfg//;/$'\n'}" > "$name.cfg"
    printf '%s\n' "${data//;/$'\n'}" > "$name.txt"
    ROUNDS=""
    for way in one b1 b2; do
        export QV_DATA="$WORK/$name-$way"
        fresh
        rm -f NDU_BATCH_STOP.TXT "$name"*.log "$name"*.rep
        case $way in
        one) run_upload "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg"; expect_rc 0 ;;
        b1) chain "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg" -batch_size=1 ;;
        b2) chain "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg" -batch_size=2 ;;
        esac
        site_text > "$name-$way.site"
        # the repeat files of the batches (named after their batch), one header
        shopt -s nullglob
        reps=("$name"*.rep)
        shopt -u nullglob
        cat /dev/null "${reps[@]}" | awk '/^!/ {if (h++) next} {print}' > "rep-$name-$way.txt"
    done
    [ "$(grep -cF -- "${want#* }" "$name-one.site")" = "${want%% *}" ] ||
        { cat "$name-one.site" >&2; fail "$name: one run does not hold $want"; }
    for way in b1 b2; do
        diff -u "$name-one.site" "$name-$way.site" >&2 || fail "$name: the chain of $way batches left another site"
        diff -u "rep-$name-one.txt" "rep-$name-$way.txt" >&2 || fail "$name: the chain of $way batches left another repeat file"
    done
    [ "$ROUNDS" = " $rounds" ] || fail "$name: the chains ran in$ROUNDS batches, expected $rounds"
done <<ROWS
item_between##$IT#!|ItemID|RevID|WFProcessName|WFInitiate;W1|A|JOB1|NO;X1|A||;W2|A|JOB1|NO;X2|A||;W3|A|JOB1|YES#1 1#3 attachment TARGET <uid> ItemRevision "W
item_refused##$IT#!|ItemID|RevID|WFProcessName|WFInitiate|I:n_whole;W1|A|JOB1|NO|1;X1|A|JOB2|YES|nan;W2|A|JOB1|YES|2#1 1#2 attachment TARGET <uid> ItemRevision "W
workflow_refused#-m=WORKFLOW#$WF#!|WFProcessName|ItemID|RevID|WFInitiate;JOB1|V1|A|NO;$LONG|V3|A|YES;JOB1|V2|A|YES#1 1#2 attachment TARGET <uid> ItemRevision "V
unrelated##$IT#!|ItemID|RevID|WFProcessName|WFInitiate;U1|A|JOB1|YES;U2|A||;U3|A||;U4|A||;U5|A||#5 3#1 attachment TARGET <uid> ItemRevision "U1"
ROWS
# Lines given up many at a time, each told on its own: every line whose work is not done has its own
# error in the log (naming its line), its line in the repeat file and one failure counted, and
# "Finished with [n] error(s)!" counts the errors listed, however many lines a process gives up (more
# than a row's 40 errors). One run each, on a site with the items V1 to V61. Row fields (#): name, mode
# arguments, option lines (;), QV_FAULT_INJECT, header and data lines (;), the data lines the repeat
# file holds (in its order), the data lines given up (each with its "was not created" error), a text
# of the log (another line's own error, or the warning) and what the site holds ("N TEXT").
#   never_60          60 WORKFLOW lines wait for a process no line makes
#   failed_60         ... and the line that makes it fails (a fault in the creation): its own error too
#   item_failed_60    the same in the item mode
#   refused_gives_up  the line that gives up a waiting process is refused: the process waits on and is
#                     given up at the end of the file, its line told, repeated and counted then
#   refused_resumes   ... and a later line of its name makes it with the objects of the lines before
many() { local s; s=$(printf "$1;" $(seq "$2" "$3")); printf '%s' "${s%;}"; }
export QV_DATA="$WORK/base61"
fresh
{ echo '!|ItemID|RevID'; seq -f 'V%g|A' 4 61; } > items61.txt
run_upload -i=items61.txt -cfg=items.cfg
expect_rc 0
while IFS='#' read -r name args cfg inject data rep given text want; do
    [ -n "$name" ] || continue
    case " ${TABLE_ROWS:-$name} " in *" $name "*) ;; *) continue ;; esac
    read -r -a modeargs <<<"$args"
    printf '%s\n' "${cfg//;/$'\n'}" > "$name.cfg"
    printf '%s\n' "${data//;/$'\n'}" > "$name.txt"
    export QV_DATA="$WORK/$name-many"
    rm -rf "$QV_DATA"
    cp -a "$WORK/base61" "$QV_DATA"
    if [ -n "$inject" ]; then
        QV_FAULT_INJECT="$inject" run_upload "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg"
    else
        run_upload "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg"
    fi
    expect_rc 0
    { head -1 "$name.txt"; for i in $rep; do sed -n "$((i + 1))p" "$name.txt"; done; } > "$name.want.rep"
    [ -f "$name.rep" ] || { cat "$name.log" >&2; fail "$name: no repeat file"; }
    diff -u "$name.want.rep" "$name.rep" >&2 || { cat "$name.log" >&2; fail "$name: the repeat file is not as expected"; }
    { grep -oP "^\tERROR \([0-9]+\): \[\K[0-9]+(?=, [0-9]+\] WF process 'JOB1' was not created: the objects of this line are not attached!$)" \
        "$name.log" || true; } | awk '{print $1 - 1}' | sort -n > "$name.given"
    [ "$(cat "$name.given")" = "$(printf '%s\n' $given | sort -n)" ] ||
        { cat "$name.log" >&2; fail "$name: not each given up line's error is listed, once"; }
    expect_in "$name.log" "$text"
    lines=$(wc -w <<<"$rep")
    listed=$(grep -oP '^\tERROR \(\K[0-9]+' "$name.log" | sort -u | wc -l)
    failed=$(sed -n '/^Summary Report$/,/^Log file for user/p' "$name.log" | grep -oP 'Failed: \[\K[0-9]+' | awk '{n += $1} END {print n + 0}')
    grep -qxF "Finished with [$listed] error(s)!" "$name.log" && [ "$listed" = "$lines" ] && [ "$failed" = "$lines" ] ||
        { cat "$name.log" >&2; fail "$name: $listed errors listed and $failed failures counted for $lines lines not done; $(grep -m1 '^Finished with' "$name.log")"; }
    site_text > "$name-many.site"
    [ "$(grep -cF -- "${want#* }" "$name-many.site")" = "${want%% *}" ] ||
        { cat "$name.log" "$name-many.site" >&2; fail "$name: the site does not hold $want"; }
done <<ROWS
never_60#-m=WORKFLOW#$WF##!|WFProcessName|ItemID|RevID|WFInitiate;$(many 'JOB1|V%d|A|NO' 1 60)#$(seq -s' ' 1 60)#$(seq -s' ' 1 60)#WF process 'JOB1' was never created: 60 object(s) left unattached.#0 attachment
failed_60#-m=WORKFLOW#$WF#FLOW_create_process=515001#!|WFProcessName|ItemID|RevID|WFInitiate;$(many 'JOB1|V%d|A|NO' 1 60);JOB1|V61|A|YES#$(seq -s' ' 1 61)#$(seq -s' ' 1 60)#[62, 62] FLOW_create_process failed!#0 attachment
item_failed_60##$IT#FLOW_create_process=515001#!|ItemID|RevID|WFProcessName|WFInitiate;$(many 'W%d|A|JOB1|NO' 1 60);W61|A|JOB1|YES#$(seq -s' ' 1 61)#$(seq -s' ' 1 60)#[62, 62] FLOW_create_process failed!#0 attachment
refused_gives_up#-m=WORKFLOW#$WF##!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole;JOB1|V1|A|NO|1;JOB2|V2|A|YES|nan#2 1#1#[3, 2] Error setting property 'n_whole' = 'nan'!#0 attachment
refused_resumes#-m=WORKFLOW#$WF##!|WFProcessName|ItemID|RevID|WFInitiate|I:n_whole;JOB1|V1|A|NO|1;JOB2|V2|A|YES|nan;JOB1|V3|A|YES|3#2##[3, 2] Error setting property 'n_whole' = 'nan'!#2 attachment TARGET <uid> ItemRevision "V
ROWS
echo PASS
