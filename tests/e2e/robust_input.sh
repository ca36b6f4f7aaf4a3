#!/usr/bin/env bash
# Inputs written by someone else: over-long lines, NUL bytes and files that are
# not regular files end with a clear error and nothing is invented or lost.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1

item_ids() { dump Item | sed -n 's/^  item_id = "\(.*\)"$/\1/p' | sort | tr '\n' ' '; }

# A data line longer than the line buffer is one failed line, copied whole to
# the repeat file and counted as one failure; its tail is never read as a line of its own.
{
    printf '!~ItemID~Name~Desc\n'
    printf 'NU-L1~Long~'; head -c 100010 /dev/zero | tr '\0' 'x'; printf 'EVIL-1~A~injected item~smuggled\n'
    printf 'NU-L2~Short~fine\n'
} > long.txt
run_upload -i=long.txt
expect_rc 0
expect_in out.txt "[3] total lines read"
expect_in out.txt "TIMING: Total data lines read     : 2"
expect_in long.log "Data line 1 is longer than the line limit"
expect_in long.log "Items            CREATED          - Successfully: [1], 	Failed: [1]"
header_first long.log
[ "$(item_ids)" = "NU-L2 " ] || fail "items after the long line: $(item_ids)"
[ "$(sed -n 2p long.rep)" = "$(sed -n 2p long.txt)" ] || fail "the repeat file does not hold the whole long line"
[ "$(wc -l < long.rep)" -eq 2 ] || fail "repeat file has $(wc -l < long.rep) lines"

# The limit counts a line's characters, not its end: a line of 99 999 characters is read whole
# with "\n", with "\r\n" and with no end at all; one of 100 000 is refused with either end.
# edge_line ID LENGTH END: an item line of exactly LENGTH characters, its filler in Ignore columns.
pad() { head -c "$1" /dev/zero | tr '\0' 'x'; }
edge_line() {
    local prefix="$1~Edge~"
    printf '%s%s~%s~%s%b' "$prefix" "$(pad 49000)" "$(pad 49000)" "$(pad $(($2 - ${#prefix} - 98002)))" "$3"
}
{
    printf '!~ItemID~Name~Ignore~Ignore~Ignore\n'
    edge_line NU-E1 99999 '\n'
    edge_line NU-E2 100000 '\n'
    edge_line NU-E3 99999 '\r\n'
    edge_line NU-E4 100000 '\r\n'
    edge_line NU-E5 99998 '\r\n'
    edge_line NU-E6 99999 ''
} > edge.txt
[ "$(sed -n 2p edge.txt | wc -c)" -eq 100000 ] || fail "the first edge line is not 99 999 characters and its end"
run_upload -i=edge.txt
expect_rc 0
expect_in out.txt "TIMING: Total data lines read     : 6"
[ "$(item_ids)" = "NU-E1 NU-E3 NU-E5 NU-E6 NU-L2 " ] || { cat edge.log >&2; fail "items of the edge lines: $(item_ids)"; }
expect_in edge.log "Data line 2 is longer than the line limit (99999 characters)"
expect_in edge.log "Data line 4 is longer than the line limit (99999 characters)"
[ "$(grep -c 'is longer than the line limit' edge.log)" -eq 2 ] || fail "more than two edge lines refused"
expect_in edge.log "Items            CREATED          - Successfully: [4], 	Failed: [2]"
cmp -s <(sed -n '1p;3p;5p' edge.txt) edge.rep || fail "the repeat file does not hold the two long lines whole"

# A NUL byte does not cut the line short: a row error, the line copied byte for byte, one failure
# of the mode's main object (of a module's mode too, also as the run's first line).
printf '!~ItemID~Name~Desc\nNU-0001~A~Na\0me~desc\nNU-0002~B~ok\n' > nul.txt
run_upload -i=nul.txt
expect_rc 0
expect_in nul.log "Data line 1 holds a NUL byte"
expect_not_in out.txt "Finished Successfully"
dump_has Item '"NU-0001"' && fail "the line with a NUL byte was uploaded"
cmp -s <(sed -n 2p nul.txt) <(sed -n 2p nul.rep) || fail "the repeat file does not hold the NUL line byte for byte"
expect_in nul.log "Items            CREATED          - Successfully: [1], 	Failed: [1]"
printf '!|FormName\nNU-F\0x\nNU-F2\n' > nulform.txt
printf 'FORM TYPE = GenericForm\nCREATE FORMS = ON\n' > nulform.cfg
run_upload -m=FORMS -i=nulform.txt -cfg=nulform.cfg
expect_rc 0
expect_in nulform.log "Forms            CREATED          - Successfully: [1], 	Failed: [1]"

# A field over the field limit refuses its line before the mode's work begins: in a mode without a
# main object the line counts one failure of what its lines build first.
# MODE#ARGS#CFG (;: a new line)#HEAD#LINE (the long field's place: @)#NEXT#SUMMARY ROW
F50K=$(head -c 50000 /dev/zero | tr '\0' 'f')
while IFS='#' read -r mode args cfg head line next row; do
    printf '%s\n%s\n%s\n' "$head" "${line/@/$F50K}" "$next" > "field_$mode.txt"
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n%s\n' "${cfg//;/$'\n'}" > "field_$mode.cfg"
    # shellcheck disable=SC2086
    run_upload -i="field_$mode.txt" -cfg="field_$mode.cfg" $args
    expect_rc 0
    expect_in "field_$mode.log" "is longer than 49999 characters - line not uploaded!"
    grep -qF -- "$row" "field_$mode.log" || { cat "field_$mode.log"; fail "$mode: a field too long counts no '$row'"; }
    [ "$(sed -n 2p "field_$mode.rep")" = "$(sed -n 2p "field_$mode.txt")" ] || fail "$mode: the refused line is not repeated"
done <<'ROWS'
BOM#-m=BOM -bf=parent_child#CREATE BOMS = ON#!|ParentID|ParentRev|ChildID|ChildRev|Qty#FP|A|FC|A|@#FQ|A|FC2|A|1#Bad              PARENTS          - Successfully: [0], 	Failed: [1]
MFG#-m=MFG -bf=parent_child##!~ProcID~ProcRevID~ProcName#FP1~A~@#FP2~A~n#Processes        CREATED          - Successfully: [1], 	Failed: [1]
RELATIONS#-m=RELATIONS##!|ItemID|RevID|ChildType|ChildName#FR|A|GenericForm|@#FR|A|GenericForm|F#Relations        PASTED           - Successfully: [0], 	Failed: [1]
WORKFLOW#-m=WORKFLOW#CREATE WF PROCESS = ON;WORKFLOW TEMPLATE = ApprovalRelease#!|WFProcessName|ItemID|RevID|Name|WFInitiate#WF1|FW1|A|@|YES#WF2|FW2|A|n|YES#Items            CREATED          - Successfully: [1], 	Failed: [1]
ROWS

# Before the header the same lines are configuration: a fatal error, nothing applied.
{ printf 'DEFAULT REV = '; head -c 100010 /dev/zero | tr '\0' 'y'; printf 'CREATE ITEMS = OFF\n!~ItemID~Name\nNU-C1~c\n'; } > longcfg.txt
run_upload -i=longcfg.txt
expect_rc 1
expect_in longcfg.log "Line 1 of the data file is longer than the line limit"
{ printf 'ITEM TYPE = Item\n'; printf 'DEFAULT REV = '; head -c 100010 /dev/zero | tr '\0' 'y'; printf 'X\n'; } > over.cfg
printf '!~ItemID~Name\nNU-C2~c\n' > plain.txt
run_upload -i=plain.txt -cfg=over.cfg
expect_rc 1
expect_in plain.log "Line 2 of config file over.cfg is longer than the line limit"
expect_in plain.log "CONFIG FILE ERRORs"
printf 'INCLUDE = inc.cfg\n' > top.cfg
cp over.cfg inc.cfg
run_upload -i=plain.txt -cfg=top.cfg
expect_rc 1
expect_in plain.log "Line 2 of config file inc.cfg is longer than the line limit"

# Data, config and include files must be regular files.
mkdir folder.txt folder.cfg
run_upload -i=folder.txt
expect_rc 1
expect_in out.txt "Cannot open folder.txt for reading"
expect_in out.txt "it is a folder, not a file"
expect_not_in out.txt "No header string found"
run_upload -i=plain.txt -cfg=folder.cfg
expect_rc 1
expect_in out.txt "it is a folder, not a file"
for inc in /dev/zero folder.cfg; do
    printf 'INCLUDE = %s\n' "$inc" > inc_bad.cfg
    set +e
    timeout 20 "$UPLOAD" -i=plain.txt -cfg=inc_bad.cfg >out.txt 2>err.txt
    RC=$?
    set -e
    expect_rc 1
    expect_in out.txt "Cannot open include config file"
    expect_in plain.log "Cannot open include config file"
done

# A data file cannot point its value files anywhere on the machine.
mkdir -p values
printf 'inside text\n' > values/in.txt
printf 'outside secret\n' > secret.txt
printf 'VALUE FILES ROOT DIR = /\n!~ItemID~Name~I:object_desc.FILE\nNU-V1~v~%s/secret.txt\n' "$PWD" > rootdir.txt
run_upload -i=rootdir.txt
expect_rc 1
expect_in out.txt "The option [VALUE FILES ROOT DIR] is not taken from a data file"
printf 'VALUE FILES ROOT DIR = values\n' > values.cfg
printf '!~ItemID~Name~I:object_desc.FILE\nNU-V2~v~in.txt\nNU-V3~v~../secret.txt\nNU-V4~v~missing.txt\nNU-V5~v~sub/../../secret.txt\n' > vf.txt
ln -s ../secret.txt values/link.txt
printf 'NU-V6~v~link.txt\n' >> vf.txt
run_upload -i=vf.txt -cfg=values.cfg
expect_rc 0
dump Item > items.txt
grep -q '"inside text' items.txt || fail "value file inside the root not read"
expect_not_in items.txt "outside secret"
expect_not_in items.txt "missing.txt"
for id in NU-V3 NU-V4 NU-V5 NU-V6; do grep -q "^$id~" vf.rep || fail "$id not in the repeat file"; done
echo PASS
